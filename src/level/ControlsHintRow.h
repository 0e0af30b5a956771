// The line naming the controls of play ("ControlsHintBar"): it shows from the start of a level until the player
// has used every control it names (a used one drops out of the line) or for 30 s of play, and keeps clear of
// the mouse on screen, the way-point markers and the goal pointer: at its place above the banner, else in the
// band under the top of the screen, else hidden for that moment.
#pragma once

#include "level/HudRects.h"
#include "monetization/BannerClearance.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Text.h"
#include "platform/ui/VariableJoystick.h"

#include <string>
#include <vector>

class Button;

class ControlsHintRow : public Component {
    HM_COMPONENT(ControlsHintRow)

public:
    enum class Control { Move, Look, Act, Attack, Sprint, Pause };
    struct Entry {
        Control control;
        std::string keys; // as the keyboard names it
        std::string pad;  // as a game controller names it
    };
    static constexpr float ShownFor = 30.0f; // seconds of play (scaled)

    Ref<GameObject> Bar;
    Ref<Text> Label;
    Ref<VariableJoystick> Joystick;
    std::vector<Entry> entries;

    // Counts a press of `button` as a use of `control`.
    void Watch(Button& button, Control control);
    void Used(Control control);
    bool used(Control control) const;
    // Every control named was used, or the time is up: the line stays hidden for the rest of the level.
    bool done() const;
    float playedSeconds() const { return played_; }
    // Where the line is: 0 above the banner, 1 in the top band, -1 hidden for the moment.
    int place() const { return place_; }

    void Start() override { ShowLine(); }
    void Update() override;
    void LateUpdate() override;

    // Of `places`, in order of preference, the one that meets none of `obstacles`: `current` while it still does,
    // else the first that does; -1 when none does.
    static int Choose(const std::vector<Rect>& places, const std::vector<Rect>& obstacles, int current);

private:
    bool InPlay() const;
    std::string Line() const;
    void ShowLine();
    // The mouse, the shown markers with their labels and the goal pointer, on screen.
    void AddGuidance(std::vector<Rect>& out);
    std::vector<Control> used_;
    float played_ = 0.0f;
    int place_ = 0;
    BannerClearance::NudgeMemo top_;              // the place in the top band
    std::vector<Rect> fixed_, places_, guidance_; // kept to spare allocations each frame
    std::vector<HudRects::FootprintMemo> markers_;
    HudRects::FootprintMemo pointer_;
};
