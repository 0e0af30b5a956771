/*
 * Gives the whole program one set of preferences, kept in a store that EngineContext's Holder
 * owns. Calls that read or write go through WithStore, which holds the mutex for the length of the
 * call and falls back to a memory store when none is open. Open should therefore come before the
 * first use: values set earlier stay in the store it replaces. Integers are stored as decimal text
 * through the string calls.
 */
#include "platform/services/PlayerPrefs.h"

#include "platform/core/EngineContext.h"
#include "platform/services/PreferenceStore.h"

#include <charconv>
#include <memory>
#include <mutex>

namespace {
struct Holder final : EngineContext::Part {
    static constexpr auto kStage = EngineContext::Stage::Facilities;
    std::mutex mutex;
    std::unique_ptr<PreferenceStore> store;
    // Close takes the mutex itself, so Reset must not be called with it held.
    void Reset() override { PlayerPrefs::Close(); }
};
Holder& holder() {
    return EngineContext::Get<Holder>();
}
// Runs fn on the current store, making a memory one first if nothing was opened.
template <typename Fn> auto WithStore(Fn&& fn) {
    // The mutex is not recursive, so fn must not call back into PlayerPrefs. The plain auto return
    // type hands results back by value, so no reference into the store outlives the lock.
    Holder& h = holder();
    std::lock_guard lock(h.mutex);
    if (!h.store) h.store = PreferenceStore::OpenInMemory();
    return fn(*h.store);
}
} // namespace

void PlayerPrefs::Open(const std::filesystem::path& dir) {
    // Opened before the lock is taken, so other threads can go on using the current store
    // meanwhile.
    auto store = PreferenceStore::Open(dir);
    Holder& h = holder();
    std::lock_guard lock(h.mutex);
    h.store = std::move(store);
}

void PlayerPrefs::Close() {
    // Declared before the lock and so destroyed after it: the mutex is free again by the time the
    // old store is torn down. Later calls start a new memory store.
    std::unique_ptr<PreferenceStore> old;
    Holder& h = holder();
    std::lock_guard lock(h.mutex);
    old = std::move(h.store);
}

bool PlayerPrefs::isPersistent() {
    return WithStore([](PreferenceStore& s) { return !s.inMemory(); });
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return WithStore([&](PreferenceStore& s) { return s.GetString(key, defaultValue); });
}

bool PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    return WithStore([&](PreferenceStore& s) { return s.SetString(key, value); });
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    std::string text = GetString(key, "");
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be a number that fits an int: "12x", " 12" and "3000000000" all give the
    // default.
    if (text.empty() || ec != std::errc() || ptr != end) return defaultValue;
    return value;
}

bool PlayerPrefs::SetInt(std::string_view key, int value) {
    return SetString(key, std::to_string(value));
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return WithStore([&](PreferenceStore& s) { return s.HasKey(key); });
}

bool PlayerPrefs::DeleteKey(std::string_view key) {
    return WithStore([&](PreferenceStore& s) { return s.DeleteKey(key); });
}

bool PlayerPrefs::DeleteAll() {
    return WithStore([](PreferenceStore& s) { return s.DeleteAll(); });
}

bool PlayerPrefs::Save() {
    return WithStore([](PreferenceStore& s) { return s.Save(); });
}

bool PlayerPrefs::Flush(std::chrono::milliseconds wait) {
    return WithStore([&](PreferenceStore& s) { return s.Flush(wait); });
}
