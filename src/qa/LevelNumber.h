// A level number as the QA tools take it on the command line and in scripts: the place of one of the level
// records (0 for the first), so a level added to the records can be played without a change here.
#pragma once

#include <string>

namespace LevelNumber {
// The level `text` names, or -1 when it is not a whole number naming a record.
int Parse(const std::string& text);
// "from 0 to 9", for messages.
std::string Range();
} // namespace LevelNumber
