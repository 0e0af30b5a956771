// Animation controller parameters: named floats, bools and triggers, recorded for tests and the trace, with an
// optional small state table that visuals can follow.
#pragma once

#include "platform/core/Component.h"

#include <map>
#include <string>
#include <vector>

class Animator : public Component {
    HM_COMPONENT(Animator)
    enum class Condition { If, IfNot, Greater, Less };
    struct Transition {
        std::string from; // "*" for any state
        std::string to;
        std::string param;
        Condition condition = Condition::If;
        float threshold = 0.0f;
    };

    float speed = 1.0f;

    // Trace `anim` {object, param, value}: floats and bools when their value changes; a trigger when it differs
    // from the last trigger traced for this animator (a trigger fired every frame gives one line).
    void SetFloat(const std::string& name, float value);
    void SetBool(const std::string& name, bool value);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    float GetFloat(const std::string& name) const; // 0 when never set
    bool GetBool(const std::string& name) const;   // false when never set
    // Set and not yet consumed by a transition or reset.
    bool IsTriggerSet(const std::string& name) const;
    // How many times SetTrigger was called with that name.
    int triggerCount(const std::string& name) const;
    // The name of the last SetTrigger call, empty when none.
    const std::string& lastTrigger() const { return lastTrigger_; }

    // State table: the first state added is the entry state. Transitions are checked in the order added, one
    // per frame; a trigger that causes a transition is consumed.
    void AddState(const std::string& name);
    void AddTransition(Transition transition);
    const std::string& currentState() const { return state_; }
    const std::vector<std::string>& states() const { return states_; }
    void Play(const std::string& state);

    void Update() override;

private:
    bool Holds(const Transition& t) const;
    std::map<std::string, float> floats_;
    std::map<std::string, bool> bools_;
    std::map<std::string, bool> triggers_;
    std::map<std::string, int> triggerCounts_;
    std::string lastTrigger_;
    std::string lastTracedTrigger_;
    std::vector<std::string> states_;
    std::vector<Transition> transitions_;
    std::string state_;
};
