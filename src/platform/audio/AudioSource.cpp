/*
 * Connects a component to its own source in the mixer, made in the constructor and destroyed with
 * the object. Settings are kept here and pushed to the mixer on each change, while playback state
 * lives in the mixer alone. Starting or resuming sound needs an enabled, active component;
 * stopping and pausing do not. The public playback calls also report to the trace.
 */
#include "platform/audio/AudioSource.h"

#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"

#include <algorithm>
#include <cmath>

AudioSource::AudioSource() : id_(Mixer::CreateSource()) {}

AudioSource::AudioSource(const AudioSource& other)
    : Component(other), clip(other.clip), playOnAwake(other.playOnAwake), label(other.label),
      id_(Mixer::CreateSource()), loop_(other.loop_), volume_(other.volume_), mute_(other.mute_) {
    // The new mixer source starts with defaults, so the copied settings must be pushed to it.
    Mixer::SetLoop(id_, loop_);
    Mixer::SetVolume(id_, volume_);
    Mixer::SetMute(id_, mute_);
}

AudioSource::~AudioSource() {
    Mixer::DestroySource(id_);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    Mixer::SetLoop(id_, loop);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    Mixer::SetVolume(id_, volume_);
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    Mixer::SetMute(id_, mute);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled() || !clip) return;
    Mixer::Play(id_, clip, loop_);
    Emit("play", clip.get());
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
    if (!isActiveAndEnabled() || !oneShot) return;
    // Traced before the move below, which leaves `oneShot` empty.
    Emit("oneshot", oneShot.get());
    Mixer::PlayOneShot(id_, std::move(oneShot), volumeScale);
}

void AudioSource::Stop() {
    Mixer::Stop(id_);
    Emit("stop", clip.get());
}

void AudioSource::Pause() {
    Mixer::Pause(id_);
    Emit("pause", clip.get());
}

void AudioSource::UnPause() {
    if (!isActiveAndEnabled()) return;
    Mixer::UnPause(id_);
    Emit("unpause", clip.get());
}

bool AudioSource::isPlaying() const {
    return Mixer::IsPlaying(id_);
}

float AudioSource::time() const {
    return static_cast<float>(Mixer::Time(id_));
}

std::string AudioSource::traceLabel() const {
    if (!label.empty()) return label;
    return hasGameObject() ? gameObject().name : std::string();
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // Goes to the mixer directly, so being disabled leaves no stop event in the trace.
    Mixer::Stop(id_);
}

void AudioSource::OnDestroy() {
    Mixer::Stop(id_);
}

void AudioSource::Emit(const char* action, const AudioClip* which) const {
    // Checked first to skip building the strings when tracing is off.
    if (!Trace::enabled()) return;
    Trace::Emit("audio",
                {{"source", traceLabel()}, {"clip", which ? which->name() : std::string()}, {"action", action}});
}
