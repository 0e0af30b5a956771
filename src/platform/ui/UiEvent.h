// Listener lists of UI elements (button clicks, slider changes); listeners may add or remove listeners.
#pragma once

#include <functional>
#include <utility>
#include <vector>

template <class... Args> class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener fn) {
        int id = ++nextId_;
        listeners_.push_back({id, std::move(fn)});
        return id;
    }
    void RemoveListener(int id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { listeners_.clear(); }
    int listenerCount() const { return static_cast<int>(listeners_.size()); }

    // Calls the listeners present when the call starts; one removed meanwhile is skipped.
    void Invoke(Args... args) {
        auto snapshot = listeners_;
        for (auto& e : snapshot) {
            if (!Has(e.id)) continue;
            if (e.fn) e.fn(args...);
        }
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    bool Has(int id) const {
        for (auto& e : listeners_)
            if (e.id == id) return true;
        return false;
    }
    std::vector<Entry> listeners_;
    int nextId_ = 0;
};

using ClickEvent = UiEvent<>;
using SliderEvent = UiEvent<float>;
