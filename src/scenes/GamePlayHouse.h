// The house and its yard for the gameplay scene: rooms with walls, doorways, floors and furniture as
// colliders, the yard with the burrow and the cave, the two door passages, and the places the scene uses.
#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/MeshRenderer.h"

#include <string>
#include <vector>

struct HouseDoor {
    GameObject* insideTrigger = nullptr;  // tagged "Inside": leads out
    GameObject* outsideTrigger = nullptr; // tagged "Outside": leads in
};

// The straight walk line through a door opening, reaching a few metres into the rooms on both sides.
struct WalkLine {
    Vector3 from{0.0f};
    Vector3 to{0.0f};
};
inline constexpr float kWalkLineReach = 4.0f;

struct HousePlaces {
    GameObject* root = nullptr;
    GameObject* habitat = nullptr;              // "Habitat", the burrow in the front yard
    GameObject* caveDoor = nullptr;             // "CaveDoor", inactive; layer "CaveDoor"
    std::vector<HouseDoor> doors;               // front, back
    std::vector<Vector3> catPatrol;             // living room and hallway loop
    std::vector<Vector3> trapSpots;             // beside furniture, clear of every walk line
    std::vector<WalkLine> walkLines;            // through every opening: outer doors, inner doorways, the cave
    Vector3 caveInside{0.0f};                   // the middle of the cave behind the door
    Vector3 indoorsMin{0.0f}, indoorsMax{0.0f}; // the rooms inside the outer walls, up to the walls' height
};

// A static, solid box drawn at its size; part of the nav bake (its top is floor, its sides carve).
GameObject& HouseBlock(GameObject& parent, const std::string& name, Vector3 center, Vector3 size, Vector4 color);
// A drawn primitive without a collider.
GameObject& HouseShape(GameObject& parent, const std::string& name, PrimitiveMesh mesh, Vector3 center, Vector3 size,
                       Vector4 color);

// Defines the layers and tags it uses, then builds everything under a "House" root.
HousePlaces BuildHouse();
