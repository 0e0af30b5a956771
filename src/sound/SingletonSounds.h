// Generic find-or-create singleton base for process-wide sound components: SoundManager derives from
// SingletonSounds<SoundManager> and is reached through SingletonSounds<SoundManager>::instance().
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"

#include <mutex>
#include <string>
#include <vector>

template <class T> class SingletonSounds : public Component {
public:
    // The one T: an existing active one, else a new surviving object "(singleton) T". Empty once a T has been
    // destroyed (the application is shutting down).
    static Ref<T> instance() {
        if (applicationIsQuitting) {
            Log::Warning("[Singleton] Instance '" + TypeName() +
                         "' already destroyed on application quit. Won't create again - returning null.");
            return {};
        }
        std::lock_guard guard(_lock);
        if (!_instance) {
            std::vector<T*> found = FindObjectsOfType<T>();
            _instance = found.empty() ? Ref<T>() : Ref<T>(found.front());
            if (found.size() >= 2) {
                Log::Error("[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                           "Reopening the scene might fix it.");
                return _instance;
            }
            if (found.empty()) {
                GameObject& singleton = GameObject::Create("(singleton) " + TypeName());
                // Survive first, so the component's creation step runs at once even while a scene is being built.
                DontDestroyOnLoad(singleton);
                _instance = Ref<T>(singleton.AddComponent<T>());
                Log::Info("[Singleton] An instance of " + TypeName() + " is needed in the scene, so '" +
                          singleton.name + "' was created with DontDestroyOnLoad.");
            } else {
                Log::Info("[Singleton] Using instance already created: " + _instance->gameObject().name);
            }
        }
        return _instance;
    }

    // Tests and a fresh engine: forget the instance and the quitting flag, as when the type is first used.
    static void ResetForTests() {
        std::lock_guard guard(_lock);
        _instance.reset();
        applicationIsQuitting = false;
    }
    static bool isQuitting() { return applicationIsQuitting; }

    void OnDestroy() override { applicationIsQuitting = true; }

private:
    static std::string TypeName() { return T::StaticType().name; }

    static inline Ref<T> _instance;
    static inline std::mutex _lock;
    static inline bool applicationIsQuitting = false;
};
