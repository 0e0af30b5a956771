// A depth-only render target seen from the sun, sampled with hardware depth compare (2x2 filtered).
#pragma once

#include <epoxy/gl.h>

class ShadowMap {
public:
    explicit ShadowMap(int size);
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    bool valid() const { return complete_; }
    int size() const { return size_; }
    GLuint texture() const { return depth_; }
    // Binds the target and its viewport; the caller restores its own framebuffer afterwards.
    void Bind() const;

private:
    int size_;
    GLuint fbo_ = 0;
    GLuint depth_ = 0;
    bool complete_ = false;
};
