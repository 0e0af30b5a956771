// The option lines of the game's --help, read back: "group:" headings, then "  [-h, ]--name [VALUE]  text".
#pragma once

#include <regex>
#include <sstream>
#include <string>
#include <vector>

struct HelpLine {
    std::string group;
    std::string shortForm; // "h" for "-h, --help"
    std::string name;
    std::string value;
    std::string description; // with its "[env X]", if any
};

// Every option line; a line under no heading, or one that reads as neither heading nor option, goes to `stray`.
inline std::vector<HelpLine> ParseHelp(const std::string& text, std::vector<std::string>& stray) {
    static const std::regex heading(R"(^([a-z]+):$)");
    static const std::regex option(R"(^  (?:-([a-zA-Z]), )?--([a-z0-9-]+)(?: (\S+))?  +(\S.*)$)");
    std::vector<HelpLine> out;
    std::string group;
    std::istringstream in(text);
    bool first = true;
    for (std::string line; std::getline(in, line); first = false) {
        std::smatch m;
        if (first && line.rfind("usage: housemouse", 0) == 0) continue;
        if (line.empty()) continue;
        if (std::regex_match(line, m, heading)) {
            group = m[1].str();
        } else if (std::regex_match(line, m, option) && !group.empty()) {
            out.push_back({group, m[1].str(), m[2].str(), m[3].str(), m[4].str()});
        } else {
            stray.push_back(line);
        }
    }
    return out;
}
