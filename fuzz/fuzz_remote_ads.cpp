// The remote ad document and its conversion into the monetization data.
// Invariant: a document that is not a JSON object (within the fetch's size and nesting limits; a number beyond
// a double reads as null and a lone surrogate escape as U+FFFD, so neither spoils the rest) changes no
// field; an empty one, or any object, sets every field: from the member's text when the member is a string
// (the last of repeated names), else from the member's fall-back. Priorities take the network and tier names,
// test mode only "true", every switch is on unless its text is exactly "false", and the interstitial cooldown
// is the text's whole seconds (a minus sign and digits, or digits) held to 0..3600, else 0.
#include "FuzzCheck.h"

#include "monetization/MonetizationData.h"
#include "monetization/ServerIntegrationManager.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace {

class DocumentHttp : public HttpClient {
public:
    std::string body;
    HttpResponse Send(const HttpRequest&, const HttpOptions&) override {
        HttpResponse r;
        r.ok = true;
        r.status = 200;
        r.body = body;
        return r;
    }
};

// Values that differ from every fall-back, so "kept" and "replaced" can be told apart.
nlohmann::json Marked() {
    nlohmann::json j = MonetizationData{}.ToJson();
    for (auto& [key, value] : j.items()) value = value.is_boolean() ? nlohmann::json(false) : nlohmann::json(-5);
    j["isTesting"] = true;
    return j;
}

MonetizationData FromJson(const nlohmann::json& j) {
    MonetizationData m;
    nlohmann::json authored = m.ToJson();
    // Through the snapshot names, so the data's own field list is the one checked.
    for (auto& [key, value] : j.items()) FUZZ_CHECK(authored.contains(key), key);
#define HM_FIELD(name) m.name = j.at(#name).get<decltype(m.name)>()
    // clang-format off
    HM_FIELD(isTesting); HM_FIELD(PI1); HM_FIELD(PI2); HM_FIELD(PI3); HM_FIELD(PI4); HM_FIELD(PI5); HM_FIELD(PI6);
    HM_FIELD(PI7); HM_FIELD(PB1); HM_FIELD(PB2); HM_FIELD(PB3); HM_FIELD(PB4); HM_FIELD(PB5); HM_FIELD(PB6);
    HM_FIELD(PR1); HM_FIELD(PR2); HM_FIELD(PR3); HM_FIELD(PR4); HM_FIELD(PR5); HM_FIELD(PR6); HM_FIELD(PR7);
    HM_FIELD(PBB1); HM_FIELD(PBB2); HM_FIELD(PBB3); HM_FIELD(PBB4); HM_FIELD(PBB5); HM_FIELD(PBB6);
    HM_FIELD(PlayBtnInt); HM_FIELD(LevelBtnInt); HM_FIELD(CompleteInt); HM_FIELD(FailInt); HM_FIELD(PauseBtnInt);
    HM_FIELD(HomeBtnInt); HM_FIELD(ExitBtnInt); HM_FIELD(FirstSceneB); HM_FIELD(MainMenuB); HM_FIELD(SettingB);
    HM_FIELD(InfoB); HM_FIELD(ExitB); HM_FIELD(StoreB); HM_FIELD(LoadingB); HM_FIELD(LevelSelectionB);
    HM_FIELD(ModeSelectionB); HM_FIELD(CharacterSelectionB); HM_FIELD(GarageSelectionB); HM_FIELD(GamePlayB);
    HM_FIELD(PauseB); HM_FIELD(CompleteB); HM_FIELD(FailB); HM_FIELD(WatchVideoB); HM_FIELD(OtherSceneB);
    HM_FIELD(RewardedVideo); HM_FIELD(AppOpen); HM_FIELD(InterstitialCooldown); HM_FIELD(FirstSceneBB);
    HM_FIELD(SettingBB); HM_FIELD(InfoBB);
    HM_FIELD(ExitBB); HM_FIELD(StoreBB); HM_FIELD(LoadingBB); HM_FIELD(LevelSelectionBB); HM_FIELD(ModeSelectionBB);
    HM_FIELD(CharacterSelectionBB); HM_FIELD(GarageSelectionBB); HM_FIELD(PauseBB); HM_FIELD(CompleteBB);
    HM_FIELD(FailBB); HM_FIELD(WatchVideoBB); HM_FIELD(OtherSceneBB);
    // clang-format on
#undef HM_FIELD
    return m;
}

const std::map<std::string, int32_t> kTiers = {{"Unity", 0},    {"UltraHigh", 1}, {"SuperHigh", 2}, {"SimpleHigh", 3},
                                               {"SuperMed", 4}, {"SimpleMed", 5}, {"SimpleLow", 6}};

// A priority field is P, a list letter group and its place: PI3, PBB6. Its fall-back is its place, the
// second network (7th place) falls back to 0.
bool IsPriority(const std::string& name, int32_t& fallback) {
    size_t i = 1;
    while (i < name.size() && name[i] >= 'A' && name[i] <= 'Z') ++i;
    if (name.size() < 3 || name[0] != 'P' || i + 1 != name.size() || name[i] < '1' || name[i] > '7') return false;
    fallback = name[i] == '7' ? 0 : name[i] - '0';
    return true;
}

// Seconds of a cooldown text, read digit by digit rather than through the game's parse.
int32_t Cooldown(const std::string& text) {
    const bool negative = !text.empty() && text[0] == '-';
    const size_t first = negative ? 1 : 0;
    if (text.size() == first) return 0;
    int64_t seconds = 0;
    for (size_t i = first; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return 0;
        seconds = std::min<int64_t>(seconds * 10 + (text[i] - '0'), 1000000);
    }
    return negative ? 0 : static_cast<int32_t>(std::min<int64_t>(seconds, 3600));
}

nlohmann::json Expected(const nlohmann::json& document) {
    nlohmann::json out = MonetizationData{}.ToJson();
    for (auto& [name, value] : out.items()) {
        std::string text;
        if (auto it = document.find(name); it != document.end() && it->is_string()) text = it->get<std::string>();
        int32_t fallback = 0;
        if (name == "isTesting")
            value = text == "true";
        else if (name == "InterstitialCooldown")
            value = Cooldown(text);
        else if (IsPriority(name, fallback))
            value = kTiers.count(text) ? kTiers.at(text) : fallback;
        else
            value = text != "false";
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzQuietLog();
    static const nlohmann::json marked = Marked();
    auto http = std::make_shared<DocumentHttp>();
    http->body.assign(reinterpret_cast<const char*>(data), size);

    MonetizationData target = FromJson(marked);
    ServerIntegrationManager manager;
    manager.URL = "http://ads.invalid/ads.json";
    manager.MData = &target;
    manager.SetHttpClient(http);
    manager.Awake();

    bool valid = false;
    nlohmann::json doc = FuzzOracleParse(http->body, 16, valid);
    valid = valid && size <= ServerIntegrationManager::kMaxBytes;
    nlohmann::json expected;
    if (size == 0)
        expected = Expected(nlohmann::json::object());
    else if (!valid || !doc.is_object())
        expected = marked;
    else
        expected = Expected(doc);
    FUZZ_CHECK(target.ToJson() == expected, target.ToJson().dump());
    return 0;
}
