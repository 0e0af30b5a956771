// The tutorial: the joystick hint for 5 s, the look-around hint for 5 s, then the habitat's marker and a guide.
// The level ends at the habitat's home trigger, which is live from the start.
#pragma once

#include "level/LevelScript.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"

class Level0Handler : public LevelScript {
    HM_COMPONENT(Level0Handler)

public:
    Level0Handler() : LevelScript(0) {}

    Ref<::Image> JoystickPointer;
    Ref<::Image> TrackPadImg;
    Ref<GameObject> Habitat;

    void Awake() override;
    void AfterCutCam();
    void CheckPoint0();
    void CheckPoint1();

    void WireLevel(LevelWiring& wiring) override;

    static void DeclareOperations(Operations<Level0Handler>& ops);

private:
    void HabitatMarker(bool on);
};
