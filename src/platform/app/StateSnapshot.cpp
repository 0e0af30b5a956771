/*
 * Builds one JSON picture of the running game and answers questions about it. Take starts from the
 * registered records and adds the scene, the clock and the traced objects. Lookup finds a value in
 * such a picture by dotted path, and Compare tests the result against a word from a script. A path
 * that leads nowhere is passed on as an empty optional, which Compare treats as a value of its
 * own, "missing".
 */
#include "platform/app/StateSnapshot.h"

#include "platform/app/ScriptParser.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/World.h"

#include <cmath>

namespace {
void CollectTraced(const GameObject& go, nlohmann::json& active, nlohmann::json& objects) {
    // A destroyed object hides its whole subtree, while an untraced one is only left out itself
    // and its children are still visited.
    if (go.isDestroyed()) return;
    if (go.traced()) {
        bool on = go.activeInHierarchy();
        // Names are unique among active objects; an active one wins over an inactive namesake.
        if (!objects.contains(go.name) || on) objects[go.name] = on;
        if (on) active.push_back(go.name);
    }
    for (auto& ch : go.children()) CollectTraced(*ch, active, objects);
}

bool NearlyEqual(double a, double b) {
    // The tolerance is 1e-6 for values up to 1 and grows with the larger one beyond that: 1000000
    // and 1000000.5 count as equal, 1 and 1.00001 do not.
    return std::fabs(a - b) <= 1e-6 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// The type of the snapshot's value decides how the word is read: the text "5" equals only the word
// 5, but the number 5 also equals 5.0.
bool WordEquals(const nlohmann::json& v, const std::string& word) {
    if (v.is_string()) return v.get<std::string>() == word;
    if (v.is_boolean()) return (word == "true" && v.get<bool>()) || (word == "false" && !v.get<bool>());
    if (v.is_number()) {
        double d;
        return ScriptParser::ParseNumber(word, d) && NearlyEqual(v.get<double>(), d);
    }
    if (v.is_null()) return word == "null";
    // Lists and records are compared with the word parsed as JSON, such as [1,2]. Parsing runs
    // without exceptions, so a malformed word is simply unequal.
    auto parsed = nlohmann::json::parse(word, nullptr, false);
    return !parsed.is_discarded() && parsed == v;
}
} // namespace

nlohmann::json StateSnapshot::Take() {
    nlohmann::json s = Snapshot::Take();
    // Assigned after the records, so these keys replace a record of the same name.
    s["scene"] = SceneManager::GetActiveScene().name;
    s["timeScale"] = Time::timeScale();
    s["t"] = std::round(Time::unscaledTime() * 1e6) / 1e6;
    s["frame"] = Time::frameCount();
    nlohmann::json active = nlohmann::json::array();
    nlohmann::json objects = nlohmann::json::object();
    World& w = World::Get();
    for (auto& root : w.survivors().roots()) CollectTraced(*root, active, objects);
    for (auto& root : w.activeScene().roots()) CollectTraced(*root, active, objects);
    s["active"] = std::move(active);
    s["objects"] = std::move(objects);
    return s;
}

std::optional<nlohmann::json> StateSnapshot::Lookup(const nlohmann::json& root, const std::string& path) {
    // An empty path means the value itself, which is how the recursion ends.
    if (path.empty()) return root;
    if (root.is_object()) {
        // For "a.b.c" the keys tried are "a.b.c", then "a.b" with "c" left over, then "a" with
        // "b.c" left over. A shorter key gets its turn when a longer one exists but the rest is
        // not found under it.
        if (auto it = root.find(path); it != root.end()) return *it;
        // Longest key first, so "Fill Area.x" can reach a key with a space or "a.b" a key holding a dot.
        for (size_t dot = path.rfind('.'); dot != std::string::npos && dot > 0; dot = path.rfind('.', dot - 1)) {
            auto it = root.find(path.substr(0, dot));
            if (it != root.end())
                if (auto r = Lookup(*it, path.substr(dot + 1))) return r;
            if (dot == 0) break;
        }
        return std::nullopt;
    }
    // In "active.0" the object step has used up "active", and "0" is the index here. Negative,
    // non-numeric and too large indexes give nullopt.
    if (root.is_array()) {
        size_t dot = path.find('.');
        std::string head = path.substr(0, dot);
        long long idx;
        if (!ScriptParser::ParseInt(head, idx) || idx < 0 || static_cast<size_t>(idx) >= root.size())
            return std::nullopt;
        return Lookup(root[static_cast<size_t>(idx)], dot == std::string::npos ? "" : path.substr(dot + 1));
    }
    return std::nullopt;
}

ExpectResult StateSnapshot::Compare(const std::optional<nlohmann::json>& actualOpt, const std::string& op,
                                    const std::string& expected) {
    ExpectResult r;
    if (!actualOpt) {
        r.actual = "missing";
        // A missing value equals both "missing" and "null". With operators other than == and != it
        // fails, !contains included, and no problem text is set.
        r.ok = (op == "==" && (expected == "missing" || expected == "null")) ||
               (op == "!=" && expected != "missing" && expected != "null");
        return r;
    }
    const nlohmann::json& a = *actualOpt;
    r.actual = a.dump();
    if (op == "==" || op == "!=") {
        bool eq = WordEquals(a, expected);
        r.ok = op == "==" ? eq : !eq;
        return r;
    }
    if (op == "contains" || op == "!contains") {
        bool has = false;
        if (a.is_array()) {
            // Elements are matched by WordEquals, so a number in a list matches within the
            // tolerance; a record is searched by key, not by value.
            for (auto& e : a) has = has || WordEquals(e, expected);
        } else if (a.is_string()) {
            has = a.get<std::string>().find(expected) != std::string::npos;
        } else if (a.is_object()) {
            has = a.contains(expected);
        } else {
            r.problem = "contains needs a list, text or record";
            return r;
        }
        r.ok = op == "contains" ? has : !has;
        return r;
    }
    // Ordering: numbers by value; text by value when both are numbers, else alphabetically.
    double x = 0, y = 0;
    bool numeric = false;
    if (a.is_number()) {
        x = a.get<double>();
        if (!ScriptParser::ParseNumber(expected, y)) {
            r.problem = "'" + expected + "' is not a number";
            return r;
        }
        numeric = true;
    } else if (a.is_string() && ScriptParser::ParseNumber(a.get<std::string>(), x) &&
               ScriptParser::ParseNumber(expected, y)) {
        numeric = true;
    } else if (!a.is_string()) {
        r.problem = "cannot order " + std::string(a.type_name());
        return r;
    }
    int cmp;
    if (numeric) {
        // Nearly equal numbers count as a tie, so <= and >= accept them while < and > do not.
        cmp = NearlyEqual(x, y) ? 0 : (x < y ? -1 : 1);
    } else {
        int c = a.get<std::string>().compare(expected);
        cmp = c == 0 ? 0 : (c < 0 ? -1 : 1);
    }
    if (op == "<")
        r.ok = cmp < 0;
    else if (op == "<=")
        r.ok = cmp <= 0;
    else if (op == ">")
        r.ok = cmp > 0;
    else if (op == ">=")
        r.ok = cmp >= 0;
    else
        r.problem = "unknown comparison '" + op + "'";
    return r;
}
