/*
 * Stores named animation parameters and moves a current state through a table of transitions. The
 * setters only record values; Update, run once a frame, tests the transitions against them and
 * changes the state. Setting a parameter therefore has no effect on the state before the next
 * Update.
 */
#include "platform/anim/Animator.h"

#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"

namespace {
void TraceAnim(const Animator& a, const std::string& param, nlohmann::json value) {
    if (!Trace::enabled()) return;
    Trace::Emit("anim", {{"object", a.hasGameObject() ? a.gameObject().name : std::string()},
                         {"param", param},
                         {"value", std::move(value)}});
}
} // namespace

void Animator::SetFloat(const std::string& name, float value) {
    auto it = floats_.find(name);
    // A first set counts as a change even when the value is 0, because the name is not in the map
    // yet.
    if (it != floats_.end() && it->second == value) return;
    floats_[name] = value;
    TraceAnim(*this, name, value);
}

void Animator::SetBool(const std::string& name, bool value) {
    auto it = bools_.find(name);
    if (it != bools_.end() && it->second == value) return;
    bools_[name] = value;
    TraceAnim(*this, name, value);
}

void Animator::SetTrigger(const std::string& name) {
    triggers_[name] = true;
    ++triggerCounts_[name];
    lastTrigger_ = name;
    // Only the trace line is held back, not the count: firing A, A, B, A traces A, B, A while the
    // count of A reaches 3. ResetTrigger leaves the last traced name alone, so set, reset, set
    // again gives one line.
    if (name != lastTracedTrigger_) {
        lastTracedTrigger_ = name;
        TraceAnim(*this, name, "trigger");
    }
}

void Animator::ResetTrigger(const std::string& name) {
    triggers_[name] = false;
}

float Animator::GetFloat(const std::string& name) const {
    auto it = floats_.find(name);
    return it == floats_.end() ? 0.0f : it->second;
}

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

bool Animator::IsTriggerSet(const std::string& name) const {
    auto it = triggers_.find(name);
    return it != triggers_.end() && it->second;
}

int Animator::triggerCount(const std::string& name) const {
    auto it = triggerCounts_.find(name);
    return it == triggerCounts_.end() ? 0 : it->second;
}

void Animator::AddState(const std::string& name) {
    for (auto& s : states_)
        if (s == name) return;
    states_.push_back(name);
    if (state_.empty()) state_ = name;
}

void Animator::AddTransition(Transition transition) {
    // "*" is a wildcard and must not become a state, or it could end up as the entry state.
    if (transition.from != "*") AddState(transition.from);
    AddState(transition.to);
    transitions_.push_back(std::move(transition));
}

void Animator::Play(const std::string& state) {
    AddState(state);
    state_ = state;
}

bool Animator::Holds(const Transition& t) const {
    switch (t.condition) {
    // A trigger and a bool may share a name here, and either one satisfies the condition. IfNot
    // looks at bools alone.
    case Condition::If: return IsTriggerSet(t.param) || GetBool(t.param);
    case Condition::IfNot: return !GetBool(t.param);
    case Condition::Greater: return GetFloat(t.param) > t.threshold;
    case Condition::Less: return GetFloat(t.param) < t.threshold;
    }
    return false;
}

void Animator::Update() {
    for (auto& t : transitions_) {
        if (t.from != "*" && t.from != state_) continue;
        // Without this a "*" transition whose condition stays true would re-enter its own target
        // each frame and block the transitions after it.
        if (t.to == state_) continue;
        if (!Holds(t)) continue;
        if (t.condition == Condition::If && IsTriggerSet(t.param)) triggers_[t.param] = false;
        state_ = t.to;
        // One change per call: with A to B and B to C both holding, C is reached on the second
        // Update.
        return;
    }
}
