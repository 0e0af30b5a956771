// The component of the harness's own test scene: counts pings, follows the stick, and reports to the snapshot.
#pragma once

#include "platform/core/Component.h"

class HarnessProbe : public Component {
    HM_COMPONENT(HarnessProbe)
    int count = 0;
    float bannerDelay = 1.0f; // scaled seconds until the "Banner" object appears

    void Ping();
    void Add(int n);
    static void DeclareOperations(Operations<HarnessProbe>& ops) {
        ops.Add("Ping", &HarnessProbe::Ping);
        ops.Add("Add", &HarnessProbe::Add);
    }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;

private:
    double startTime_ = 0.0;
};
