// World matrices of nested transforms: each level's translation, rotation and scale, composed from the root.
#include "CoreTestSupport.h"

#include <glm/gtc/matrix_transform.hpp>

TEST_F(EngineTest, WorldMatricesMatchTheProductOfEachLevelsTranslationRotationAndScale) {
    GameObject& root = GameObject::Create("Root");
    GameObject& mid = GameObject::Create("Mid", &root);
    GameObject& leaf = GameObject::Create("Leaf", &mid);
    // The values are chosen to be hard. The root's uneven scale above a rotated child produces
    // shear, which a single world position, rotation and scale cannot express, and its negative z
    // scale mirrors the result.
    root.transform().localPosition = {3, -1, 2};
    root.transform().localRotation = QuaternionEuler({10, 40, -25});
    root.transform().localScale = {2, 0.5f, -1.5f};
    mid.transform().localPosition = {-0.5f, 4, 1};
    mid.transform().localRotation = QuaternionEuler({-70, 5, 90});
    mid.transform().localScale = {1, 3, 1};
    leaf.transform().localPosition = {0.25f, 0, -2};
    leaf.transform().localRotation = QuaternionEuler({0, 180, 30});
    // Read from right to left, a point is scaled, then rotated, then moved. The parent's matrix
    // stands to the left of the child's in the product below.
    auto local = [](const Transform& t) {
        return glm::translate(Matrix4x4(1.0f), t.localPosition.value()) * glm::mat4_cast(t.localRotation.value()) *
               glm::scale(Matrix4x4(1.0f), t.localScale.value());
    };
    Matrix4x4 expected = local(root.transform()) * local(mid.transform()) * local(leaf.transform());
    Matrix4x4 got = leaf.transform().localToWorldMatrix();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(got[c][r], expected[c][r], 1e-5f) << c << "," << r;
    Vector3 p = leaf.transform().TransformPoint({1, 2, 3});
    // A fourth component of 1 makes the translations count, as they must for a point; 0 would give
    // a direction.
    Vector3 q(expected * Vector4(1, 2, 3, 1));
    EXPECT_NEAR(glm::length(p - q), 0.0f, 1e-5f);
}
