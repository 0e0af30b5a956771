// The steps the item-counter level scripts share: show the counter, count what was collected, open the way.
#pragma once

#include <cstdint>
#include <string>

class GameObject;
class Text;

namespace ItemCounter {
// Shows level `level`'s counter icon and writes "/" and its number of items into `total` (when given).
void Show(int level, Text* total);
// One check: counts the level's collected items into `counted` and `check` (the progress label shows the
// count). True once, when every item is in; `check` is then false and later checks do nothing.
bool AllCollected(int level, Text* progress, int32_t& counted, bool& check);
// The goal is met: the info bar says `info`, `goal` appears and the guidance is aimed at it.
void OpenTheWay(GameObject* goal, const std::string& info);
} // namespace ItemCounter
