#include "platform/window/AudioNoise.h"

#include "platform/core/Log.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <string>

namespace {
// ALSA's snd_lib_error_handler_t, declared here: SDL loads libasound itself, so we do not link it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using AlsaSetHandler = int (*)(AlsaErrorHandler);

void AlsaToLog(const char* file, int line, const char* function, int /*err*/, const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    Log::Debug("ALSA: " + std::string(text) + " (" + (file ? file : "?") + ":" + std::to_string(line) + ", " +
               (function ? function : "?") + ")");
}

void SDLCALL SdlToLog(void* /*user*/, int category, SDL_LogPriority priority, const char* message) {
    Log::Debug("SDL (category " + std::to_string(category) + ", priority " + std::to_string(priority) +
               "): " + (message ? message : ""));
}
} // namespace

void AudioNoise::RouteToLog() {
    SDL_LogSetOutputFunction(SdlToLog, nullptr);
    // Loaded now and kept loaded, so the copy SDL opens later is this one and keeps our handler.
    static void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<AlsaSetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(AlsaToLog);
}
