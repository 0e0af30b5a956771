// Reads a headless script: one command a line, `#` comments, double quotes around words with spaces.
// Every line is checked before anything runs; each problem names its line.
#pragma once

#include "platform/app/ScriptCommand.h"

#include <optional>
#include <string>
#include <vector>

class ScriptParser {
public:
    // The commands, or an empty list and at least one "line N: ..." message in `errors`.
    static std::vector<ScriptCommand> Parse(const std::string& text, std::vector<std::string>& errors);
    // One line numbered `lineNo`: its command, or none with `error` empty (a blank or comment line) or naming what
    // is wrong ("line N: ...").
    static std::optional<ScriptCommand> ParseLine(const std::string& line, int lineNo, std::string& error);
    // Splits a line into words; false on an unclosed quote.
    static bool Tokenize(const std::string& line, std::vector<std::string>& words);
    // Strict numbers: the whole word, finite.
    static bool ParseNumber(const std::string& word, double& out);
    static bool ParseInt(const std::string& word, long long& out);
    // Empty when the command is well formed (its declaration's word count and check), else what is wrong.
    static std::string Check(const ScriptCommand& command);
};
