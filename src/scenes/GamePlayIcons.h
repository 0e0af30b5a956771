// The pictures of the item counters and item kinds, painted from coloured pieces: "Counter_banana",
// "Counter_apple", ... "Counter_home".
#pragma once

namespace GamePlayIcons {
// Defines (or redefines) every counter sprite.
void Define();
} // namespace GamePlayIcons
