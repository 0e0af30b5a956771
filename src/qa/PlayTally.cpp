/*
 * Compares the mouse's health between calls and adds up only the drops, so healing never cancels
 * earlier damage. Begin sets the baseline that Track and Ended measure from.
 */
#include "qa/PlayTally.h"

#include "actors/MouseController.h"
#include "level/GamePlayHandler.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

void PlayTally::Begin(GamePlayHandler& gp, const MouseController* mouse) {
    start_ = Time::time();
    lastHealth_ = mouse ? mouse->Health : 0;
    if (Levels* record = gp.currentLevel()) limit_ = record->LevelTime;
}

void PlayTally::Track(const MouseController* mouse) {
    if (!mouse) return;
    if (mouse->Health < lastHealth_) damage_ += lastHealth_ - mouse->Health;
    lastHealth_ = mouse->Health;
}

bool PlayTally::Ended(const MouseController* mouse, bool& won) {
    won = GameObject::Find("LevelCompletePanel") != nullptr;
    if (!won && !GameObject::Find("LevelFailed")) return false;
    // The last hit may land after the latest Track call, so it is added here.
    if (mouse && mouse->Health < lastHealth_) damage_ += lastHealth_ - mouse->Health;
    return true;
}

double PlayTally::seconds() const {
    return start_ >= 0.0 ? Time::time() - start_ : 0.0;
}
