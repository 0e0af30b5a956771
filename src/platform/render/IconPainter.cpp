/*
 * Draws named icons from a few rectangles, triangles, discs and rings in one colour. Draw looks
 * the name up in a table of small functions and hands the one it finds a Pen, which turns
 * unit-square coordinates into positions and sizes in the target rectangle. Parts of an icon often
 * overlap a little so that no seam shows between them.
 */
#include "platform/render/IconPainter.h"

#include <cmath>
#include <functional>
#include <map>

namespace {

// Icons are drawn in a unit square (-0.5..0.5 each way, y up) mapped onto the middle of the rectangle.
struct Pen {
    // A reference, so a Pen must not outlive the renderer; Draw makes one for a single call.
    Renderer2D& r;
    Vector2 c;
    // Side of the square in target units; lengths, radii and stroke widths scale by it as well as
    // positions.
    float s;
    Vector4 color;

    Vector2 P(float x, float y) const { return {c.x + x * s, c.y + y * s}; }
    // Takes two opposite corners, with x0 <= x1 and y0 <= y1 so that width and height do not come
    // out negative.
    void Box(float x0, float y0, float x1, float y1, float radius = 0.0f) const {
        r.DrawRect({c.x + x0 * s, c.y + y0 * s, (x1 - x0) * s, (y1 - y0) * s}, color, radius * s);
    }
    void Tri(Vector2 a, Vector2 b, Vector2 d) const { r.DrawTriangle(P(a.x, a.y), P(b.x, b.y), P(d.x, d.y), color); }
    void Disc(float x, float y, float radius) const { r.DrawCircle(P(x, y), radius * s, color); }
    void Ring(float x, float y, float radius, float width) const { r.DrawRing(P(x, y), radius * s, width * s, color); }
    // A straight stroke from a to b, `w` wide.
    void Line(Vector2 a, Vector2 b, float w) const {
        Vector2 d = b - a;
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        // A stroke with no length has no direction, and the division below would be by zero.
        if (len < 1e-6f) return;
        // Half the width, at right angles to the stroke. From (0, 0) to (0.4, 0) with w = 0.1, n
        // is (0, 0.05), so the two triangles fill y from -0.05 to 0.05 and the ends are cut
        // square.
        Vector2 n(-d.y / len * w * 0.5f, d.x / len * w * 0.5f);
        Tri(a + n, b + n, b - n);
        Tri(a + n, b - n, a - n);
    }
    void Cross(float size, float w) const {
        Line({-size, -size}, {size, size}, w);
        Line({-size, size}, {size, -size}, w);
    }
};

void Speaker(const Pen& p) {
    p.Box(-0.36f, -0.12f, -0.18f, 0.12f);
    // The horn is a four-sided shape split into two triangles; it starts at -0.2, inside the box
    // that ends at -0.18.
    p.Tri({-0.2f, 0.12f}, {0.02f, 0.32f}, {0.02f, -0.32f});
    p.Tri({-0.2f, 0.12f}, {0.02f, -0.32f}, {-0.2f, -0.12f});
}

void Note(const Pen& p) {
    p.Disc(-0.16f, -0.22f, 0.12f);
    p.Disc(0.2f, -0.16f, 0.12f);
    p.Box(-0.06f, -0.22f, 0.0f, 0.3f);
    p.Box(0.3f, -0.16f, 0.36f, 0.36f);
    // The beam runs between the middles of the two stem tops, x = -0.03 and x = 0.33.
    p.Line({-0.03f, 0.3f}, {0.33f, 0.36f}, 0.1f);
}

void Arrow(const Pen& p, float dir) {
    p.Tri({dir * 0.34f, 0.0f}, {dir * 0.02f, 0.3f}, {dir * 0.02f, -0.3f});
    // `dir` is 1 or -1. The triangle is mirrored by multiplying, but the shaft's edges are chosen
    // by sign, since multiplying them by -1 would swap left and right and give a negative width.
    p.Box(dir > 0 ? -0.32f : 0.0f, -0.09f, dir > 0 ? 0.0f : 0.32f, 0.09f);
}

const std::map<std::string, std::function<void(const Pen&)>>& Table() {
    // Built on the first call and shared from then on; the map's ordering also decides the order
    // of Names().
    static const std::map<std::string, std::function<void(const Pen&)>> icons = {
        {"play",
         [](const Pen& p) {
             p.Tri({-0.22f, 0.32f}, {0.34f, 0.0f}, {-0.22f, -0.32f});
         }},
        {"pause",
         [](const Pen& p) {
             p.Box(-0.28f, -0.32f, -0.08f, 0.32f, 0.03f);
             p.Box(0.08f, -0.32f, 0.28f, 0.32f, 0.03f);
         }},
        {"sound",
         [](const Pen& p) {
             Speaker(p);
             // Only the right halves of two rings: the sound waves.
             p.r.PushClip({p.c.x + 0.08f * p.s, p.c.y - 0.5f * p.s, 0.42f * p.s, p.s});
             p.Ring(0.04f, 0.0f, 0.2f, 0.06f);
             p.Ring(0.04f, 0.0f, 0.34f, 0.06f);
             p.r.PopClip();
         }},
        {"sound-off",
         [](const Pen& p) {
             Speaker(p);
             p.Line({0.12f, 0.16f}, {0.4f, -0.16f}, 0.08f);
             p.Line({0.12f, -0.16f}, {0.4f, 0.16f}, 0.08f);
         }},
        {"music", Note},
        {"music-off",
         [](const Pen& p) {
             Note(p);
             p.Line({-0.4f, -0.4f}, {0.4f, 0.4f}, 0.08f);
         }},
        {"home",
         [](const Pen& p) {
             p.Tri({-0.42f, 0.02f}, {0.0f, 0.4f}, {0.42f, 0.02f});
             p.Box(-0.28f, -0.36f, 0.28f, 0.04f);
         }},
        {"restart",
         [](const Pen& p) {
             p.Ring(0.0f, 0.0f, 0.32f, 0.09f);
             p.Tri({0.06f, 0.44f}, {0.26f, 0.28f}, {0.02f, 0.14f});
         }},
        {"back", [](const Pen& p) { Arrow(p, -1.0f); }},
        {"next", [](const Pen& p) { Arrow(p, 1.0f); }},
        {"close", [](const Pen& p) { p.Cross(0.28f, 0.12f); }},
        {"settings",
         [](const Pen& p) {
             for (int i = 0; i < 8; ++i) {
                 float a = static_cast<float>(i) * Mathf::PI / 4.0f;
                 // Eight teeth 45 degrees apart, each reaching from inside the ring to beyond it;
                 // for i = 2 the stroke runs from (0, 0.2) to (0, 0.42).
                 p.Line({std::cos(a) * 0.2f, std::sin(a) * 0.2f}, {std::cos(a) * 0.42f, std::sin(a) * 0.42f}, 0.13f);
             }
             p.Ring(0.0f, 0.0f, 0.3f, 0.16f);
         }},
        {"info",
         [](const Pen& p) {
             p.Disc(0.0f, 0.28f, 0.08f);
             p.Box(-0.07f, -0.36f, 0.07f, 0.14f, 0.02f);
         }},
        {"lock",
         [](const Pen& p) {
             p.Box(-0.3f, -0.38f, 0.3f, 0.06f, 0.05f);
             // The body is drawn in the same colour and hides the ring's lower part, leaving the
             // upper arc as the shackle.
             p.Ring(0.0f, 0.1f, 0.2f, 0.07f);
         }},
        {"star",
         [](const Pen& p) {
             Vector2 pts[10];
             for (int i = 0; i < 10; ++i) {
                 float a = Mathf::PI * 0.5f + static_cast<float>(i) * Mathf::PI / 5.0f;
                 // Points alternate between the tips and the inner corners, 36 degrees apart from
                 // straight up. The shift of -0.03 evens out the height: the top tip lands at 0.41
                 // and the lowest ones near -0.39.
                 float rr = i % 2 == 0 ? 0.44f : 0.18f;
                 pts[i] = {std::cos(a) * rr, std::sin(a) * rr - 0.03f};
             }
             // A fan around the star's centre; the modulo joins the last point back to the first.
             for (int i = 0; i < 10; ++i) p.Tri({0.0f, -0.03f}, pts[i], pts[(i + 1) % 10]);
         }},
        {"exit",
         [](const Pen& p) {
             // Three bars form a door frame open to the right, where the arrow points out.
             p.Box(-0.36f, -0.38f, -0.26f, 0.38f);
             p.Box(-0.36f, 0.28f, 0.06f, 0.38f);
             p.Box(-0.36f, -0.38f, 0.06f, -0.28f);
             p.Tri({0.42f, 0.0f}, {0.18f, 0.22f}, {0.18f, -0.22f});
             p.Box(-0.1f, -0.07f, 0.2f, 0.07f);
         }},
        {"plus",
         [](const Pen& p) {
             p.Box(-0.34f, -0.08f, 0.34f, 0.08f);
             p.Box(-0.08f, -0.34f, 0.08f, 0.34f);
         }},
        {"check",
         [](const Pen& p) {
             p.Line({-0.32f, 0.0f}, {-0.08f, -0.26f}, 0.12f);
             // Starts left of where the first stroke ends, so the two square ends overlap at the
             // corner.
             p.Line({-0.12f, -0.26f}, {0.36f, 0.3f}, 0.12f);
         }},
        {"video",
         [](const Pen& p) {
             p.Box(-0.4f, -0.24f, 0.16f, 0.24f, 0.05f);
             p.Tri({0.14f, 0.0f}, {0.42f, 0.22f}, {0.42f, -0.22f});
         }},
        {"store",
         [](const Pen& p) {
             p.Tri({-0.4f, 0.2f}, {0.4f, 0.2f}, {0.3f, -0.16f});
             p.Tri({-0.4f, 0.2f}, {0.3f, -0.16f}, {-0.3f, -0.16f});
             p.Disc(-0.22f, -0.3f, 0.07f);
             p.Disc(0.2f, -0.3f, 0.07f);
         }},
        {"shield",
         [](const Pen& p) {
             p.Box(-0.3f, -0.02f, 0.3f, 0.38f, 0.04f);
             p.Tri({-0.3f, 0.0f}, {0.3f, 0.0f}, {0.0f, -0.42f});
         }},
        {"hand",
         [](const Pen& p) {
             p.Box(-0.06f, -0.05f, 0.08f, 0.42f, 0.07f);
             p.Box(-0.24f, -0.4f, 0.26f, 0.1f, 0.1f);
         }},
    };
    return icons;
}

} // namespace

bool IconPainter::Draw(Renderer2D& r2d, const std::string& name, const Rect& r, const Vector4& color) {
    const auto& icons = Table();
    auto it = icons.find(name);
    if (it == icons.end()) return false;
    float side = std::min(r.width, r.height);
    // A known name with no room to draw still counts as handled, so false keeps its one meaning,
    // an unknown name.
    if (side <= 0.0f) return true;
    // The shorter side sets the scale: a 200 x 50 rectangle gets a 50-unit icon in its middle.
    it->second(Pen{r2d, r.center(), side, color});
    return true;
}

std::vector<std::string> IconPainter::Names() {
    std::vector<std::string> out;
    for (const auto& [name, fn] : Table()) out.push_back(name);
    return out;
}
