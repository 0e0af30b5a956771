// Vertex and index lists of a mesh on the CPU, before upload.
#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

struct MeshVertex {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    // Triangles whose (b - a) x (c - a) points out of the surface.
    std::vector<uint32_t> indices;

    void AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
        indices.push_back(a);
        indices.push_back(b);
        indices.push_back(c);
    }
};
