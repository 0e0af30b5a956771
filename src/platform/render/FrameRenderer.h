// Everything the window draws in a frame, for the app: the scene from the main camera, then the UI and overlays.
#pragma once

#include "platform/render/Renderer2D.h"
#include "platform/render/Renderer3D.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/TextureLibrary.h"
#include "platform/render/UiRenderer.h"

#include <memory>
#include <string>

class FrameRenderer {
public:
    // Needs the window's GL context current. Null (with `error`) when the driver rejects the shaders.
    // Textures are looked up under Application::assetPath() unless other folders are added.
    static std::unique_ptr<FrameRenderer> Create(std::string& error, const Renderer3DOptions& options = {},
                                                 const Renderer2DOptions& uiOptions = {});

    // Draws into the default framebuffer; the caller swaps. Keep Screen's size equal to width x height.
    void Draw(int width, int height);

    TextureLibrary& textures() { return textures_; }
    Renderer3D& renderer3D() { return *r3d_; }
    Renderer2D& renderer2D() { return *r2d_; }
    SceneRenderer& scene() { return *scene_; }
    UiRenderer& ui() { return *ui_; }

private:
    struct Token {};

public:
    explicit FrameRenderer(Token) {}

private:
    TextureLibrary textures_;
    std::unique_ptr<Renderer3D> r3d_;
    std::unique_ptr<Renderer2D> r2d_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
};
