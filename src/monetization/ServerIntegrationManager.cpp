#include "monetization/ServerIntegrationManager.h"

#include "monetization/MonetizationData.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/services/Json.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>

namespace {

// A document that is not a JSON object: nothing may be written.
class DocumentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Setter = void (ServerIntegrationManager::ServerDataAds::*)(std::string);

const std::unordered_map<std::string, Setter>& Setters() {
    static const std::unordered_map<std::string, Setter> table = {
#define HM_SERVER_SETTER(name) {#name, &ServerIntegrationManager::ServerDataAds::Set##name},
        HM_SERVER_DATA_ADS_MEMBERS(HM_SERVER_SETTER)
#undef HM_SERVER_SETTER
    };
    return table;
}

// Nesting beyond this is no ad configuration; such a document is refused like any non-object.
constexpr int kMaxDepth = 16;

// The launch option's milliseconds; nullopt when absent or not a whole number in range.
std::optional<long> TimeoutOption(const std::string& text) {
    long ms = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), ms);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    if (ms < 1 || ms > ServerIntegrationManager::kMaxTimeoutOptionMs) return std::nullopt;
    return ms;
}

} // namespace

bool ServerIntegrationManager::ServerDataAds::Set(const std::string& member, std::string value) {
    auto it = Setters().find(member);
    if (it == Setters().end()) return false;
    (this->*(it->second))(std::move(value));
    return true;
}

const std::vector<std::string>& ServerIntegrationManager::ServerDataAds::MemberNames() {
    static const std::vector<std::string> names = {
#define HM_SERVER_NAME(name) #name,
        HM_SERVER_DATA_ADS_MEMBERS(HM_SERVER_NAME)
#undef HM_SERVER_NAME
    };
    return names;
}

void ServerIntegrationManager::Awake() {
    GdataInititalizationFromServer();
}

std::string ServerIntegrationManager::EffectiveURL() const {
    if (std::string opt = Application::option("remote-config-url"); !opt.empty()) return opt;
    if (const char* env = std::getenv("HOUSEMOUSE_REMOTE_CONFIG_URL"); env && *env) return env;
    return URL;
}

HttpOptions ServerIntegrationManager::EffectiveOptions() const {
    HttpOptions options;
    options.connectTimeoutMs = connectTimeoutMs;
    options.totalTimeoutMs = totalTimeoutMs;
    options.maxBodyBytes = kMaxBytes;
    options.maxRedirects = kMaxRedirects;
    if (auto total = TimeoutOption(Application::option(kTimeoutOption))) {
        options.totalTimeoutMs = *total;
        options.connectTimeoutMs = std::min(options.connectTimeoutMs, *total);
    }
    return options;
}

bool ServerIntegrationManager::CheckLaunchOptions(std::string& error) {
    const std::string value = Application::option(kTimeoutOption);
    if (value.empty() || TimeoutOption(value)) return true;
    error = std::string("--") + kTimeoutOption + " needs a whole number of milliseconds from 1 to " +
            std::to_string(kMaxTimeoutOptionMs) + ", got '" + value + "'";
    return false;
}

bool ServerIntegrationManager::IsTestingCheckSetFromServer(const std::string& ServerData) {
    return ServerData == "true";
}

bool ServerIntegrationManager::ChecksSetFromServer(const std::string& ServerData) {
    if (ServerData == "true") return true;
    if (ServerData == "false") return false;
    return true;
}

int32_t ServerIntegrationManager::PrioritySetFromServer(const std::string& ServerData, int32_t value) {
    if (ServerData == "Unity") return 0;
    if (ServerData == "UltraHigh") return 1;
    if (ServerData == "SuperHigh") return 2;
    if (ServerData == "SimpleHigh") return 3;
    if (ServerData == "SuperMed") return 4;
    if (ServerData == "SimpleMed") return 5;
    if (ServerData == "SimpleLow") return 6;
    return value;
}

int32_t ServerIntegrationManager::CooldownSetFromServer(const std::string& ServerData) {
    const bool negative = !ServerData.empty() && ServerData[0] == '-';
    const std::string_view digits = std::string_view(ServerData).substr(negative ? 1 : 0);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    if (negative) return 0;
    // A run of digits too long for any integer is still a number, and past the cap.
    uint64_t seconds = 0;
    auto r = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
    if (r.ec != std::errc() || seconds > static_cast<uint64_t>(kMaxInterstitialCooldown))
        return kMaxInterstitialCooldown;
    return static_cast<int32_t>(seconds);
}

template <class T> T ServerIntegrationManager::_download_serialized_json_data(const std::string& url) {
    std::shared_ptr<HttpClient> client = http_ ? http_ : std::make_shared<HttpClient>();

    // Every failure of the fetch leaves the text empty.
    std::string text;
    HttpResponse response = client->Get(url, EffectiveOptions());
    if (response.ok) text = std::move(response.body);

    T record;
    if (text.empty()) return record;

    auto document = Json::ParseObject(text, kMaxBytes, kMaxDepth);
    if (!document) throw DocumentError("the remote ad configuration is not a JSON object");
    for (auto& [name, value] : document->items()) {
        // Only text values count; a number, boolean, array, object or null reads as absent.
        if (value.is_string()) record.Set(name, value.template get<std::string>());
    }
    return record;
}

void ServerIntegrationManager::GdataInititalizationFromServer() {
    if (!MData) throw MissingReferenceError("ServerIntegrationManager: MData is not set");

    ServerDataAds d;
    try {
        d = _download_serialized_json_data<ServerDataAds>(EffectiveURL());
    } catch (const DocumentError&) {
        Log::Warning("Remote ad configuration is not a JSON object; the authored ad settings stay");
        return;
    }

    MonetizationData& m = *MData;
    m.isTesting = IsTestingCheckSetFromServer(d.isTesting());
    m.PI1 = PrioritySetFromServer(d.PI1(), 1);
    m.PI2 = PrioritySetFromServer(d.PI2(), 2);
    m.PI3 = PrioritySetFromServer(d.PI3(), 3);
    m.PI4 = PrioritySetFromServer(d.PI4(), 4);
    m.PI5 = PrioritySetFromServer(d.PI5(), 5);
    m.PI6 = PrioritySetFromServer(d.PI6(), 6);
    m.PI7 = PrioritySetFromServer(d.PI7(), 0);
    m.PB1 = PrioritySetFromServer(d.PB1(), 1);
    m.PB2 = PrioritySetFromServer(d.PB2(), 2);
    m.PB3 = PrioritySetFromServer(d.PB3(), 3);
    m.PB4 = PrioritySetFromServer(d.PB4(), 4);
    m.PB5 = PrioritySetFromServer(d.PB5(), 5);
    m.PB6 = PrioritySetFromServer(d.PB6(), 6);
    m.PR1 = PrioritySetFromServer(d.PR1(), 1);
    m.PR2 = PrioritySetFromServer(d.PR2(), 2);
    m.PR3 = PrioritySetFromServer(d.PR3(), 3);
    m.PR4 = PrioritySetFromServer(d.PR4(), 4);
    m.PR5 = PrioritySetFromServer(d.PR5(), 5);
    m.PR6 = PrioritySetFromServer(d.PR6(), 6);
    m.PR7 = PrioritySetFromServer(d.PR7(), 0);
    m.PBB1 = PrioritySetFromServer(d.PBB1(), 1);
    m.PBB2 = PrioritySetFromServer(d.PBB2(), 2);
    m.PBB3 = PrioritySetFromServer(d.PBB3(), 3);
    m.PBB4 = PrioritySetFromServer(d.PBB4(), 4);
    m.PBB5 = PrioritySetFromServer(d.PBB5(), 5);
    m.PBB6 = PrioritySetFromServer(d.PBB6(), 6);
    m.PlayBtnInt = ChecksSetFromServer(d.PlayBtnInt());
    m.LevelBtnInt = ChecksSetFromServer(d.LevelBtnInt());
    m.CompleteInt = ChecksSetFromServer(d.CompleteInt());
    m.FailInt = ChecksSetFromServer(d.FailInt());
    m.PauseBtnInt = ChecksSetFromServer(d.PauseBtnInt());
    m.HomeBtnInt = ChecksSetFromServer(d.HomeBtnInt());
    m.ExitBtnInt = ChecksSetFromServer(d.ExitBtnInt());
    m.RewardedVideo = ChecksSetFromServer(d.RewardedVideo());
    m.AppOpen = ChecksSetFromServer(d.AppOpen());
    m.InterstitialCooldown = CooldownSetFromServer(d.InterstitialCooldown());
    m.FirstSceneB = ChecksSetFromServer(d.FirstSceneB());
    m.MainMenuB = ChecksSetFromServer(d.MainMenuB());
    m.SettingB = ChecksSetFromServer(d.SettingB());
    m.InfoB = ChecksSetFromServer(d.InfoB());
    m.ExitB = ChecksSetFromServer(d.ExitB());
    m.StoreB = ChecksSetFromServer(d.StoreB());
    m.LoadingB = ChecksSetFromServer(d.LoadingB());
    m.LevelSelectionB = ChecksSetFromServer(d.LevelSelectionB());
    m.ModeSelectionB = ChecksSetFromServer(d.ModeSelectionB());
    m.CharacterSelectionB = ChecksSetFromServer(d.CharacterSelectionB());
    m.GarageSelectionB = ChecksSetFromServer(d.GarageSelectionB());
    m.GamePlayB = ChecksSetFromServer(d.GamePlayB());
    m.PauseB = ChecksSetFromServer(d.PauseB());
    m.CompleteB = ChecksSetFromServer(d.CompleteB());
    m.FailB = ChecksSetFromServer(d.FailB());
    m.WatchVideoB = ChecksSetFromServer(d.WatchVideoB());
    m.OtherSceneB = ChecksSetFromServer(d.OtherSceneB());
    m.FirstSceneBB = ChecksSetFromServer(d.FirstSceneBB());
    m.SettingBB = ChecksSetFromServer(d.SettingBB());
    m.InfoBB = ChecksSetFromServer(d.InfoBB());
    m.ExitBB = ChecksSetFromServer(d.ExitBB());
    m.StoreBB = ChecksSetFromServer(d.StoreBB());
    m.LoadingBB = ChecksSetFromServer(d.LoadingBB());
    m.LevelSelectionBB = ChecksSetFromServer(d.LevelSelectionBB());
    m.ModeSelectionBB = ChecksSetFromServer(d.ModeSelectionBB());
    m.CharacterSelectionBB = ChecksSetFromServer(d.CharacterSelectionBB());
    m.GarageSelectionBB = ChecksSetFromServer(d.GarageSelectionBB());
    m.PauseBB = ChecksSetFromServer(d.PauseBB());
    m.CompleteBB = ChecksSetFromServer(d.CompleteBB());
    m.FailBB = ChecksSetFromServer(d.FailBB());
    m.WatchVideoBB = ChecksSetFromServer(d.WatchVideoBB());
    m.OtherSceneBB = ChecksSetFromServer(d.OtherSceneBB());
}
