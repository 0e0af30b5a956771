/*
 * Polls for the match box every 3 s from AfterCutCam on, and opens the home trigger when it is in;
 * no counter is shown on the way.
 */
#include "level/Level6Handler.h"

#include "level/ItemCounter.h"
#include "platform/core/ComponentTypes.h"
#include "platform/core/GameObject.h"

HM_REGISTER_COMPONENT(Level6Handler)

void Level6Handler::DeclareOperations(Operations<Level6Handler>& ops) {
    ops.Add("AfterCutCam", &Level6Handler::AfterCutCam);
    ops.Add("CheckForMatchBox", &Level6Handler::CheckForMatchBox);
}

void Level6Handler::WireLevel(LevelWiring& wiring) {
    EndTrigger = Ref<GameObject>(wiring.home);
}

void Level6Handler::AfterCutCam() {
    InvokeRepeating("CheckForMatchBox", 3.0f, 3.0f);
}

void Level6Handler::CheckForMatchBox() {
    // The null label means no progress text, while MatchBoxPicked still receives the count.
    if (!ItemCounter::AllCollected(Level, nullptr, MatchBoxPicked, check)) return;
    ItemCounter::OpenTheWay(EndTrigger.get(), "Leave the House");
}
