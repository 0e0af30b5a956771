/*
 * Plays random sessions of the game at a fixed step and counts what goes wrong with its ads.
 * RunAdSessions runs one Session after another, each with a random sequence fixed by the seed and
 * its index; a session mixes waiting, taps, keys, trips to the background and changing network
 * answers. Violations are found in two places: Check looks at the state after each engine step,
 * and a trace observer matches rewards paid against rewarded shows completed. Both write into one
 * AdSessionFigures, which can be added to others and carried as JSON.
 */
#include "qa/AdSessionDriver.h"

#include "level/LevelCatalog.h"
#include "level/UIManager.h"
#include "monetization/AdmobMonetization.h"
#include "monetization/MediationNetworks.h"
#include "monetization/MonetizationManager.h"
#include "platform/audio/AudioClips.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/Device.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/ads/AdNetworks.h"
#include "platform/services/ads/AdOverlay.h"
#include "platform/services/ads/AdPolicy.h"
#include "platform/services/ads/AdServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiInput.h"
#include "platform/ui/VariableJoystick.h"
#include "scenes/GameScenes.h"
#include "sound/SoundManager.h"
#include "state/GameAssets.h"
#include "state/GameManager.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <set>
#include <sstream>

namespace {

// The step does not depend on the real clock, so a session runs through the same game time on a
// slow machine as on a fast one.
constexpr float kDt = 1.0f / 60.0f;
// Limits the example texts only; the violation counts go on past it.
constexpr size_t kMaxExamples = 20;
// How long something may stay stuck before it counts as frozen (unscaled seconds).
constexpr double kAdSlack = 2.0;
constexpr double kHeldLimit = 25.0;
constexpr double kAppOpenSlotLimit = 5.0;
constexpr double kRewardLatency = 1.0;

// The window shapes of the layout tests.
constexpr int kSizes[][2] = {{1280, 720}, {1920, 1080}, {2340, 1080}};

// The comparisons are strict, so rectangles that only share an edge do not overlap: one at x 0
// with width 320 and one at x 320 are apart.
bool Overlap(const AdOverlayRect& a, const AdOverlayRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// One session from set-up to tear-down. It works on the engine's global state, so two must not run
// at the same time in one process.
class Session {
public:
    // The generator depends on nothing but the seed and the index, so a single session can be
    // replayed without those before it. Seed 1 and index 2 give 1000003 + 15838 + 17 = 1015858.
    // The options and figures are held by reference and must outlive the session.
    Session(const AdSessionOptions& options, int index, AdSessionFigures& figures)
        : options_(options), index_(index), figures_(figures),
          rng_(options.seed * 1000003u + static_cast<uint32_t>(index) * 7919u + 17u) {}

    void Run() {
        SetUp();
        // The length is checked between acts, so the last act may run past it; that is why the
        // frames really run are added below and not this number.
        const int64_t frames = static_cast<int64_t>(options_.secondsPerSession / kDt);
        while (Time::frameCount() < frames && !Application::quitRequested()) Act();
        figures_.frames += Time::frameCount();
        figures_.gameSeconds += Time::unscaledTime();
        TearDown();
        ++figures_.sessions;
    }

private:
    // A fresh install: an empty data folder, the authored assets, networks answering at random.
    void SetUp() {
        Engine::Reset();
        Log::SetStderr(false);
        // The process id and the index keep sessions of parallel processes in separate folders. A
        // leftover folder of the same name is removed first, so no old preferences leak in.
        dir_ = std::filesystem::temp_directory_path() /
               ("hm-soak-" + std::to_string(::getpid()) + "-" + std::to_string(index_));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        Application::SetDataPath(dir_.string());
        Application::SetAssetPath(options_.assetDir);
        PlayerPrefs::Open(dir_.string());
        AnalyticsService::Instance().Open(dir_.string(), "");
        GameAssets::ResetToAuthored();
        SoundManager::ResetForTests();
        AudioClips::SetFolder(std::filesystem::path(options_.assetDir) / "audio");
        // At least 1, because Pick needs a range that is not empty.
        levels_ = std::max(1, LevelCatalog::Count());
        Device::SetDryRun(true);
        AdServices::Install();
        UiInput::Install();
        UiInput::SetBlocker([] { return AdOverlay::IsFullScreenShowing(); });
        VariableJoystick::SetHeldAll(Vector2(0.0f));
        // The 3 is the number of rows in kSizes; a new window shape is not drawn until this grows
        // with it.
        const auto& size = kSizes[Pick(3)];
        Screen::SetSize(size[0], size[1]);
        MediationNetworks::Register();
        for (AdNetwork n : AdNetworks::All()) {
            // Of 100 draws about 85 start up after a delay, 10 fail and 5 never answer, so the
            // game also meets a network that stays silent.
            int r = Pick(100);
            AdPolicy::SetInit(n, r < 85   ? AdAnswer::Yes(Uniform(0.1f, 1.5f))
                                 : r < 95 ? AdAnswer::No(Uniform(0.1f, 1.0f))
                                          : AdAnswer::Never());
        }
        // Twelve random draws and not a full table: two may hit the same network, format and tier,
        // and others may go untouched.
        for (int i = 0; i < 12; ++i) ChangeFill();
        AdPolicy::SetViewer(Pick(4) == 0 ? AdViewer::CloseEarly : AdViewer::Complete);
        AdPolicy::SetCloseEarlyAfter(Uniform(0.2f, 6.0f));
        // Added before the first scene loads, so that scene is counted too. insert().second is
        // true only for a name new to this session, so a scene visited five times adds one to
        // sessionsReaching. The lambda holds this, so TearDown must remove it before the session
        // goes away.
        observer_ = Trace::AddObserver([this](const std::string& kind, const nlohmann::json& f) {
            if (kind == "ad") OnAd(f);
            if (kind == "reward") OnReward(f);
            if (kind == "scene" && visited_.insert(f.value("name", "")).second)
                ++figures_.sessionsReaching[f.value("name", "")];
        });
        RegisterGameScenes();
        SceneManager::LoadFirstScene();
        Frame();
    }

    void TearDown() {
        // Comes first, so nothing traced while the engine is reset counts towards the session.
        Trace::RemoveObserver(observer_);
        // Whatever was owed when the session ends has had its time, unless it completed just now.
        for (const auto& owed : owedRewards_)
            if (Time::unscaledTime() - owed.at > kRewardLatency) Violation("reward lost", "owed to " + owed.scene);
        Input::Reset();
        VariableJoystick::SetHeldAll(Vector2(0.0f));
        if (Application::inBackground()) Application::SetAppState(false);
        Engine::Reset();
        AdServices::Install();
        // With an error code the removal does not throw, so a file that cannot be deleted does not
        // end the whole run.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Both ends are included, so Pick(3) gives 0, 1 or 2, and n must be at least 1. All draws come
    // from one generator: adding, removing or moving one changes everything after it, and a seed
    // noted earlier no longer replays the same session. The distributions also differ between
    // standard libraries.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    float Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng_); }

    // Changes how one network answers for one format and tier, so ads come and go during a
    // session.
    void ChangeFill() {
        static const AdFormat kFormats[] = {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner,
                                            AdFormat::BigBanner, AdFormat::AppOpen};
        // The second network gets a quarter of the changes, the first the rest.
        const AdNetwork network = Pick(4) == 0 ? MediationNetworks::Second() : MediationNetworks::First();
        const AdFormat format = kFormats[Pick(5)];
        // A tier of the first network either way (the untiered second network ignores it), so the draws stay
        // the same whichever network it is.
        const int tier = Pick(3) == 0 ? AdPolicy::kAllTiers : Pick(AdNetworks::TierCount(MediationNetworks::First()));
        // About 60 in 100 fill quickly, 25 refuse, 5 never answer, and the last 10 fill only after
        // 2 to 8 seconds, long enough for the player to have moved on to another screen.
        int r = Pick(100);
        AdAnswer answer = r < 60   ? AdAnswer::Yes(Uniform(0.05f, 1.5f))
                          : r < 85 ? AdAnswer::No(Uniform(0.05f, 1.0f))
                          : r < 90 ? AdAnswer::Never()
                                   : AdAnswer::Yes(Uniform(2.0f, 8.0f));
        AdPolicy::SetFill(network, format, tier, answer);
    }

    // One random thing the player or the networks do, then the frames it takes.
    void Act() {
        // The bands add up to 100: 35 wait, 35 tap, 6 go to the background, 6 press Escape, 6
        // change a fill, 2 change the viewer, 5 hold a movement key, 2 jump into play and 3 open
        // the video offer. A draw of 72, for example, goes to the background.
        const int r = Pick(100);
        if (r < 35) {
            Frames(1 + Pick(90));
        } else if (r < 70) {
            TapSomething();
            Frames(1 + Pick(20));
        } else if (r < 76) {
            ++figures_.backgrounds;
            Application::SetAppState(true);
            // The engine is stepped in the background as well, so ads that open or close there are
            // still watched.
            Frames(1 + Pick(60));
            Application::SetAppState(false);
            Frames(1 + Pick(10));
        } else if (r < 82) {
            // Down for one frame and up for the next, so the game sees both the press and the
            // release.
            Input::SetKey("Escape", true);
            Frame();
            Input::SetKey("Escape", false);
            Frame();
        } else if (r < 88) {
            ChangeFill();
            Frame();
        } else if (r < 90) {
            AdPolicy::SetViewer(Pick(3) == 0 ? AdViewer::CloseEarly : AdViewer::Complete);
            Frame();
        } else if (r < 95) {
            const char* key = Pick(2) ? "W" : "D";
            Input::SetKey(key, true);
            Frames(1 + Pick(90));
            Input::SetKey(key, false);
        } else if (r < 97) {
            // A short cut into play, as QA scripts take one: most random walks never get that far.
            // Taken only where a tap could be made (no full-screen ad over the menu).
            if (SceneManager::GetActiveScene().name == "MainMenu" && GameManager::instance &&
                !SceneManager::loadPending() && !AdOverlay::IsFullScreenShowing()) {
                GameManager::instance->LevelSelected = Pick(levels_);
                GameManager::instance->ChangeScene("Loading");
            }
            Frame();
        } else {
            // The time-out offer of play, so the gameplay video is asked for too.
            if (SceneManager::GetActiveScene().name == "GamePlay" && UIManager::instance)
                UIManager::instance->OpenWatchVideoPanel();
            Frames(1 + Pick(30));
        }
    }

    // A tap on a random shown button, through the real pointer routing (a full-screen ad blocks it).
    void TapSomething() {
        std::vector<std::string> names;
        for (Button* b : FindObjectsOfType<Button>()) {
            const std::string& name = b->gameObject().name;
            if (name == "ApplicationQuit") continue; // the session would end
            Image* g = b->graphic();
            if (g && g->isVisible()) names.push_back(name);
        }
        if (names.empty()) return;
        std::sort(names.begin(), names.end()); // the search order must not decide the draw
        const std::string& name = names[static_cast<size_t>(Pick(static_cast<int>(names.size())))];
        // Only a tap answered with "ok" is counted; one that a full-screen ad blocked is not.
        if (UiInput::TapByName(name) == "ok") ++figures_.taps;
    }

    void Frames(int n) {
        // Stops early on a quit request; the state an act sets before its frames is still undone
        // after them.
        for (int i = 0; i < n && !Application::quitRequested(); ++i) Frame();
    }

    void Frame() {
        Engine::Step(kDt);
        Check();
    }

    // Looks for states that last too long. The pattern is the same three times: a "since" time is
    // set when the state begins and cleared when it ends, and a "frozen" flag keeps one long
    // freeze from being reported again at each frame.
    void Check() {
        const double now = Time::unscaledTime();
        // A full-screen ad that stays past its length (or a game clock that never comes back) is a freeze.
        if (auto ad = AdOverlay::FullScreen()) {
            if (!adSince_) adSince_ = now;
            // An ad of 30 seconds may stay for 32 before it counts as stuck.
            if (now - *adSince_ > ad->duration + kAdSlack && !adFrozen_) {
                adFrozen_ = true;
                Violation("freeze", std::string("a ") + AdPolicy::FormatName(ad->format) + " ad stays on screen");
            }
        } else {
            adSince_.reset();
            adFrozen_ = false;
        }
        // Time in the background does not count, and going there starts the 25 seconds anew.
        if (Time::held() && !Application::inBackground()) {
            if (!heldSince_) heldSince_ = now;
            if (now - *heldSince_ > kHeldLimit && !heldFrozen_) {
                heldFrozen_ = true;
                Violation("freeze", "the game clock stays held");
            }
        } else {
            heldSince_.reset();
            heldFrozen_ = false;
        }
        auto* m = QuillmontMonetization::MonetizationManager::instance.get();
        // The flag and the overlay may disagree for a moment while an ad opens or closes, so only
        // a mismatch of more than 5 seconds is reported.
        if (m && m->AppOpen && m->AppOpen->AppOpenShowingAd && !AdOverlay::IsFullScreenShowing()) {
            if (!slotSince_) slotSince_ = now;
            if (now - *slotSince_ > kAppOpenSlotLimit && !slotFrozen_) {
                slotFrozen_ = true;
                Violation("freeze", "the app-open slot says showing with nothing on screen");
            }
        } else {
            slotSince_.reset();
        }
        // Banner views never lie over one another.
        auto banners = AdOverlay::VisibleBanners();
        for (size_t i = 0; i < banners.size(); ++i)
            for (size_t j = i + 1; j < banners.size(); ++j)
                if (Overlap(banners[i].rect, banners[j].rect) && !overlapSeen_) {
                    overlapSeen_ = true; // once per session
                    Violation("banner overlap", "on " + SceneManager::GetActiveScene().name + " at " +
                                                    std::to_string(Screen::width()) + "x" +
                                                    std::to_string(Screen::height()));
                }
        // A reward owed for a completed show arrives within a moment.
        for (auto it = owedRewards_.begin(); it != owedRewards_.end();) {
            // The entry is dropped once reported, so it is not counted again in the next frame. If
            // its reward comes later after all and nothing else is owed, OnReward reports that one
            // as paid without a completed show.
            if (now - it->at > kRewardLatency) {
                Violation("reward lost", "owed to " + it->scene);
                it = owedRewards_.erase(it);
            } else {
                ++it;
            }
        }
    }

    // The networks' own reports: shows opening and closing, rewards earned.
    void OnAd(const nlohmann::json& f) {
        // Records with "op" are requests and not shows. The scene of a rewarded request is
        // remembered here, since the reward must go back to the screen that asked.
        if (f.contains("op")) {
            if (f["op"] == "ShowRewarded") askingScene_ = SceneManager::GetActiveScene().name;
            return;
        }
        // Read by the SDKs' event words, whichever network they serve: the first network's shape says
        // presented / closed / dismissed / earned-reward, the second's show-start / show-complete.
        const std::string event = f.value("event", "");
        const std::string format = f["format"].is_string() ? f["format"].get<std::string>() : "";
        const bool opens = event == "presented" || event == "show-start";
        const bool closes = event == "closed" || event == "dismissed" || event == "show-complete";
        if (opens) {
            ++open_;
            ++figures_.shown[format];
            if (open_ > 1) Violation("two full-screen ads", std::to_string(open_) + " open as a " + format + " opens");
            // Copied when the ad opens, so the reward is owed to the screen that asked for this
            // show even if another request follows while it plays.
            if (format == "rewarded") rewardedScene_ = askingScene_;
        }
        // One show can send more than one closing word, such as "closed" and "dismissed"; the
        // floor of 0 keeps the second from hiding a later double opening.
        if (closes) open_ = std::max(0, open_ - 1);
        // The second network has no word of its own for a reward, so completing a rewarded show
        // counts as earning it.
        const bool earned = event == "earned-reward" || (event == "show-complete" && format == "rewarded");
        if (earned) {
            ++figures_.rewardedCompleted;
            owedRewards_.push_back({rewardedScene_, Time::unscaledTime()});
        }
    }

    // Settles a paid reward against the oldest one owed. If MainMenu is owed and GamePlay is paid,
    // the debt is still struck off and the mismatch reported, so one mistake does not turn up
    // again as a lost reward.
    void OnReward(const nlohmann::json& f) {
        const std::string scene = f.value("scene", "");
        ++figures_.rewardsPaid;
        ++figures_.rewardsBy[scene];
        if (owedRewards_.empty()) {
            Violation("reward without a completed show", "to " + scene);
            return;
        }
        const Owed owed = owedRewards_.front();
        owedRewards_.erase(owedRewards_.begin());
        if (owed.scene != scene) Violation("reward to another screen", "asked on " + owed.scene + ", paid to " + scene);
    }

    void Violation(const std::string& kind, const std::string& what) {
        ++figures_.violations[kind];
        if (figures_.examples.size() < kMaxExamples) {
            std::ostringstream s;
            // The seed and the session index in the text are what is needed to run that one
            // session again.
            s << "seed " << options_.seed << " session " << index_ << " t=" << Time::unscaledTime() << ": " << kind
              << ": " << what;
            figures_.examples.push_back(s.str());
        }
    }

    struct Owed {
        std::string scene;
        double at;
    };

    const AdSessionOptions& options_;
    int index_;
    AdSessionFigures& figures_;
    // Declared after options_ and index_; members are initialised in this order, whatever the
    // constructor's list says.
    std::mt19937 rng_;
    int levels_ = 1; // the level records: the levels a session may jump into
    std::filesystem::path dir_;
    int observer_ = 0;
    // Full-screen ads open now, as the networks report them, kept apart from what the overlay
    // shows.
    int open_ = 0;
    std::string askingScene_;
    std::string rewardedScene_;
    // Rewards earned and not yet paid, oldest first; OnReward takes from the front and Check drops
    // those that are overdue.
    std::vector<Owed> owedRewards_;
    std::set<std::string> visited_;
    // Empty while the state is not present, so a time of 0 can still be a real start.
    std::optional<double> adSince_, heldSince_, slotSince_;
    bool adFrozen_ = false, heldFrozen_ = false, slotFrozen_ = false, overlapSeen_ = false;
};

} // namespace

// Adds another run's figures to these. Maps are merged by key, where a key new to this side starts
// from 0; examples fill up to the limit, those already here first.
void AdSessionFigures::Add(const AdSessionFigures& o) {
    sessions += o.sessions;
    frames += o.frames;
    gameSeconds += o.gameSeconds;
    for (auto& [k, v] : o.shown) shown[k] += v;
    rewardedCompleted += o.rewardedCompleted;
    rewardsPaid += o.rewardsPaid;
    for (auto& [k, v] : o.rewardsBy) rewardsBy[k] += v;
    for (auto& [k, v] : o.sessionsReaching) sessionsReaching[k] += v;
    taps += o.taps;
    backgrounds += o.backgrounds;
    for (auto& [k, v] : o.violations) violations[k] += v;
    for (auto& e : o.examples)
        if (examples.size() < kMaxExamples) examples.push_back(e);
}

nlohmann::json AdSessionFigures::ToJson() const {
    return {{"sessions", sessions},
            {"frames", frames},
            {"gameSeconds", gameSeconds},
            {"shown", shown},
            {"rewardedCompleted", rewardedCompleted},
            {"rewardsPaid", rewardsPaid},
            {"rewardsBy", rewardsBy},
            {"sessionsReaching", sessionsReaching},
            {"taps", taps},
            {"backgrounds", backgrounds},
            {"violations", violations},
            {"examples", examples}};
}

// The reverse of ToJson, so the keys must match it. A missing key gives 0 or an empty container,
// so older or partial data still loads.
AdSessionFigures AdSessionFigures::FromJson(const nlohmann::json& j) {
    AdSessionFigures f;
    f.sessions = j.value("sessions", 0);
    // The type of the default decides the type read: a plain 0 would cut a large frame count down
    // to int.
    f.frames = j.value("frames", int64_t{0});
    f.gameSeconds = j.value("gameSeconds", 0.0);
    f.shown = j.value("shown", std::map<std::string, int>{});
    f.rewardedCompleted = j.value("rewardedCompleted", 0);
    f.rewardsPaid = j.value("rewardsPaid", 0);
    f.rewardsBy = j.value("rewardsBy", std::map<std::string, int>{});
    f.sessionsReaching = j.value("sessionsReaching", std::map<std::string, int>{});
    f.taps = j.value("taps", 0);
    f.backgrounds = j.value("backgrounds", 0);
    f.violations = j.value("violations", std::map<std::string, int>{});
    f.examples = j.value("examples", std::vector<std::string>{});
    return f;
}

// Adds up the counts of all kinds, not the examples, which stop at their limit.
int AdSessionFigures::violationCount() const {
    int n = 0;
    for (auto& [k, v] : violations) n += v;
    return n;
}

AdSessionFigures RunAdSessions(const AdSessionOptions& options) {
    AdSessionFigures figures;
    for (int i = 0; i < options.sessions; ++i) {
        // With firstSession 1 and stride 4 the indexes are 1, 5, 9 and so on, so four processes
        // starting at 0 to 3 share the sessions without playing one twice. A stride below 1 counts
        // as 1; otherwise 0 would replay the same session each time.
        Session session(options, options.firstSession + i * std::max(1, options.stride), figures);
        session.Run();
    }
    return figures;
}
