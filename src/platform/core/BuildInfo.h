// What build this is: the version the project declares and the commit it was built from.
#pragma once

namespace BuildInfo {
// "1.0.0".
const char* Version();
// The checkout's short commit ("3f2a9c81b0de", "-modified" when the tree had changes); empty outside a checkout.
const char* Commit();
} // namespace BuildInfo
