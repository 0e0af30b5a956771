/*
 * Late in each frame, copies the body's material to fur parts whose material name differs.
 */
#include "actors/BodyColour.h"

#include "platform/core/MeshRenderer.h"
#include "platform/core/SkinnedMeshRenderer.h"

void BodyColour::LateUpdate() {
    if (!body) return;
    for (auto& part : fur)
        if (part && part->material.name != body->material.name) part->material = body->material;
}
