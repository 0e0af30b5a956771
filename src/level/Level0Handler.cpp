/*
 * Runs the tutorial as a chain of timed steps: AfterCutCam shows the joystick pointer, CheckPoint0
 * swaps it for the track pad 5 s later, and CheckPoint1 clears that at 10 s and points the player
 * to the habitat.
 */
#include "level/Level0Handler.h"

#include "actors/DestinationFinderManager.h"
#include "actors/WayPoint.h"
#include "level/UIManager.h"
#include "platform/core/ComponentTypes.h"
#include "platform/core/GameObject.h"

HM_REGISTER_COMPONENT(Level0Handler)

void Level0Handler::DeclareOperations(Operations<Level0Handler>& ops) {
    // CheckPoint0 and CheckPoint1 are scheduled below by these same strings, so a renamed step
    // must change in both places.
    ops.Add("AfterCutCam", &Level0Handler::AfterCutCam);
    ops.Add("CheckPoint0", &Level0Handler::CheckPoint0);
    ops.Add("CheckPoint1", &Level0Handler::CheckPoint1);
}

void Level0Handler::WireLevel(LevelWiring& wiring) {
    // Without hints the references stay empty, and the steps still run on time but skip the
    // missing views.
    if (!wiring.TutorialHints) return;
    TutorialHintViews hints = wiring.TutorialHints();
    JoystickPointer = hints.JoystickPointer;
    TrackPadImg = hints.TrackPadImg;
    Habitat = hints.Habitat;
}

void Level0Handler::HabitatMarker(bool on) {
    if (!Habitat) return;
    if (auto* marker = Habitat->GetComponent<WayPoint>()) marker->SetEnabled(on);
}

void Level0Handler::Awake() {
    HabitatMarker(false);
}

void Level0Handler::AfterCutCam() {
    if (JoystickPointer) JoystickPointer->gameObject().SetActive(true);
    Invoke("CheckPoint0", 5.0f);
}

void Level0Handler::CheckPoint0() {
    if (JoystickPointer) JoystickPointer->gameObject().SetActive(false);
    if (TrackPadImg) TrackPadImg->gameObject().SetActive(true);
    if (auto* ui = UIManager::instance.get()) ui->InfoTextUpdate("Use TrackPad To Look Around");
    Invoke("CheckPoint1", 5.0f);
}

void Level0Handler::CheckPoint1() {
    if (TrackPadImg) TrackPadImg->gameObject().SetActive(false);
    HabitatMarker(true);
    if (auto* ui = UIManager::instance.get()) ui->InfoTextUpdate("Go To Your Habitat");
    // The guide takes a reference, so Habitat must be set before it is dereferenced.
    if (Habitat) {
        if (auto* guide = DestinationFinderManager::instance.get()) guide->DestinationFinder(*Habitat);
    }
}
