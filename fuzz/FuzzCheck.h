// What every fuzz target shares: a failed invariant prints what broke and aborts, so libFuzzer keeps the input;
// log lines are dropped, the readers log on every malformed input.
#pragma once

#include "platform/core/Log.h"
#include "platform/services/Json.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

#define FUZZ_CHECK(cond, what)                                                                                         \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::fprintf(stderr, "invariant broken at %s:%d: %s (%s)\n", __FILE__, __LINE__, #cond,                    \
                         std::string(what).c_str());                                                                   \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

inline void FuzzQuietLog() {
    static bool done = [] {
        Log::SetStderr(false);
        return true;
    }();
    (void)done;
}

// Container nesting of a parsed value (a scalar is 0), the measure the project's JSON limits count.
inline int FuzzJsonNesting(const nlohmann::json& v) {
    if (!v.is_structured()) return 0;
    int deepest = 0;
    for (const auto& child : v) {
        int d = FuzzJsonNesting(child);
        if (d > deepest) deepest = d;
    }
    return deepest + 1;
}

// The same text read by nlohmann alone, after the project's rewrite of what JSON allows and nlohmann refuses
// (numbers beyond a double, lone surrogate escapes): null when it is not JSON or nests deeper than maxDepth.
// The rewrite must leave every text nlohmann reads as it is read. nlohmann stops at a NUL as if the text ended
// there; no JSON text holds one, so a NUL anywhere makes it invalid.
inline nlohmann::json FuzzOracleParse(const std::string& text, int maxDepth, bool& valid) {
    if (text.find('\0') != std::string::npos) {
        valid = false;
        return nlohmann::json();
    }
    nlohmann::json v = nlohmann::json::parse(Json::Tolerant(text), nullptr, false);
    nlohmann::json raw = nlohmann::json::parse(text, nullptr, false);
    FUZZ_CHECK(raw.is_discarded() || raw == v, "the rewrite changed a readable text");
    valid = !v.is_discarded() && FuzzJsonNesting(v) <= maxDepth;
    return valid ? v : nlohmann::json();
}
