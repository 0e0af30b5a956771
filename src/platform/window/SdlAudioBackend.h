// Output to the SDL2 audio device (48 kHz stereo float); its callback pulls blocks from the mixer.
#pragma once

#include "platform/audio/AudioBackend.h"

#include <cstdint>

class SdlAudioBackend : public AudioBackend {
public:
    SdlAudioBackend() = default;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;
    ~SdlAudioBackend() override;

    bool Start() override;
    void Stop() override;
    bool drivesClock() const override { return true; }
    int sampleRate() const override { return 48000; }
    std::string name() const override;

private:
    uint32_t device_ = 0;
    bool subsystem_ = false;
};
