/*
 * Formats a table of options as plain help text and as a roff manual page. Both walk kGroups on
 * the outside and the table on the inside, so sections follow kGroups while options keep their
 * table order within a section. A section is built in its own string first, and its heading is
 * written only if that string is not empty. Hidden options are left out throughout.
 */
#include "platform/app/OptionHelp.h"

#include <algorithm>

namespace {
// Sets the order of the sections in both texts. An option whose group is not in this list would
// appear in neither.
constexpr OptionSpec::Group kGroups[] = {OptionSpec::Group::Engine, OptionSpec::Group::Window, OptionSpec::Group::Game,
                                         OptionSpec::Group::Tool};

// "-h, --help", "--data-dir DIR".
std::string Form(const OptionSpec& o) {
    std::string form = o.shortName ? std::string("-") + o.shortName + ", --" + o.name : "--" + o.name;
    return o.value.empty() ? form : form + " " + o.value;
}

// roff takes a leading '.' or '\'' as a request and '\' as an escape; '-' is a hyphen unless escaped.
std::string Roff(const std::string& text) {
    // The name data-dir becomes data\-dir. The guard for a leading dot or quote looks only at the
    // start of the text, so each text passed in should be a single line.
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}
} // namespace

namespace OptionHelp {

std::string Usage() {
    return "usage: housemouse [OPTION]...  (housemouse --help lists the options)";
}

std::string Help(const std::vector<OptionSpec>& table) {
    // The width is taken over the same visible options that are printed below. If the two filters
    // differed, width - form.size() could wrap around, as both are unsigned. With the engine's
    // table alone the longest form is "--analytics-url URL" at 19 characters, so "-h, --help" at
    // 10 gets 11 spaces.
    size_t width = 0;
    for (const auto& o : table)
        if (!o.hidden) width = std::max(width, Form(o).size());
    std::string out = "usage: housemouse [OPTION]...\n";
    for (auto group : kGroups) {
        std::string lines;
        for (const auto& o : table) {
            if (o.hidden || o.group != group) continue;
            std::string form = Form(o);
            lines += "  " + form + std::string(width - form.size() + 2, ' ') + o.description;
            if (!o.env.empty()) lines += " [env " + o.env + "]";
            lines += "\n";
        }
        if (!lines.empty()) out += std::string("\n") + OptionTable::GroupName(group) + ":\n" + lines;
    }
    return out;
}

std::string ManPage(const std::vector<OptionSpec>& table, const std::string& version) {
    std::string out = ".TH HOUSEMOUSE 6 \"\" \"housemouse " + Roff(version) + "\" \"Games\"\n";
    out += ".SH NAME\nhousemouse \\- a mouse's missions in and around a house\n";
    out += ".SH SYNOPSIS\n.B housemouse\n[\\fIOPTION\\fR]...\n";
    out += ".SH DESCRIPTION\nA single-player 3D mission game: a mouse steered through the levels of a house. "
           "Without options it opens its window on the main menu; with \\fB\\-\\-headless\\fR it runs without "
           "a window at a fixed frame step, as tests and tools do.\n";
    out += ".SH OPTIONS\n";
    for (auto group : kGroups) {
        std::string items;
        for (const auto& o : table) {
            if (o.hidden || o.group != group) continue;
            // After .TP the next input line is the tag and the text after it is the indented body,
            // so the forms must stay on one line and the description must start a new one.
            items += ".TP\n";
            if (o.shortName) items += "\\fB\\-" + std::string(1, o.shortName) + "\\fR, ";
            items += "\\fB\\-\\-" + Roff(o.name) + "\\fR";
            if (!o.value.empty()) items += " \\fI" + Roff(o.value) + "\\fR";
            items += "\n" + Roff(o.description);
            if (!o.env.empty()) items += " (environment: \\fB" + Roff(o.env) + "\\fR)";
            items += "\n";
        }
        if (!items.empty()) out += ".SS " + std::string(OptionTable::GroupName(group)) + "\n" + items;
    }
    // A second pass over the whole table, so the variables come in table order and not by group.
    std::string env;
    for (const auto& o : table)
        if (!o.hidden && !o.env.empty())
            env += ".TP\n.B " + Roff(o.env) + "\nread when \\fB\\-\\-" + Roff(o.name) + "\\fR is not given\n";
    if (!env.empty()) out += ".SH ENVIRONMENT\n" + env;
    // The exit codes are fixed text and not derived from the table, so a change to them has to be
    // made here as well.
    out += ".SH EXIT STATUS\n0 fine, 1 no window could be opened, 2 a bad command line, script, trace path, data "
           "folder or asset folder, 3 a failed expectation of a script, 4 the data folder is in use by another "
           "instance.\n";
    return out;
}

} // namespace OptionHelp
