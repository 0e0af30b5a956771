// The player's controls: the key and the pad button each action answers, how fast the view turns, whether the
// view's up and down are swapped, and whether sprint is held or toggled. Kept in the preference store
// ("Key.<Action>" holding SDL key names, "Pad.<Action>" holding pad button names, "LookSensitivity",
// "InvertLookY", "SprintMode"): read once at start, a damaged value refused with a warning, written at each change.
#pragma once

#include <string>
#include <vector>

class ControlSettings {
public:
    enum class Action { Forward, Back, Left, Right, Sprint, Attack, Act, Pause, LookLeft, LookRight, LookUp, LookDown };
    enum class SprintMode { Hold, Toggle };
    struct ActionInfo {
        Action action;
        const char* name;                  // "LookLeft": its preference is "Key." + name
        const char* label;                 // "Look left", as the Controls page names it
        const char* key;                   // the default `Input` key
        const char* pad;                   // the default pad button ("Pad A"), or "" when the pad has none for it
        const char* keyText;               // how help texts name the default key ("Shift": both Shifts sprint)
        const char* padText;               // how help texts name the default pad button
        std::vector<const char*> alsoKeys; // keys that always do it too, bound to nothing else
    };
    static constexpr int kMinSensitivity = 10, kMaxSensitivity = 300, kDefaultSensitivity = 100;
    static constexpr const char* kSensitivityKey = "LookSensitivity";
    static constexpr const char* kInvertKey = "InvertLookY";
    static constexpr const char* kSprintModeKey = "SprintMode";

    static const std::vector<ActionInfo>& Actions();
    static const ActionInfo& Info(Action action);

    // The `Input` key bound to the action, and its pad button ("" when it has none).
    static std::string Key(Action action);
    static std::string Pad(Action action);
    // Whether the action's key, a key that always does it, or its pad button is held / went down this frame.
    static bool Held(Action action);
    static bool Pressed(Action action);
    // Every key that moves the mouse or turns the view that way: the bound key and the ones that always do.
    static std::vector<std::string> KeysOf(Action action);
    // The bound key by SDL's name ("Left Shift"), the bound pad button by its own ("LB").
    static std::string KeyName(Action action);
    static std::string PadName(Action action);
    // How help texts name the bound key / pad button: the default's own words while it is bound.
    static std::string KeyText(Action action);
    static std::string PadText(Action action);

    // Binds an `Input` key ("Pad ..." binds the pad button). Empty on success; else why not (the key is held by
    // another action, the pad has no such button, the action takes no pad button), and nothing changes.
    static std::string Bind(Action action, const std::string& inputKey);
    // Every key and button back to its default; the stored choices are removed.
    static void ResetBindings();

    static int LookSensitivity();                // percent
    static void SetLookSensitivity(int percent); // clamped to the range
    static float LookFactor() { return static_cast<float>(LookSensitivity()) / 100.0f; }
    static bool InvertLookY();
    static void SetInvertLookY(bool invert);
    static SprintMode sprintMode();
    static void SetSprintMode(SprintMode mode);

    // Reads the store (done by the first use otherwise); again after `ResetForTests`.
    static void Load();
    static void ResetForTests();
};
