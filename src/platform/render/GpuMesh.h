// A mesh uploaded to the GPU: vertex array, vertex and index buffers (attributes 0 position, 1 normal, 2 uv).
#pragma once

#include "platform/render/MeshData.h"

#include <epoxy/gl.h>

class GpuMesh {
public:
    GpuMesh() = default;
    explicit GpuMesh(const MeshData& data);
    ~GpuMesh();
    GpuMesh(const GpuMesh&) = delete;
    GpuMesh& operator=(const GpuMesh&) = delete;

    GLuint vao() const { return vao_; }
    GLsizei indexCount() const { return indexCount_; }

private:
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLuint ibo_ = 0;
    GLsizei indexCount_ = 0;
};
