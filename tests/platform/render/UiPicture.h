// The UI drawn into the shared test window and read back: what the UI and overlay pixel tests look at.
#pragma once

#include "GlTestWindow.h"

#include "platform/core/Screen.h"
#include "platform/render/Renderer2D.h"
#include "platform/render/Screenshot.h"
#include "platform/render/TextureLibrary.h"
#include "platform/render/UiRenderer.h"

#include <epoxy/gl.h>

#include <memory>

class UiPicture {
public:
    // Renders the UI over black; the picture's rows run top to bottom.
    Bitmap Frame(Window& w) {
        Screen::SetSize(w.width(), w.height());
        if (!r2d_) {
            r2d_ = std::make_unique<Renderer2D>();
            ui_ = std::make_unique<UiRenderer>(*r2d_, textures_);
        }
        glViewport(0, 0, w.width(), w.height());
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        ui_->Draw(w.width(), w.height());
        Bitmap img = Screenshot::Capture(w);
        w.Swap();
        return img;
    }
    // The pixel at UI coordinates (origin bottom-left).
    static Rgba8 AtUi(const Bitmap& img, float x, float y) {
        return img.At(static_cast<int>(x), img.height() - 1 - static_cast<int>(y));
    }

private:
    TextureLibrary textures_;
    std::unique_ptr<Renderer2D> r2d_;
    std::unique_ptr<UiRenderer> ui_;
};
