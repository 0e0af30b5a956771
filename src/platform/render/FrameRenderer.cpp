/*
 * Builds the 3D and 2D renderers, gives the scene and UI passes one shared texture library, and
 * runs both passes each frame.
 */
#include "platform/render/FrameRenderer.h"

#include "platform/core/Application.h"

std::unique_ptr<FrameRenderer> FrameRenderer::Create(std::string& error, const Renderer3DOptions& options,
                                                     const Renderer2DOptions& uiOptions) {
    // Token is private, so outside code cannot construct a half-built renderer; a failure below
    // returns null and frees what was made.
    auto f = std::make_unique<FrameRenderer>(Token{});
    f->r3d_ = std::make_unique<Renderer3D>(options);
    if (!f->r3d_->ok()) {
        error = f->r3d_->error();
        return nullptr;
    }
    f->r2d_ = std::make_unique<Renderer2D>(uiOptions);
    if (!f->r2d_->ok()) {
        error = f->r2d_->error();
        return nullptr;
    }
    if (!Application::assetPath().empty()) f->textures_.AddSearchPath(Application::assetPath());
    f->scene_ = std::make_unique<SceneRenderer>(*f->r3d_, f->textures_);
    f->ui_ = std::make_unique<UiRenderer>(*f->r2d_, f->textures_);
    return f;
}

void FrameRenderer::Draw(int width, int height) {
    // The UI goes second so that it lies over the scene.
    scene_->Draw(width, height);
    ui_->Draw(width, height);
}
