// Cut-scene timeline: an authored duration and camera keyframes interpolated over it; plays from 0 whenever
// its object is activated (OnEnable) and drives its camera target while playing.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <vector>

class GameObject;

struct CameraKeyframe {
    float time = 0.0f;
    Vector3 position{0.0f};
    Vector3 euler{0.0f}; // degrees
};

enum class DirectorWrapMode { Hold, None };

class PlayableDirector : public Component {
    HM_COMPONENT(PlayableDirector)
    double duration = 0.0;                 // seconds
    std::vector<CameraKeyframe> keyframes; // sorted by time
    Ref<GameObject> cameraTarget;          // moved along the keyframes while playing
    bool playOnAwake = true;               // start from 0 in OnEnable
    // Hold leaves the target at the last keyframe after the end; None too, but the director reports stopped.
    DirectorWrapMode extrapolationMode = DirectorWrapMode::Hold;

    void Play();
    void Stop();
    void Pause();
    void Resume();
    double time() const { return time_; }
    bool isPlaying() const { return playing_; }
    // Sets the play head and moves the target to that point.
    void SetTime(double t);
    // The camera pose at time t (holding the first/last key outside them); false without keyframes.
    bool Evaluate(double t, Vector3& position, Quaternion& rotation) const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Apply();
    double time_ = 0.0;
    bool playing_ = false;
    bool paused_ = false;
};
