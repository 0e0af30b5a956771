// Stand-in for a rigged body: the same drawing as a mesh renderer, its material swapped per character.
#pragma once

#include "platform/core/MeshRenderer.h"

class SkinnedMeshRenderer : public MeshRenderer {
    HM_COMPONENT(SkinnedMeshRenderer)
};
