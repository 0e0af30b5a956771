// Component that plays clips through the mixer: one main voice (Play/Stop/Pause, loop) plus mixing one-shots.
// A disabled source, or one on an inactive object, is silent at once and starts nothing.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"
#include "platform/core/Component.h"

#include <memory>
#include <string>

class AudioSource : public Component {
    HM_COMPONENT(AudioSource)

public:
    AudioSource();
    // A copy has the same settings and its own voices, none playing.
    AudioSource(const AudioSource& other);
    ~AudioSource() override;

    // The main voice's clip; read by Play().
    std::shared_ptr<AudioClip> clip;
    // When the source becomes enabled (created, re-enabled, object activated) with a clip, Play() runs.
    bool playOnAwake = true;
    // Name of the source in the trace; empty means the object's name.
    std::string label;

    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    float volume() const { return volume_; }
    // Clamped to 0..1; applies at once to every voice of the source.
    void SetVolume(float volume);
    bool mute() const { return mute_; }
    void SetMute(bool mute);

    // Starts `clip` from its start on the main voice (also after Pause).
    void Play();
    // Plays `oneShot` once over whatever sounds; the main voice and `clip` are untouched.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
    // Stops the main voice and the source's one-shots.
    void Stop();
    // Holds the main voice and the sounding one-shots; UnPause resumes them where they were.
    void Pause();
    void UnPause();
    // The main voice is sounding (not ended, not paused).
    bool isPlaying() const;
    // Seconds into the main voice's clip.
    float time() const;
    Mixer::SourceId mixerSource() const { return id_; }
    // What the trace calls this source.
    std::string traceLabel() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Emit(const char* action, const AudioClip* which) const;

    Mixer::SourceId id_;
    bool loop_ = false;
    float volume_ = 1.0f;
    bool mute_ = false;
};
