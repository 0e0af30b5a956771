// Small models built from primitives (the mouse, the cat, the scorpion, furniture and items) so the world reads
// as a house. Each faces +z with +y up; placing one into a size fits its bounds to that box.
#pragma once

#include "platform/render/DrawItem.h"

#include <string>
#include <string_view>
#include <vector>

struct ModelPart {
    MeshKind mesh = MeshKind::Box;
    Matrix4x4 local{1.0f};
    Vector4 color{1.0f};
    // Takes the material colour of the object (the fur of the chosen character, the wood of a table).
    bool tinted = false;
    float capsuleAspect = 2.0f;
};

struct ModelBounds {
    Vector3 min{0.0f};
    Vector3 max{0.0f};
    Vector3 size() const { return max - min; }
    Vector3 center() const { return (min + max) * 0.5f; }
};

class ProceduralModels {
public:
    // "Mouse", "Cat", "Scorpion", "Table", "Chair", "Bed", "Sofa", "Cupboard", "Bookshelf", "Door", "Lamp",
    // "Habitat", "Banana", "Cheese", "Apple", "Berry", "Stick", "Knife", "MatchBox", "MouseTrap"; null otherwise.
    static const std::vector<ModelPart>* Find(std::string_view name);
    static std::vector<std::string> Names();
    static ModelBounds Bounds(const std::vector<ModelPart>& parts);

    // Appends the parts placed so that the model's bounds fill the box `size` centred on `world`'s origin.
    static void Append(const std::vector<ModelPart>& parts, const Matrix4x4& world, const Vector3& size,
                       const Vector4& tint, bool castShadow, std::vector<DrawItem>& out);
    // The matrix that takes model space into a centred box of `size`.
    static Matrix4x4 FitInto(const ModelBounds& bounds, const Vector3& size);

    static std::vector<ModelPart> Mouse();
    static std::vector<ModelPart> Cat();
    static std::vector<ModelPart> Scorpion();
    static std::vector<ModelPart> Table();
    static std::vector<ModelPart> Chair();
    static std::vector<ModelPart> Bed();
    static std::vector<ModelPart> Sofa();
    static std::vector<ModelPart> Cupboard();
    static std::vector<ModelPart> Bookshelf();
    static std::vector<ModelPart> Door();
    static std::vector<ModelPart> Lamp();
    static std::vector<ModelPart> Habitat();
    static std::vector<ModelPart> Banana();
    static std::vector<ModelPart> Cheese();
    static std::vector<ModelPart> Apple();
    static std::vector<ModelPart> Berry();
    static std::vector<ModelPart> Stick();
    static std::vector<ModelPart> Knife();
    static std::vector<ModelPart> MatchBox();
    static std::vector<ModelPart> MouseTrap();
};
