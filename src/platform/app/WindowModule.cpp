/*
 * Finds the window code's function table, either linked into the program or in a shared library
 * looked up from the executable's folder, and accepts it only if it matches this build. Get does
 * the work on its first call and keeps the outcome, table or error, for later calls. SetLocation
 * therefore has an effect only before the first Get.
 */
#include "platform/app/WindowModule.h"

#include "platform/app/AssetFolder.h"

#include <dlfcn.h>

#include <filesystem>
#include <memory>

// Defined where the window code is linked into the program; the game itself finds it in the module instead.
extern "C" const WindowModuleApi* hm_window_module_api() __attribute__((weak));

namespace {
struct Location {
    std::string fileName = "libhousemouse-window.so";
    std::vector<std::string> folders = {"."};
};

// Built on first use, so it is ready even for a call made during static initialisation.
Location& location() {
    static Location l;
    return l;
}

// `tried` tells a load that failed from one not yet attempted, as `api` is null in both cases.
struct Loaded {
    bool tried = false;
    const WindowModuleApi* api = nullptr;
    std::string error;
};

Loaded& loaded() {
    static Loaded l;
    return l;
}

// Version and size must both match: the size also catches a table that grew while its version
// number stayed. A null table gets the same message.
const WindowModuleApi* Checked(const WindowModuleApi* api, const std::string& where, std::string& error) {
    if (api && api->version == WindowModuleApi::kVersion && api->size == sizeof(WindowModuleApi)) return api;
    error = "the window module " + where + " is of another build of the game; reinstall the game";
    return nullptr;
}

const WindowModuleApi* Load(std::string& error) {
    // Tests the address of the weak symbol, which is null when nothing linked in defines it;
    // calling it without the test would crash.
    if (hm_window_module_api) return Checked(hm_window_module_api(), "linked into this program", error);
    const Location& where = location();
    const std::filesystem::path exeDir = AssetFolder::ExecutableDir();
    if (exeDir.empty()) {
        error = "the window module " + where.fileName + " cannot be found: the system does not say where the " +
                "game's executable is";
        return nullptr;
    }
    std::string looked;
    for (const std::string& folder : where.folders) {
        // Folders count from the executable's: /opt/game/bin with "../lib" gives /opt/game/lib.
        const std::filesystem::path file = (exeDir / folder / where.fileName).lexically_normal();
        std::error_code ec;
        // With the error code, a folder that cannot be read counts as a miss instead of throwing.
        // Only a miss moves on to the next folder; a file that is found but does not load or fit
        // ends the search.
        if (!std::filesystem::is_regular_file(file, ec)) {
            looked += (looked.empty() ? "" : ", ") + file.string();
            continue;
        }
        // Bound in full now: a module that does not fit this game fails here, with the symbol named.
        void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // Read once into a variable, because dlerror clears its message when called.
            const char* why = dlerror();
            error = "the window module " + file.string() + " cannot be loaded: " + (why ? why : "unknown error");
            return nullptr;
        }
        // The module stays loaded for the rest of the run: the window and the sound device live in it.
        using Entry = const WindowModuleApi* (*)();
        auto entry = reinterpret_cast<Entry>(dlsym(handle, WindowModuleApi::kEntry));
        if (!entry) {
            error = "the window module " + file.string() + " has no " + WindowModuleApi::kEntry;
            return nullptr;
        }
        return Checked(entry(), file.string(), error);
    }
    error = "the window module " + where.fileName + " is not installed beside the game (looked for " + looked +
            "); a window, sound or a level map needs it, --headless runs without it";
    return nullptr;
}
} // namespace

void WindowModule::SetLocation(std::string fileName, std::vector<std::string> foldersFromExecutable) {
    location() = Location{std::move(fileName), std::move(foldersFromExecutable)};
}

const WindowModuleApi* WindowModule::Get(std::string& error) {
    Loaded& l = loaded();
    if (!l.tried) {
        l.tried = true;
        l.api = Load(l.error);
    }
    // A failed load is not tried again; later calls get the same message. On success `error` is
    // left untouched.
    if (!l.api) error = l.error;
    return l.api;
}
