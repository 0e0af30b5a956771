// A second bot beside the autopilot: a player who sees only the screen. It reaches the level through the menus
// as the autopilot does, then every quarter second of play looks at what is drawn (EyeView) and lets its
// EyeBotBrain hold the stick and press the buttons; it never asks the navigation mesh where to go.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "qa/EyeBotBrain.h"
#include "qa/MenuWalk.h"
#include "qa/PlayTally.h"
#include "qa/TapPacer.h"

#include <string>

class GameObject;

class EyeBot : public Component {
    HM_COMPONENT(EyeBot)

public:
    static constexpr double kReactEvery = 0.25; // scaled seconds between two decisions

    struct Result {
        int level = -1;
        bool finished = false;
        bool won = false;
        double gameSeconds = 0.0; // scaled seconds from the start of play to the outcome
        double limit = 0.0;
        int damage = 0;
        int health = 0;
        bool sprint = false;
        int stuck = 0; // turn-asides
        std::string note;
    };

    // Once per run, before the first frame: on the first frame starts on the level of `--eyebot LEVEL` (walking)
    // or `--eyebot-sprint LEVEL`; without either it creates nothing.
    static void Install();
    // The one eye-bot (created on first use, surviving scene loads), set to play `level` from whatever scene
    // shows; its child "EyeBotDone" is shown at the outcome.
    static EyeBot& Begin(int level, bool sprint, bool quitWhenDone);
    static EyeBot* current() { return current_.get(); }
    // "level=3 won=1 seconds=61.2 limit=150 share=41 damage=0 health=100 sprint=0 stuck=4" (note=... when set).
    static std::string Describe(const Result& r);
    // What the screen shows now of the play in `mouse`'s round.
    static EyeView See(GameObject& mouse);

    const Result& result() const { return result_; }
    bool done() const { return result_.finished; }

    void Update() override;
    void OnDestroy() override;
    static void DeclareOperations(Operations<EyeBot>& ops);

private:
    enum class Phase { ToLevel, Playing, Reporting };

    void Play();
    void Finish();

    static inline Ref<EyeBot> current_;

    int level_ = -1;
    bool quitWhenDone_ = false;
    Phase phase_ = Phase::ToLevel;
    Result result_;
    MenuWalk walk_;
    TapPacer taps_;
    EyeBotBrain brain_;
    Ref<Component> handler_;
    Ref<GameObject> done_;
    PlayTally tally_;
    double nextLook_ = 0.0;  // scaled
    double outcomeAt_ = 0.0; // unscaled
    bool sprintPressed_ = false;
    bool adShowing_ = false;
};
