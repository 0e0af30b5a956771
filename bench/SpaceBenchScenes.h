// Test scenes for the space benchmarks: a grid of rooms (floor slab, walls with door gaps, furniture boxes).
#pragma once

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"

#include <random>
#include <string>

namespace SpaceBench {

inline GameObject& Box(const std::string& name, Vector3 center, Vector3 size, bool walkable) {
    GameObject& go = GameObject::Create(name);
    go.transform().localPosition = center;
    auto& c = go.AddComponent<BoxCollider>();
    c.size = size;
    c.walkable = walkable;
    return go;
}

// roomsX * roomsZ rooms of `room` metres, each with a door in its east and north walls and `furniture` boxes.
// Returns the number of boxes made.
inline int Rooms(int roomsX, int roomsZ, float room, int furniture, unsigned seed = 7) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    const float wall = 0.2f, height = 2.5f, door = 1.4f;
    int boxes = 0;
    for (int rz = 0; rz < roomsZ; ++rz)
        for (int rx = 0; rx < roomsX; ++rx) {
            float x0 = static_cast<float>(rx) * room, z0 = static_cast<float>(rz) * room;
            std::string tag = std::to_string(rx) + "_" + std::to_string(rz);
            Box("Floor" + tag, {x0 + room / 2, -0.1f, z0 + room / 2}, {room, 0.2f, room}, true);
            ++boxes;
            // East and north walls, each in two parts around a door in the middle.
            float seg = (room - door) / 2;
            if (rx + 1 < roomsX) {
                Box("WallE" + tag + "a", {x0 + room, height / 2, z0 + seg / 2}, {wall, height, seg}, true);
                Box("WallE" + tag + "b", {x0 + room, height / 2, z0 + room - seg / 2}, {wall, height, seg}, true);
                boxes += 2;
            }
            if (rz + 1 < roomsZ) {
                Box("WallN" + tag + "a", {x0 + seg / 2, height / 2, z0 + room}, {seg, height, wall}, true);
                Box("WallN" + tag + "b", {x0 + room - seg / 2, height / 2, z0 + room}, {seg, height, wall}, true);
                boxes += 2;
            }
            for (int f = 0; f < furniture; ++f) {
                Vector3 size(0.4f + 1.2f * u(rng), 0.3f + 1.2f * u(rng), 0.4f + 1.2f * u(rng));
                Vector3 c(x0 + 1.5f + (room - 3.0f) * u(rng), size.y / 2, z0 + 1.5f + (room - 3.0f) * u(rng));
                Box("Furniture" + tag + "_" + std::to_string(f), c, size, true);
                ++boxes;
            }
        }
    // Outer walls.
    float w = static_cast<float>(roomsX) * room, d = static_cast<float>(roomsZ) * room;
    Box("OuterS", {w / 2, height / 2, 0}, {w, height, wall}, true);
    Box("OuterN", {w / 2, height / 2, d}, {w, height, wall}, true);
    Box("OuterW", {0, height / 2, d / 2}, {wall, height, d}, true);
    Box("OuterE", {w, height / 2, d / 2}, {wall, height, d}, true);
    return boxes + 4;
}

} // namespace SpaceBench
