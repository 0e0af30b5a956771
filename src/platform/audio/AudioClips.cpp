/*
 * Keeps clips by name in one table that belongs to the engine context and fills it from a folder
 * of WAV files. Lookups take the mutex, scan the folder if that has not been done since the last
 * SetFolder or Clear, and then answer from the table. Clips added in memory share the table with
 * those from files. Callers hold shared pointers, so a clip they were given outlives its removal
 * here.
 */
#include "platform/audio/AudioClips.h"

#include "platform/core/Application.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <system_error>

namespace {

struct Registry final : EngineContext::Part {
    static constexpr auto kStage = EngineContext::Stage::Facilities;
    std::mutex mutex;
    std::filesystem::path folder;
    bool folderSet = false;
    bool loaded = false;
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
    // Clear takes the mutex itself and std::mutex is not recursive, so Reset must not be called
    // with it held.
    void Reset() override { AudioClips::Clear(); }
};

Registry& registry() {
    return EngineContext::Get<Registry>();
}

std::filesystem::path FolderLocked(const Registry& r) {
    if (r.folderSet) return r.folder;
    return std::filesystem::path(Application::assetPath()) / "audio";
}

bool IsWav(const std::filesystem::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".wav";
}

int LoadFolderLocked(Registry& r) {
    // Set before the folder is checked, so a missing folder is looked for and warned about once,
    // not on every lookup.
    r.loaded = true;
    const auto dir = FolderLocked(r);
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        Log::Warning("AudioClips: no clip folder at '" + dir.string() + "'");
        return 0;
    }
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file(ec) && IsWav(it->path())) files.push_back(it->path());
    }
    // Directory order is unspecified; sorting makes the winner predictable when two files share a
    // stem, such as Bell.WAV and Bell.wav, as the first to load takes the name.
    std::sort(files.begin(), files.end());
    int count = 0;
    for (const auto& f : files) {
        // Clips added in memory win over files of the same name.
        if (r.clips.count(f.stem().string())) continue;
        if (auto clip = AudioClip::LoadWav(f)) {
            r.clips[clip->name()] = std::move(clip);
            ++count;
        }
    }
    return count;
}

} // namespace

void AudioClips::SetFolder(std::filesystem::path folder) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.folder = std::move(folder);
    r.folderSet = true;
    r.loaded = false;
    r.clips.clear();
}

std::filesystem::path AudioClips::folder() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    return FolderLocked(r);
}

std::shared_ptr<AudioClip> AudioClips::Get(const std::string& name) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (!r.loaded) LoadFolderLocked(r);
    auto it = r.clips.find(name);
    if (it != r.clips.end()) return it->second;
    Log::Warning("AudioClips: no clip named '" + name + "'");
    return nullptr;
}

bool AudioClips::Has(const std::string& name) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (!r.loaded) LoadFolderLocked(r);
    return r.clips.count(name) != 0;
}

int AudioClips::LoadAll() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Scans again even when the folder is already loaded, so files that have appeared since, or
    // failed before, get another try.
    return LoadFolderLocked(r);
}

std::vector<std::string> AudioClips::Names() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (!r.loaded) LoadFolderLocked(r);
    std::vector<std::string> names;
    for (const auto& [name, clip] : r.clips) names.push_back(name);
    return names;
}

void AudioClips::Add(std::shared_ptr<AudioClip> clip) {
    if (!clip) return;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Does not load the folder; a later scan skips the file of this name.
    r.clips[clip->name()] = std::move(clip);
}

void AudioClips::Clear() {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    r.clips.clear();
    r.folder.clear();
    r.folderSet = false;
    r.loaded = false;
}
