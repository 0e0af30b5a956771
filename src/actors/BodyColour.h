// Gives the furred parts of a model the material of its body, so a character's colour shows on the whole mouse
// whatever material play puts on the body.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <vector>

class MeshRenderer;
class SkinnedMeshRenderer;

class BodyColour : public Component {
    HM_COMPONENT(BodyColour)

public:
    Ref<SkinnedMeshRenderer> body;
    std::vector<Ref<MeshRenderer>> fur;

    void LateUpdate() override;
};
