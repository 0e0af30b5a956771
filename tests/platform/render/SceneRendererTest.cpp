/*
 * Checks the way from game objects to a picture: Collect turns the active renderers into
 * DrawItems, and Draw shows the scene through a Renderer3D as the main camera sees it. The
 * collecting tests read matrices, colours and aspect straight from the items and need no window.
 * The drawing tests require a window before they create the renderer, then draw, capture and swap
 * in that order. Objects reach the SceneRenderer through engine-wide state, not through arguments,
 * which is why the fixture resets that state.
 */
#include "GlTestWindow.h"

#include "platform/core/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/MeshRenderer.h"
#include "platform/core/Screen.h"
#include "platform/core/SkinnedMeshRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Screenshot.h"
#include "support/EngineReset.h"

#include <filesystem>

namespace {

class SceneRendererTest : public ::testing::Test {
protected:
    // Reset on both sides of a test: leftover objects would add items to Collect or supply a
    // camera where none is expected.
    void SetUp() override { hm_test::ResetEngineState(); }
    void TearDown() override { hm_test::ResetEngineState(); }

    // The position is local, so under a parent it is measured in the parent's frame. The returned
    // reference lets a test adjust the renderer before the scene is collected.
    static MeshRenderer& Body(const std::string& name, PrimitiveMesh mesh, Vector3 pos, Vector3 size, Vector4 color,
                              GameObject* parent = nullptr) {
        GameObject& go = GameObject::Create(name, parent);
        go.transform().localPosition = pos;
        auto& r = go.AddComponent<MeshRenderer>();
        r.mesh = mesh;
        r.size = size;
        r.material.color = color;
        return r;
    }
    static Camera& MainCamera(Vector3 pos, Vector3 euler = Vector3(0.0f)) {
        GameObject& go = GameObject::Create("Main Camera");
        go.transform().localPosition = pos;
        go.transform().SetLocalEulerAngles(euler);
        return go.AddComponent<Camera>();
    }
};

// The w of 1 makes the translation count, so this maps a point and not a direction. On a box, {0,
// 0, 0} gives the centre and {0.5, 0, 0} the middle of the +x face.
Vector3 Corner(const DrawItem& d, Vector3 unit) {
    return Vector3(d.model * Vector4(unit, 1.0f));
}

} // namespace

TEST_F(SceneRendererTest, CollectsActiveRenderersWithWorldMatricesSizeAndOffset) {
    GameObject& parent = GameObject::Create("Room");
    parent.transform().localPosition = {10, 0, 0};
    parent.transform().SetLocalEulerAngles({0, 90, 0}); // +z of the room points along world +x
    MeshRenderer& box = Body("Box", PrimitiveMesh::Box, {0, 1, 2}, {2, 1, 1}, {1, 0, 0, 1}, &parent);
    box.offset = {0, 0.5f, 0};
    // The two ways of switching a body off are covered separately: an inactive object here, a
    // disabled component on the next line.
    Body("Hidden", PrimitiveMesh::Sphere, {0, 0, 0}, {1, 1, 1}, {1, 1, 1, 1}).gameObject().SetActive(false);
    Body("Off", PrimitiveMesh::Sphere, {0, 0, 0}, {1, 1, 1}, {1, 1, 1, 1}).SetEnabled(false);
    GameObject& skin = GameObject::Create("Skin");
    skin.AddComponent<SkinnedMeshRenderer>().material.color = {0, 1, 0, 1};

    std::vector<DrawItem> items;
    SceneRenderer::Collect(items, nullptr);
    // Stops the test on a wrong count, since both items are read by index below.
    ASSERT_EQ(items.size(), 2u);
    const DrawItem& d = items[0];
    EXPECT_EQ(d.mesh, MeshKind::Box);
    EXPECT_EQ(d.color, Vector4(1, 0, 0, 1));
    // Box centre: room origin + rotated local (0, 1.5, 2) = (12, 1.5, 0).
    Vector3 c = Corner(d, {0, 0, 0});
    // The turn sends (x, y, z) to (z, y, -x), and the offset has raised y from 1 to 1.5 before it
    // applies.
    EXPECT_NEAR(c.x, 12.0f, 1e-4f);
    EXPECT_NEAR(c.y, 1.5f, 1e-4f);
    EXPECT_NEAR(c.z, 0.0f, 1e-4f);
    // The box's 2 m local x runs along world -z after the turn.
    Vector3 e = Corner(d, {0.5f, 0, 0}) - c;
    // Half of the 2 m size is 1. The next check takes the absolute value, so it fixes the axis but
    // not the sign.
    EXPECT_NEAR(glm::length(e), 1.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(e.z), 1.0f, 1e-4f);
    EXPECT_EQ(items[1].color, Vector4(0, 1, 0, 1)); // skinned bodies are drawn as well
}

TEST_F(SceneRendererTest, CapsuleAspectFollowsTheWorldShapeAndPlanesStayInvertible) {
    GameObject& scaled = GameObject::Create("Scaled");
    scaled.transform().localScale = {2, 1, 2};
    Body("Pill", PrimitiveMesh::Capsule, {0, 0, 0}, {0.5f, 2, 0.5f}, {1, 1, 1, 1}, &scaled);
    Body("Floor", PrimitiveMesh::Plane, {0, 0, 0}, {10, 0, 10}, {1, 1, 1, 1});
    std::vector<DrawItem> items;
    SceneRenderer::Collect(items, nullptr);
    ASSERT_EQ(items.size(), 2u);
    // The parent doubles the width, 0.5 * 2 = 1, and leaves the height at 2, giving 2 / 1. Using
    // the unscaled size would give 4.
    EXPECT_NEAR(items[0].capsuleAspect, 2.0f, 1e-4f); // 2 m tall over 1 m wide
    // The floor's y size is 0, which taken literally would make the determinant 0. A value above 1
    // means the matrix was given some thickness.
    EXPECT_GT(std::fabs(glm::determinant(glm::mat3(items[1].model))), 1.0f);
}

TEST_F(SceneRendererTest, DrawsFromTheMainCameraWithItsBackground) {
    REQUIRE_GL_WINDOW(win);
    Renderer3D r3d;
    TextureLibrary textures;
    SceneRenderer scene(r3d, textures);
    scene.lighting.direction = {0, 0, 1};
    Camera& cam = MainCamera({0, 1, -5});
    cam.backgroundColor = {0, 0, 1, 1};
    Body("RedBox", PrimitiveMesh::Box, {0, 1, 0}, {1, 1, 1}, {1, 0, 0, 1});
    scene.Draw(win->width(), win->height());
    Bitmap img = Screenshot::Capture(*win);
    win->Swap();
    int cx = win->width() / 2, cy = win->height() / 2;
    Rgba8 centre = img.Average(cx - 4, cy - 4, cx + 4, cy + 4);
    EXPECT_GT(centre.r, 200) << centre;
    EXPECT_LT(centre.g, 60) << centre;
    EXPECT_TRUE(Near(img.At(3, 3), 0, 0, 255, 10)) << img.At(3, 3);

    // Turned away (yaw 180), the camera sees only its background.
    cam.transform().SetLocalEulerAngles({0, 180, 0});
    // The same SceneRenderer draws again, so it has to read the camera's pose anew for this frame.
    scene.Draw(win->width(), win->height());
    img = Screenshot::Capture(*win);
    win->Swap();
    EXPECT_TRUE(Near(img.At(cx, cy), 0, 0, 255, 10)) << img.At(cx, cy);
}

TEST_F(SceneRendererTest, WithoutACameraTheFrameIsCleared) {
    REQUIRE_GL_WINDOW(win);
    Renderer3D r3d;
    TextureLibrary textures;
    SceneRenderer scene(r3d, textures);
    scene.noCameraColor = {0, 1, 0, 1};
    Body("RedBox", PrimitiveMesh::Box, {0, 0, 3}, {1, 1, 1}, {1, 0, 0, 1});
    scene.Draw(win->width(), win->height());
    Bitmap img = Screenshot::Capture(*win);
    win->Swap();
    EXPECT_TRUE(Near(img.At(win->width() / 2, win->height() / 2), 0, 255, 0, 2));
    EXPECT_TRUE(scene.lastItems().empty());
}

TEST_F(SceneRendererTest, MaterialTextureIsLoadedByNameAndDrawn) {
    REQUIRE_GL_WINDOW(win);
    namespace fs = std::filesystem;
    // The process id keeps test runs at the same time out of each other's folder.
    fs::path dir = fs::temp_directory_path() / ("hm_scene_tex_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    ASSERT_TRUE(Bitmap(8, 8, {0, 255, 0, 255}).WritePng((dir / "grass.png").string()));
    Renderer3D r3d;
    TextureLibrary textures;
    textures.AddSearchPath(dir.string());
    SceneRenderer scene(r3d, textures);
    scene.lighting.direction = {0, 0, 1};
    MainCamera({0, 0, -3});
    MeshRenderer& r = Body("Tile", PrimitiveMesh::Box, {0, 0, 0}, {2, 2, 0.1f}, {1, 1, 1, 1});
    // The name has no folder or ending, so the library must find grass.png through the search
    // path. The body is white, so a green pixel with little red can come only from the texture.
    r.material.texture = "grass";
    scene.Draw(win->width(), win->height());
    Bitmap img = Screenshot::Capture(*win);
    win->Swap();
    Rgba8 c = img.At(win->width() / 2, win->height() / 2);
    EXPECT_GT(c.g, 180) << c;
    EXPECT_LT(c.r, 40) << c;
    fs::remove_all(dir);
}
