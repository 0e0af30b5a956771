// Registry of the clips of the asset folder, by name (the file stem): AudioClips::Get("MouseEating").
#pragma once

#include "platform/audio/AudioClip.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class AudioClips {
public:
    // Where the WAV files are; defaults to "<Application::assetPath()>/audio". Changing it forgets loaded clips.
    static void SetFolder(std::filesystem::path folder);
    static std::filesystem::path folder();

    // The clip of that name, loading the folder on first use; nullptr (and a warning) when there is none.
    static std::shared_ptr<AudioClip> Get(const std::string& name);
    // Whether a clip of that name exists, without a warning.
    static bool Has(const std::string& name);
    // Loads every .wav of the folder now (names already registered are kept); returns how many were new.
    static int LoadAll();
    static std::vector<std::string> Names();
    // Registers a clip made in memory (replaces one of the same name).
    static void Add(std::shared_ptr<AudioClip> clip);
    // Forgets every clip and the folder setting.
    static void Clear();
};
