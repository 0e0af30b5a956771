/*
 * Turns script text into checked commands. ParseLine splits a line with Tokenize, takes the first
 * word as the name and has Check hold the rest against the command's declaration. Parse does this
 * for a whole text and returns commands only if no line failed, while a live script calls
 * ParseLine directly and can go on after a bad line.
 */
#include "platform/app/ScriptParser.h"

#include "platform/app/ScriptCommands.h"

#include <charconv>
#include <cmath>

bool ScriptParser::ParseNumber(const std::string& w, double& out) {
    if (w.empty()) return false;
    const char* b = w.data();
    const char* e = b + w.size();
    // from_chars accepts no leading plus, so it is stepped over here.
    if (*b == '+') ++b;
    auto r = std::from_chars(b, e, out);
    // The whole word must be used, which refuses "5s", and isfinite refuses "inf" and "nan", which
    // from_chars reads. The output may have been written even when the result is false.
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
        // A # starts a comment only where a word would begin, so a#b stays one word.
        if (line[i] == '#') break;
        std::string w;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < n) {
                // A backslash escapes only a quote or another backslash. Before anything else it
                // is kept, so \n inside quotes stays two characters.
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
    const ScriptCommandDecl* command = ScriptCommands::Find(c.name);
    if (!command) return "unknown command '" + c.name + "'";
    // The count is tested first, so a command's own check can rely on having at least minArgs
    // words.
    if (c.args.size() < command->minArgs || c.args.size() > command->maxArgs) return "usage: " + command->Usage();
    return command->check ? command->check(c.args) : std::string();
}

std::optional<ScriptCommand> ScriptParser::ParseLine(const std::string& line, int lineNo, std::string& error) {
    error.clear();
    std::vector<std::string> words;
    if (!Tokenize(line, words)) {
        error = "line " + std::to_string(lineNo) + ": unclosed quote";
        return std::nullopt;
    }
    // No command and an empty error together mean a blank or comment line; callers tell it from a
    // bad line by that.
    if (words.empty()) return std::nullopt;
    ScriptCommand c;
    c.line = lineNo;
    c.name = words[0];
    c.args.assign(words.begin() + 1, words.end());
    c.text = line;
    while (!c.text.empty() && (c.text.back() == '\r' || c.text.back() == ' ')) c.text.pop_back();
    if (auto e = Check(c); !e.empty()) {
        error = "line " + std::to_string(lineNo) + ": " + e;
        return std::nullopt;
    }
    return c;
}

std::vector<ScriptCommand> ScriptParser::Parse(const std::string& text, std::vector<std::string>& errors) {
    std::vector<ScriptCommand> out;
    size_t start = 0;
    int lineNo = 0;
    // The caller's list may already hold errors, so only growth during this call counts as
    // failure.
    size_t errorsBefore = errors.size();
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        ++lineNo;
        start = end + 1;
        std::string error;
        if (auto c = ParseLine(line, lineNo, error)) {
            out.push_back(std::move(*c));
        } else if (!error.empty()) {
            errors.push_back(std::move(error));
            continue;
        }
        // Text ending in a newline gives one last empty line, which adds no command: "a\n" is read
        // as "a" and then "".
        if (end == text.size()) break;
    }
    if (errors.size() != errorsBefore) out.clear();
    return out;
}
