/*
 * Paints the counter pictures as flat shapes: small builders return lists of discs, boxes,
 * triangles and lines, and Define() hands each list to Sprites under a counter name. Coordinates
 * run roughly from -0.5 to 0.5 around the centre, with y upward. The order within a list matters,
 * because later pieces cover earlier ones: a dark outline shape goes in first and a smaller
 * coloured one follows it.
 */
#include "scenes/GamePlayIcons.h"

#include "platform/ui/Sprites.h"

#include <cmath>
#include <string>
#include <vector>

namespace {
using Kind = SpritePiece::Kind;
using Pieces = std::vector<SpritePiece>;

// The helpers fill the same struct, and the kind decides what a field means: r is a radius here
// but the corner rounding in Box, and w is the width of a Line.
SpritePiece Disc(Vector2 at, float r, Vector4 color) {
    return {.kind = Kind::Disc, .color = color, .a = at, .r = r};
}
// The calls below pass the lower left corner as a and the upper right as b.
SpritePiece Box(Vector2 a, Vector2 b, Vector4 color, float corner = 0.0f) {
    return {.kind = Kind::Box, .color = color, .a = a, .b = b, .r = corner};
}
SpritePiece Tri(Vector2 a, Vector2 b, Vector2 c, Vector4 color) {
    return {.kind = Kind::Triangle, .color = color, .a = a, .b = b, .c = c};
}
SpritePiece Line(Vector2 a, Vector2 b, float w, Vector4 color) {
    return {.kind = Kind::Line, .color = color, .a = a, .b = b, .w = w};
}
// A thick arc of segments with round joints, from angle a0 to a1 (degrees) about `centre`.
void Arc(Pieces& out, Vector2 centre, float radius, float a0, float a1, float w, Vector4 color, int steps = 8) {
    Vector2 last;
    for (int i = 0; i <= steps; ++i) {
        // Both ends are included, so 8 steps give 9 joints and 8 lines; from 200 to 340 degrees
        // the joints lie 17.5 degrees apart. steps is the divisor, so it must be at least 1.
        float a = (a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps)) * 3.14159265f / 180.0f;
        Vector2 p = centre + Vector2(std::cos(a), std::sin(a)) * radius;
        if (i > 0) out.push_back(Line(last, p, w, color));
        // A disc as wide as the line fills the notch where two straight segments meet and rounds
        // off the arc's ends.
        out.push_back(Disc(p, w * 0.5f, color));
        last = p;
    }
}

const Vector4 kOutline{0.18f, 0.12f, 0.08f, 1.0f};

Pieces Banana() {
    Pieces p;
    // With y upward, 200 to 340 degrees is the bottom of the circle, so the arc hangs down to y =
    // 0.22 - 0.36 = -0.14. The second, narrower pass (0.14 over 0.2) leaves 0.03 of outline on
    // either side.
    Arc(p, {0.0f, 0.22f}, 0.36f, 200.0f, 340.0f, 0.2f, kOutline);
    Arc(p, {0.0f, 0.22f}, 0.36f, 200.0f, 340.0f, 0.14f, {0.98f, 0.86f, 0.22f, 1.0f});
    Arc(p, {0.0f, 0.22f}, 0.31f, 215.0f, 325.0f, 0.04f, {1.0f, 0.96f, 0.6f, 1.0f});
    // The caps sit on the arc's ends: at 340 degrees x = 0.36 * 0.94 = 0.34 and y = 0.22 - 0.36 *
    // 0.34 = 0.10. They have to move with the arc.
    p.push_back(Disc({0.34f, 0.1f}, 0.05f, {0.35f, 0.25f, 0.1f, 1.0f}));
    p.push_back(Disc({-0.34f, 0.1f}, 0.04f, {0.35f, 0.25f, 0.1f, 1.0f}));
    return p;
}

Pieces Apple() {
    const Vector4 red{0.85f, 0.15f, 0.12f, 1.0f};
    // Both outline discs come before both red ones; otherwise the second outline would draw a dark
    // curve across the first half.
    return {Disc({-0.11f, -0.04f}, 0.3f, kOutline),
            Disc({0.11f, -0.04f}, 0.3f, kOutline),
            Disc({-0.11f, -0.04f}, 0.26f, red),
            Disc({0.11f, -0.04f}, 0.26f, red),
            Disc({-0.13f, 0.06f}, 0.07f, {1.0f, 0.6f, 0.55f, 1.0f}),
            Line({0.0f, 0.16f}, {0.05f, 0.4f}, 0.06f, {0.4f, 0.25f, 0.1f, 1.0f}),
            Tri({0.04f, 0.3f}, {0.3f, 0.42f}, {0.2f, 0.26f}, {0.25f, 0.65f, 0.25f, 1.0f})};
}

Pieces Stick() {
    const Vector4 wood{0.55f, 0.36f, 0.18f, 1.0f};
    // Trunk and twig are outlined together before the wood goes on, so no dark line crosses the
    // joint.
    return {
        Line({-0.4f, -0.3f}, {0.4f, 0.3f}, 0.17f, kOutline),  Line({0.02f, 0.02f}, {0.1f, 0.38f}, 0.1f, kOutline),
        Line({-0.4f, -0.3f}, {0.4f, 0.3f}, 0.11f, wood),      Line({0.02f, 0.02f}, {0.1f, 0.38f}, 0.05f, wood),
        Disc({0.4f, 0.3f}, 0.06f, {0.8f, 0.65f, 0.4f, 1.0f}), Disc({-0.4f, -0.3f}, 0.06f, {0.8f, 0.65f, 0.4f, 1.0f})};
}

Pieces Cheese() {
    const Vector4 cheese{1.0f, 0.78f, 0.25f, 1.0f}, top{1.0f, 0.9f, 0.5f, 1.0f}, hole{0.85f, 0.58f, 0.12f, 1.0f};
    return {Box({-0.42f, -0.3f}, {0.42f, 0.08f}, kOutline, 0.03f),
            Tri({-0.42f, 0.06f}, {0.42f, 0.06f}, {0.42f, 0.32f}, kOutline),
            Box({-0.38f, -0.26f}, {0.38f, 0.05f}, cheese),
            Tri({-0.36f, 0.07f}, {0.38f, 0.07f}, {0.38f, 0.27f}, top),
            Disc({-0.18f, -0.1f}, 0.07f, hole),
            Disc({0.12f, -0.15f}, 0.05f, hole),
            Disc({0.22f, -0.02f}, 0.04f, hole)};
}

Pieces MatchBox() {
    return {Box({-0.4f, -0.28f}, {0.4f, 0.12f}, kOutline, 0.03f),
            Box({-0.36f, -0.24f}, {0.36f, 0.08f}, {0.85f, 0.25f, 0.15f, 1.0f}),
            Box({-0.22f, -0.16f}, {0.22f, 0.0f}, {0.95f, 0.9f, 0.8f, 1.0f}),
            Line({-0.1f, 0.1f}, {0.22f, 0.36f}, 0.06f, {0.95f, 0.85f, 0.6f, 1.0f}),
            Disc({0.24f, 0.38f}, 0.07f, {0.75f, 0.1f, 0.08f, 1.0f})};
}

Pieces Berry() {
    const Vector4 berry{0.62f, 0.1f, 0.35f, 1.0f}, shine{0.9f, 0.55f, 0.75f, 1.0f}, leaf{0.2f, 0.55f, 0.2f, 1.0f};
    Pieces p;
    // Unlike the apple, each ball is finished before the next, so the rim of a later ball stays
    // visible over its neighbour and the three read as separate.
    for (Vector2 c : {Vector2(-0.15f, -0.14f), Vector2(0.15f, -0.14f), Vector2(0.0f, 0.1f)}) {
        p.push_back(Disc(c, 0.2f, kOutline));
        p.push_back(Disc(c, 0.17f, berry));
        p.push_back(Disc(c + Vector2(-0.06f, 0.06f), 0.04f, shine));
    }
    p.push_back(Tri({0.0f, 0.24f}, {-0.2f, 0.4f}, {0.02f, 0.34f}, leaf));
    p.push_back(Tri({0.0f, 0.24f}, {0.22f, 0.42f}, {0.04f, 0.36f}, leaf));
    return p;
}

Pieces Knife() {
    const Vector4 steel{0.8f, 0.82f, 0.86f, 1.0f};
    // The handle ends at x = -0.05, just where the blade's outline begins, so the two meet without
    // a gap.
    return {Tri({-0.05f, -0.06f}, {0.44f, 0.06f}, {-0.05f, 0.12f}, kOutline),
            Tri({-0.03f, -0.03f}, {0.39f, 0.06f}, {-0.03f, 0.09f}, steel),
            Box({-0.44f, -0.06f}, {-0.05f, 0.1f}, {0.25f, 0.15f, 0.1f, 1.0f}, 0.04f),
            Disc({-0.3f, 0.02f}, 0.025f, steel), Disc({-0.16f, 0.02f}, 0.025f, steel)};
}

Pieces Scorpion() {
    const Vector4 body{0.45f, 0.2f, 0.12f, 1.0f}, dark{0.25f, 0.1f, 0.06f, 1.0f};
    Pieces p;
    for (float side : {-1.0f, 1.0f}) {
        p.push_back(Line({side * 0.1f, -0.2f}, {side * 0.3f, -0.02f}, 0.06f, dark));
        p.push_back(Disc({side * 0.34f, 0.02f}, 0.09f, body));
        for (int leg = 0; leg < 3; ++leg) {
            // The three legs start at y = -0.30, -0.36 and -0.42, and their feet lie 0.08 lower.
            float y = -0.3f - 0.06f * static_cast<float>(leg);
            p.push_back(Line({side * 0.08f, y}, {side * 0.3f, y - 0.08f}, 0.04f, dark));
        }
    }
    // Drawn after the legs, so it hides their inner ends.
    p.push_back(Disc({0.0f, -0.32f}, 0.15f, body));
    // The end angle is 450 and not 90 so that the sweep runs upward through 360, bulging to the
    // right; 260 to 90 would bend it to the left. It ends at (0, 0.27), where the sting is
    // attached.
    Arc(p, {0.0f, 0.05f}, 0.22f, 260.0f, 450.0f, 0.09f, body, 7);
    p.push_back(Tri({-0.02f, 0.27f}, {0.12f, 0.22f}, {0.02f, 0.12f}, dark));
    return p;
}

Pieces Cat() {
    const Vector4 fur{0.93f, 0.56f, 0.22f, 1.0f}, dark{0.55f, 0.3f, 0.12f, 1.0f}, eye{0.2f, 0.6f, 0.2f, 1.0f};
    // The ears come first, so the head covers their lower edges.
    return {Tri({-0.36f, 0.05f}, {-0.3f, 0.42f}, {-0.06f, 0.22f}, dark),
            Tri({0.36f, 0.05f}, {0.3f, 0.42f}, {0.06f, 0.22f}, dark),
            Disc({0.0f, -0.04f}, 0.36f, dark),
            Disc({0.0f, -0.04f}, 0.32f, fur),
            Disc({-0.13f, 0.04f}, 0.06f, eye),
            Disc({0.13f, 0.04f}, 0.06f, eye),
            Tri({-0.05f, -0.1f}, {0.05f, -0.1f}, {0.0f, -0.16f}, {0.9f, 0.45f, 0.5f, 1.0f}),
            Line({-0.08f, -0.14f}, {-0.32f, -0.1f}, 0.02f, dark),
            Line({0.08f, -0.14f}, {0.32f, -0.1f}, 0.02f, dark)};
}

Pieces Home() {
    const Vector4 earth{0.5f, 0.36f, 0.24f, 1.0f}, grass{0.3f, 0.55f, 0.25f, 1.0f};
    return {Disc({0.0f, -0.2f}, 0.42f, kOutline), Disc({0.0f, -0.2f}, 0.38f, earth),
            Disc({0.0f, -0.16f}, 0.15f, {0.1f, 0.07f, 0.04f, 1}),
            Tri({0.22f, 0.05f}, {0.28f, 0.3f}, {0.34f, 0.05f}, grass),
            Tri({-0.3f, 0.0f}, {-0.26f, 0.22f}, {-0.2f, 0.02f}, grass)};
}

void Define(const std::string& name, Pieces pieces) {
    Sprite s;
    s.name = "Counter_" + name;
    // White, since the pieces bring their own colours.
    s.color = Vector4(1.0f);
    s.shape = "icon:" + name;
    s.pieces = std::move(pieces);
    Sprites::Define(s);
}
} // namespace

// The leading :: is needed: inside this function a plain Define would find the function itself,
// which takes no arguments, and hide the helper above.
void GamePlayIcons::Define() {
    ::Define("banana", Banana());
    ::Define("apple", Apple());
    ::Define("stick", Stick());
    ::Define("cheese", Cheese());
    ::Define("matchbox", MatchBox());
    ::Define("berry", Berry());
    ::Define("knife", Knife());
    ::Define("scorpion", Scorpion());
    ::Define("cat", Cat());
    ::Define("home", Home());
}
