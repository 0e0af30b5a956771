/*
 * Checks the catalogue of built-in models on plain data, with no window involved. A name is looked
 * up to get a list of parts, and the parts are either measured directly or appended as draw items
 * under a world matrix and a requested size. The tests then examine the bounds and colours that
 * result.
 */
#include "platform/render/ProceduralModels.h"

#include <glm/ext/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace {

// Turns draw items back into parts so that the same Bounds code can measure them. The model matrix
// takes the place of the local one, so the result is in world space.
ModelBounds ItemsBounds(const std::vector<DrawItem>& items) {
    std::vector<ModelPart> asParts;
    for (const DrawItem& d : items) {
        ModelPart p;
        p.mesh = d.mesh;
        p.local = d.model;
        asParts.push_back(p);
    }
    return ProceduralModels::Bounds(asParts);
}

} // namespace

TEST(ProceduralModels, EveryNamedModelExistsWithPartsAndAFiniteVolume) {
    ASSERT_FALSE(ProceduralModels::Names().empty());
    for (const std::string& name : ProceduralModels::Names()) {
        const auto* parts = ProceduralModels::Find(name);
        // Has to stop the test on a missing model, since the pointer is dereferenced just below.
        ASSERT_NE(parts, nullptr) << name;
        EXPECT_GE(parts->size(), 2u) << name;
        ModelBounds b = ProceduralModels::Bounds(*parts);
        for (int k = 0; k < 3; ++k) {
            EXPECT_TRUE(std::isfinite(b.min[k]) && std::isfinite(b.max[k])) << name;
            EXPECT_GT(b.size()[k], 0.0f) << name;
        }
    }
    EXPECT_EQ(ProceduralModels::Find("Dragon"), nullptr);
    EXPECT_EQ(ProceduralModels::Find("mouse"), nullptr); // names are exact
}

TEST(ProceduralModels, CreaturesFacePlusZAndStandOnTheirFeet) {
    // The head end of each creature is forward (+z); the body is longer than it is wide.
    for (const char* name : {"Mouse", "Cat", "Scorpion"}) {
        ModelBounds b = ProceduralModels::Bounds(*ProceduralModels::Find(name));
        EXPECT_NEAR(b.min.y, 0.0f, 0.02f) << name;
        EXPECT_GT(b.size().z, b.size().x) << name;
    }
    // The mouse's nose is its most forward part.
    const auto& mouse = *ProceduralModels::Find("Mouse");
    // Parts are picked by exact colour and a height above 0.2. If the nose changes colour, nothing
    // matches, noseZ stays at -1e9 and the test fails. In glm, local[3] is the translation column.
    float noseZ = -1e9f;
    for (const ModelPart& p : mouse)
        if (p.color == Vector4(0.95f, 0.62f, 0.66f, 1.0f) && p.local[3].y > 0.2f) noseZ = std::max(noseZ, p.local[3].z);
    EXPECT_GT(noseZ, 0.55f);
}

TEST(ProceduralModels, PlacedModelFillsTheRequestedBoxAroundTheObject) {
    const auto& parts = *ProceduralModels::Find("Table");
    Matrix4x4 world = glm::translate(Matrix4x4(1.0f), Vector3(5, 1, -2));
    std::vector<DrawItem> out;
    // The requested size is the full box around the object's position: 2 x 1 x 1 at (5, 1, -2)
    // gives x 4 to 6, y 0.5 to 1.5 and z -2.5 to -1.5.
    ProceduralModels::Append(parts, world, {2.0f, 1.0f, 1.0f}, {0.5f, 0.25f, 0.1f, 1}, true, out);
    ASSERT_EQ(out.size(), parts.size());
    ModelBounds b = ItemsBounds(out);
    EXPECT_NEAR(b.min.x, 4.0f, 1e-4f);
    EXPECT_NEAR(b.max.x, 6.0f, 1e-4f);
    EXPECT_NEAR(b.min.y, 0.5f, 1e-4f);
    EXPECT_NEAR(b.max.y, 1.5f, 1e-4f);
    EXPECT_NEAR(b.min.z, -2.5f, 1e-4f);
    EXPECT_NEAR(b.max.z, -1.5f, 1e-4f);
}

TEST(ProceduralModels, MaterialColourReachesOnlyTheTintedParts) {
    const auto& parts = *ProceduralModels::Find("Mouse");
    std::vector<DrawItem> out;
    Vector4 fur(0.1f, 0.2f, 0.9f, 1.0f);
    ProceduralModels::Append(parts, Matrix4x4(1.0f), {1, 1, 1}, fur, false, out);
    int tinted = 0, own = 0;
    // Compares by index, so it relies on Append giving one item per part in the same order.
    for (size_t i = 0; i < parts.size(); ++i) {
        EXPECT_FALSE(out[i].castShadow);
        if (parts[i].tinted) {
            EXPECT_EQ(out[i].color, fur);
            ++tinted;
        } else {
            EXPECT_EQ(out[i].color, parts[i].color);
            ++own;
        }
    }
    // Both counts must be above zero, or the loop could pass without having tried one of its
    // branches.
    EXPECT_GT(tinted, 0);
    EXPECT_GT(own, 0); // eyes, nose and tail keep their colours
}
