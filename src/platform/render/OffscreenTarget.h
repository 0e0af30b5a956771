// A colour and depth target of its own to draw a picture into and read it back; the framebuffer and viewport
// bound before come back when it goes.
#pragma once

#include "platform/render/Bitmap.h"

#include <epoxy/gl.h>

class OffscreenTarget {
public:
    OffscreenTarget(int w, int h);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    bool ok() const { return ok_; }
    GLuint fbo() const { return fbo_; }
    // Top row first. `opaque` sets every alpha to 255 (a picture to look at); otherwise the drawn alpha stays.
    Bitmap Read(bool opaque) const;

private:
    int w_, h_;
    GLint previous_ = 0;
    GLint viewport_[4] = {0, 0, 0, 0};
    GLuint fbo_ = 0;
    GLuint rb_[2] = {0, 0};
    bool ok_ = false;
};
