/*
 * Scales the turn by frame time, so the rate holds at any frame rate.
 */
#include "actors/Roataion.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"

void Roataion::Update() {
    transform().Rotate(Rotation * Time::deltaTime());
}
