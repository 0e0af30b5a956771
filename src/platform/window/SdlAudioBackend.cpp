/*
 * Plays the mixer's output through SDL. Once Start has opened a device, SDL calls Pull from its
 * audio thread whenever it needs sound, and Pull has the mixer fill the buffer. Start takes the
 * audio subsystem and then the device; Stop gives them back in reverse order. device_ and
 * subsystem_ record what is held, so repeated calls do no harm.
 */
#include "platform/window/SdlAudioBackend.h"

#include "platform/audio/Mixer.h"
#include "platform/core/Log.h"
#include "platform/window/AudioNoise.h"

#include <SDL.h>

#include <cstring>

namespace {

void SDLCALL Pull(void* /*user*/, Uint8* stream, int len) {
    // A frame is two floats, 8 bytes, so a 4096-byte buffer holds 512 frames.
    const int frames = len / static_cast<int>(2 * sizeof(float));
    Mixer::Render(reinterpret_cast<float*>(stream), frames);
    // Any tail that is not a whole frame stays silent.
    const int used = frames * static_cast<int>(2 * sizeof(float));
    if (used < len) std::memset(stream + used, 0, static_cast<size_t>(len - used));
}

} // namespace

SdlAudioBackend::~SdlAudioBackend() {
    Stop();
}

bool SdlAudioBackend::Start() {
    if (device_ != 0) return true;
    AudioNoise::RouteToLog();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Audio: cannot start SDL audio: ") + SDL_GetError());
        return false;
    }
    subsystem_ = true;
    SDL_AudioSpec want;
    SDL_zero(want);
    want.freq = sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 512; // about 10 ms at 48 kHz
    want.callback = Pull;
    SDL_AudioSpec have;
    // No "allowed changes": SDL converts to whatever the device really runs at.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        Log::Warning(std::string("Audio: no output device: ") + SDL_GetError());
        // Undone here so that a failed Start leaves nothing held and can be tried again.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
        return false;
    }
    // SDL opens a device paused; this starts the callbacks.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioBackend::Stop() {
    if (device_ != 0) {
        // Waits for a running callback to return.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (subsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

std::string SdlAudioBackend::name() const {
    const char* driver = SDL_GetCurrentAudioDriver();
    return driver ? std::string("sdl:") + driver : std::string("sdl");
}
