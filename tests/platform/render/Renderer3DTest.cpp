/*
 * Renders small 3D scenes through the shared GL window and checks colours at chosen pixels
 * together with the renderer's counters for instances, draw calls, culling and shadow work. Items
 * are built by Place and Item, drawn by RenderFrame, which returns the picture with a copy of the
 * counters, and located in the picture by projecting world points with PixelOf. Later tests use
 * one fixed yard scene and compare whole pictures between renderers with different options. Shadow
 * maps can be kept from frame to frame inside a renderer, so tests that need an untouched map
 * build a new one.
 */
#include "GlTestWindow.h"

#include "platform/render/Renderer3D.h"
#include "platform/render/Screenshot.h"

#include <glm/ext/matrix_transform.hpp>

#include <vector>

namespace {

// With column vectors the rightmost matrix acts first: scale, then rotate, then move. Another
// order would skew turned boxes or scale their position. Angles are in degrees.
Matrix4x4 Place(Vector3 pos, Vector3 size, Vector3 euler = Vector3(0.0f)) {
    return glm::translate(Matrix4x4(1.0f), pos) * glm::mat4_cast(QuaternionEuler(euler)) *
           glm::scale(Matrix4x4(1.0f), size);
}

DrawItem Item(MeshKind mesh, Matrix4x4 model, Vector4 color) {
    DrawItem d;
    d.mesh = mesh;
    d.model = model;
    d.color = color;
    return d;
}

// Holds the counters by value, so a frame's numbers stay comparable after the renderer has drawn
// the next one.
struct Frame {
    Bitmap image;
    RenderStats stats;
};

Frame RenderFrame(Window& w, Renderer3D& r, const RenderView& view, const Lighting& light,
                  const std::vector<DrawItem>& items) {
    r.Render(view, light, items, w.width(), w.height());
    // Picture and counters are taken before Swap, after which the back buffer is undefined.
    Frame f{Screenshot::Capture(w), r.stats()};
    w.Swap();
    return f;
}

// Sits at the origin and looks along +z. The blue clear colour sets empty background apart from
// unlit or shadowed surfaces, which go toward black.
RenderView FrontCamera(const Window& w) {
    RenderView v = RenderView::FromPose({0, 0, 0}, QuaternionIdentity(), 60.0f, float(w.width()) / float(w.height()),
                                        0.1f, 100.0f);
    v.clearColor = {0, 0, 1, 1};
    return v;
}

// Picture pixel (rows from the top) where a world point lands.
glm::ivec2 PixelOf(const RenderView& v, Vector3 world, int w, int h) {
    // Dividing by w gives coordinates from -1 to 1, which are mapped to pixels with y flipped, as
    // rows run downward. At 320 x 240, (0, 0.5) lands on (160, 60). The point must lie in front of
    // the camera, or the division mirrors it.
    Vector4 clip = v.projection * v.view * Vector4(world, 1.0f);
    Vector3 ndc = Vector3(clip) / clip.w;
    return {int((ndc.x * 0.5f + 0.5f) * w), int((1.0f - (ndc.y * 0.5f + 0.5f)) * h)};
}

} // namespace

TEST(Renderer3D, RedBoxInFrontOfTheCameraFillsTheCentre) {
    REQUIRE_GL_WINDOW(win);
    Renderer3D r;
    ASSERT_TRUE(r.ok()) << r.error();
    Lighting light;
    light.direction = {0, 0, 1}; // from behind the camera: the face toward it is fully lit
    std::vector<DrawItem> items{Item(MeshKind::Box, Place({0, 0, 5}, {1, 1, 1}), {1, 0, 0, 1})};
    Frame f = RenderFrame(*win, r, FrontCamera(*win), light, items);
    int cx = win->width() / 2, cy = win->height() / 2;
    // Averages a small block at the centre, so a single odd pixel can't decide the result.
    Rgba8 centre = f.image.Average(cx - 5, cy - 5, cx + 5, cy + 5);
    EXPECT_GT(centre.r, 200) << centre;
    EXPECT_LT(centre.g, 60) << centre;
    EXPECT_LT(centre.b, 60) << centre;
    // Well outside the box: the clear colour.
    EXPECT_TRUE(Near(f.image.At(5, 5), 0, 0, 255, 10)) << f.image.At(5, 5);
    EXPECT_EQ(f.stats.instances, 1);
}

TEST(Renderer3D, WorldIsLeftHandedPlusXIsRightPlusYIsUp) {
    REQUIRE_GL_WINDOW(win);
    Renderer3D r;
    Lighting light;
    light.direction = {0, 0, 1};
    // The two side boxes differ in colour, so a mirrored x axis would put white where red is
    // expected and fail the green check on the right.
    std::vector<DrawItem> items{
        Item(MeshKind::Box, Place({1.5f, 0, 5}, {0.6f, 0.6f, 0.6f}), {1, 0, 0, 1}),  // right
        Item(MeshKind::Box, Place({0, 1.2f, 5}, {0.6f, 0.6f, 0.6f}), {0, 1, 0, 1}),  // up
        Item(MeshKind::Box, Place({-1.5f, 0, 5}, {0.6f, 0.6f, 0.6f}), {1, 1, 1, 1}), // left
    };
    RenderView view = FrontCamera(*win);
    Frame f = RenderFrame(*win, r, view, light, items);
    int w = win->width(), h = win->height();
    auto at = [&](Vector3 p) {
        glm::ivec2 q = PixelOf(view, p, w, h);
        return f.image.Average(q.x - 2, q.y - 2, q.x + 3, q.y + 3);
    };
    // The boxes are 0.6 deep and centred at z = 5, so their near faces lie at 5 - 0.3 = 4.7.
    // Projecting a point on the face puts the sample in the middle of what the camera sees.
    Rgba8 right = at({1.5f, 0, 4.7f}), up = at({0, 1.2f, 4.7f}), left = at({-1.5f, 0, 4.7f});
    // The picture's rows run top to bottom: up is above the centre, right is right of it.
    EXPECT_GT(PixelOf(view, {1.5f, 0, 4.7f}, w, h).x, w / 2);
    EXPECT_LT(PixelOf(view, {0, 1.2f, 4.7f}, w, h).y, h / 2);
    EXPECT_GT(right.r, 180) << right;
    EXPECT_LT(right.g, 60) << right;
    EXPECT_GT(up.g, 180) << up;
    EXPECT_LT(up.r, 60) << up;
    EXPECT_GT(left.r, 180) << left;
    EXPECT_GT(left.g, 180) << left;
}

TEST(Renderer3D, FacesTowardTheSunAreBrighterThanFacesAway) {
    REQUIRE_GL_WINDOW(win);
    Renderer3D r;
    Lighting light;
    light.direction = Vec3::Normalized({-1, 0, 0}); // sun on the right, shining left
    // Without shadows the difference in brightness can only come from the angle between face and
    // light.
    light.shadows = false;
    // A box turned 45 degrees about y shows a right face (lit) and a left face (unlit) to the camera.
    std::vector<DrawItem> items{Item(MeshKind::Box, Place({0, 0, 4}, {1.5f, 1.5f, 1.5f}, {0, 45, 0}), {1, 1, 1, 1})};
    Frame f = RenderFrame(*win, r, FrontCamera(*win), light, items);
    int w = win->width(), h = win->height();
    // The turned box shows an upright edge in the middle of the picture; the blocks 20 to 30
    // pixels to either side each lie on a single face.
    Rgba8 leftFace = f.image.Average(w / 2 - 30, h / 2 - 3, w / 2 - 20, h / 2 + 3);
    Rgba8 rightFace = f.image.Average(w / 2 + 20, h / 2 - 3, w / 2 + 30, h / 2 + 3);
    EXPECT_GT(int(rightFace.r), int(leftFace.r) + 60) << leftFace << " " << rightFace;
}

TEST(Renderer3D, BoxCastsAShadowOnTheFloorWhereTheSunPutsIt) {
    REQUIRE_GL_WINDOW(win);
    Renderer3D r;
    Lighting light;
    light.direction = Vec3::Normalized({1, -1, 0}); // shining down and to +x: the shadow lands 2 m to the right
    light.shadowStrength = 1.0f;
    int w = win->width(), h = win->height();
    // The small z offset keeps the line of sight from being exactly vertical, where a look-at with
    // y as its up axis has no defined sideways direction.
    RenderView view = RenderView::LookAt({0, 9, -0.01f}, {0, 0, 0}, 60.0f, float(w) / h, 0.1f, 100.0f);
    std::vector<DrawItem> items{Item(MeshKind::Plane, Place({0, 0, 0}, {20, 1, 20}), {1, 1, 1, 1}),
                                Item(MeshKind::Box, Place({0, 2, 0}, {1, 1, 1}), {0, 1, 0, 1})};
    Frame f = RenderFrame(*win, r, view, light, items);
    // Light moves one unit right per unit down, so the box, 1.5 to 2.5 above the floor, shadows x
    // from 1 to 3 and the sample at 2 is in the middle. The point at -2 mirrors it at the same
    // distance from the camera. From above, the box itself hides the floor only to about 0.7 from
    // the centre.
    glm::ivec2 inShadow = PixelOf(view, {2, 0, 0}, w, h);
    glm::ivec2 inSun = PixelOf(view, {-2, 0, 0}, w, h);
    Rgba8 dark = f.image.Average(inShadow.x - 2, inShadow.y - 2, inShadow.x + 3, inShadow.y + 3);
    Rgba8 bright = f.image.Average(inSun.x - 2, inSun.y - 2, inSun.x + 3, inSun.y + 3);
    EXPECT_LT(int(dark.r) + 50, int(bright.r)) << dark << " " << bright;
    EXPECT_GT(f.stats.shadowDrawCalls, 0);

    // The same point without shadows must match the sunlit one, which shows that the darkness came
    // from the shadow map and not from shading. The shadow pass must be skipped as well.
    light.shadows = false;
    Frame plain = RenderFrame(*win, r, view, light, items);
    Rgba8 unshadowed = plain.image.Average(inShadow.x - 2, inShadow.y - 2, inShadow.x + 3, inShadow.y + 3);
    EXPECT_NEAR(unshadowed.r, bright.r, 8) << unshadowed << " " << bright;
    EXPECT_EQ(plain.stats.shadowDrawCalls, 0);
}

TEST(Renderer3D, SameMeshItemsShareOneInstancedDraw) {
    REQUIRE_GL_WINDOW(win);
    Renderer3D r;
    std::vector<DrawItem> items;
    for (int i = 0; i < 30; ++i)
        items.push_back(Item(MeshKind::Box, Place({i * 0.3f - 4.5f, 0, 8}, {0.2f, 0.2f, 0.2f}), {1, 1, 1, 1}));
    for (int i = 0; i < 10; ++i)
        items.push_back(Item(MeshKind::Sphere, Place({i * 0.5f - 2.5f, 1, 8}, {0.3f, 0.3f, 0.3f}), {1, 0, 0, 1}));
    Lighting light;
    light.shadows = false;
    Frame f = RenderFrame(*win, r, FrontCamera(*win), light, items);
    // 30 boxes and 10 spheres make 40 instances but one draw call per mesh. Colour and placement
    // differ between items without splitting a batch.
    EXPECT_EQ(f.stats.instances, 40);
    EXPECT_EQ(f.stats.drawCalls, 2);
}

TEST(Renderer3D, SeeThroughItemsBlendOverWhatIsBehind) {
    REQUIRE_GL_WINDOW(win);
    Renderer3D r;
    Lighting light;
    light.direction = {0, 0, 1};
    // Keeps the pane from throwing a shadow on the wall, which would darken the mix measured
    // below.
    light.shadows = false;
    // A half-transparent white pane in front of a red wall, given first so order must come from depth.
    std::vector<DrawItem> items{Item(MeshKind::Box, Place({0, 0, 3}, {1, 1, 0.05f}), {1, 1, 1, 0.5f}),
                                Item(MeshKind::Box, Place({0, 0, 6}, {6, 6, 0.1f}), {1, 0, 0, 1})};
    Frame f = RenderFrame(*win, r, FrontCamera(*win), light, items);
    int cx = win->width() / 2, cy = win->height() / 2;
    // Fully lit, half white over red is about (255, 128, 128). In list order the pane would blend
    // with the blue background first: the wall would then either be hidden, leaving red near 128,
    // or cover the pane, leaving green near 0. Both fail the limits.
    Rgba8 c = f.image.Average(cx - 3, cy - 3, cx + 3, cy + 3);
    EXPECT_GT(c.r, 200) << c;
    EXPECT_GT(c.g, 80) << c; // the white pane lifts green and blue halfway
    EXPECT_LT(c.g, 180) << c;
}

TEST(Renderer3D, UnlitItemsKeepTheirExactColour) {
    REQUIRE_GL_WINDOW(win);
    Renderer3D r;
    Lighting light;
    light.direction = {0, 0, -1}; // from the front: the visible face would be dark if lit
    DrawItem d = Item(MeshKind::Box, Place({0, 0, 5}, {1, 1, 1}), {0.2f, 0.6f, 1.0f, 1});
    // Unlit output is the colour times 255: 0.2 gives 51, 0.6 gives 153 and 1.0 gives 255.
    d.unlit = true;
    Frame f = RenderFrame(*win, r, FrontCamera(*win), light, {d});
    int cx = win->width() / 2, cy = win->height() / 2;
    EXPECT_TRUE(Near(f.image.At(cx, cy), 51, 153, 255, 3)) << f.image.At(cx, cy);
}

TEST(Renderer3D, ZeroSizedItemsAreSkipped) {
    REQUIRE_GL_WINDOW(win);
    Renderer3D r;
    // A zero x size flattens the box and leaves a model matrix that has no inverse. The item must
    // drop out before it is counted as an instance, leaving the background at the centre.
    std::vector<DrawItem> items{Item(MeshKind::Box, Place({0, 0, 5}, {0, 1, 1}), {1, 0, 0, 1})};
    Frame f = RenderFrame(*win, r, FrontCamera(*win), Lighting{}, items);
    EXPECT_EQ(f.stats.instances, 0);
    int cx = win->width() / 2, cy = win->height() / 2;
    EXPECT_TRUE(Near(f.image.At(cx, cy), 0, 0, 255, 10));
}

TEST(Renderer3D, OnlyOutsideFacesAreDrawnSoFromInsideABoxNothingShows) {
    REQUIRE_GL_WINDOW(win);
    Renderer3D r;
    // The walls are 2 units from the camera, well past the near distance of 0.1, so they vanish
    // because their inner sides are not drawn and not because they are clipped.
    std::vector<DrawItem> inside{Item(MeshKind::Box, Place({0, 0, 0}, {4, 4, 4}), {1, 0, 0, 1})};
    Frame f = RenderFrame(*win, r, FrontCamera(*win), Lighting{}, inside);
    int cx = win->width() / 2, cy = win->height() / 2;
    EXPECT_TRUE(Near(f.image.At(cx, cy), 0, 0, 255, 10)) << f.image.At(cx, cy);
    // Planes are the exception: a floor seen from below still shows.
    std::vector<DrawItem> ceiling{Item(MeshKind::Plane, Place({0, 2, 3}, {10, 1, 10}), {0, 1, 0, 1})};
    // Looks almost straight up, with 0.01 in z so that the direction isn't exactly vertical. This
    // view doesn't come from FrontCamera, so it needs the blue background set by hand.
    RenderView up = RenderView::LookAt({0, 0, 3}, {0, 2, 3.01f}, 60.0f, 4.0f / 3.0f, 0.1f, 50.0f);
    up.clearColor = {0, 0, 1, 1};
    Frame g = RenderFrame(*win, r, up, Lighting{}, ceiling);
    // The underside may be dimly lit, so the check asks only for some green and almost none of the
    // background's blue.
    EXPECT_GT(g.image.At(cx, cy).g, 30) << g.image.At(cx, cy);
    EXPECT_LT(g.image.At(cx, cy).b, 30) << g.image.At(cx, cy);
}

TEST(Renderer3D, FloorsReceiveShadowsButDoNotCastThem) {
    REQUIRE_GL_WINDOW(win);
    Renderer3D r;
    Lighting light;
    std::vector<DrawItem> floorOnly{Item(MeshKind::Plane, Place({0, -1, 5}, {10, 1, 10}), {1, 1, 1, 1})};
    Frame f = RenderFrame(*win, r, FrontCamera(*win), light, floorOnly);
    EXPECT_EQ(f.stats.shadowDrawCalls, 0);
    floorOnly.push_back(Item(MeshKind::Sphere, Place({0, 0, 5}, {1, 1, 1}), {1, 1, 1, 1}));
    f = RenderFrame(*win, r, FrontCamera(*win), light, floorOnly);
    // The sphere accounts for the one shadow draw; the colour pass draws both plane and sphere.
    EXPECT_EQ(f.stats.shadowDrawCalls, 1);
    EXPECT_EQ(f.stats.drawCalls, 2);
}

TEST(Renderer3D, ThingsOutOfViewAreNotDrawnButStillCastTheirShadows) {
    REQUIRE_GL_WINDOW(win);
    Renderer3D r;
    Lighting light;
    // Light straight down puts the shadow directly below the box, at x = 4. The box's underside is
    // only 1.2 below the eye, where the view is far narrower than the 3.5 to its nearest side, but
    // at floor level the view is wide enough to show x = 4.
    light.direction = {0, -1, 0};
    light.shadowStrength = 1.0f;
    int w = win->width(), h = win->height();
    RenderView view = RenderView::LookAt({0, 9, -0.01f}, {0, 0, 0}, 60.0f, float(w) / h, 0.1f, 100.0f);
    // High beside the camera: outside its view, but its shadow lands on the floor in view.
    std::vector<DrawItem> items{Item(MeshKind::Plane, Place({0, 0, 0}, {20, 1, 20}), {1, 1, 1, 1}),
                                Item(MeshKind::Box, Place({4, 8.3f, 0}, {1, 1, 1}), {0, 1, 0, 1}),
                                Item(MeshKind::Sphere, Place({0, 0, -30}, {1, 1, 1}), {1, 0, 0, 0.5f})};
    Frame f = RenderFrame(*win, r, view, light, items);
    EXPECT_EQ(f.stats.culled, 2); // the box (kept for the shadow pass) and the see-through sphere
    // Only the floor is left in the colour pass, and only the box reaches the shadow pass.
    EXPECT_EQ(f.stats.drawCalls, 1);
    EXPECT_EQ(f.stats.shadowDrawCalls, 1);
    glm::ivec2 shadow = PixelOf(view, {4, 0, 0}, w, h), sun = PixelOf(view, {-4, 0, 0}, w, h);
    Rgba8 dark = f.image.Average(shadow.x - 2, shadow.y - 2, shadow.x + 3, shadow.y + 3);
    Rgba8 bright = f.image.Average(sun.x - 2, sun.y - 2, sun.x + 3, sun.y + 3);
    EXPECT_LT(int(dark.r) + 50, int(bright.r)) << dark << " " << bright;
}

namespace {

// A yard as the game builds one: a thick ground box, a wall, a table, things on the ground, the sun high.
std::vector<DrawItem> Yard(float ballX = 0.0f) {
    // Only the ball depends on the argument, so two yards with different values differ by exactly
    // one moved caster. The ground box is 1 thick and centred at y = -0.5, which puts its top at y
    // = 0.
    return {Item(MeshKind::Box, Place({0, -0.5f, 10}, {60, 1, 60}), {0.4f, 0.7f, 0.3f, 1}),
            Item(MeshKind::Box, Place({0, 1.5f, 9}, {8, 3, 0.3f}), {0.9f, 0.85f, 0.8f, 1}),
            Item(MeshKind::Box, Place({-2, 0.8f, 5}, {1.5f, 0.1f, 1}), {0.6f, 0.4f, 0.2f, 1}),
            Item(MeshKind::Box, Place({2, 0.4f, 5}, {0.8f, 0.8f, 0.8f}, {0, 30, 0}), {0.8f, 0.2f, 0.2f, 1}),
            Item(MeshKind::Sphere, Place({ballX, 0.5f, 3}, {1, 1, 1}), {0.2f, 0.3f, 0.9f, 1}),
            Item(MeshKind::Capsule, Place({-3, 0.5f, 7}, {0.5f, 1, 0.5f}), {0.9f, 0.9f, 0.2f, 1})};
}

RenderView YardCamera(const Window& w) {
    return RenderView::LookAt({1, 3, -3}, {0, 0, 5}, 60.0f, float(w.width()) / float(w.height()), 0.1f, 100.0f);
}

// Pixels whose channels differ by more than `tolerance`.
int Differing(const Bitmap& a, const Bitmap& b, int tolerance) {
    // A pixel counts once however many channels differ, and tolerance 0 counts the smallest
    // change. The loops run over the first picture's size, so both must be equally large.
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            Rgba8 p = a.At(x, y), q = b.At(x, y);
            n += std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance || std::abs(p.b - q.b) > tolerance;
        }
    }
    return n;
}

} // namespace

TEST(Renderer3D, LookingTheShadowMapUpOnlyWhereAShadowCanLandKeepsThePicture) {
    REQUIRE_GL_WINDOW(win);
    // The reference has both options off. The second set changes shadowReach alone, so a
    // difference between the pictures can't come from a kept map.
    Renderer3DOptions everywhere;
    everywhere.shadowReach = false;
    everywhere.keepShadowMap = false;
    Renderer3DOptions reach = everywhere;
    reach.shadowReach = true;
    Renderer3D all(everywhere), some(reach);
    Lighting light;
    Frame expected = RenderFrame(*win, all, YardCamera(*win), light, Yard());
    Frame got = RenderFrame(*win, some, YardCamera(*win), light, Yard());
    // Where the lookup is skipped it would have found full sun: at most a rounding step apart.
    EXPECT_EQ(Differing(expected.image, got.image, 1), 0);
    EXPECT_GT(got.stats.pieces, 0) << "the ground is drawn in pieces";
    light.shadows = false;
    Frame unshadowed = RenderFrame(*win, all, YardCamera(*win), light, Yard());
    // Guards the comparison above: if the yard had no visible shadows, equal pictures would prove
    // nothing.
    EXPECT_GT(Differing(expected.image, unshadowed.image, 20), 200) << "the yard shows shadows to keep";
}

TEST(Renderer3D, FloorLevelThingsAndCastersWithoutAShadowOnScreenStayOutOfTheMap) {
    REQUIRE_GL_WINDOW(win);
    Renderer3D r;
    Lighting light;
    std::vector<DrawItem> items{Item(MeshKind::Box, Place({0, -0.5f, 10}, {60, 1, 60}), {1, 1, 1, 1}),
                                Item(MeshKind::Sphere, Place({0, 0.5f, 5}, {1, 1, 1}), {1, 1, 1, 1})};
    RenderView view = YardCamera(*win);
    Frame f = RenderFrame(*win, r, view, light, items);
    // Had the ground box entered the map, its mesh would have added a second draw call.
    EXPECT_EQ(f.stats.shadowDrawCalls, 1) << "the sphere; the ground shadows nothing";
    // A table top throws its shadow on the ground; a box far behind the camera throws it where no one looks.
    items.push_back(Item(MeshKind::Box, Place({1, 1, 6}, {1, 0.1f, 1}), {1, 1, 1, 1}));
    // A cylinder, because shadow draws are grouped by mesh: sphere and table box make two calls,
    // and this one would add a third if it weren't left out.
    items.push_back(Item(MeshKind::Cylinder, Place({0, 1, -20}, {1, 2, 1}), {1, 1, 1, 1}));
    // A new renderer has no map kept from the frame above, so the count covers every caster that
    // belongs in it.
    Renderer3D fresh;
    f = RenderFrame(*win, fresh, view, light, items);
    EXPECT_EQ(f.stats.shadowDrawCalls, 2);
}

TEST(Renderer3D, AKeptShadowMapIsDrawnAgainOnlyWhereACasterMoved) {
    REQUIRE_GL_WINDOW(win);
    Renderer3DOptions options;
    // The map is square, so this is the number of texels one complete redraw touches.
    const int full = options.shadowMapSize * options.shadowMapSize;
    Renderer3D kept(options);
    Lighting light;
    RenderView view = YardCamera(*win);
    Frame first = RenderFrame(*win, kept, view, light, Yard());
    EXPECT_EQ(first.stats.shadowTexels, full);
    // Nothing moved, so no texel is redrawn, and the picture from the kept map must match to the
    // last bit.
    Frame still = RenderFrame(*win, kept, view, light, Yard());
    EXPECT_EQ(still.stats.shadowTexels, 0);
    EXPECT_EQ(Differing(first.image, still.image, 0), 0);

    // Moving the ball by 0.7 makes two places stale: where its shadow was and where it is now.
    // Both together must stay under an eighth of the map.
    Frame moved = RenderFrame(*win, kept, view, light, Yard(0.7f));
    EXPECT_GT(moved.stats.shadowTexels, 0);
    EXPECT_LT(moved.stats.shadowTexels, full / 8);
    // A renderer without a kept map draws everything anew and serves as the reference. If the
    // ball's old place were not redrawn, its former shadow would remain and the pictures would
    // differ.
    Renderer3D fresh(options);
    Frame expected = RenderFrame(*win, fresh, view, light, Yard(0.7f));
    EXPECT_EQ(Differing(expected.image, moved.image, 0), 0);
    EXPECT_GT(Differing(first.image, moved.image, 20), 50) << "the ball and its shadow moved";
}
