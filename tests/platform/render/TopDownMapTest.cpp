/*
 * Checks the map drawn from above, from the fitting of world bounds to the finished PNG.
 * SceneBounds gives the corners of what lies under a height cut, MapView::Around fits a view to
 * them, and TopDownMap::Render writes the file. The picture test then loads that file and samples
 * it where the same view's ToPixel places known world points.
 */
#include "GlTestWindow.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MeshRenderer.h"
#include "platform/render/TopDownMap.h"
#include "support/EngineReset.h"

#include <epoxy/gl.h>

#include <filesystem>
#include <unistd.h>

namespace {

class TopDownMapTest : public ::testing::Test {
protected:
    void SetUp() override { hm_test::ResetEngineState(); }
    void TearDown() override {
        hm_test::ResetEngineState();
        // Removing a file that does not exist is not an error, so tests that write no picture can
        // share this step.
        std::filesystem::remove(path_);
    }

    static void Body(const std::string& name, PrimitiveMesh mesh, Vector3 pos, Vector3 size, Vector4 color) {
        GameObject& go = GameObject::Create(name);
        go.transform().localPosition = pos;
        auto& r = go.AddComponent<MeshRenderer>();
        r.mesh = mesh;
        r.size = size;
        r.material.color = color;
        // Unlit bodies keep their plain colour, so the map's pixels can be compared with it
        // whatever the light.
        r.material.unlit = true;
    }

    std::string path_ =
        (std::filesystem::temp_directory_path() / ("hm-topdown-" + std::to_string(::getpid()) + ".png")).string();
};

} // namespace

TEST_F(TopDownMapTest, AroundHoldsTheBoundsWithSquarePixels) {
    struct Case {
        Vector3 lo, hi;
        int side;
    };
    const Case cases[] = {
        {{-10, 0, -5}, {30, 3, 15}, 800}, {{0, 0, 0}, {4, 1, 20}, 600}, {{-1, 0, -1}, {1, 0, 1}, 256}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.side));
        // In the first case the margin of 1 makes the area 42 by 22. The longer side gets 800
        // pixels, 0.0525 units each, and the other about 22 / 0.0525 = 419. Rounding to whole
        // pixels can widen the area a little, so the bounds are checked from one side only.
        MapView v = MapView::Around(c.lo, c.hi, c.side, 1.0f);
        EXPECT_EQ(std::max(v.width, v.height), c.side);
        EXPECT_LE(v.minX, c.lo.x - 1.0f + 1e-4f);
        EXPECT_GE(v.maxX, c.hi.x + 1.0f - 1e-4f);
        EXPECT_LE(v.minZ, c.lo.z - 1.0f + 1e-4f);
        EXPECT_GE(v.maxZ, c.hi.z + 1.0f - 1e-4f);
        EXPECT_NEAR((v.maxX - v.minX) / v.width, (v.maxZ - v.minZ) / v.height, 1e-4f);
        // +x runs right and +z up: the far corner is the top-right pixel.
        Vector2 tl = v.ToPixel(Vector3(v.minX, 0, v.maxZ)), br = v.ToPixel(Vector3(v.maxX, 0, v.minZ));
        EXPECT_NEAR(tl.x, 0.0f, 1e-3f);
        EXPECT_NEAR(tl.y, 0.0f, 1e-3f);
        EXPECT_NEAR(br.x, static_cast<float>(v.width), 1e-2f);
        EXPECT_NEAR(br.y, static_cast<float>(v.height), 1e-2f);
    }
}

TEST_F(TopDownMapTest, TheSceneAndTheMarksLieWhereTheProjectionSays) {
    REQUIRE_GL_WINDOW(win);
    Body("Floor", PrimitiveMesh::Plane, {0, 0, 0}, {40, 0, 40}, {0.5f, 0.5f, 0.5f, 1});
    Body("Red", PrimitiveMesh::Box, {6, 0.5f, -4}, {2, 1, 2}, {1, 0, 0, 1});
    Body("Blue", PrimitiveMesh::Box, {-7, 0.5f, 5}, {2, 1, 2}, {0, 0, 1, 1});
    // A roof over the red box: above the cut, so the map looks under it.
    Body("Roof", PrimitiveMesh::Box, {6, 3.5f, -4}, {6, 0.2f, 6}, {1, 1, 0, 1});

    Vector3 lo, hi;
    ASSERT_TRUE(TopDownMap::SceneBounds(lo, hi, 2.0f));
    EXPECT_NEAR(lo.x, -20.0f, 1e-3f);
    EXPECT_NEAR(hi.z, 20.0f, 1e-3f);
    EXPECT_LT(hi.y, 2.0f) << "the roof is not part of the bounds under the cut";

    MapPicture pic;
    // The bounds are 40 by 40 with no margin, which gives 10 pixels per unit: the red box at (6,
    // -4) lands at x (6 + 20) * 10 = 260 and y (20 + 4) * 10 = 240.
    pic.view = MapView::Around(lo, hi, 400, 0.0f);
    // The bounds and the view each take their own cut. Without this one the yellow roof would
    // cover the red box.
    pic.view.cutHeight = 2.0f;
    pic.marks.push_back({Vector3(0, 0, 10), MapShape::Square, Vector4(0, 1, 0, 1), 14.0f, ""});
    MapPath path;
    path.points = {Vector3(-15, 0, -15), Vector3(15, 0, -15)};
    path.colors = {Vector4(1, 0, 1, 1), Vector4(1, 0, 1, 1)};
    path.width = 6.0f;
    pic.paths.push_back(path);
    std::string error;
    ASSERT_TRUE(TopDownMap::Render(pic, path_, error)) << error;
    // Starts at -1 so that a query that writes nothing cannot pass for framebuffer 0.
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0) << "the window's framebuffer is bound again";

    Bitmap img;
    ASSERT_TRUE(img.Load(path_, error)) << error;
    ASSERT_EQ(img.width(), pic.view.width);
    auto at = [&](Vector3 w) {
        Vector2 p = pic.view.ToPixel(w);
        return img.At(static_cast<int>(p.x), static_cast<int>(p.y));
    };
    EXPECT_TRUE(Near(at({6, 0, -4}), 255, 0, 0)) << at({6, 0, -4});
    EXPECT_TRUE(Near(at({-7, 0, 5}), 0, 0, 255)) << at({-7, 0, 5});
    // Mirrored places hold the floor: neither axis is flipped.
    EXPECT_TRUE(Near(at({-6, 0, -4}), 128, 128, 128, 50)) << at({-6, 0, -4});
    EXPECT_TRUE(Near(at({6, 0, 4}), 128, 128, 128, 50)) << at({6, 0, 4});
    EXPECT_TRUE(Near(at({0, 0, 10}), 0, 255, 0)) << at({0, 0, 10});
    EXPECT_TRUE(Near(at({0, 0, -15}), 255, 0, 255)) << at({0, 0, -15});
    // Opposite the path at z = -15: bare floor here shows that the path was not flipped.
    EXPECT_TRUE(Near(at({0, 0, 15}), 128, 128, 128, 50)) << at({0, 0, 15});
}

TEST_F(TopDownMapTest, ABadSizeOrPathIsAnErrorNotAPicture) {
    REQUIRE_GL_WINDOW(win);
    MapPicture pic;
    std::string error;
    pic.view.width = 0;
    EXPECT_FALSE(TopDownMap::Render(pic, path_, error));
    EXPECT_NE(error.find("pixels a side"), std::string::npos) << error;
    pic.view.width = 64;
    pic.view.height = 64;
    // Emptied so the next search cannot match text left from the first failure.
    error.clear();
    EXPECT_FALSE(TopDownMap::Render(pic, "/nonexistent-folder/x/map.png", error));
    EXPECT_NE(error.find("cannot write the map"), std::string::npos) << error;
}
