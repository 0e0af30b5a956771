/*
 * Gathers marks from callbacks registered by name and turns them into JSON text. Write runs
 * Collect, which calls the sources in name order, then hands the marks to Lines, where RegionJson
 * flips y and grows one box over a mark's fill and outline. The callbacks live in an
 * engine-context part that Reset empties, so a source has to be registered again after that.
 */
#include "platform/core/ScreenMarks.h"

#include "platform/core/EngineContext.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>

namespace {
struct Sources final : EngineContext::Part {
    static constexpr auto kStage = EngineContext::Stage::Observers;
    std::map<std::string, ScreenMarks::Source> sources;
    void Reset() override { sources.clear(); }
};
Sources& sources() {
    return EngineContext::Get<Sources>();
}

// Two decimals are a hundredth of a pixel: enough for a tool that tests pixel centres.
double Round(float v) {
    return std::round(static_cast<double>(v) * 100.0) / 100.0;
}

// The box and `any` carry over from one call to the next, so fill and outline share one box; while
// `any` is false, the first point sets all four sides. With height 100, a point at y 30 comes out
// at 70.
nlohmann::json RegionJson(const ScreenMark::Region& region, int height, float& x0, float& y0, float& x1, float& y1,
                          bool& any) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& polygon : region) {
        nlohmann::json points = nlohmann::json::array();
        for (const Vector2& p : polygon) {
            const float y = static_cast<float>(height) - p.y;
            points.push_back({Round(p.x), Round(y)});
            x0 = any ? std::min(x0, p.x) : p.x;
            x1 = any ? std::max(x1, p.x) : p.x;
            y0 = any ? std::min(y0, y) : y;
            y1 = any ? std::max(y1, y) : y;
            any = true;
        }
        out.push_back(std::move(points));
    }
    return out;
}
} // namespace

void ScreenMarks::Register(const std::string& name, Source source) {
    sources().sources[name] = std::move(source);
}

void ScreenMarks::Unregister(const std::string& name) {
    sources().sources.erase(name);
}

std::vector<ScreenMark> ScreenMarks::Collect() {
    std::vector<ScreenMark> marks;
    for (auto& [name, source] : sources().sources) {
        // A source that throws keeps the marks it had already pushed, and the sources after it
        // still run.
        try {
            source(marks);
        } catch (const std::exception& e) {
            Log::Error("Screen marks '" + name + "' failed: " + e.what());
        }
    }
    return marks;
}

std::string ScreenMarks::Lines(const std::vector<ScreenMark>& marks, int height) {
    std::string out;
    for (const ScreenMark& m : marks) {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool any = false;
        nlohmann::json line = nlohmann::json::object();
        line["kind"] = m.kind;
        nlohmann::json fill = RegionJson(m.fill, height, x0, y0, x1, y1, any);
        nlohmann::json outline = RegionJson(m.outline, height, x0, y0, x1, y1, any);
        // A mark without a single point has no box and gets no line, though the count that Write
        // reports still includes it.
        if (!any) continue;
        line["x"] = Round(x0);
        line["y"] = Round(y0);
        line["w"] = Round(x1 - x0);
        line["h"] = Round(y1 - y0);
        line["fill"] = std::move(fill);
        line["outline"] = std::move(outline);
        if (!m.coveredBy.empty()) line["covered"] = m.coveredBy;
        out += line.dump() + "\n";
    }
    return out;
}

bool ScreenMarks::Write(const std::string& path, int height, size_t* count) {
    std::vector<ScreenMark> marks = Collect();
    if (count) *count = marks.size();
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f << Lines(marks, height);
    // Buffered text may only fail when it reaches the disk, so the flush has to come before the
    // stream state is returned.
    f.flush();
    return static_cast<bool>(f);
}

std::string ScreenMarks::PathBeside(const std::string& picture) {
    const std::string png = ".png";
    std::string stem = picture;
    if (stem.size() >= png.size() && stem.compare(stem.size() - png.size(), png.size(), png) == 0)
        stem.resize(stem.size() - png.size());
    return stem + ".marks.jsonl";
}
