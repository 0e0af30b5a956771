/*
 * AfterCutCam shows the counter and starts the repeating check, which opens the way home on its
 * single true result.
 */
#include "level/Level2Handler.h"

#include "level/ItemCounter.h"

void Level2Handler::DeclareOperations(Operations<Level2Handler>& ops) {
    ops.Add("AfterCutCam", &Level2Handler::AfterCutCam);
    ops.Add("CheckForApples", &Level2Handler::CheckForApples);
}

void Level2Handler::AfterCutCam() {
    ItemCounter::Show(Level, Total.get());
    InvokeRepeating("CheckForApples", 3.0f, 3.0f);
}

void Level2Handler::CheckForApples() {
    // Once all apples are in, check is false and further ticks return here.
    if (!ItemCounter::AllCollected(Level, Picked.get(), ApplesPicked, check)) return;
    ItemCounter::OpenTheWay(EndTrigger.get(), "Go To Your Home");
}
