// A picture of the loaded scenes straight from above (orthographic, offscreen, with the real 3D pass), with
// marks, paths, labels, a legend and a caption drawn over it, written as a PNG. What to mark is the caller's.
#pragma once

#include "platform/core/MapPicture.h"

#include <string>

class TopDownMap {
public:
    // The ground extent of every active drawn item whose lowest point is at or below `cutHeight`.
    static bool SceneBounds(Vector3& lo, Vector3& hi, float cutHeight);
    // Draws the scenes and the marks and writes the PNG. Uses the window's GL context when there is one, else
    // opens its own hidden one (SDL's offscreen driver unless SDL_VIDEODRIVER names another). False with a
    // message in `error` when there is no OpenGL 3.3 here or the file cannot be written.
    static bool Render(const MapPicture& picture, const std::string& path, std::string& error);
    // Whether a picture can be drawn here: an OpenGL 3.3 context and an offscreen target (the same message).
    static bool Probe(std::string& error);
};
