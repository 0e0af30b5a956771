// Output to nowhere: playback moves only by Mixer::Advance (game time), so headless runs stay deterministic.
#pragma once

#include "platform/audio/AudioBackend.h"

class SilentAudioBackend : public AudioBackend {
public:
    explicit SilentAudioBackend(int sampleRate = 48000) : rate_(sampleRate) {}
    bool Start() override { return true; }
    void Stop() override {}
    bool drivesClock() const override { return false; }
    int sampleRate() const override { return rate_; }
    std::string name() const override { return "silent"; }

private:
    int rate_;
};
