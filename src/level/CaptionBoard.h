// Captions for the sounds of play a player must react to, for players who cannot hear them: a short line near
// the bottom of the play view for two seconds, with an arrow towards the source when it is off screen. Shown
// only while the player has captions on.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

#include <optional>
#include <string>

class CaptionBoard : public Component {
    HM_COMPONENT(CaptionBoard)

public:
    static inline Ref<CaptionBoard> instance;
    static constexpr float ShownSeconds = 2.0f;

    Ref<GameObject> Box;
    Ref<Text> Line;
    Ref<GameObject> Arrow; // turned to point at an off-screen source

    // Shows `text` on the board of the scene, when there is one and captions are on; `source` is where the sound
    // comes from in the world, if anywhere.
    static void Say(const std::string& text, std::optional<Vector3> source = std::nullopt);

    void Awake() override;
    void Update() override;

    // What shows now: the line (empty when nothing does), and the arrow's direction in screen space (x right,
    // y up; zero when no arrow shows).
    std::string shownText() const;
    Vector2 arrowDirection() const { return arrowShown_ ? direction_ : Vector2(0.0f); }

private:
    void Show(const std::string& text, std::optional<Vector3> source);
    void Aim();

    float left_ = 0.0f;
    std::optional<Vector3> source_;
    bool arrowShown_ = false;
    Vector2 direction_{0.0f};
};
