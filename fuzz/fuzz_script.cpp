// The headless script parser (with the game's `autopilot` command and ad networks registered, as the game binary
// does).
// Invariant: either every line is accepted (no error) or nothing runs and each error names a line that
// exists. Accepted commands come in line order, each one passes the command check, and the commands written
// back with every word quoted read as the same commands.
#include "FuzzCheck.h"

#include "monetization/MediationNetworks.h"
#include "platform/app/ScriptParser.h"
#include "qa/AutopilotCommand.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string Quote(const std::string& word) {
    std::string out = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// "line N: ..." with N from 1 to the number of lines.
bool NamesALine(const std::string& error, long lines) {
    if (error.rfind("line ", 0) != 0) return false;
    size_t colon = error.find(": ", 5);
    if (colon == std::string::npos || colon == 5) return false;
    long n = 0;
    for (size_t i = 5; i < colon; ++i) {
        if (error[i] < '0' || error[i] > '9' || n > lines) return false;
        n = n * 10 + (error[i] - '0');
    }
    return n >= 1 && n <= lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzQuietLog();
    static bool registered = [] {
        RegisterAutopilotCommand();
        MediationNetworks::Register();
        return true;
    }();
    (void)registered;

    const std::string text(reinterpret_cast<const char*>(data), size);
    const long lines = 1 + static_cast<long>(std::count(text.begin(), text.end(), '\n'));
    std::vector<std::string> errors;
    auto commands = ScriptParser::Parse(text, errors);

    if (!errors.empty()) {
        FUZZ_CHECK(commands.empty(), errors.front());
        for (const auto& e : errors) FUZZ_CHECK(NamesALine(e, lines), e);
        return 0;
    }
    int previous = 0;
    std::string rewritten;
    for (const auto& c : commands) {
        FUZZ_CHECK(c.line > previous && c.line <= lines, c.text);
        FUZZ_CHECK(ScriptParser::Check(c).empty(), c.text);
        previous = c.line;
        rewritten += Quote(c.name);
        for (const auto& a : c.args) rewritten += " " + Quote(a);
        rewritten += "\n";
    }

    std::vector<std::string> again;
    auto reread = ScriptParser::Parse(rewritten, again);
    FUZZ_CHECK(again.empty(), again.empty() ? "" : again.front());
    FUZZ_CHECK(reread.size() == commands.size(), rewritten);
    for (size_t i = 0; i < commands.size(); ++i) {
        FUZZ_CHECK(reread[i].name == commands[i].name && reread[i].args == commands[i].args, commands[i].text);
        FUZZ_CHECK(reread[i].line == static_cast<int>(i) + 1, rewritten);
    }
    return 0;
}
