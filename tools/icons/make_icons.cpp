// Writes the game's icon as PNGs for the desktop's icon theme: OUT/<size>x<size>/apps/<ID>.png for every size
// given. Draws offscreen (SDL's EGL driver unless SDL_VIDEODRIVER names one): no display is needed.
#include "GameIcon.h"

#include "platform/render/Window.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: make_icons OUT_DIR ID SIZE...\n");
        return 2;
    }
    // Must be set before the window is created, since SDL picks its video driver when video
    // starts. A driver already named in the environment is kept.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    WindowOptions wo;
    // The window only supplies the OpenGL context. The icons are drawn into a target of their own,
    // so its 16 pixels do not limit their size.
    wo.hidden = true;
    wo.width = wo.height = 16;
    wo.vsync = false;
    wo.resizable = false;
    wo.title = "icons";
    std::string error;
    // Has to stay alive through the loop below, as GameIcon::Render draws with its context.
    auto window = Window::Create(wo, error);
    if (!window) {
        std::fprintf(stderr, "make_icons: the icons are drawn with OpenGL 3.3, offscreen: %s\n", error.c_str());
        return 1;
    }
    const std::filesystem::path out = argv[1];
    const std::string id = argv[2];
    for (int i = 3; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        // Text that is not a number comes out of atoi as 0 and is refused here too. Sizes are
        // checked one at a time, so icons written before a bad one stay on disk.
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "make_icons: a size is 16 to 1024 pixels, not '%s'\n", argv[i]);
            return 2;
        }
        Bitmap icon = GameIcon::Render(size, error);
        if (icon.empty()) {
            std::fprintf(stderr, "make_icons: %s\n", error.c_str());
            return 1;
        }
        const std::string side = std::to_string(size);
        const auto dir = out / (side + "x" + side) / "apps";
        std::filesystem::create_directories(dir);
        const auto file = dir / (id + ".png");
        if (!icon.WritePng(file.string())) {
            std::fprintf(stderr, "make_icons: cannot write '%s'\n", file.string().c_str());
            return 1;
        }
    }
    return 0;
}
