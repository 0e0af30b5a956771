/*
 * Loads libcurl with dlopen and fills a table of function pointers, once per process. The first
 * call to Get runs Load, which binds the symbols in turn; later calls, from whatever thread, get
 * that same table or the same stored error text.
 */
#include "platform/services/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace {
// libcurl's soname: its ABI has kept this number since 2006.
constexpr const char* kLibrary = "libcurl.so.4";

struct Loaded {
    CurlLibrary library;
    bool ok = false;
    std::string error;
};

template <class F> bool Bind(void* handle, const char* name, F& slot, std::string& error) {
    // The cast takes its type from the slot, so the compiler cannot notice a name paired with the
    // wrong slot.
    slot = reinterpret_cast<F>(dlsym(handle, name));
    if (!slot) error = std::string(kLibrary) + " has no " + name;
    return slot != nullptr;
}

Loaded Load() {
    Loaded l;
    // Kept loaded for the rest of the run: transfers and curl's global state live in it.
    void* h = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        // dlerror clears its message when read, so the one result is kept and tested.
        const char* why = dlerror();
        l.error = std::string("the HTTP library ") + kLibrary + " cannot be loaded: " + (why ? why : "unknown error");
        return l;
    }
    CurlLibrary& c = l.library;
    std::string& e = l.error;
    // The chain stops at the first missing symbol: the error names that one, and the slots after
    // it stay null.
    l.ok = Bind(h, "curl_global_init", c.global_init, e) && Bind(h, "curl_easy_init", c.easy_init, e) &&
           Bind(h, "curl_easy_cleanup", c.easy_cleanup, e) && Bind(h, "curl_easy_setopt", c.easy_setopt, e) &&
           Bind(h, "curl_easy_getinfo", c.easy_getinfo, e) && Bind(h, "curl_easy_strerror", c.easy_strerror, e) &&
           Bind(h, "curl_getdate", c.getdate, e) && Bind(h, "curl_multi_init", c.multi_init, e) &&
           Bind(h, "curl_multi_cleanup", c.multi_cleanup, e) &&
           Bind(h, "curl_multi_add_handle", c.multi_add_handle, e) &&
           Bind(h, "curl_multi_remove_handle", c.multi_remove_handle, e) &&
           Bind(h, "curl_multi_perform", c.multi_perform, e) && Bind(h, "curl_multi_poll", c.multi_poll, e) &&
           Bind(h, "curl_multi_wakeup", c.multi_wakeup, e) && Bind(h, "curl_multi_info_read", c.multi_info_read, e) &&
           Bind(h, "curl_multi_strerror", c.multi_strerror, e) && Bind(h, "curl_slist_append", c.slist_append, e) &&
           Bind(h, "curl_slist_free_all", c.slist_free_all, e);
    return l;
}
} // namespace

const CurlLibrary* CurlLibrary::Get(std::string& error) {
    static std::once_flag once;
    static Loaded loaded;
    // Threads arriving during the load wait here until it ends, so the reads below need no lock.
    std::call_once(once, [] { loaded = Load(); });
    if (!loaded.ok) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.library;
}
