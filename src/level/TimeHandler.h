// The level timer: counts the level's time down in scaled time, shows it as mm:ss, offers one continue on the
// first time-out and fails the level on the second.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <cstdint>
#include <string>

class TimeHandler : public Component {
    HM_COMPONENT(TimeHandler)

public:
    static inline Ref<TimeHandler> instance;

    // The caption "N seconds left" shows as the clock passes this.
    static constexpr float kWarnAt = 10.0f;
    float timeLeft = 0.0f;
    bool check = true;
    int32_t live = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    // "mm:ss" of whole minutes and seconds; below zero reads 00:00.
    static std::string Format(float seconds);
};
