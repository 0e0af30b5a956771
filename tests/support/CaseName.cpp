#include "support/CaseName.h"

#include <cctype>

namespace hm_test {

std::string CaseName(std::string_view text) {
    std::string out;
    bool gap = false;
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            if (gap && !out.empty()) out += '_';
            out += c;
            gap = false;
        } else {
            gap = true;
        }
    }
    return out.empty() ? "Case" : out;
}

} // namespace hm_test
