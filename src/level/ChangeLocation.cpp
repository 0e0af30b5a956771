/*
 * Only colliders tagged "Player" set the door off: the music is swapped first, then
 * GamePlayHandler moves the player. The two steps are independent, so a missing sound manager or
 * clip source does not block the door.
 */
#include "level/ChangeLocation.h"

#include "level/GamePlayHandler.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "sound/AudioClipsSource.h"
#include "sound/SoundManager.h"

void ChangeLocation::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag("Player")) return;
    auto* clips = AudioClipsSource::Instance.get();
    auto* sound = SingletonSounds<SoundManager>::instance().get();
    if (clips && sound) {
        // A trigger with neither tag leaves the music as it is.
        if (gameObject().CompareTag("Inside")) {
            sound->StopBackgroundMusic(clips->GamePlayClipInside);
            sound->PlayBackgroundMusic(clips->GamePlayClipOutside);
        } else if (gameObject().CompareTag("Outside")) {
            sound->StopBackgroundMusic(clips->GamePlayClipOutside);
            sound->PlayBackgroundMusic(clips->GamePlayClipInside);
        }
    }
    if (auto* gp = GamePlayHandler::instance.get(); gp && NewLocation) gp->ChangeLocation(NewLocation->transform());
}
