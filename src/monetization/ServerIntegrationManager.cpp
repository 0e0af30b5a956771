/*
 * Fetches the remote ad document when the component wakes and overwrites the monetization data
 * with the result. Awake leads to one blocking pass: settle the address and limits, download,
 * read, report, then apply. ReadFrom covers the download and reading without needing MData, so it
 * can also be used on its own. The static conversions turn single texts into values, and
 * ServerDataAds gives access to its members by name.
 */
#include "monetization/ServerIntegrationManager.h"

#include "monetization/AdSources.h"
#include "monetization/MonetizationData.h"
#include "monetization/RemoteFetchReport.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <unordered_map>

namespace {

using Setter = void (ServerIntegrationManager::ServerDataAds::*)(std::string);

// Built once, on first use, from the same member list that generates the fields and accessors, so
// a member added to that list can be set by name without further work.
const std::unordered_map<std::string, Setter>& Setters() {
    static const std::unordered_map<std::string, Setter> table = {
#define HM_SERVER_SETTER(name) {#name, &ServerIntegrationManager::ServerDataAds::Set##name},
        HM_SERVER_DATA_ADS_MEMBERS(HM_SERVER_SETTER)
#undef HM_SERVER_SETTER
    };
    return table;
}

// The launch option's milliseconds; nullopt when absent or not a whole number in range.
std::optional<long> TimeoutOption(const std::string& text) {
    long ms = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), ms);
    // Requiring the parse to end at the last character rejects trailing text: "4000ms" stops at
    // the "m" and gives nullopt. from_chars also accepts no leading space or plus sign.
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
    // An option or environment variable that is set but empty counts as absent, and the next
    // source is tried.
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
        // The connect timeout may not exceed the total. With the default settings, an option of
        // 1500 makes both 1500, while 10000 raises only the total and leaves connecting at 2000.
        options.connectTimeoutMs = std::min(options.connectTimeoutMs, *total);
    }
    return options;
}

bool ServerIntegrationManager::CheckLaunchOptions(std::string& error) {
    const std::string value = Application::option(kTimeoutOption);
    // Uses the same parser as EffectiveOptions, so a value accepted here is also applied there.
    // EffectiveOptions itself silently ignores a bad value.
    if (value.empty() || TimeoutOption(value)) return true;
    error = std::string("--") + kTimeoutOption + " needs a whole number of milliseconds from 1 to " +
            std::to_string(kMaxTimeoutOptionMs) + ", got '" + value + "'";
    return false;
}

bool ServerIntegrationManager::IsTestingCheckSetFromServer(const std::string& ServerData) {
    // Only the exact text "true" turns test mode on; "True", "1" and an empty text all leave it
    // off.
    return ServerData == "true";
}

bool ServerIntegrationManager::ChecksSetFromServer(const std::string& ServerData) {
    if (ServerData == "true") return true;
    if (ServerData == "false") return false;
    // Unusable text leaves a switch on, the opposite of test mode: only the exact "false" turns it
    // off.
    return true;
}

// The value passed in is the fall-back, returned unchanged when no source has that name.
int32_t ServerIntegrationManager::PrioritySetFromServer(const std::string& ServerData, int32_t value) {
    const AdSource* source = AdSources::ByName(ServerData);
    return source ? source->priority : value;
}

int32_t ServerIntegrationManager::CooldownSetFromServer(const std::string& ServerData) {
    int32_t seconds = 0;
    // The outcome is dropped, so a caller sees only the number and not why it was chosen.
    RemoteAdReading::ReadSeconds(ServerData, kMaxInterstitialCooldown, seconds);
    return seconds;
}

template <class T> T ServerIntegrationManager::_download_serialized_json_data(const std::string& url) const {
    // Holding a shared pointer keeps the client alive for the whole request, whether it was
    // supplied or made just for this call.
    std::shared_ptr<HttpClient> client = http_ ? http_ : std::make_shared<HttpClient>();
    return T::Read(client->Get(url, EffectiveOptions()));
}

RemoteAdReading ServerIntegrationManager::ReadFrom(const std::string& url) const {
    return _download_serialized_json_data<RemoteAdReading>(url);
}

void ServerIntegrationManager::GdataInititalizationFromServer() {
    // Checked before the request, so a missing target fails at once instead of after the network
    // wait.
    if (!MData) throw MissingReferenceError("ServerIntegrationManager: MData is not set");

    const std::string url = EffectiveURL();
    const auto start = std::chrono::steady_clock::now();
    const RemoteAdReading reading = ReadFrom(url);
    // With no address nothing was fetched, and there is nothing to tell.
    if (!url.empty()) {
        const auto took =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        // Emitted before the refusal check, so a refused document is reported too.
        RemoteFetchReport::Of(url, reading, static_cast<long>(took.count())).Emit();
    }
    if (reading.refused()) {
        Log::Warning("Remote ad configuration is not a JSON object; the authored ad settings stay");
        return;
    }
    // A failed fetch is not a refusal: it also arrives here, and its fall-backs replace the
    // authored values.
    reading.ApplyTo(*MData);
}
