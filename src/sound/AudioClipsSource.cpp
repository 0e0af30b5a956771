/*
 * Ties clip names to member fields through two parallel tables, so that one loop can fill every
 * field. ClipNames supplies both the asset names and the lookup keys, and ClipField turns a key
 * into the address of a field.
 */
#include "sound/AudioClipsSource.h"

#include "platform/audio/AudioClips.h"
#include "platform/core/GameObject.h"
#include "platform/core/SingleInstance.h"

void AudioClipsSource::Awake() {
    if (ClaimInstance(Instance, *this) != InstanceClaim::First) DontDestroyOnLoad(gameObject());
}

const std::vector<std::string>& AudioClipsSource::ClipNames() {
    static const std::vector<std::string> names = {
        "MainMenuClip",      "GamePlayClipOutside", "GamePlayClipInside", "GenericButtonClick",
        "LockButtonClick",   "LevelFailedClip",     "LevelSuccessClip",   "MouseAttack",
        "MouseGetAttack",    "MouseEating",         "MouseDeath",         "ScorpionAttack",
        "ScorpionGetAttack", "ScorpionDeath",       "CatAttack",          "CatGetAttack",
        "CatDeath"};
    return names;
}

// An index found in ClipNames is used directly here: "GamePlayClipInside" is entry 2 in both
// tables. Add a clip at the same position in both, since a longer name list would read past this
// array.
AudioClipPtr* AudioClipsSource::ClipField(const std::string& name) {
    AudioClipPtr* fields[] = {&MainMenuClip,      &GamePlayClipOutside, &GamePlayClipInside, &GenericButtonClick,
                              &LockButtonClick,   &LevelFailedClip,     &LevelSuccessClip,   &MouseAttack,
                              &MouseGetAttack,    &MouseEating,         &MouseDeath,         &ScorpionAttack,
                              &ScorpionGetAttack, &ScorpionDeath,       &CatAttack,          &CatGetAttack,
                              &CatDeath};
    const auto& names = ClipNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return fields[i];
    return nullptr;
}

void AudioClipsSource::AssignClipsFromAssets() {
    // The result needs no null check because the names come from the list ClipField searches.
    for (const auto& name : ClipNames()) *ClipField(name) = AudioClips::Get(name);
}
