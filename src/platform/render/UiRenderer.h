// Draws the UI over the 3D scene: canvases back to front (images, texts, buttons' pressed look, sliders and the
// joystick through their images), then the overlay list (ad banners, other layers, a full-screen ad on top).
#pragma once

#include "platform/render/Renderer2D.h"
#include "platform/render/TextureLibrary.h"
#include "platform/ui/Sprite.h"

#include <unordered_map>
#include <vector>

class Canvas;
class GameObject;
class Image;
class Text;
struct Sprite;

class UiRenderer {
public:
    UiRenderer(Renderer2D& renderer, TextureLibrary& textures);

    // Layout uses Screen's size; keep it equal to width x height.
    void Draw(int width, int height);

private:
    void DrawCanvas(const Canvas& canvas);
    void DrawObject(const GameObject& go);
    void DrawImage(const Image& image);
    void DrawSprite(const Sprite* sprite, const Rect& r, const Vector4& color, const Image* image);
    // A sprite drawn from coloured pieces, fitted to the middle of `r`.
    void DrawPieces(const std::vector<SpritePiece>& pieces, const Rect& r, const Vector4& tint);
    void DrawText(const Text& text);
    void DrawOverlayLayers();

    Renderer2D& r2d_;
    TextureLibrary& textures_;
    std::unordered_map<const Image*, Vector4> buttonTints_;
};
