// Registry of the game's seventeen clips, placed in every scene that plays sound; reached through Instance.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <memory>
#include <string>
#include <vector>

using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioClipsSource : public Component {
    HM_COMPONENT(AudioClipsSource)

public:
    static inline Ref<AudioClipsSource> Instance;

    AudioClipPtr MainMenuClip;
    AudioClipPtr GamePlayClipOutside;
    AudioClipPtr GamePlayClipInside;
    AudioClipPtr GenericButtonClick;
    AudioClipPtr LockButtonClick;
    AudioClipPtr LevelFailedClip;
    AudioClipPtr LevelSuccessClip;
    AudioClipPtr MouseAttack;
    AudioClipPtr MouseGetAttack;
    AudioClipPtr MouseEating;
    AudioClipPtr MouseDeath;
    AudioClipPtr ScorpionAttack;
    AudioClipPtr ScorpionGetAttack;
    AudioClipPtr ScorpionDeath;
    AudioClipPtr CatAttack;
    AudioClipPtr CatGetAttack;
    AudioClipPtr CatDeath;

    void Awake() override;

    // For scene builders: sets every clip field from the clip of the same name in the asset registry.
    void AssignClipsFromAssets();
    // The seventeen field names, in declaration order.
    static const std::vector<std::string>& ClipNames();
    // The field of that name, or nullptr for an unknown name.
    AudioClipPtr* ClipField(const std::string& name);
};
