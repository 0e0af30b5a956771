#include "platform/app/ScriptParser.h"

#include "platform/app/ScriptCommands.h"
#include "platform/core/Gamepad.h"
#include "platform/services/ads/AdPolicy.h"

#include <charconv>
#include <cmath>
#include <set>

namespace {
const std::set<std::string> kOps = {"==", "!=", "<", "<=", ">", ">=", "contains", "!contains"};

std::string Count(const ScriptCommand& c, size_t min, size_t max, const char* usage) {
    if (c.args.size() < min || c.args.size() > max) return std::string("usage: ") + usage;
    return {};
}

std::string NonNegative(const std::string& w, const char* what) {
    double v;
    if (!ScriptParser::ParseNumber(w, v)) return std::string("bad number '") + w + "' for " + what;
    if (v < 0) return std::string(what) + " must not be negative, got '" + w + "'";
    return {};
}

std::string Number(const std::string& w, const char* what) {
    double v;
    if (!ScriptParser::ParseNumber(w, v)) return std::string("bad number '") + w + "' for " + what;
    return {};
}

std::string CheckAds(const ScriptCommand& c) {
    const auto& a = c.args;
    const char* usage = "ads NETWORK init ok|fail | ads NETWORK fill FORMAT [TIER] yes|no|never|delay S | "
                        "ads viewer complete|close-early";
    if (a.empty()) return std::string("usage: ") + usage;
    if (a[0] == "viewer") {
        if (a.size() != 2 || !AdPolicy::ParseViewer(a[1])) return "usage: ads viewer complete|close-early";
        return {};
    }
    if (!AdPolicy::ParseNetwork(a[0])) return "unknown ad network '" + a[0] + "' (first or second)";
    if (a.size() < 2) return std::string("usage: ") + usage;
    if (a[1] == "init") {
        if (a.size() != 3 || (a[2] != "ok" && a[2] != "fail")) return "usage: ads NETWORK init ok|fail";
        return {};
    }
    if (a[1] != "fill") return "unknown ads action '" + a[1] + "' (init or fill)";
    if (a.size() < 4) return "usage: ads NETWORK fill FORMAT [TIER] yes|no|never|delay S";
    if (!AdPolicy::ParseFormat(a[2]))
        return "unknown ad format '" + a[2] + "' (interstitial, rewarded, banner, bigbanner or appopen)";
    size_t i = 3;
    if (AdPolicy::ParseTier(a[i])) ++i;
    if (i >= a.size()) return "usage: ads NETWORK fill FORMAT [TIER] yes|no|never|delay S";
    const std::string& ans = a[i];
    if (ans == "yes" || ans == "no" || ans == "never") {
        if (i + 1 != a.size()) return "unexpected words after '" + ans + "'";
        return {};
    }
    if (ans == "delay") {
        if (i + 2 != a.size()) return "usage: ... delay S";
        return NonNegative(a[i + 1], "the delay");
    }
    if (i == 3) return "unknown tier or answer '" + ans + "'";
    return "unknown answer '" + ans + "' (yes, no, never or delay S)";
}
} // namespace

bool ScriptParser::ParseNumber(const std::string& w, double& out) {
    if (w.empty()) return false;
    const char* b = w.data();
    const char* e = b + w.size();
    if (*b == '+') ++b;
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

bool ScriptParser::ParseInt(const std::string& w, long long& out) {
    if (w.empty()) return false;
    auto r = std::from_chars(w.data(), w.data() + w.size(), out);
    return r.ec == std::errc() && r.ptr == w.data() + w.size();
}

bool ScriptParser::Tokenize(const std::string& line, std::vector<std::string>& words) {
    words.clear();
    size_t i = 0, n = line.size();
    while (i < n) {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= n) break;
        if (line[i] == '#') break;
        std::string w;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                if (line[i] == '\\' && i + 1 < n && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    w += line[i + 1];
                    i += 2;
                    continue;
                }
                if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                w += line[i++];
            }
            if (!closed) return false;
        } else {
            while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') w += line[i++];
        }
        words.push_back(std::move(w));
    }
    return true;
}

std::string ScriptParser::Check(const ScriptCommand& c) {
    const auto& a = c.args;
    const std::string& n = c.name;
    if (n == "wait") {
        if (auto e = Count(c, 1, 1, "wait SECONDS"); !e.empty()) return e;
        return NonNegative(a[0], "wait");
    }
    if (n == "frames") {
        if (auto e = Count(c, 1, 1, "frames N"); !e.empty()) return e;
        long long v;
        if (!ParseInt(a[0], v) || v < 0) return "bad frame count '" + a[0] + "'";
        return {};
    }
    if (n == "until") {
        if (auto e = Count(c, 2, 3, "until scene NAME [TIMEOUT] | until active OBJECT [TIMEOUT]"); !e.empty()) return e;
        if (a[0] != "scene" && a[0] != "active") return "until needs 'scene' or 'active', got '" + a[0] + "'";
        if (a.size() == 3) return NonNegative(a[2], "the timeout");
        return {};
    }
    if (n == "tap") return Count(c, 1, 1, "tap NAME");
    if (n == "tapat" || n == "stick") {
        if (auto e = Count(c, 2, 2, n == "tapat" ? "tapat X Y" : "stick X Y"); !e.empty()) return e;
        if (auto e = Number(a[0], "X"); !e.empty()) return e;
        return Number(a[1], "Y");
    }
    if (n == "drag") {
        if (auto e = Count(c, 4, 5, "drag X1 Y1 X2 Y2 [SECONDS]"); !e.empty()) return e;
        for (size_t i = 0; i < 4; ++i)
            if (auto e = Number(a[i], "a drag coordinate"); !e.empty()) return e;
        if (a.size() == 5) return NonNegative(a[4], "the drag time");
        return {};
    }
    if (n == "key") {
        if (auto e = Count(c, 2, 2, "key NAME down|up"); !e.empty()) return e;
        if (a[1] != "down" && a[1] != "up") return "key needs 'down' or 'up', got '" + a[1] + "'";
        return {};
    }
    if (n == "pad") {
        if (!a.empty() && a[0] == "stick") {
            if (auto e = Count(c, 4, 4, "pad stick left|right X Y"); !e.empty()) return e;
            if (a[1] != "left" && a[1] != "right") return "pad stick needs 'left' or 'right', got '" + a[1] + "'";
            if (auto e = Number(a[2], "X"); !e.empty()) return e;
            return Number(a[3], "Y");
        }
        if (!a.empty() && (a[0] == "connect" || a[0] == "disconnect")) return Count(c, 1, 1, "pad connect|disconnect");
        if (auto e = Count(c, 2, 2, "pad BUTTON down|up"); !e.empty()) return e;
        if (Gamepad::KeyOf(a[0]).empty())
            return "unknown pad button '" + a[0] + "' (a b x y start back lb rb up down left right)";
        if (a[1] != "down" && a[1] != "up") return "pad needs 'down' or 'up', got '" + a[1] + "'";
        return {};
    }
    if (n == "call") {
        if (auto e = Count(c, 1, 2, "call OBJECT.Operation [ARG]"); !e.empty()) return e;
        auto dot = a[0].rfind('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == a[0].size())
            return "call needs OBJECT.Operation, got '" + a[0] + "'";
        return {};
    }
    if (n == "app") {
        if (auto e = Count(c, 1, 1, "app background|foreground"); !e.empty()) return e;
        if (a[0] != "background" && a[0] != "foreground")
            return "app needs 'background' or 'foreground', got '" + a[0] + "'";
        return {};
    }
    if (n == "quit" || n == "state") return Count(c, 0, 0, n == "quit" ? "quit" : "state");
    if (n == "expect") {
        if (a.size() < 3) return "usage: expect PATH OP VALUE";
        if (!kOps.count(a[1])) return "unknown comparison '" + a[1] + "' (== != < <= > >= contains !contains)";
        if (a.size() > 3) return "expect takes one VALUE; put quotes around a value with spaces";
        return {};
    }
    if (n == "ads") return CheckAds(c);
    if (n == "screenshot") return Count(c, 1, 1, "screenshot FILE.png");
    if (n == "step") {
        if (auto e = Count(c, 1, 1, "step SECONDS"); !e.empty()) return e;
        double v;
        if (!ParseNumber(a[0], v) || !(v > 0.0) || v > 1.0)
            return "step needs a frame step of more than 0 and at most 1 second, got '" + a[0] + "'";
        return {};
    }
    if (n == "pointer") {
        if (auto e = Count(c, 3, 4, "pointer down|move|up X Y [ID]"); !e.empty()) return e;
        if (a[0] != "down" && a[0] != "move" && a[0] != "up")
            return "pointer needs 'down', 'move' or 'up', got '" + a[0] + "'";
        if (auto e = Number(a[1], "X"); !e.empty()) return e;
        if (auto e = Number(a[2], "Y"); !e.empty()) return e;
        long long id;
        if (a.size() == 4 && (!ParseInt(a[3], id) || id < -3 || id > 0x3fffffff))
            return "bad pointer id '" + a[3] + "'";
        return {};
    }
    if (n == "screen") {
        if (auto e = Count(c, 2, 2, "screen WIDTH HEIGHT"); !e.empty()) return e;
        for (const auto& w : a) {
            long long v;
            if (!ParseInt(w, v) || v < 1 || v > 16384) return "bad screen size '" + w + "' (1 to 16384 pixels)";
        }
        return {};
    }
    if (n == "log") return a.empty() ? "usage: log TEXT..." : std::string();
    if (ScriptCommands::Has(n)) {
        if (auto* v = ScriptCommands::FindValidator(n); v && *v) return (*v)(a);
        return {};
    }
    return "unknown command '" + n + "'";
}

std::vector<ScriptCommand> ScriptParser::Parse(const std::string& text, std::vector<std::string>& errors) {
    std::vector<ScriptCommand> out;
    size_t start = 0;
    int lineNo = 0;
    size_t errorsBefore = errors.size();
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        ++lineNo;
        start = end + 1;
        std::vector<std::string> words;
        if (!Tokenize(line, words)) {
            errors.push_back("line " + std::to_string(lineNo) + ": unclosed quote");
            continue;
        }
        if (words.empty()) {
            if (end == text.size()) break;
            continue;
        }
        ScriptCommand c;
        c.line = lineNo;
        c.name = words[0];
        c.args.assign(words.begin() + 1, words.end());
        c.text = line;
        while (!c.text.empty() && (c.text.back() == '\r' || c.text.back() == ' ')) c.text.pop_back();
        if (auto e = Check(c); !e.empty()) {
            errors.push_back("line " + std::to_string(lineNo) + ": " + e);
            continue;
        }
        out.push_back(std::move(c));
        if (end == text.size()) break;
    }
    if (errors.size() != errorsBefore) out.clear();
    return out;
}
