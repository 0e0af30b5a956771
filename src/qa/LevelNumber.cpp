/*
 * Turns text into a checked index into the level catalog, with -1 for anything unusable.
 */
#include "qa/LevelNumber.h"

#include "level/LevelCatalog.h"

#include <charconv>

namespace LevelNumber {

int Parse(const std::string& text) {
    int n = -1;
    auto r = std::from_chars(text.data(), text.data() + text.size(), n);
    // The whole text must be consumed: "3x" stops at the x and gives -1.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || text.empty() || text[0] == '+') return -1;
    return n >= 0 && n < LevelCatalog::Count() ? n : -1;
}

std::string Range() {
    int count = LevelCatalog::Count();
    if (count <= 0) return "(there are no level records)";
    return "from 0 to " + std::to_string(count - 1);
}

} // namespace LevelNumber
