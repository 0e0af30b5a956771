// The texts printed from the option table: the one-line usage of a refusal, --help and the manual page.
#pragma once

#include "platform/app/OptionTable.h"

#include <string>
#include <vector>

namespace OptionHelp {
// "usage: housemouse [OPTION]...", with where the full list is (one line, no line break).
std::string Usage();
// One line per option, grouped (engine, window, game, tool), each with its environment variable.
std::string Help(const std::vector<OptionSpec>& table);
// The manual page (section 6, roff) of the same table.
std::string ManPage(const std::vector<OptionSpec>& table, const std::string& version);
} // namespace OptionHelp
