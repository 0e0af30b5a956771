// On an enemy: each time its health drops, its model blinks light for a moment, so a hit that lands shows.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <utility>
#include <vector>

class MeshRenderer;

class HitFlash : public Component {
    HM_COMPONENT(HitFlash)

public:
    static constexpr float Seconds = 0.15f;
    Vector4 flashColor{1.0f, 0.92f, 0.85f, 1.0f};

    void Update() override;
    void OnDisable() override;
    bool flashing() const { return left_ > 0.0f; }

private:
    void Paint(bool lit);

    float lastHealth_ = -1.0f;
    float left_ = 0.0f;
    std::vector<std::pair<MeshRenderer*, Vector4>> painted_; // renderers and their own colours while lit
};
