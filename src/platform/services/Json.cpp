/*
 * Puts limits and non-throwing results around nlohmann::json. Text goes through Parse, which
 * checks size and NUL bytes before the parser runs and nesting while it runs. The typed getters
 * all look members up through Find and then test the exact type, so nothing is converted from text
 * or null.
 */
#include "platform/services/Json.h"

#include <limits>

namespace {
// Thrown from the parse callback to leave the parser; it never gets out of Parse.
struct TooDeep {};
} // namespace

std::optional<nlohmann::json> Json::Parse(std::string_view text, std::size_t maxBytes, int maxDepth) {
    if (text.size() > maxBytes) return std::nullopt;
    // The parser takes a NUL for the end of its input and would accept "{...}\0junk"; no JSON text holds one.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    // The callback sees the depth before each container opens; throwing stops the parse there.
    auto limit = [maxDepth](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        // With maxDepth 2, "[[1]]" opens containers at depths 0 and 1 and passes; "[[[1]]]" opens
        // a third at depth 2 and is refused.
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            depth >= maxDepth)
            throw TooDeep{};
        return true;
    };
    try {
        // The last two arguments let the parser throw on bad input, which the catch below turns
        // into nullopt, and make it reject comments.
        nlohmann::json value = nlohmann::json::parse(text.begin(), text.end(), limit, true, false);
        if (value.is_discarded()) return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<nlohmann::json> Json::ParseObject(std::string_view text, std::size_t maxBytes, int maxDepth) {
    auto value = Parse(text, maxBytes, maxDepth);
    if (!value || !value->is_object()) return std::nullopt;
    return value;
}

std::string Json::Dump(const nlohmann::json& value) {
    // -1 means no line breaks or indentation, and false leaves non-ASCII characters unescaped.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

const nlohmann::json* Json::Find(const nlohmann::json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    if (it == object.end()) return nullptr;
    // The pointer leads into the caller's object, so it is good only while that object lives and
    // keeps the member.
    return &*it;
}

std::optional<std::string> Json::GetString(const nlohmann::json& object, std::string_view key) {
    const auto* v = Find(object, key);
    if (v == nullptr || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<bool> Json::GetBool(const nlohmann::json& object, std::string_view key) {
    const auto* v = Find(object, key);
    if (v == nullptr || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

std::optional<std::int64_t> Json::GetInt64(const nlohmann::json& object, std::string_view key) {
    const auto* v = Find(object, key);
    if (v == nullptr) return std::nullopt;
    if (v->is_number_unsigned()) {
        auto u = v->get<std::uint64_t>();
        // 9223372036854775808 is one over the signed maximum; it is refused here instead of
        // turning negative.
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    // Also true for unsigned values, so the unsigned case has to come first. A number written 1.0
    // is a float and falls through to nullopt.
    if (v->is_number_integer()) return v->get<std::int64_t>();
    return std::nullopt;
}

std::optional<int> Json::GetInt(const nlohmann::json& object, std::string_view key) {
    auto wide = GetInt64(object, key);
    // 3000000000 fits the 64-bit read but not a 32-bit int, so it gives nullopt rather than a
    // cut-off value.
    if (!wide || *wide < std::numeric_limits<int>::min() || *wide > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*wide);
}

std::optional<double> Json::GetDouble(const nlohmann::json& object, std::string_view key) {
    const auto* v = Find(object, key);
    // Integers pass too; those beyond 2^53 may be rounded.
    if (v == nullptr || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

const nlohmann::json* Json::GetObject(const nlohmann::json& object, std::string_view key) {
    const auto* v = Find(object, key);
    return v != nullptr && v->is_object() ? v : nullptr;
}

const nlohmann::json* Json::GetArray(const nlohmann::json& object, std::string_view key) {
    const auto* v = Find(object, key);
    return v != nullptr && v->is_array() ? v : nullptr;
}
