/*
 * Raises a flag on touching a collider tagged "Items"; CharacterSelection::ShowCharacter lowers it
 * when the character changes.
 */
#include "menus/Eating.h"

#include "platform/core/Log.h"
#include "platform/core/SingleInstance.h"
#include "platform/physics/Collider.h"

void Eating::Awake() {
    ClaimInstance(Instance, *this);
}

void Eating::OnTriggerEnter(Collider& other) {
    Log::Info("ssssssssssssss");
    if (other.CompareTag("Items")) {
        EatingMouse = true;
        Log::Info("ssssssssssssss");
    }
}
