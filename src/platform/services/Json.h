// Safe JSON for outside text: parsing never throws and is bounded in size and nesting; typed getters answer
// std::nullopt for a missing member or a value of another type.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class Json {
public:
    static constexpr std::size_t kDefaultMaxBytes = 1 << 20;
    static constexpr int kDefaultMaxDepth = 64;

    // std::nullopt for invalid JSON (including invalid UTF-8 and a NUL byte anywhere), text over maxBytes, or
    // nesting deeper than maxDepth arrays/objects. What JSON allows but no value here can hold does not spoil
    // the rest of the document: a number beyond a double's range reads as null, a lone surrogate escape as
    // U+FFFD.
    static std::optional<nlohmann::json> Parse(std::string_view text, std::size_t maxBytes = kDefaultMaxBytes,
                                               int maxDepth = kDefaultMaxDepth);
    // Like Parse, and the top level must be an object.
    static std::optional<nlohmann::json> ParseObject(std::string_view text, std::size_t maxBytes = kDefaultMaxBytes,
                                                     int maxDepth = kDefaultMaxDepth);
    // The text with those two rewritten (everything else as it was), as Parse reads it.
    static std::string Tolerant(std::string_view text);
    // Compact text; invalid UTF-8 in strings is replaced rather than thrown on.
    static std::string Dump(const nlohmann::json& value);

    // Members of an object; std::nullopt when `object` is not an object, the member is missing, or its value
    // has another type (null included).
    static std::optional<std::string> GetString(const nlohmann::json& object, std::string_view key);
    static std::optional<bool> GetBool(const nlohmann::json& object, std::string_view key);
    // Integers only (no fractions), within the range of the result type.
    static std::optional<int> GetInt(const nlohmann::json& object, std::string_view key);
    static std::optional<std::int64_t> GetInt64(const nlohmann::json& object, std::string_view key);
    // Any number.
    static std::optional<double> GetDouble(const nlohmann::json& object, std::string_view key);
    static const nlohmann::json* GetObject(const nlohmann::json& object, std::string_view key);
    static const nlohmann::json* GetArray(const nlohmann::json& object, std::string_view key);
    // The member's value whatever its type, or nullptr.
    static const nlohmann::json* Find(const nlohmann::json& object, std::string_view key);
};
