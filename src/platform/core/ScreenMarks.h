// Shapes that game code says it drew in the frame, for tools that check the picture (how well they stand out).
// Sources fill them on request only, in screen pixels from the bottom-left; the file is written in the picture's
// own pixels (from the top-left), one JSON object a line.
#pragma once

#include "platform/core/Math.h"

#include <functional>
#include <string>
#include <vector>

struct ScreenMark {
    // One region: a pixel lies in it when it lies inside an odd number of its polygons (a ring is two circles).
    using Region = std::vector<std::vector<Vector2>>;
    std::string kind;
    Region fill;
    // The outline drawn round the fill; empty when it has none.
    Region outline;
    // What covers it where it would show (the mouse, a wall, a button), empty when nothing does: a tool leaves a
    // covered mark unmeasured.
    std::string coveredBy;
};

class ScreenMarks {
public:
    using Source = std::function<void(std::vector<ScreenMark>&)>;
    // Registering a name again replaces it.
    static void Register(const std::string& name, Source source);
    static void Unregister(const std::string& name);
    // Every source's marks, by source name.
    static std::vector<ScreenMark> Collect();
    // One line per mark: {"kind", "x", "y", "w", "h" (the box of all its polygons), "fill", "outline" (lists of
    // polygons of [x, y] points), "covered" (when it is)}, with y turned for a picture `height` pixels high.
    static std::string Lines(const std::vector<ScreenMark>& marks, int height);
    // Writes Lines of Collect() to `path`; false when it cannot be written.
    static bool Write(const std::string& path, int height, size_t* count = nullptr);
    // Where the marks of a picture go: FILE.png -> FILE.marks.jsonl.
    static std::string PathBeside(const std::string& picture);
};
