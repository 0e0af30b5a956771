// Which folder the game's assets are read from, and whether it holds what the game cannot run without.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class AssetFolder {
public:
    // The entries of `required` (paths under `dir`) that are not there; one ending in '/' names a folder that
    // must hold at least one file.
    static std::vector<std::string> Missing(const std::filesystem::path& dir, const std::vector<std::string>& required);

    // The folder the running binary is in, links resolved; empty when the system does not say.
    static std::filesystem::path ExecutableDir();

    // `given` (from `givenBy`: "--assets", "HOUSEMOUSE_ASSETS") when not empty, else the first of `candidates` that
    // holds everything required (with nothing required, the first candidate). False with `error` naming every
    // folder tried and what it lacks.
    static bool Choose(const std::string& given, const std::string& givenBy, const std::vector<std::string>& candidates,
                       const std::vector<std::string>& required, std::string& dir, std::string& error);
};
