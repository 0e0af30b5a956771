// The process-wide mixer: per source one main voice and any number of one-shot voices, summed into stereo
// float blocks for the backend. Thread-safe: the main thread changes voices while the device thread renders.
#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"

#include <cstdint>
#include <memory>
#include <string>

class Mixer {
public:
    using SourceId = uint32_t; // 0 is never a valid source

    // One-shots a single source keeps sounding at once; a newer one replaces the oldest beyond this.
    static constexpr int kMaxOneShotsPerSource = 32;

    // Replaces the output backend (the old one is stopped first). A backend that fails to start is replaced by
    // the silent one; the failure is a warning, never an error. nullptr means silent.
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    static std::string backendName();
    // True while a device clock drives playback.
    static bool deviceClock();
    static int sampleRate();
    // Stops the backend (call before SDL_Quit) and forgets every voice; sources stay registered.
    static void Shutdown();
    // Tests: silent backend, no sources, no voices.
    static void Reset();

    // Moves every voice forward by `seconds` without producing sound (silent backend; the app calls it each
    // frame with the unscaled step). Does nothing while a device clock drives playback.
    static void Advance(double seconds);
    // Mixes `frames` stereo frames into `out` (overwritten, interleaved L R) and moves the voices on.
    // The device backend calls it; tests and benchmarks may call it directly on the silent backend.
    static void Render(float* out, int frames);

    // Sources: one per AudioSource component.
    static SourceId CreateSource();
    static void DestroySource(SourceId id);
    static void SetVolume(SourceId id, float volume);
    static void SetMute(SourceId id, bool mute);
    static void SetLoop(SourceId id, bool loop);

    // Starts the main voice on `clip` from its start (replacing what it played). nullptr stops it.
    static void Play(SourceId id, std::shared_ptr<const AudioClip> clip, bool loop);
    // Adds a one-shot voice; the main voice is untouched.
    static void PlayOneShot(SourceId id, std::shared_ptr<const AudioClip> clip, float volumeScale);
    // Stops the main voice and the source's one-shots.
    static void Stop(SourceId id);
    // Holds the main voice and the one-shots sounding now where they are.
    static void Pause(SourceId id);
    static void UnPause(SourceId id);

    // The main voice is sounding (started, not ended, not paused).
    static bool IsPlaying(SourceId id);
    static bool IsPaused(SourceId id);
    // Seconds into the main voice's clip (0 when it has none).
    static double Time(SourceId id);
    static int OneShotCount(SourceId id);
    // Voices still alive over all sources (main voices included, paused ones too).
    static int VoiceCount();
};
