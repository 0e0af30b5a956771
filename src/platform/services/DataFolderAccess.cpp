/*
 * Judges a folder by the permission bits stat reports, following a symbolic link to its target.
 */
#include "platform/services/DataFolderAccess.h"

#include <sys/stat.h>

#include <cstdio>

std::optional<std::string> DataFolderAccess::OthersMayWrite(const std::filesystem::path& dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_mode & S_ISVTX) != 0) return std::nullopt;
    char mode[16];
    // The mask drops the file type, so 040775 gives "mode 0775".
    std::snprintf(mode, sizeof mode, "mode %04o", static_cast<unsigned>(st.st_mode & 07777));
    return std::string(mode);
}
