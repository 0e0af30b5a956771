/*
 * Composes sprites from coloured pieces, a dark shape first and a bright one over it, so the dark
 * rim left showing is the outline.
 */
#include "scenes/GuidanceLook.h"

#include <algorithm>

namespace {
SpritePiece Triangle(Vector2 a, Vector2 b, Vector2 c, Vector4 color) {
    SpritePiece p;
    p.kind = SpritePiece::Kind::Triangle;
    p.a = a;
    p.b = b;
    p.c = c;
    p.color = color;
    return p;
}

SpritePiece Ring(float radius, float width, Vector4 color) {
    SpritePiece p;
    p.kind = SpritePiece::Kind::Ring;
    p.r = radius;
    p.w = width;
    p.color = color;
    return p;
}
} // namespace

Sprite GuidanceLook::OutlinedTriangle(const std::string& name, Vector4 fill, float aspect, float outline) {
    // Pieces are laid out in units of the box's short side.
    const float hw = aspect >= 1.0f ? 0.5f * aspect : 0.5f, hh = aspect >= 1.0f ? 0.5f : 0.5f / aspect;
    const Vector2 a(-hw, -hh), b(0.0f, hh), c(hw, -hh);
    // The fill is the triangle moved in by the outline's width on every side: shrunk toward its incentre.
    const float ab = glm::length(b - a), bc = glm::length(c - b), ca = glm::length(a - c);
    const float perimeter = ab + bc + ca;
    // The incentre: each corner is weighted by the length of the side opposite it.
    const Vector2 centre = (a * bc + b * ca + c * ab) / perimeter;
    const float inradius = (2.0f * hw * 2.0f * hh * 0.5f) / (perimeter * 0.5f);
    // With aspect 1 and outline 0.08 the inradius is about 0.309 and k about 0.74. An outline
    // wider than the inradius gives 0, which shrinks the fill to a point instead of turning it
    // over.
    const float k = std::max(0.0f, (inradius - outline) / inradius);
    auto in = [&](Vector2 p) { return centre + (p - centre) * k; };
    Sprite s;
    s.name = name;
    s.shape = "triangle";
    s.color = fill;
    s.pieces = {Triangle(a, b, c, kOutline), Triangle(in(a), in(b), in(c), fill)};
    return s;
}

Sprite GuidanceLook::OutlinedRing(const std::string& name, Vector4 fill, float width, float outline) {
    Sprite s;
    s.name = name;
    s.shape = "ring";
    s.color = fill;
    // With the default sizes the dark ring runs from 0.33 to 0.5 and the bright one from 0.365 to
    // 0.465, leaving 0.035 dark on both sides.
    s.pieces = {Ring(0.5f, width + 2.0f * outline, kOutline), Ring(0.5f - outline, width, fill)};
    return s;
}
