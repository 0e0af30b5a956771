/*
 * Decides where assets are read from by looking at the folders on disk. A folder the user named is
 * accepted or refused by itself, without falling back to the candidates; otherwise the candidates
 * are tried in order and the first complete one wins. What a folder lacks is gathered as a list,
 * which becomes the error text. The filesystem queries take an error_code, so a path that cannot
 * be read counts as absent and does not throw.
 */
#include "platform/app/AssetFolder.h"

#include <system_error>

namespace {
std::string Join(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& i : items) out += (out.empty() ? "" : ", ") + i;
    return out;
}

// Looks only at the folder's direct entries: a folder holding nothing but subfolders counts as
// empty.
bool HasAFile(const std::filesystem::path& folder) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) return true;
    return false;
}
} // namespace

std::vector<std::string> AssetFolder::Missing(const std::filesystem::path& dir,
                                              const std::vector<std::string>& required) {
    std::vector<std::string> missing;
    std::error_code ec;
    for (const auto& entry : required) {
        // The empty test comes first because back() on an empty string is undefined.
        const bool folder = !entry.empty() && entry.back() == '/';
        const auto path = dir / entry;
        const bool there = folder ? std::filesystem::is_directory(path, ec) && HasAFile(path)
                                  : std::filesystem::is_regular_file(path, ec);
        if (!there) missing.push_back(entry);
    }
    return missing;
}

std::filesystem::path AssetFolder::ExecutableDir() {
    std::error_code ec;
    // The link Linux keeps to the running binary; where it cannot be read, the empty path tells
    // the caller so.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return exe.parent_path();
}

bool AssetFolder::Choose(const std::string& given, const std::string& givenBy,
                         const std::vector<std::string>& candidates, const std::vector<std::string>& required,
                         std::string& dir, std::string& error) {
    const std::string hint = "; reinstall the game, or name a complete asset folder with --assets DIR or "
                             "HOUSEMOUSE_ASSETS";
    std::error_code ec;
    if (!given.empty()) {
        if (!std::filesystem::is_directory(given, ec)) {
            error = givenBy + ": '" + given + "' is not a folder";
            return false;
        }
        if (auto missing = Missing(given, required); !missing.empty()) {
            error = givenBy + ": the asset folder '" + given + "' is incomplete (missing " + Join(missing) + ")";
            return false;
        }
        dir = given;
        return true;
    }
    // Nothing required, nothing to check: the first candidate, as it is.
    if (required.empty()) {
        // If every candidate is empty, nothing returns here and the loop below ends in the error
        // that says "none".
        for (const auto& c : candidates)
            if (!c.empty()) {
                dir = c;
                return true;
            }
    }
    std::vector<std::string> tried;
    for (const auto& c : candidates) {
        if (c.empty()) continue;
        if (!std::filesystem::is_directory(c, ec)) {
            tried.push_back("'" + c + "' (no such folder)");
            continue;
        }
        auto missing = Missing(c, required);
        if (missing.empty()) {
            dir = c;
            return true;
        }
        tried.push_back("'" + c + "' (missing " + Join(missing) + ")");
    }
    // `dir` is written only on success, so a caller's value survives a failure.
    error = "no complete asset folder was found: tried " + (tried.empty() ? std::string("none") : Join(tried)) + hint;
    return false;
}
