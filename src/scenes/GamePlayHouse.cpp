#include "scenes/GamePlayHouse.h"

#include "level/ChangeLocation.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/physics/BoxCollider.h"

#include <algorithm>

namespace {
// Palette: warm walls, wood and tile floors, a green yard.
const Vector4 kGrass{0.42f, 0.66f, 0.31f, 1.0f};
const Vector4 kPath{0.80f, 0.72f, 0.56f, 1.0f};
const Vector4 kFence{0.78f, 0.63f, 0.45f, 1.0f};
const Vector4 kOuterWall{0.93f, 0.86f, 0.72f, 1.0f};
const Vector4 kWood{0.66f, 0.47f, 0.31f, 1.0f};
const Vector4 kDarkWood{0.45f, 0.30f, 0.20f, 1.0f};
const Vector4 kTile{0.88f, 0.88f, 0.84f, 1.0f};
const Vector4 kBlueTile{0.78f, 0.88f, 0.93f, 1.0f};
const Vector4 kWhite{0.95f, 0.95f, 0.93f, 1.0f};
const Vector4 kSteel{0.72f, 0.75f, 0.78f, 1.0f};
const Vector4 kRock{0.52f, 0.50f, 0.48f, 1.0f};
const Vector4 kEarth{0.50f, 0.36f, 0.24f, 1.0f};

constexpr float kWallHeight = 4.0f;
constexpr float kWallThick = 0.4f;

Material Paint(const std::string& name, Vector4 color) {
    Material m;
    m.name = name;
    m.color = color;
    return m;
}

struct Gap {
    float from, to;
};

// A straight wall along x (at z) or along z (at x) from a to b, leaving the gaps open; a lintel closes the
// top of each gap.
void Wall(GameObject& parent, const std::string& name, bool alongX, float at, float a, float b, std::vector<Gap> gaps,
          Vector4 color, std::vector<WalkLine>& lines) {
    std::sort(gaps.begin(), gaps.end(), [](const Gap& l, const Gap& r) { return l.from < r.from; });
    float cursor = a;
    int piece = 0;
    auto segment = [&](float s, float e, float y0, float y1) {
        if (e - s < 0.01f) return;
        float mid = (s + e) * 0.5f, len = e - s;
        Vector3 center = alongX ? Vector3(mid, (y0 + y1) * 0.5f, at) : Vector3(at, (y0 + y1) * 0.5f, mid);
        Vector3 size = alongX ? Vector3(len, y1 - y0, kWallThick) : Vector3(kWallThick, y1 - y0, len);
        HouseBlock(parent, name + std::to_string(piece++), center, size, color);
    };
    for (const Gap& g : gaps) {
        float mid = (g.from + g.to) * 0.5f;
        if (alongX) {
            lines.push_back({Vector3(mid, 0.0f, at - kWalkLineReach), Vector3(mid, 0.0f, at + kWalkLineReach)});
        } else {
            lines.push_back({Vector3(at - kWalkLineReach, 0.0f, mid), Vector3(at + kWalkLineReach, 0.0f, mid)});
        }
        segment(cursor, g.from, 0.0f, kWallHeight);
        segment(g.from, g.to, 3.0f, kWallHeight);
        cursor = g.to;
    }
    segment(cursor, b, 0.0f, kWallHeight);
}

void Floor(GameObject& parent, const std::string& name, float x0, float x1, float z0, float z1, Vector4 color) {
    HouseBlock(parent, name, Vector3((x0 + x1) * 0.5f, -0.08f, (z0 + z1) * 0.5f), Vector3(x1 - x0, 0.2f, z1 - z0),
               color);
}

// A table: a drawn top on four solid legs, so the mouse can run underneath.
void Table(GameObject& parent, const std::string& name, Vector3 at, Vector3 size, Vector4 color) {
    GameObject& t = GameObject::Create(name, &parent);
    t.transform().localPosition = at;
    HouseShape(t, "Top", PrimitiveMesh::Box, Vector3(0, size.y - 0.1f, 0), Vector3(size.x, 0.2f, size.z), color);
    float lx = size.x * 0.5f - 0.2f, lz = size.z * 0.5f - 0.2f;
    int i = 0;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            HouseBlock(t, "Leg" + std::to_string(i++), Vector3(sx * lx, (size.y - 0.2f) * 0.5f, sz * lz),
                       Vector3(0.25f, size.y - 0.2f, 0.25f), color * 0.85f + Vector4(0, 0, 0, 0.15f));
}

void Chair(GameObject& parent, const std::string& name, Vector3 at, float yaw, Vector4 color) {
    GameObject& c = GameObject::Create(name, &parent);
    c.transform().localPosition = at;
    c.transform().localRotation = QuaternionEuler(0.0f, yaw, 0.0f);
    HouseShape(c, "Seat", PrimitiveMesh::Box, Vector3(0, 1.3f, 0), Vector3(1.3f, 0.15f, 1.3f), color);
    HouseShape(c, "Back", PrimitiveMesh::Box, Vector3(0, 2.1f, -0.6f), Vector3(1.24f, 1.5f, 0.12f), color);
    int i = 0;
    for (float sx : {-0.55f, 0.55f})
        for (float sz : {-0.55f, 0.55f})
            HouseBlock(c, "Leg" + std::to_string(i++), Vector3(sx, 0.62f, sz), Vector3(0.15f, 1.24f, 0.15f), color);
}

void Tree(GameObject& parent, const std::string& name, Vector3 at, float scale) {
    GameObject& t = GameObject::Create(name, &parent);
    t.transform().localPosition = at;
    GameObject& trunk = HouseShape(t, "Trunk", PrimitiveMesh::Cylinder, Vector3(0, 1.6f * scale, 0),
                                   Vector3(0.8f * scale, 3.2f * scale, 0.8f * scale), Vector4(0.45f, 0.32f, 0.2f, 1));
    auto& trunkBox = trunk.AddComponent<BoxCollider>();
    trunkBox.size = Vector3(0.8f * scale, 3.2f * scale, 0.8f * scale);
    trunkBox.walkable = true;
    HouseShape(t, "Crown", PrimitiveMesh::Sphere, Vector3(0, 4.2f * scale, 0), Vector3(3.6f * scale),
               Vector4(0.27f, 0.55f, 0.25f, 1));
    HouseShape(t, "Crown2", PrimitiveMesh::Sphere, Vector3(0.8f * scale, 3.5f * scale, 0.5f * scale),
               Vector3(2.4f * scale), Vector4(0.31f, 0.6f, 0.27f, 1));
}

GameObject& DoorTrigger(GameObject& parent, const std::string& name, const std::string& tag, Vector3 center,
                        GameObject& target) {
    GameObject& go = GameObject::Create(name, &parent);
    go.tag = tag;
    go.transform().localPosition = center;
    auto& box = go.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = Vector3(3.0f, 2.4f, 1.2f);
    go.AddComponent<ChangeLocation>().NewLocation = Ref<GameObject>(target);
    return go;
}

// A doorway in an outer wall at z: a frame, a mat on each side, and the pair of triggers that carry the mouse
// through. Each trigger's target lies beyond the other trigger, so arriving never re-enters a door volume.
HouseDoor Doorway(GameObject& parent, const std::string& name, float z, float inward) {
    GameObject& door = GameObject::Create(name, &parent);
    door.transform().localPosition = Vector3(0.0f, 0.0f, z);
    HouseShape(door, "FrameLeft", PrimitiveMesh::Box, Vector3(-1.6f, 1.6f, 0), Vector3(0.25f, 3.2f, 0.6f), kDarkWood);
    HouseShape(door, "FrameRight", PrimitiveMesh::Box, Vector3(1.6f, 1.6f, 0), Vector3(0.25f, 3.2f, 0.6f), kDarkWood);
    HouseShape(door, "Lintel", PrimitiveMesh::Box, Vector3(0, 3.1f, 0), Vector3(3.4f, 0.25f, 0.56f), kDarkWood);
    // The door leaf stands open against the inner wall, from just behind the frame's depth into the room.
    HouseBlock(door, "Leaf", Vector3(-1.55f - 0.15f, 1.5f, inward * 1.76f), Vector3(0.12f, 3.0f, 2.9f),
               Vector4(0.55f, 0.27f, 0.18f, 1));
    HouseShape(door, "MatIn", PrimitiveMesh::Box, Vector3(0, 0.03f, inward * 2.6f), Vector3(2.6f, 0.04f, 1.4f),
               Vector4(0.62f, 0.25f, 0.22f, 1));
    HouseShape(door, "MatOut", PrimitiveMesh::Box, Vector3(0, 0.03f, -inward * 2.6f), Vector3(2.6f, 0.04f, 1.4f),
               Vector4(0.35f, 0.45f, 0.25f, 1));
    GameObject& outSpot = GameObject::Create("OutsideSpot", &door);
    outSpot.transform().localPosition = Vector3(0.0f, 0.4f, -inward * 3.6f);
    GameObject& inSpot = GameObject::Create("InsideSpot", &door);
    inSpot.transform().localPosition = Vector3(0.0f, 0.4f, inward * 3.6f);
    HouseDoor d;
    d.insideTrigger = &DoorTrigger(door, "DoorInside", "Inside", Vector3(0, 1.2f, inward * 0.9f), outSpot);
    d.outsideTrigger = &DoorTrigger(door, "DoorOutside", "Outside", Vector3(0, 1.2f, -inward * 0.9f), inSpot);
    return d;
}

void BuildRooms(GameObject& house, std::vector<WalkLine>& lines) {
    GameObject& rooms = GameObject::Create("Rooms", &house);
    // Floors: living room and kitchen on the left, bathroom and bedroom on the right, hallway between.
    Floor(rooms, "HallwayFloor", -3.0f, 3.0f, 0.0f, 24.0f, Vector4(0.58f, 0.40f, 0.28f, 1));
    Floor(rooms, "LivingRoomFloor", -18.0f, -3.0f, 0.0f, 12.0f, kWood);
    Floor(rooms, "KitchenFloor", -18.0f, -3.0f, 12.0f, 24.0f, kTile);
    Floor(rooms, "BathroomFloor", 3.0f, 18.0f, 0.0f, 12.0f, kBlueTile);
    Floor(rooms, "BedroomFloor", 3.0f, 18.0f, 12.0f, 24.0f, Vector4(0.72f, 0.55f, 0.38f, 1));

    GameObject& walls = GameObject::Create("Walls", &house);
    Wall(walls, "FrontWall", true, 0.0f, -18.2f, 18.2f, {{-1.5f, 1.5f}}, kOuterWall, lines);
    Wall(walls, "BackWall", true, 24.0f, -18.2f, 18.2f, {{-1.5f, 1.5f}}, kOuterWall, lines);
    // The side walls stop at the inner faces of the front and back walls, so no two faces share a corner.
    Wall(walls, "LeftWall", false, -18.0f, 0.2f, 23.8f, {}, kOuterWall, lines);
    Wall(walls, "RightWall", false, 18.0f, 0.2f, 23.8f, {}, kOuterWall, lines);
    Wall(walls, "HallLeftWall", false, -3.0f, 0.2f, 23.8f, {{5.0f, 7.6f}, {16.4f, 19.0f}},
         Vector4(0.86f, 0.9f, 0.95f, 1), lines);
    Wall(walls, "HallRightWall", false, 3.0f, 0.2f, 23.8f, {{5.0f, 7.6f}, {16.4f, 19.0f}},
         Vector4(0.95f, 0.86f, 0.9f, 1), lines);
    Wall(walls, "KitchenWall", true, 12.0f, -17.8f, -3.2f, {{-11.3f, -8.7f}}, Vector4(0.98f, 0.94f, 0.78f, 1), lines);
    Wall(walls, "BathroomWall", true, 12.0f, 3.2f, 17.8f, {}, Vector4(0.82f, 0.93f, 0.9f, 1), lines);

    GameObject& furniture = GameObject::Create("Furniture", &house);
    // Living room.
    HouseBlock(furniture, "Sofa", Vector3(-16.6f, 0.7f, 6.0f), Vector3(2.2f, 1.4f, 6.0f),
               Vector4(0.30f, 0.42f, 0.65f, 1));
    HouseBlock(furniture, "SofaBack", Vector3(-17.5f, 1.7f, 6.0f), Vector3(0.6f, 1.2f, 6.1f),
               Vector4(0.26f, 0.37f, 0.58f, 1));
    // High enough for the mouse to run under.
    Table(furniture, "CoffeeTable", Vector3(-12.5f, 0.0f, 6.0f), Vector3(3.0f, 1.3f, 4.0f), kWood);
    HouseShape(furniture, "Rug", PrimitiveMesh::Box, Vector3(-12.0f, 0.03f, 6.0f), Vector3(7.0f, 0.04f, 7.0f),
               Vector4(0.75f, 0.32f, 0.28f, 1));
    HouseBlock(furniture, "TvStand", Vector3(-4.2f, 0.6f, 2.5f), Vector3(1.4f, 1.2f, 3.5f), kDarkWood);
    HouseShape(furniture, "Tv", PrimitiveMesh::Box, Vector3(-4.3f, 2.2f, 2.5f), Vector3(0.25f, 1.8f, 3.0f),
               Vector4(0.08f, 0.08f, 0.1f, 1));
    HouseBlock(furniture, "Bookshelf", Vector3(-9.0f, 1.75f, 0.75f), Vector3(4.0f, 3.5f, 1.1f), kDarkWood);
    // Kitchen.
    // The counter runs from the fridge to the stove and stops short of it: sharing the stove's front face, the
    // two flickered against each other.
    HouseBlock(furniture, "Counter", Vector3(-11.3f, 1.2f, 23.0f), Vector3(11.4f, 2.4f, 1.6f), kWhite);
    HouseShape(furniture, "CounterTop", PrimitiveMesh::Box, Vector3(-11.35f, 2.45f, 23.0f), Vector3(11.5f, 0.1f, 1.7f),
               Vector4(0.35f, 0.35f, 0.38f, 1));
    HouseBlock(furniture, "Fridge", Vector3(-16.8f, 1.9f, 22.8f), Vector3(2.0f, 3.8f, 1.8f), kSteel);
    HouseBlock(furniture, "Stove", Vector3(-4.4f, 1.2f, 23.0f), Vector3(2.2f, 2.4f, 1.6f),
               Vector4(0.2f, 0.2f, 0.22f, 1));
    Table(furniture, "KitchenTable", Vector3(-11.0f, 0.0f, 17.5f), Vector3(4.5f, 2.2f, 3.0f), kWood);
    Chair(furniture, "KitchenChair0", Vector3(-11.0f, 0.0f, 15.0f), 0.0f, kWood);
    Chair(furniture, "KitchenChair1", Vector3(-11.0f, 0.0f, 20.0f), 180.0f, kWood);
    // Bathroom.
    HouseBlock(furniture, "Bathtub", Vector3(15.4f, 0.8f, 3.2f), Vector3(4.8f, 1.6f, 2.6f), kWhite);
    HouseBlock(furniture, "Toilet", Vector3(16.8f, 0.7f, 9.5f), Vector3(1.4f, 1.4f, 1.6f), kWhite);
    HouseBlock(furniture, "SinkCabinet", Vector3(8.0f, 1.0f, 11.0f), Vector3(2.6f, 2.0f, 1.4f),
               Vector4(0.6f, 0.75f, 0.8f, 1));
    // Bedroom.
    HouseBlock(furniture, "Bed", Vector3(14.5f, 0.75f, 19.0f), Vector3(6.0f, 1.5f, 8.0f),
               Vector4(0.90f, 0.90f, 0.96f, 1));
    HouseBlock(furniture, "BedHead", Vector3(14.5f, 1.6f, 23.2f), Vector3(6.2f, 3.2f, 0.4f), kDarkWood);
    HouseShape(furniture, "Blanket", PrimitiveMesh::Box, Vector3(14.5f, 1.55f, 17.5f), Vector3(6.1f, 0.12f, 5.1f),
               Vector4(0.55f, 0.35f, 0.6f, 1));
    HouseBlock(furniture, "Nightstand", Vector3(10.5f, 0.7f, 22.6f), Vector3(1.6f, 1.4f, 1.4f), kWood);
    HouseBlock(furniture, "Wardrobe", Vector3(4.2f, 2.0f, 20.5f), Vector3(1.6f, 4.0f, 5.0f), kDarkWood);
    Table(furniture, "Desk", Vector3(11.0f, 0.0f, 13.2f), Vector3(4.0f, 2.0f, 1.8f), kWood);
    // Hallway.
    HouseBlock(furniture, "ShoeRack", Vector3(2.3f, 0.4f, 10.5f), Vector3(0.9f, 0.8f, 2.6f), kDarkWood);
    // On the side of the back door away from its open leaf.
    HouseShape(furniture, "PlantPot", PrimitiveMesh::Cylinder, Vector3(2.1f, 0.5f, 22.6f), Vector3(1.0f, 1.0f, 1.0f),
               Vector4(0.75f, 0.42f, 0.3f, 1));
    HouseShape(furniture, "Plant", PrimitiveMesh::Sphere, Vector3(2.1f, 1.6f, 22.6f), Vector3(1.3f),
               Vector4(0.25f, 0.55f, 0.28f, 1));
}

void BuildYard(GameObject& house, HousePlaces& places) {
    GameObject& yard = GameObject::Create("Yard", &house);
    HouseBlock(yard, "Ground", Vector3(0.0f, -0.5f, 10.0f), Vector3(92.0f, 1.0f, 92.0f), kGrass);
    HouseShape(yard, "FrontPath", PrimitiveMesh::Box, Vector3(0.0f, 0.015f, -12.0f), Vector3(3.0f, 0.03f, 24.0f),
               kPath);
    HouseShape(yard, "BackPath", PrimitiveMesh::Box, Vector3(0.0f, 0.015f, 30.0f), Vector3(3.0f, 0.03f, 12.0f), kPath);
    // Fence round the garden.
    HouseBlock(yard, "FenceSouth", Vector3(0.0f, 1.0f, -35.0f), Vector3(90.0f, 2.0f, 0.3f), kFence);
    HouseBlock(yard, "FenceNorth", Vector3(0.0f, 1.0f, 55.0f), Vector3(90.0f, 2.0f, 0.3f), kFence);
    HouseBlock(yard, "FenceWest", Vector3(-45.0f, 1.0f, 10.0f), Vector3(0.3f, 2.0f, 89.7f), kFence);
    HouseBlock(yard, "FenceEast", Vector3(45.0f, 1.0f, 10.0f), Vector3(0.3f, 2.0f, 89.7f), kFence);
    Tree(yard, "Tree0", Vector3(-30.0f, 0.0f, -8.0f), 1.2f);
    Tree(yard, "Tree1", Vector3(26.0f, 0.0f, -22.0f), 1.0f);
    Tree(yard, "Tree2", Vector3(-32.0f, 0.0f, 38.0f), 1.3f);
    Tree(yard, "Tree3", Vector3(34.0f, 0.0f, 10.0f), 1.1f);
    Tree(yard, "Tree4", Vector3(-8.0f, 0.0f, 46.0f), 0.9f);
    // Flower beds and a vegetable patch.
    HouseShape(yard, "FlowerBedLeft", PrimitiveMesh::Box, Vector3(-8.0f, 0.05f, -3.0f), Vector3(9.0f, 0.1f, 2.0f),
               Vector4(0.85f, 0.45f, 0.55f, 1));
    HouseShape(yard, "FlowerBedRight", PrimitiveMesh::Box, Vector3(8.0f, 0.05f, -3.0f), Vector3(9.0f, 0.1f, 2.0f),
               Vector4(0.95f, 0.8f, 0.35f, 1));
    HouseShape(yard, "VegetablePatch", PrimitiveMesh::Box, Vector3(-14.0f, 0.05f, 36.0f), Vector3(12.0f, 0.1f, 8.0f),
               kEarth);
    // A hedge fences off the wild strip of the west garden, where the burrow is: the way in is round its north
    // end, behind the house.
    HouseBlock(yard, "Hedge", Vector3(-25.0f, 0.75f, 2.5f), Vector3(1.2f, 1.5f, 75.0f), Vector4(0.22f, 0.45f, 0.2f, 1));
    HouseBlock(yard, "Shed", Vector3(-34.0f, 2.0f, 22.0f), Vector3(6.0f, 4.0f, 8.0f), Vector4(0.62f, 0.42f, 0.3f, 1));

    // The burrow: a mound with a dark hole facing the house.
    GameObject& habitat = GameObject::Create("Habitat", &yard);
    habitat.transform().localPosition = Vector3(-36.0f, 0.0f, -27.0f);
    GameObject& mound =
        HouseShape(habitat, "Mound", PrimitiveMesh::Sphere, Vector3(0, 0.2f, -1.6f), Vector3(5.0f, 2.6f, 4.0f), kEarth);
    auto& moundBox = mound.AddComponent<BoxCollider>();
    moundBox.center = Vector3(0.0f, 0.0f, -0.6f);
    moundBox.size = Vector3(3.0f, 2.0f, 2.0f);
    moundBox.walkable = true;
    HouseShape(habitat, "Hole", PrimitiveMesh::Cylinder, Vector3(0, 0.5f, 0.35f), Vector3(1.5f, 0.1f, 1.5f),
               Vector4(0.12f, 0.08f, 0.05f, 1))
        .transform()
        .localRotation = QuaternionEuler(80.0f, 0.0f, 0.0f);
    HouseShape(habitat, "Grass", PrimitiveMesh::Cone, Vector3(1.9f, 0.6f, -0.6f), Vector3(0.6f, 1.2f, 0.6f),
               Vector4(0.3f, 0.55f, 0.25f, 1));
    places.habitat = &habitat;

    // The cave in the back garden: rock walls round a small room whose opening the cave door closes.
    GameObject& cave = GameObject::Create("Cave", &yard);
    cave.transform().localPosition = Vector3(24.0f, 0.0f, 44.0f);
    HouseBlock(cave, "CaveBack", Vector3(0, 2.0f, 6.0f), Vector3(11.0f, 4.0f, 1.0f), kRock);
    HouseBlock(cave, "CaveLeft", Vector3(-6.0f, 2.0f, 2.0f), Vector3(1.0f, 4.0f, 9.0f), kRock);
    HouseBlock(cave, "CaveRight", Vector3(6.0f, 2.0f, 2.0f), Vector3(1.0f, 4.0f, 9.0f), kRock);
    HouseBlock(cave, "CaveFrontLeft", Vector3(-3.75f, 2.0f, -2.0f), Vector3(3.5f, 4.0f, 1.0f), kRock);
    HouseBlock(cave, "CaveFrontRight", Vector3(3.75f, 2.0f, -2.0f), Vector3(3.5f, 4.0f, 1.0f), kRock);
    // A lintel over the opening; the roof stands high enough that the door swings open beneath it.
    HouseBlock(cave, "CaveLintel", Vector3(0, 3.6f, -2.0f), Vector3(4.0f, 0.8f, 1.0f), kRock);
    HouseShape(cave, "CaveRoof", PrimitiveMesh::Sphere, Vector3(0, 4.6f, 2.0f), Vector3(13.0f, 3.0f, 9.5f), kRock);
    HouseShape(cave, "CaveFloor", PrimitiveMesh::Box, Vector3(0, 0.02f, 2.0f), Vector3(11.0f, 0.04f, 8.0f),
               Vector4(0.36f, 0.33f, 0.3f, 1));
    places.caveInside = Vector3(24.0f, 0.4f, 46.5f);
    places.walkLines.push_back(
        {Vector3(24.0f, 0.0f, 42.0f - kWalkLineReach), Vector3(24.0f, 0.0f, 42.0f + kWalkLineReach)});

    // The cave door hinges on the left of the 4-unit opening, just inside the front wall so that, swung open, it
    // clears the wall's end. At rest it is rolled a quarter turn about z; touching it turns it a further quarter
    // about the vertical, swinging it into the cave.
    GameObject& door = GameObject::Create("CaveDoor", &cave);
    door.layer = LayerMask::NameToLayer("CaveDoor");
    door.transform().localPosition = Vector3(-2.0f, 0.0f, -1.4f);
    door.transform().localRotation = QuaternionEuler(0.0f, 0.0f, 90.0f);
    // In the rolled frame local x points up and local -y along the opening.
    auto& touch = door.AddComponent<BoxCollider>();
    touch.isTrigger = true;
    // Reaching out through the opening, for a mouse at its mouth to touch.
    touch.center = Vector3(1.6f, -2.0f, -0.3f);
    touch.size = Vector3(3.2f, 4.0f, 2.8f);
    GameObject& panel = GameObject::Create("DoorPanel", &door);
    // A little off the floor: open, the door leans a few degrees.
    panel.transform().localPosition = Vector3(1.56f, -2.0f, 0.0f);
    panel.AddComponent<MeshRenderer>().size = Vector3(3.0f, 4.0f, 0.3f);
    panel.GetComponent<MeshRenderer>()->material = Paint("CaveDoorWood", Vector4(0.42f, 0.28f, 0.16f, 1));
    auto& panelBox = panel.AddComponent<BoxCollider>();
    panelBox.size = Vector3(3.0f, 4.0f, 0.3f);
    panelBox.walkable = true;
    // Closed, the door keeps the cave's navigation cut off from the garden; swung open, it carves only where it
    // then stands. Thicker than the panel so no gap opens at its edges.
    auto& block = panel.AddComponent<NavMeshObstacle>();
    block.size = Vector3(3.2f, 4.2f, 0.6f);
    door.SetActive(false);
    places.caveDoor = &door;
}
} // namespace

GameObject& HouseShape(GameObject& parent, const std::string& name, PrimitiveMesh mesh, Vector3 center, Vector3 size,
                       Vector4 color) {
    GameObject& go = GameObject::Create(name, &parent);
    go.transform().localPosition = center;
    auto& r = go.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.size = size;
    r.material = Paint(name, color);
    return go;
}

GameObject& HouseBlock(GameObject& parent, const std::string& name, Vector3 center, Vector3 size, Vector4 color) {
    GameObject& go = HouseShape(parent, name, PrimitiveMesh::Box, center, size, color);
    auto& box = go.AddComponent<BoxCollider>();
    box.size = size;
    // Every static block goes into the bake: floors give their tops, walls and furniture carve round them.
    box.walkable = true;
    return go;
}

HousePlaces BuildHouse() {
    for (const char* layer : {"EatAble", "PickAble", "FlammAble", "HarmFul", "CaveDoor"}) LayerMask::Define(layer);
    HousePlaces places;
    GameObject& house = GameObject::Create("House");
    places.root = &house;
    places.indoorsMin = Vector3(-18.0f, 0.0f, 0.0f);
    places.indoorsMax = Vector3(18.0f, kWallHeight, 24.0f);
    BuildRooms(house, places.walkLines);
    BuildYard(house, places);
    GameObject& doors = GameObject::Create("Doors", &house);
    places.doors.push_back(Doorway(doors, "FrontDoor", 0.0f, 1.0f));
    places.doors.push_back(Doorway(doors, "BackDoor", 24.0f, -1.0f));
    places.catPatrol = {Vector3(-14.0f, 0.0f, 2.5f), Vector3(-6.0f, 0.0f, 10.0f), Vector3(0.0f, 0.0f, 9.0f),
                        Vector3(0.0f, 0.0f, 3.0f), Vector3(-7.0f, 0.0f, 6.3f)};
    // Off every walk line through a door, each with a lane beside it to pass by.
    // None lies just past an item, where a running player would overshoot into it.
    places.trapSpots = {Vector3(-15.8f, 0.0f, 10.6f), Vector3(-5.0f, 0.0f, 20.5f), Vector3(-16.2f, 0.0f, 15.2f),
                        Vector3(6.5f, 0.0f, -5.5f), Vector3(16.5f, 0.0f, 6.5f),
                        // One to pass on the left up the hallway, and one to step round just inside the kitchen.
                        Vector3(0.0f, 0.0f, 11.5f), Vector3(-13.0f, 0.0f, 13.8f)};
    return places;
}
