// Linked into every program; only sanitizer builds use it. Under the leak checker the GL driver must stay
// mapped until the process ends: Mesa's driver keeps memory in its own globals, and once it is unloaded at
// window close that memory reads as leaked with no stack to tell whose it is. The program's own dlclose comes
// first in symbol lookup, so every shared library stays loaded and a leak of ours is still reported.
#if defined(__SANITIZE_ADDRESS__)
extern "C" int dlclose(void*) {
    return 0;
}
#endif
