/*
 * Builds small animals, furniture and items out of primitive meshes and turns them into draw
 * items. Part, Tinted and Rod each place one primitive, a builder returns a list of such parts,
 * and Find keeps the finished lists by name. To draw a model, Append measures it with Bounds, gets
 * a fitting matrix from FitInto and writes one DrawItem per part. Because of that fit, only the
 * proportions inside a model matter, not its absolute size. The placements assume meshes centred
 * on the origin and one unit across.
 */
#include "platform/render/ProceduralModels.h"

#include <glm/ext/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// Scales first, then turns, then moves, so `scale` is measured along the mesh's own axes. The
// cat's body has scale {0.36, 0.85, 0.36} and a 90 degree turn about x: its 0.85 length ends up
// along z.
Matrix4x4 At(Vector3 pos, Vector3 scale, Vector3 euler = Vector3(0.0f)) {
    return glm::translate(Matrix4x4(1.0f), pos) * glm::mat4_cast(QuaternionEuler(euler)) *
           glm::scale(Matrix4x4(1.0f), scale);
}

ModelPart Part(MeshKind mesh, Vector3 pos, Vector3 scale, Vector4 color, Vector3 euler = Vector3(0.0f)) {
    ModelPart p;
    p.mesh = mesh;
    p.local = At(pos, scale, euler);
    p.color = color;
    // Length over width: 0.85 over 0.36 gives about 2.36. The floor under scale.x avoids a
    // division by zero, and a capsule wider than it is long counts as 1.
    if (mesh == MeshKind::Capsule) p.capsuleAspect = std::max(scale.y / std::max(scale.x, 1e-4f), 1.0f);
    return p;
}

// The white is not what gets drawn: Append replaces a tinted part's colour with the caller's tint.
ModelPart Tinted(MeshKind mesh, Vector3 pos, Vector3 scale, Vector3 euler = Vector3(0.0f)) {
    ModelPart p = Part(mesh, pos, scale, Vector4(1.0f), euler);
    p.tinted = true;
    return p;
}

// Shortest rotation taking unit vector a onto unit vector b.
Quaternion FromTo(Vector3 a, Vector3 b) {
    float c = glm::dot(a, b);
    // Nearly opposite vectors have a cross product near zero and would make s near zero below, so
    // the half turn gets an axis of its own. Any axis perpendicular to a will do; a is crossed
    // with x, or with z when a lies close to x, so the result cannot vanish.
    if (c < -0.9999f) {
        Vector3 axis = std::fabs(a.x) < 0.9f ? glm::cross(a, Vector3(1, 0, 0)) : glm::cross(a, Vector3(0, 0, 1));
        return glm::angleAxis(Mathf::PI, glm::normalize(axis));
    }
    Vector3 axis = glm::cross(a, b);
    // s is twice the cosine of half the angle, which gives the quaternion (w first) without
    // trigonometry. From +y to +z: c = 0, s = 1.414 and the cross product is (1, 0, 0), so w and x
    // are both 0.707, a 90 degree turn about x.
    float s = std::sqrt((1.0f + c) * 2.0f);
    return glm::normalize(Quaternion(s * 0.5f, axis.x / s, axis.y / s, axis.z / s));
}

// A round rod from a to b (a cylinder, or a capsule for soft ends).
ModelPart Rod(Vector3 a, Vector3 b, float thickness, Vector4 color, MeshKind mesh = MeshKind::Cylinder) {
    // The mesh's y axis becomes the rod: stretched to the distance from a to b, turned onto that
    // direction and centred halfway. `thickness` is the full width, not a radius.
    Vector3 d = b - a;
    float len = glm::length(d);
    ModelPart p;
    p.mesh = mesh;
    p.color = color;
    // Equal ends give no direction, so +y is used instead of dividing by zero.
    Quaternion q = FromTo(Vector3(0, 1, 0), len > 1e-6f ? d / len : Vector3(0, 1, 0));
    p.local = glm::translate(Matrix4x4(1.0f), (a + b) * 0.5f) * glm::mat4_cast(q) *
              glm::scale(Matrix4x4(1.0f), Vector3(thickness, len, thickness));
    if (mesh == MeshKind::Capsule) p.capsuleAspect = std::max(len / thickness, 1.0f);
    return p;
}

const Vector4 kPink{0.95f, 0.62f, 0.66f, 1.0f};
const Vector4 kBlack{0.05f, 0.05f, 0.06f, 1.0f};
const Vector4 kWhite{0.95f, 0.95f, 0.93f, 1.0f};
const Vector4 kWood{0.55f, 0.36f, 0.2f, 1.0f};
const Vector4 kDarkWood{0.36f, 0.23f, 0.13f, 1.0f};
const Vector4 kMetal{0.72f, 0.74f, 0.78f, 1.0f};

} // namespace

std::vector<ModelPart> ProceduralModels::Mouse() {
    std::vector<ModelPart> m;
    m.push_back(Tinted(MeshKind::Sphere, {0, 0.24f, -0.02f}, {0.46f, 0.4f, 0.7f}));            // body
    m.push_back(Tinted(MeshKind::Sphere, {0, 0.3f, 0.36f}, {0.3f, 0.28f, 0.36f}));             // head
    // The turn about x lays the cone's y axis along z, so 0.14 is the snout's length, not its
    // height.
    m.push_back(Tinted(MeshKind::Cone, {0, 0.28f, 0.55f}, {0.16f, 0.14f, 0.16f}, {90, 0, 0})); // snout
    m.push_back(Part(MeshKind::Sphere, {0, 0.28f, 0.63f}, {0.06f, 0.06f, 0.06f}, kPink));      // nose
    // Paired parts are mirrored across x = 0: s multiplies their x position and the ears' turn.
    for (float s : {-1.0f, 1.0f}) {
        m.push_back(Tinted(MeshKind::Sphere, {s * 0.13f, 0.47f, 0.31f}, {0.19f, 0.19f, 0.04f}, {0, s * 20, 0})); // ear
        // The inner ear is thinner than the ear, so it is set 0.015 further forward; at the ear's
        // own z it would be buried inside.
        m.push_back(Part(MeshKind::Sphere, {s * 0.13f, 0.47f, 0.325f}, {0.13f, 0.13f, 0.02f}, kPink, {0, s * 20, 0}));
        m.push_back(Part(MeshKind::Sphere, {s * 0.085f, 0.36f, 0.5f}, {0.05f, 0.05f, 0.05f}, kBlack)); // eye
        m.push_back(Part(MeshKind::Sphere, {s * 0.14f, 0.04f, 0.2f}, {0.09f, 0.07f, 0.12f}, kPink));   // front foot
        m.push_back(Part(MeshKind::Sphere, {s * 0.16f, 0.04f, -0.22f}, {0.1f, 0.07f, 0.14f}, kPink));  // hind foot
    }
    // Tail: three rods curling up and back.
    Vector3 t0(0, 0.16f, -0.36f), t1(0, 0.12f, -0.6f), t2(0.05f, 0.16f, -0.82f), t3(0.12f, 0.26f, -0.98f);
    // Neighbouring rods share t1 and t2, so moving one of those points keeps the tail joined.
    m.push_back(Rod(t0, t1, 0.045f, kPink, MeshKind::Capsule));
    m.push_back(Rod(t1, t2, 0.038f, kPink, MeshKind::Capsule));
    m.push_back(Rod(t2, t3, 0.03f, kPink, MeshKind::Capsule));
    return m;
}

std::vector<ModelPart> ProceduralModels::Cat() {
    std::vector<ModelPart> m;
    m.push_back(Tinted(MeshKind::Capsule, {0, 0.52f, 0}, {0.36f, 0.85f, 0.36f}, {90, 0, 0})); // body
    m.back().capsuleAspect = 0.85f / 0.36f;
    m.push_back(Tinted(MeshKind::Sphere, {0, 0.72f, 0.46f}, {0.32f, 0.28f, 0.3f})); // head
    m.push_back(Tinted(MeshKind::Sphere, {0, 0.66f, 0.58f}, {0.14f, 0.1f, 0.1f}));  // muzzle
    m.push_back(Part(MeshKind::Sphere, {0, 0.69f, 0.63f}, {0.04f, 0.03f, 0.03f}, kPink));
    for (float s : {-1.0f, 1.0f}) {
        m.push_back(Tinted(MeshKind::Cone, {s * 0.09f, 0.88f, 0.44f}, {0.1f, 0.13f, 0.06f}, {0, 0, -s * 12}));
        m.push_back(Part(MeshKind::Sphere, {s * 0.075f, 0.76f, 0.6f}, {0.05f, 0.05f, 0.03f}, {0.75f, 0.8f, 0.2f, 1}));
        // The pupil reaches z = 0.62 and the eye only 0.615, so the dark slit is not swallowed by
        // the eye.
        m.push_back(Part(MeshKind::Sphere, {s * 0.075f, 0.76f, 0.615f}, {0.02f, 0.04f, 0.01f}, kBlack));
        for (float z : {-0.26f, 0.24f}) {
            // Legs run from y = 0 to 0.4 while the body's underside is at 0.34, which hides their
            // tops inside the body.
            m.push_back(Tinted(MeshKind::Cylinder, {s * 0.1f, 0.2f, z}, {0.09f, 0.4f, 0.09f}));
            m.push_back(Tinted(MeshKind::Sphere, {s * 0.1f, 0.02f, z + 0.02f}, {0.11f, 0.05f, 0.13f}));
        }
    }
    // Tail rising behind in two rods.
    Vector4 tail(1.0f);
    ModelPart a = Rod({0, 0.55f, -0.42f}, {0, 0.72f, -0.62f}, 0.07f, tail, MeshKind::Capsule);
    ModelPart b = Rod({0, 0.72f, -0.62f}, {0, 1.0f, -0.7f}, 0.06f, tail, MeshKind::Capsule);
    // Rod leaves `tinted` false, so the flag is set by hand; without it the tail would be drawn
    // white whatever the tint.
    a.tinted = b.tinted = true;
    m.push_back(a);
    m.push_back(b);
    return m;
}

std::vector<ModelPart> ProceduralModels::Scorpion() {
    std::vector<ModelPart> m;
    m.push_back(Tinted(MeshKind::Sphere, {0, 0.1f, 0}, {0.34f, 0.13f, 0.5f}));     // body
    m.push_back(Tinted(MeshKind::Sphere, {0, 0.1f, 0.26f}, {0.24f, 0.1f, 0.18f})); // head
    for (float s : {-1.0f, 1.0f}) {
        m.push_back(Part(MeshKind::Sphere, {s * 0.05f, 0.15f, 0.32f}, {0.03f, 0.03f, 0.03f}, kBlack));
        // Claws: an arm out and forward, then a pincer of two halves.
        ModelPart arm1 = Rod({s * 0.1f, 0.1f, 0.3f}, {s * 0.26f, 0.12f, 0.45f}, 0.05f, Vector4(1), MeshKind::Capsule);
        ModelPart arm2 = Rod({s * 0.26f, 0.12f, 0.45f}, {s * 0.2f, 0.12f, 0.62f}, 0.05f, Vector4(1), MeshKind::Capsule);
        arm1.tinted = arm2.tinted = true;
        m.push_back(arm1);
        m.push_back(arm2);
        m.push_back(Tinted(MeshKind::Sphere, {s * 0.2f, 0.12f, 0.7f}, {0.1f, 0.06f, 0.16f}));
        // After the turn both pincer cones start at z = 0.75, inside the claw sphere that ends at
        // 0.78, so they look attached.
        m.push_back(Tinted(MeshKind::Cone, {s * 0.17f, 0.12f, 0.8f}, {0.04f, 0.1f, 0.03f}, {90, 0, 0}));
        m.push_back(Tinted(MeshKind::Cone, {s * 0.23f, 0.12f, 0.79f}, {0.04f, 0.08f, 0.03f}, {90, 0, 0}));
        // Four legs a side, bent down to the ground.
        for (int i = 0; i < 4; ++i) {
            // Front to back the legs stand at z = 0.14, 0.04, -0.06 and -0.16.
            float z = 0.14f - 0.1f * static_cast<float>(i);
            // The upper half climbs to a knee at y = 0.14; the lower half starts at that same
            // point and drops to y = 0, so the two must be moved together.
            ModelPart up = Rod({s * 0.12f, 0.1f, z}, {s * 0.26f, 0.14f, z - 0.02f}, 0.025f, Vector4(1));
            ModelPart down = Rod({s * 0.26f, 0.14f, z - 0.02f}, {s * 0.34f, 0.0f, z - 0.05f}, 0.02f, Vector4(1));
            up.tinted = down.tinted = true;
            m.push_back(up);
            m.push_back(down);
        }
    }
    // Tail: segments arching up over the back, ending in the stinger.
    const Vector3 seg[] = {{0, 0.12f, -0.28f}, {0, 0.18f, -0.4f},  {0, 0.3f, -0.46f},
                           {0, 0.43f, -0.44f}, {0, 0.53f, -0.36f}, {0, 0.57f, -0.26f}};
    // The count must match the entries in seg. Segments shrink toward the stinger: r is 0.1 for
    // the first and 0.06 for the sixth.
    for (int i = 0; i < 6; ++i) {
        float r = 0.1f - 0.008f * static_cast<float>(i);
        m.push_back(Tinted(MeshKind::Sphere, seg[i], {r, r, r * 1.2f}));
    }
    // Turned by 135 degrees, the cone's y axis points forward and down from the end of the tail.
    m.push_back(Part(MeshKind::Cone, {0, 0.53f, -0.18f}, {0.04f, 0.1f, 0.04f}, kBlack, {135, 0, 0}));
    return m;
}

std::vector<ModelPart> ProceduralModels::Table() {
    std::vector<ModelPart> m;
    // The top's underside is at 0.705 and the legs end at 0.71, an overlap that hides the joint.
    m.push_back(Tinted(MeshKind::Box, {0, 0.73f, 0}, {1.2f, 0.05f, 0.8f}));
    for (float x : {-0.53f, 0.53f})
        for (float z : {-0.33f, 0.33f}) m.push_back(Tinted(MeshKind::Box, {x, 0.355f, z}, {0.06f, 0.71f, 0.06f}));
    return m;
}

std::vector<ModelPart> ProceduralModels::Chair() {
    std::vector<ModelPart> m;
    // The seat spans y = 0.425 to 0.475. The legs reach 0.43 and the backrest starts at 0.47, so
    // each sinks 0.005 into it.
    m.push_back(Tinted(MeshKind::Box, {0, 0.45f, 0}, {0.45f, 0.05f, 0.45f}));
    for (float x : {-0.19f, 0.19f})
        for (float z : {-0.19f, 0.19f}) m.push_back(Tinted(MeshKind::Box, {x, 0.215f, z}, {0.04f, 0.43f, 0.04f}));
    // At negative z, flush with the seat's rear edge at -0.225, which leaves the chair facing +z.
    m.push_back(Tinted(MeshKind::Box, {0, 0.72f, -0.205f}, {0.45f, 0.5f, 0.04f}));
    return m;
}

std::vector<ModelPart> ProceduralModels::Bed() {
    std::vector<ModelPart> m;
    m.push_back(Part(MeshKind::Box, {0, 0.18f, 0}, {1.5f, 0.26f, 2.05f}, kDarkWood));    // frame
    m.push_back(Part(MeshKind::Box, {0, 0.4f, 0.02f}, {1.42f, 0.2f, 1.95f}, kWhite));    // mattress
    // The only tinted part of the bed. It is 0.02 wider than the mattress and starts 0.005 below
    // its top, so their faces do not coincide.
    m.push_back(Tinted(MeshKind::Box, {0, 0.52f, 0.22f}, {1.44f, 0.05f, 1.5f}));         // blanket
    m.push_back(Part(MeshKind::Box, {0, 0.56f, -0.78f}, {0.9f, 0.12f, 0.32f}, kWhite));  // pillow
    m.push_back(Part(MeshKind::Box, {0, 0.55f, -1.0f}, {1.5f, 1.1f, 0.06f}, kDarkWood)); // headboard
    return m;
}

std::vector<ModelPart> ProceduralModels::Sofa() {
    std::vector<ModelPart> m;
    m.push_back(Tinted(MeshKind::Box, {0, 0.22f, 0}, {2.0f, 0.3f, 0.85f}));           // base
    // The cushions span 0.02 to 0.88 on either side of the middle: a 0.04 seam between them, and
    // 0.03 tucked into the armrests, which begin at 0.85.
    m.push_back(Tinted(MeshKind::Box, {-0.45f, 0.43f, 0.05f}, {0.86f, 0.14f, 0.7f})); // cushions
    m.push_back(Tinted(MeshKind::Box, {0.45f, 0.43f, 0.05f}, {0.86f, 0.14f, 0.7f}));
    m.push_back(Tinted(MeshKind::Box, {0, 0.6f, -0.34f}, {2.0f, 0.6f, 0.18f})); // back
    for (float x : {-0.93f, 0.93f}) m.push_back(Tinted(MeshKind::Box, {x, 0.45f, 0}, {0.16f, 0.5f, 0.85f}));
    for (float x : {-0.9f, 0.9f})
        for (float z : {-0.35f, 0.35f})
            m.push_back(Part(MeshKind::Cylinder, {x, 0.035f, z}, {0.06f, 0.07f, 0.06f}, kDarkWood));
    return m;
}

std::vector<ModelPart> ProceduralModels::Cupboard() {
    std::vector<ModelPart> m;
    m.push_back(Tinted(MeshKind::Box, {0, 0.95f, 0}, {1.0f, 1.9f, 0.55f}));
    // The doors are one box with a dark strip on it. The strip stands 0.007 in front of the box's
    // face at z = 0.275; flush with it, the two surfaces would fight for the same depth.
    m.push_back(Part(MeshKind::Box, {0, 0.95f, 0.277f}, {0.01f, 1.8f, 0.01f}, kDarkWood)); // gap between doors
    for (float x : {-0.06f, 0.06f})
        m.push_back(Part(MeshKind::Cylinder, {x, 1.0f, 0.29f}, {0.025f, 0.16f, 0.025f}, kMetal));
    return m;
}

std::vector<ModelPart> ProceduralModels::Bookshelf() {
    std::vector<ModelPart> m;
    for (float x : {-0.48f, 0.48f}) m.push_back(Tinted(MeshKind::Box, {x, 0.9f, 0}, {0.04f, 1.8f, 0.35f}));
    m.push_back(Tinted(MeshKind::Box, {0, 0.9f, -0.165f}, {1.0f, 1.8f, 0.02f}));
    const Vector4 books[] = {
        {0.7f, 0.2f, 0.2f, 1}, {0.2f, 0.4f, 0.7f, 1}, {0.3f, 0.6f, 0.3f, 1}, {0.8f, 0.7f, 0.3f, 1}};
    // Boards lie at y = 0.02, 0.46, 0.9, 1.34 and 1.78; the last is the top and carries no books,
    // hence the break.
    for (int s = 0; s < 5; ++s) {
        float y = 0.02f + 0.44f * static_cast<float>(s);
        m.push_back(Tinted(MeshKind::Box, {0, y, 0}, {0.92f, 0.03f, 0.34f}));
        if (s == 4) break;
        for (int b = 0; b < 6; ++b) {
            // Remainders vary the heights in a fixed pattern, so the model comes out the same each
            // time. For s = 1, b = 2: (14 + 3) % 4 = 1, a height of 0.29. The tallest book, 0.35,
            // still clears the next board by 0.06.
            float h = 0.26f + 0.03f * static_cast<float>((b * 7 + s * 3) % 4);
            // Odd shelves shift by 0.05 so their books do not line up with those above and below.
            // Boxes are placed by their centre: half the board's thickness (0.015) plus half of h
            // stands the book on the board.
            m.push_back(Part(MeshKind::Box,
                             {-0.36f + 0.1f * static_cast<float>(b) + 0.05f * static_cast<float>(s % 2),
                              y + 0.015f + h * 0.5f, 0.02f},
                             {0.07f, h, 0.24f}, books[(b + s) % 4]));
        }
    }
    return m;
}

std::vector<ModelPart> ProceduralModels::Door() {
    std::vector<ModelPart> m;
    m.push_back(Tinted(MeshKind::Box, {0, 1.0f, 0}, {0.9f, 2.0f, 0.05f}));
    // The panels and the knob are on the +z side only; each panel's face is 0.015 in front of the
    // slab's.
    for (float y : {0.55f, 1.45f}) m.push_back(Tinted(MeshKind::Box, {0, y, 0.03f}, {0.66f, 0.7f, 0.02f}));
    m.push_back(Part(MeshKind::Sphere, {0.36f, 1.0f, 0.06f}, {0.06f, 0.06f, 0.06f}, {0.8f, 0.7f, 0.3f, 1}));
    return m;
}

std::vector<ModelPart> ProceduralModels::Lamp() {
    std::vector<ModelPart> m;
    m.push_back(Part(MeshKind::Cylinder, {0, 0.02f, 0}, {0.3f, 0.04f, 0.3f}, kMetal));
    m.push_back(Part(MeshKind::Cylinder, {0, 0.75f, 0}, {0.03f, 1.5f, 0.03f}, kMetal));
    // The shade starts at y = 1.375 and so covers the end of the post at 1.5. It alone takes the
    // tint.
    ModelPart shade = Tinted(MeshKind::Cone, {0, 1.55f, 0}, {0.45f, 0.35f, 0.45f});
    m.push_back(shade);
    return m;
}

std::vector<ModelPart> ProceduralModels::Habitat() {
    std::vector<ModelPart> m;
    // A little house for the mouse: walls, a roof and a dark round door.
    m.push_back(Tinted(MeshKind::Box, {0, 0.3f, 0}, {0.8f, 0.6f, 0.7f}));
    // Two slabs tilted 40 degrees in opposite directions form the roof: each climbs from about y =
    // 0.56, just outside the wall, to 0.88 near the middle.
    m.push_back(Part(MeshKind::Box, {-0.22f, 0.72f, 0}, {0.5f, 0.05f, 0.78f}, {0.65f, 0.2f, 0.15f, 1}, {0, 0, 40}));
    m.push_back(Part(MeshKind::Box, {0.22f, 0.72f, 0}, {0.5f, 0.05f, 0.78f}, {0.65f, 0.2f, 0.15f, 1}, {0, 0, -40}));
    // Turned about x, the cylinder becomes an upright disc 0.26 wide and 0.34 high, with half of
    // its 0.02 depth in front of the wall at z = 0.35.
    m.push_back(Part(MeshKind::Cylinder, {0, 0.18f, 0.35f}, {0.26f, 0.02f, 0.34f}, kBlack, {90, 0, 0}));
    return m;
}

std::vector<ModelPart> ProceduralModels::Banana() {
    std::vector<ModelPart> m;
    const Vector4 yellow{0.97f, 0.85f, 0.2f, 1};
    // The shared points p1 and p2 join three pieces into a curve with raised ends. No part is
    // tinted, so the banana keeps its yellow and takes only the tint's alpha.
    Vector3 p0(-0.2f, 0.1f, 0), p1(-0.07f, 0.03f, 0), p2(0.07f, 0.03f, 0), p3(0.2f, 0.1f, 0);
    m.push_back(Rod(p0, p1, 0.08f, yellow, MeshKind::Capsule));
    m.push_back(Rod(p1, p2, 0.085f, yellow, MeshKind::Capsule));
    m.push_back(Rod(p2, p3, 0.08f, yellow, MeshKind::Capsule));
    m.push_back(Rod(p3, p3 + Vector3(0.03f, 0.03f, 0), 0.025f, {0.35f, 0.25f, 0.1f, 1}));
    return m;
}

std::vector<ModelPart> ProceduralModels::Cheese() {
    std::vector<ModelPart> m;
    const Vector4 cheese{0.98f, 0.8f, 0.25f, 1};
    m.push_back(Part(MeshKind::Box, {0, 0.06f, 0}, {0.24f, 0.12f, 0.16f}, cheese));
    // The holes are flattened dark spheres that stand a few thousandths out of the top and front
    // faces; nothing is cut out of the box.
    m.push_back(Part(MeshKind::Sphere, {0.05f, 0.12f, 0.02f}, {0.04f, 0.01f, 0.04f}, {0.85f, 0.65f, 0.15f, 1}));
    m.push_back(Part(MeshKind::Sphere, {-0.06f, 0.09f, 0.081f}, {0.03f, 0.03f, 0.01f}, {0.85f, 0.65f, 0.15f, 1}));
    return m;
}

std::vector<ModelPart> ProceduralModels::Apple() {
    std::vector<ModelPart> m;
    m.push_back(Part(MeshKind::Sphere, {0, 0.1f, 0}, {0.2f, 0.19f, 0.2f}, {0.8f, 0.1f, 0.1f, 1}));
    m.push_back(Part(MeshKind::Cylinder, {0, 0.21f, 0}, {0.015f, 0.05f, 0.015f}, {0.35f, 0.25f, 0.1f, 1}));
    m.push_back(Part(MeshKind::Sphere, {0.03f, 0.22f, 0}, {0.05f, 0.01f, 0.03f}, {0.2f, 0.6f, 0.2f, 1}, {0, 0, 20}));
    return m;
}

std::vector<ModelPart> ProceduralModels::Berry() {
    std::vector<ModelPart> m;
    const Vector4 berry{0.45f, 0.1f, 0.45f, 1};
    // All three balls rest on y = 0, as each centre's height is half the ball's diameter.
    m.push_back(Part(MeshKind::Sphere, {0, 0.04f, 0}, {0.08f, 0.08f, 0.08f}, berry));
    m.push_back(Part(MeshKind::Sphere, {0.05f, 0.035f, 0.03f}, {0.07f, 0.07f, 0.07f}, berry));
    m.push_back(Part(MeshKind::Sphere, {-0.04f, 0.035f, 0.04f}, {0.07f, 0.07f, 0.07f}, berry));
    m.push_back(Part(MeshKind::Sphere, {0.0f, 0.09f, 0.02f}, {0.04f, 0.01f, 0.04f}, {0.2f, 0.55f, 0.2f, 1}));
    return m;
}

std::vector<ModelPart> ProceduralModels::Stick() {
    std::vector<ModelPart> m;
    m.push_back(Rod({0, 0.02f, -0.3f}, {0, 0.02f, 0.3f}, 0.04f, kWood));
    m.push_back(Rod({0, 0.02f, 0.05f}, {0.08f, 0.03f, 0.14f}, 0.02f, kWood));
    return m;
}

std::vector<ModelPart> ProceduralModels::Knife() {
    std::vector<ModelPart> m;
    m.push_back(Part(MeshKind::Box, {0, 0.01f, -0.1f}, {0.035f, 0.02f, 0.12f}, kBlack)); // handle
    m.push_back(Part(MeshKind::Box, {0, 0.01f, 0.05f}, {0.04f, 0.005f, 0.18f}, kMetal)); // blade
    // After the turn, 0.05 is the tip's length and 0.005 its thickness, equal to the blade's; it
    // starts 0.005 before the blade's end at z = 0.14.
    m.push_back(Part(MeshKind::Cone, {0, 0.01f, 0.16f}, {0.04f, 0.05f, 0.005f}, kMetal, {90, 0, 0}));
    return m;
}

std::vector<ModelPart> ProceduralModels::MatchBox() {
    std::vector<ModelPart> m;
    m.push_back(Part(MeshKind::Box, {0, 0.02f, 0}, {0.1f, 0.035f, 0.06f}, {0.85f, 0.2f, 0.15f, 1}));
    m.push_back(Part(MeshKind::Box, {0, 0.0375f, 0}, {0.09f, 0.001f, 0.05f}, {0.95f, 0.85f, 0.3f, 1}));
    m.push_back(Part(MeshKind::Box, {0, 0.02f, 0.031f}, {0.1f, 0.03f, 0.002f}, {0.4f, 0.25f, 0.15f, 1}));
    return m;
}

std::vector<ModelPart> ProceduralModels::MouseTrap() {
    std::vector<ModelPart> m;
    m.push_back(Part(MeshKind::Box, {0, 0.01f, 0}, {0.2f, 0.02f, 0.38f}, {0.78f, 0.62f, 0.4f, 1}));
    m.push_back(Rod({-0.08f, 0.025f, 0.0f}, {0.08f, 0.025f, 0.0f}, 0.012f, kMetal));
    // With the rod above, this and the next two rods close a rectangle over the +z half of the
    // board. They share corners, so matching ends must move together.
    m.push_back(Rod({-0.08f, 0.025f, 0.0f}, {-0.08f, 0.025f, 0.15f}, 0.008f, kMetal));
    m.push_back(Rod({0.08f, 0.025f, 0.0f}, {0.08f, 0.025f, 0.15f}, 0.008f, kMetal));
    m.push_back(Rod({-0.08f, 0.025f, 0.15f}, {0.08f, 0.025f, 0.15f}, 0.008f, kMetal));
    m.push_back(Part(MeshKind::Box, {0, 0.03f, -0.1f}, {0.05f, 0.015f, 0.05f}, {0.98f, 0.8f, 0.25f, 1})); // bait
    return m;
}

// Returned pointers stay valid until static objects are destroyed, because the table does not
// change once built. Names must match exactly, case included.
const std::vector<ModelPart>* ProceduralModels::Find(std::string_view name) {
    using Maker = std::vector<ModelPart> (*)();
    // Built once, on the first call; C++ makes other threads wait for it. std::less<> lets find
    // take the string_view without making a std::string.
    static const std::map<std::string, std::vector<ModelPart>, std::less<>> models = [] {
        const std::pair<const char*, Maker> makers[] = {
            {"Mouse", Mouse},         {"Cat", Cat},       {"Scorpion", Scorpion}, {"Table", Table},
            {"Chair", Chair},         {"Bed", Bed},       {"Sofa", Sofa},         {"Cupboard", Cupboard},
            {"Bookshelf", Bookshelf}, {"Door", Door},     {"Lamp", Lamp},         {"Habitat", Habitat},
            {"Banana", Banana},       {"Cheese", Cheese}, {"Apple", Apple},       {"Berry", Berry},
            {"Stick", Stick},         {"Knife", Knife},   {"MatchBox", MatchBox}, {"MouseTrap", MouseTrap},
        };
        std::map<std::string, std::vector<ModelPart>, std::less<>> out;
        for (const auto& [n, make] : makers) out.emplace(n, make());
        return out;
    }();
    auto it = models.find(name);
    return it == models.end() ? nullptr : &it->second;
}

// A second, hand-kept list of the names in Find's table. A new model has to be added to both, or
// it can be found but is not listed, or is listed while Find returns null.
std::vector<std::string> ProceduralModels::Names() {
    return {"Mouse", "Cat",     "Scorpion", "Table",  "Chair", "Bed",   "Sofa",  "Cupboard", "Bookshelf", "Door",
            "Lamp",  "Habitat", "Banana",   "Cheese", "Apple", "Berry", "Stick", "Knife",    "MatchBox",  "MouseTrap"};
}

ModelBounds ProceduralModels::Bounds(const std::vector<ModelPart>& parts) {
    ModelBounds b{Vector3(INFINITY), Vector3(-INFINITY)};
    for (const ModelPart& p : parts) {
        const Matrix4x4& m = p.local;
        Vector3 c(m[3]);
        // Half the sum of the absolute columns is the half extent of the turned box. For the cat's
        // body the columns are (0.36, 0, 0), (0, 0, 0.85) and (0, -0.36, 0), which gives (0.18,
        // 0.18, 0.425). A turned round mesh may get a box larger than itself.
        Vector3 e = 0.5f * (glm::abs(Vector3(m[0])) + glm::abs(Vector3(m[1])) + glm::abs(Vector3(m[2])));
        // A plane has no thickness, so its y column is left out.
        if (p.mesh == MeshKind::Plane) e = 0.5f * (glm::abs(Vector3(m[0])) + glm::abs(Vector3(m[2])));
        b.min = glm::min(b.min, c - e);
        b.max = glm::max(b.max, c + e);
    }
    // Without parts the starting infinities would remain and the size would be minus infinity.
    if (parts.empty()) b = {};
    return b;
}

Matrix4x4 ProceduralModels::FitInto(const ModelBounds& bounds, const Vector3& size) {
    Vector3 ext = bounds.size();
    Vector3 s;
    // Each axis is scaled on its own, so a model stretches when `size` has other proportions. The
    // chair measures 0.45 x 0.97 x 0.45; fitted into 0.9 x 0.97 x 0.45 it gets the factors 2, 1
    // and 1. A flat axis keeps 1 instead of dividing by almost zero.
    for (int k = 0; k < 3; ++k) s[k] = ext[k] > 1e-6f ? size[k] / ext[k] : 1.0f;
    // Centres first, then scales, so the model's lowest point lands at -size.y / 2 and not at 0.
    return glm::scale(Matrix4x4(1.0f), s) * glm::translate(Matrix4x4(1.0f), -bounds.center());
}

void ProceduralModels::Append(const std::vector<ModelPart>& parts, const Matrix4x4& world, const Vector3& size,
                              const Vector4& tint, bool castShadow, std::vector<DrawItem>& out) {
    // The bounds are measured again on each call. Items are added to `out`, and what it already
    // holds stays.
    Matrix4x4 base = world * FitInto(Bounds(parts), size);
    for (const ModelPart& p : parts) {
        DrawItem d;
        d.mesh = p.mesh;
        d.model = base * p.local;
        // Untinted parts keep their own colour but share the tint's alpha, so a model fades as a
        // whole: at tint alpha 0.5 the mouse's pink nose also gets 0.5.
        d.color = p.tinted ? tint : Vector4(Vector3(p.color), p.color.a * tint.a);
        d.capsuleAspect = p.capsuleAspect;
        d.castShadow = castShadow;
        out.push_back(d);
    }
}
