// The remote ad configuration: at its creation it downloads one JSON document and overwrites every field of
// the MonetizationData asset with the converted members (each member's fall-back when it is unusable).
#pragma once

#include "monetization/RemoteAdReading.h"
#include "platform/core/Component.h"
#include "platform/services/HttpClient.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct MonetizationData;

// The 69 members of the remote document, in declared order.
#define HM_SERVER_DATA_ADS_MEMBERS(X)                                                                                  \
    X(isTesting)                                                                                                       \
    X(PI1)                                                                                                             \
    X(PI2)                                                                                                             \
    X(PI3)                                                                                                             \
    X(PI4)                                                                                                             \
    X(PI5)                                                                                                             \
    X(PI6)                                                                                                             \
    X(PI7)                                                                                                             \
    X(PB1)                                                                                                             \
    X(PB2)                                                                                                             \
    X(PB3)                                                                                                             \
    X(PB4)                                                                                                             \
    X(PB5)                                                                                                             \
    X(PB6)                                                                                                             \
    X(PR1)                                                                                                             \
    X(PR2)                                                                                                             \
    X(PR3)                                                                                                             \
    X(PR4)                                                                                                             \
    X(PR5)                                                                                                             \
    X(PR6)                                                                                                             \
    X(PR7)                                                                                                             \
    X(PBB1)                                                                                                            \
    X(PBB2)                                                                                                            \
    X(PBB3)                                                                                                            \
    X(PBB4)                                                                                                            \
    X(PBB5)                                                                                                            \
    X(PBB6)                                                                                                            \
    X(PlayBtnInt)                                                                                                      \
    X(LevelBtnInt)                                                                                                     \
    X(CompleteInt)                                                                                                     \
    X(FailInt)                                                                                                         \
    X(PauseBtnInt)                                                                                                     \
    X(HomeBtnInt)                                                                                                      \
    X(ExitBtnInt)                                                                                                      \
    X(RewardedVideo)                                                                                                   \
    X(AppOpen)                                                                                                         \
    X(InterstitialCooldown)                                                                                            \
    X(FirstSceneB)                                                                                                     \
    X(MainMenuB)                                                                                                       \
    X(SettingB)                                                                                                        \
    X(InfoB)                                                                                                           \
    X(ExitB)                                                                                                           \
    X(StoreB)                                                                                                          \
    X(LoadingB)                                                                                                        \
    X(LevelSelectionB)                                                                                                 \
    X(ModeSelectionB)                                                                                                  \
    X(CharacterSelectionB)                                                                                             \
    X(GarageSelectionB)                                                                                                \
    X(GamePlayB)                                                                                                       \
    X(PauseB)                                                                                                          \
    X(CompleteB)                                                                                                       \
    X(FailB)                                                                                                           \
    X(WatchVideoB)                                                                                                     \
    X(OtherSceneB)                                                                                                     \
    X(FirstSceneBB)                                                                                                    \
    X(SettingBB)                                                                                                       \
    X(InfoBB)                                                                                                          \
    X(ExitBB)                                                                                                          \
    X(StoreBB)                                                                                                         \
    X(LoadingBB)                                                                                                       \
    X(LevelSelectionBB)                                                                                                \
    X(ModeSelectionBB)                                                                                                 \
    X(CharacterSelectionBB)                                                                                            \
    X(GarageSelectionBB)                                                                                               \
    X(PauseBB)                                                                                                         \
    X(CompleteBB)                                                                                                      \
    X(FailBB)                                                                                                          \
    X(WatchVideoBB)                                                                                                    \
    X(OtherSceneBB)

class ServerIntegrationManager : public Component {
    HM_COMPONENT(ServerIntegrationManager)

public:
    // The remote document: 69 text members, each empty until the document sets it.
    class ServerDataAds {
    public:
#define HM_SERVER_ACCESSORS(name)                                                                                      \
    const std::string& name() const {                                                                                  \
        return name##_;                                                                                                \
    }                                                                                                                  \
    void Set##name(std::string v) {                                                                                    \
        name##_ = std::move(v);                                                                                        \
    }
        // A name added to the list gains its accessors, its field, its entry in the setter table
        // and its place in MemberNames without further edits. The assignment to MonetizationData
        // is written by hand in GdataInititalizationFromServer, so a new member has no effect
        // until a line is added there too.
        HM_SERVER_DATA_ADS_MEMBERS(HM_SERVER_ACCESSORS)
#undef HM_SERVER_ACCESSORS

        // Sets the member of that name (exact, case-sensitive); false when the record has none.
        bool Set(const std::string& member, std::string value);
        // The member names in declared order.
        static const std::vector<std::string>& MemberNames();

    private:
// The trailing underscore is needed because a class cannot have a data member and a member
// function of the same name. Each string starts empty, and the converters treat empty text as "not
// supplied", so absent members need no separate flag.
#define HM_SERVER_FIELD(name) std::string name##_;
        HM_SERVER_DATA_ADS_MEMBERS(HM_SERVER_FIELD)
#undef HM_SERVER_FIELD
    };

    // The document's address, a setting of the first scene; this build ships without an operator's server, so
    // it is empty (a failed fetch: the fall-backs apply) unless the launch option or environment names one.
    std::string URL;
    // The asset to overwrite, which has to be assigned before Awake; if it is still null, the
    // conversion throws MissingReferenceError before any request is made. The component writes
    // through this pointer, so every other holder of the same asset sees the new values.
    MonetizationData* MData = nullptr;

    // Limits of the one request at launch: the start waits at most these.
    static constexpr long kConnectTimeoutMs = 2000;
    // Only the default for totalTimeoutMs. The launch option can raise the total as far as
    // kMaxTimeoutOptionMs, so code must not count on four seconds as the longest possible wait.
    static constexpr long kTotalTimeoutMs = 4000;
    // That is 262144 bytes. The same figure goes to the HTTP client as the body limit and to the
    // JSON parser as the text limit, so the two stages agree on what is too large.
    static constexpr std::size_t kMaxBytes = 256 * 1024;
    // Passed to each request unchanged; unlike the timeouts, neither a field nor the launch option
    // alters it.
    static constexpr long kMaxRedirects = 3;
    // The timeouts in force, settings of the first scene (tests shorten them); the launch option
    // --remote-config-timeout-ms MS overrides the total and caps the connect timeout at it.
    long connectTimeoutMs = kConnectTimeoutMs;
    // Read when the request is built, so it must be changed before Awake. A valid launch option
    // replaces this value outright, whether larger or smaller: 9000 set here and 500 on the
    // command line give 500.
    long totalTimeoutMs = kTotalTimeoutMs;
    // Stored without the leading dashes, because this is the key passed to Application::option;
    // CheckLaunchOptions adds them for its message. Keep both uses on this constant so that the
    // message names the option actually read.
    static constexpr const char* kTimeoutOption = "remote-config-timeout-ms";
    // Ten minutes, and itself an accepted value. It bounds the launch option only: the two timeout
    // fields are not checked against it.
    static constexpr long kMaxTimeoutOptionMs = 600000;

    // The download is made directly inside this call, so Awake returns only after the request has
    // finished or failed and the asset has been handled.
    void Awake() override;

    // The client used for the download (tests pass their own); the engine's HTTP client when not set.
    void SetHttpClient(std::shared_ptr<HttpClient> client) {
        // Ownership is shared, so the caller may drop its own pointer. Passing null returns to the
        // default of creating a client for the download. It has to be called before Awake to
        // matter.
        http_ = std::move(client);
    }

    // Exposed for tests: the three conversions.
    static bool IsTestingCheckSetFromServer(const std::string& ServerData);
    static bool ChecksSetFromServer(const std::string& ServerData);
    static int32_t PrioritySetFromServer(const std::string& ServerData, int32_t value);
    // Whole seconds from a decimal text (an optional minus sign, then digits): below 0 gives 0, above
    // kMaxInterstitialCooldown gives that; any other text gives 0.
    static int32_t CooldownSetFromServer(const std::string& ServerData);
    static constexpr int32_t kMaxInterstitialCooldown = 3600;

    // The address in force: --remote-config-url, then HOUSEMOUSE_REMOTE_CONFIG_URL, then URL.
    std::string EffectiveURL() const;
    // The request's limits: the settings above, with the launch option applied.
    HttpOptions EffectiveOptions() const;
    // Checks --remote-config-timeout-ms before the game starts; false with a message for a bad value.
    static bool CheckLaunchOptions(std::string& error);

    // Fetches the document at `url` with this client and the request's limits, and reads it field by field:
    // what the overwrite at creation applies, and what the operator's check shows.
    RemoteAdReading ReadFrom(const std::string& url) const;

private:
    void GdataInititalizationFromServer();
    template <class T> T _download_serialized_json_data(const std::string& url) const;

    // Null unless SetHttpClient supplied one. In that case the download makes a client of its own
    // and releases it on return, without storing it here.
    std::shared_ptr<HttpClient> http_;
};
