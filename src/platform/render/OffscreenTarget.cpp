/*
 * Wraps a framebuffer with colour and depth renderbuffers. The constructor saves the bound
 * framebuffer and viewport, then leaves its own target bound; Read copies the colour out and the
 * destructor puts the saved state back, so nested targets must go in reverse order.
 */
#include "platform/render/OffscreenTarget.h"

OffscreenTarget::OffscreenTarget(int w, int h) : w_(w), h_(h) {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_);
    glGetIntegerv(GL_VIEWPORT, viewport_);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glGenRenderbuffers(2, rb_);
    glBindRenderbuffer(GL_RENDERBUFFER, rb_[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rb_[0]);
    glBindRenderbuffer(GL_RENDERBUFFER, rb_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb_[1]);
    ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Binding the old framebuffer first keeps the deletion from dropping the binding to the window's
// framebuffer 0.
OffscreenTarget::~OffscreenTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
    glViewport(viewport_[0], viewport_[1], viewport_[2], viewport_[3]);
    glDeleteRenderbuffers(2, rb_);
    glDeleteFramebuffers(1, &fbo_);
}

Bitmap OffscreenTarget::Read(bool opaque) const {
    Bitmap img(w_, h_);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Rows must be packed without padding to match the bitmap.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w_, h_, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels().data());
    // GL hands back the bottom row first.
    img.FlipVertically();
    if (opaque)
        for (size_t i = 3; i < img.pixels().size(); i += 4) img.pixels()[i] = 255;
    return img;
}
