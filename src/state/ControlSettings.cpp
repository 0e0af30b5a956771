/*
 * Holds the player's key and controller bindings, look sensitivity, look inversion and sprint mode
 * in one State, read from PlayerPrefs on first use. Queries and setters reach it through Loaded,
 * and setters write their change to the store at once. Actions is the fixed table behind it all:
 * it gives each action's defaults, its shown texts and the extra keys that cannot be rebound. In
 * memory a binding is an Input key such as "Pad LB", while the store holds the SDL key name or the
 * bare button name.
 */
#include "state/ControlSettings.h"

#include "platform/core/Gamepad.h"
#include "platform/core/Input.h"
#include "platform/core/KeyNames.h"
#include "platform/core/Log.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/StoredNumber.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {
using Action = ControlSettings::Action;
// Must match the number of rows in Actions, because Index is used on the arrays of this size
// without a bounds check.
constexpr size_t kCount = 12;
constexpr const char* kPadPrefix = "Pad ";

// The initial values serve as the defaults for sprint mode and inversion; the bindings stay empty
// until Load fills them from the table.
struct State {
    bool loaded = false;
    std::array<std::string, kCount> keys, pads;
    int sensitivity = ControlSettings::kDefaultSensitivity;
    bool invert = false;
    ControlSettings::SprintMode sprint = ControlSettings::SprintMode::Hold;
};
State& st() {
    static State s;
    return s;
}

size_t Index(Action a) {
    return static_cast<size_t>(a);
}

// Load and the helpers it calls must not come through here: loaded stays false until Load's last
// step, so that would recurse without end.
State& Loaded() {
    if (!st().loaded) ControlSettings::Load();
    return st();
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

std::string KeyPref(const ControlSettings::ActionInfo& info) {
    return std::string("Key.") + info.name;
}
std::string PadPref(const ControlSettings::ActionInfo& info) {
    return std::string("Pad.") + info.name;
}

// "lb" or "LB" as the pad's `Input` key ("Pad LB"); empty for a button the pad does not have.
std::string PadKeyOf(const std::string& button) {
    return Gamepad::KeyOf(Lower(button));
}

// The action other than `self` that answers `key` (bound or always), if any.
const ControlSettings::ActionInfo* HolderOf(const State& s, const std::string& key, Action self) {
    for (const auto& info : ControlSettings::Actions()) {
        if (info.action == self) continue;
        const size_t i = Index(info.action);
        // Many actions have no controller button, so empty pads are skipped; otherwise two unbound
        // actions would count as sharing one.
        if (s.keys[i] == key || (!s.pads[i].empty() && s.pads[i] == key)) return &info;
        for (const char* also : info.alsoKeys)
            if (key == also) return &info;
    }
    return nullptr;
}

// With pad true the action must have a default button, since substr(4) throws on an empty text.
// "Pad LB" becomes "LB".
std::string DefaultShown(const ControlSettings::ActionInfo& info, bool pad) {
    return pad ? std::string(info.pad).substr(4) : KeyNames::SdlName(info.key);
}

void Store(const std::string& key, const std::string& value) {
    PlayerPrefs::SetString(key, value);
    PlayerPrefs::Save();
}

// A stored key or button, taken when it names one; false (with a warning) when it names none.
bool LoadBinding(State& s, const ControlSettings::ActionInfo& info, bool pad) {
    const std::string pref = pad ? PadPref(info) : KeyPref(info);
    if (!PlayerPrefs::HasKey(pref)) return false;
    const std::string stored = PlayerPrefs::GetString(pref);
    const std::string key = pad ? PadKeyOf(stored) : KeyNames::InputKey(stored);
    // On a bad name the slot is left alone, so it keeps the default that Load put there, and the
    // false result keeps it out of the clash check.
    if (key.empty()) {
        Log::Warning("The stored " + pref + " '" + StoredNumber::Shown(stored) + "' " +
                     (pad ? "names no controller button" : "names no key SDL knows") + "; ignored, using " +
                     DefaultShown(info, pad));
        return false;
    }
    (pad ? s.pads : s.keys)[Index(info.action)] = key;
    return true;
}

// A stored binding another action also answers is refused: the store was changed by hand.
void DropClash(State& s, const ControlSettings::ActionInfo& info, bool pad) {
    std::string& slot = (pad ? s.pads : s.keys)[Index(info.action)];
    const auto* holder = HolderOf(s, slot, info.action);
    if (!holder) return;
    Log::Warning("The stored " + (pad ? PadPref(info) : KeyPref(info)) + " '" +
                 (pad ? slot.substr(4) : KeyNames::SdlName(slot)) + "' is the key of " + holder->label +
                 " already; ignored, using " + DefaultShown(info, pad));
    slot = pad ? info.pad : info.key;
}
} // namespace

const std::vector<ControlSettings::ActionInfo>& ControlSettings::Actions() {
    // Rows must stand in the order of the Action values, because Info finds a row by position. The
    // name forms the PlayerPrefs key, so changing one loses the player's stored binding; the label
    // is only shown. An empty pad means the action takes no controller button.
    static const std::vector<ActionInfo> actions = {
        {Action::Forward, "Forward", "Forward", "W", "", "W", "", {"Up"}},
        {Action::Back, "Back", "Back", "S", "", "S", "", {"Down"}},
        {Action::Left, "Left", "Left", "A", "", "A", "", {"Left"}},
        {Action::Right, "Right", "Right", "D", "", "D", "", {"Right"}},
        {Action::Sprint, "Sprint", "Sprint", "Left Shift", "Pad LB", "Shift", "the left bumper (LB)", {"Right Shift"}},
        {Action::Attack, "Attack", "Attack", "Space", "Pad X", "Space", "X (Square)", {}},
        {Action::Act, "Act", "Act", "E", "Pad A", "E", "A (Cross)", {}},
        // Escape always pauses (and backs out of menus); B does on the pad.
        {Action::Pause, "Pause", "Pause", "Escape", "Pad Start", "Escape", "Start", {"Escape", "Pad B"}},
        {Action::LookLeft, "LookLeft", "Look left", "Z", "", "Z", "", {}},
        {Action::LookRight, "LookRight", "Look right", "C", "", "C", "", {}},
        {Action::LookUp, "LookUp", "Look up", "R", "", "R", "", {}},
        {Action::LookDown, "LookDown", "Look down", "F", "", "F", "", {}},
    };
    return actions;
}

const ControlSettings::ActionInfo& ControlSettings::Info(Action action) {
    return Actions()[Index(action)];
}

std::string ControlSettings::Key(Action action) {
    return Loaded().keys[Index(action)];
}
std::string ControlSettings::Pad(Action action) {
    return Loaded().pads[Index(action)];
}

// The bound key comes first, then the fixed ones. Pause at its default lists Escape twice, which
// does not matter to callers that look for any match.
std::vector<std::string> ControlSettings::KeysOf(Action action) {
    std::vector<std::string> out{Key(action)};
    for (const char* also : Info(action).alsoKeys) out.emplace_back(also);
    return out;
}

bool ControlSettings::Held(Action action) {
    // An action without a button has an empty pad, which must not be passed to Input as a key.
    // Pause's fixed "Pad B" is found in the loop below, among the extra keys.
    if (const std::string pad = Pad(action); !pad.empty() && Input::GetKey(pad)) return true;
    for (const std::string& k : KeysOf(action))
        if (Input::GetKey(k)) return true;
    return false;
}

bool ControlSettings::Pressed(Action action) {
    if (const std::string pad = Pad(action); !pad.empty() && Input::GetKeyDown(pad)) return true;
    for (const std::string& k : KeysOf(action))
        if (Input::GetKeyDown(k)) return true;
    return false;
}

std::string ControlSettings::KeyName(Action action) {
    const std::string key = Key(action);
    const std::string sdl = KeyNames::SdlName(key);
    // Falls back to the Input name when SDL has none, so a prompt is not left blank.
    return sdl.empty() ? key : sdl;
}

std::string ControlSettings::PadName(Action action) {
    const std::string pad = Pad(action);
    return pad.rfind(kPadPrefix, 0) == 0 ? pad.substr(4) : pad;
}

std::string ControlSettings::KeyText(Action action) {
    const ActionInfo& info = Info(action);
    // The table's wording fits only the default binding: Sprint on Left Shift reads "Shift", as
    // Right Shift also works, but once rebound it shows the name of the new key.
    if (Key(action) == info.key) return info.keyText;
    return KeyName(action);
}

std::string ControlSettings::PadText(Action action) {
    const ActionInfo& info = Info(action);
    if (Pad(action) == info.pad) return info.padText;
    return PadName(action);
}

// Returns an empty text on success, otherwise the reason for the refusal. All checks come before
// the first write, so a refused binding leaves both the state and the store as they were.
std::string ControlSettings::Bind(Action action, const std::string& inputKey) {
    State& s = Loaded();
    const ActionInfo& info = Info(action);
    const bool pad = inputKey.rfind(kPadPrefix, 0) == 0;
    std::string shown = inputKey;
    if (pad) {
        if (!*info.pad) return std::string(info.label) + " takes no controller button";
        // Converting the button and comparing it demands the exact Input spelling: "Pad lb" turns
        // into "Pad LB", differs and is refused. Otherwise the slot would hold a text that later
        // comparisons miss.
        if (PadKeyOf(inputKey.substr(4)) != inputKey) return "the controller has no button " + inputKey;
    } else {
        shown = KeyNames::SdlName(inputKey);
        if (shown.empty()) return "SDL knows no key '" + inputKey + "'";
    }
    // Fixed keys count as taken too: Attack cannot have "Up", which Forward always answers. The
    // action's own present key passes, because HolderOf skips the action itself.
    if (const auto* holder = HolderOf(s, inputKey, action)) return shown + " is already bound to " + holder->label;
    if (pad) {
        s.pads[Index(action)] = inputKey;
        Store(PadPref(info), inputKey.substr(4));
    } else {
        s.keys[Index(action)] = inputKey;
        Store(KeyPref(info), shown);
    }
    return {};
}

void ControlSettings::ResetBindings() {
    State& s = Loaded();
    for (const ActionInfo& info : Actions()) {
        s.keys[Index(info.action)] = info.key;
        s.pads[Index(info.action)] = info.pad;
        // The entries are deleted rather than overwritten with defaults, so the next Load finds
        // none and takes the table's values.
        for (const std::string& pref : {KeyPref(info), PadPref(info)})
            if (PlayerPrefs::HasKey(pref)) PlayerPrefs::DeleteKey(pref);
    }
    PlayerPrefs::Save();
}

int ControlSettings::LookSensitivity() {
    return Loaded().sensitivity;
}
void ControlSettings::SetLookSensitivity(int percent) {
    // Going through Loaded first matters: a value set before loading would be overwritten by the
    // later Load. The clamped figure is the one stored.
    Loaded().sensitivity = std::clamp(percent, kMinSensitivity, kMaxSensitivity);
    Store(kSensitivityKey, std::to_string(st().sensitivity));
}

bool ControlSettings::InvertLookY() {
    return Loaded().invert;
}
void ControlSettings::SetInvertLookY(bool invert) {
    Loaded().invert = invert;
    Store(kInvertKey, invert ? "1" : "0");
}

ControlSettings::SprintMode ControlSettings::sprintMode() {
    return Loaded().sprint;
}
void ControlSettings::SetSprintMode(SprintMode mode) {
    Loaded().sprint = mode;
    Store(kSprintModeKey, mode == SprintMode::Toggle ? "toggle" : "hold");
}

void ControlSettings::Load() {
    // Everything is built in a local State and assigned at the end, so the shared one is never
    // seen half filled.
    State s;
    s.loaded = true;
    for (const ActionInfo& info : Actions()) {
        s.keys[Index(info.action)] = info.key;
        s.pads[Index(info.action)] = info.pad;
    }
    std::vector<std::pair<const ActionInfo*, bool>> stored;
    for (const ActionInfo& info : Actions()) {
        if (LoadBinding(s, info, false)) stored.emplace_back(&info, false);
        if (*info.pad && LoadBinding(s, info, true)) stored.emplace_back(&info, true);
    }
    // Clashes are checked only after all bindings are in, so a stored swap of Attack and Act
    // survives; checked one by one, Attack's E would meet Act's default E. If both are stored as
    // Q, Attack comes first and returns to Space, after which Act keeps Q.
    for (auto [info, pad] : stored) DropClash(s, *info, pad);
    s.sensitivity =
        StoredNumber::ReadAndWarn(kSensitivityKey, kMinSensitivity, kMaxSensitivity, kDefaultSensitivity).value;
    s.invert = StoredNumber::ReadAndWarn(kInvertKey, 0, 1, 0).value == 1;
    // A missing or unknown mode leaves the Hold that State starts with; only an unknown one is
    // warned about.
    if (PlayerPrefs::HasKey(kSprintModeKey)) {
        const std::string mode = PlayerPrefs::GetString(kSprintModeKey);
        if (mode == "toggle")
            s.sprint = SprintMode::Toggle;
        else if (mode != "hold")
            Log::Warning(std::string("The stored ") + kSprintModeKey + " needs hold or toggle; '" +
                         StoredNumber::Shown(mode) + "' ignored, using hold");
    }
    st() = s;
}

void ControlSettings::ResetForTests() {
    // Clears loaded as well, so the next query reads PlayerPrefs again; the stored entries
    // themselves stay.
    st() = State{};
}
