// What game code calls to read and write preferences: one process-wide store, in memory until Open.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

class PlayerPrefs {
public:
    // Opens <dir>/prefs.sqlite3 as the process-wide store (closing any earlier one).
    static void Open(const std::filesystem::path& dir);
    // Closes the store; later calls use a fresh memory store until the next Open.
    static void Close();
    // False while the store lives in memory only.
    static bool isPersistent();

    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static bool SetString(std::string_view key, std::string_view value);
    // Integers are stored as decimal text; a value that is not one reads as the default.
    static int GetInt(std::string_view key, int defaultValue = 0);
    static bool SetInt(std::string_view key, int value);
    static bool HasKey(std::string_view key);
    static bool DeleteKey(std::string_view key);
    static bool DeleteAll();
    static bool Save();
    // Lands changes the file has not taken yet, trying for up to `wait`; what still cannot be saved is named
    // in an error line. True when nothing waits. Closing does the same.
    static bool Flush(std::chrono::milliseconds wait);
};
