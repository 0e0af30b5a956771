// Who else may write the data folder: a folder that other users can write lets them replace or plant the saves
// and the lock file, whatever the game does with the files themselves.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

class DataFolderAccess {
public:
    // Why others may write `dir` ("mode 0777"), or nullopt when only its owner may (or it cannot be read).
    // Writable by the group or by everyone counts, unless the sticky bit keeps each user to their own files.
    static std::optional<std::string> OthersMayWrite(const std::filesystem::path& dir);
};
