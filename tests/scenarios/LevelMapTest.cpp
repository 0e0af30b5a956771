// The level map (`map FILE.png`, `--map`): the route the trace holds is drawn where the mouse went, and a run
// that cannot draw (no OpenGL) says so before it plays and exits 2.
#include "ScenarioSupport.h"

#include "platform/render/Bitmap.h"
#include "platform/render/TopDownMap.h"
#include "qa/LevelMap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

std::filesystem::path RunDir(const std::string& name) {
    auto dir = std::filesystem::temp_directory_path() / ("hm-map-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// The game with SDL_VIDEODRIVER set for this run only; returns the exit code and fills `err` with stderr.
int RunWithDriver(const char* driver, std::vector<std::string> args, const std::filesystem::path& dir,
                  std::string& err) {
    args.insert(args.begin(), GameBinary().string());
    ProcessRun run = RunProcess(args, dir, SoftwareGlEnvironment(driver));
    err = run.stderrText;
    return run.exitCode;
}

double ColorDistance(Rgba8 a, Vector4 b) {
    double dr = a.r / 255.0 - b.r, dg = a.g / 255.0 - b.g, db = a.b / 255.0 - b.b;
    return std::sqrt(dr * dr + dg * dg + db * db);
}

// The closest colour to `want` within `radius` pixels of (x, y).
double NearestColor(const Bitmap& img, Vector2 at, int radius, Vector4 want) {
    double best = 1e9;
    int cx = static_cast<int>(std::lround(at.x)), cy = static_cast<int>(std::lround(at.y));
    for (int y = cy - radius; y <= cy + radius; ++y)
        for (int x = cx - radius; x <= cx + radius; ++x)
            if (x >= 0 && y >= 0 && x < img.width() && y < img.height())
                best = std::min(best, ColorDistance(img.At(x, y), want));
    return best;
}

// Into the tutorial and a walk of a few seconds one way, then another, then the map.
const char* kWalk = R"(until scene MainMenu 15
tap PlayButton
until scene CharacterSelection 3
wait 6
tap SlectBtn0
until scene Level 3
wait 1
tap levelButtons0
until scene GamePlay 10
until active SkipCutCam 3
tap SkipCutCam
until active PauseBtn 30
stick 0 1
wait 2.5
stick 1 0
wait 2
stick 0 0
wait 0.5
map MAP
)";

TEST(LevelMapTest, TheScriptedRouteIsDrawnWhereTheMouseWent) {
    auto dir = RunDir("route");
    std::string script = kWalk;
    script.replace(script.find("MAP"), 3, (dir / "map.png").string());
    std::ofstream(dir / "walk.script") << script;
    ScenarioRun run = RunScenario(dir / "walk.script", {});
    auto maps = run.Of("map");
    if (run.exitCode == 2 && !std::getenv("HM_REQUIRE_GL")) GTEST_SKIP() << "no GL here: " << run.stderrText;
    ASSERT_EQ(run.exitCode, 0) << run.stderrText;
    ASSERT_EQ(maps.size(), 1u);
    ASSERT_TRUE(maps[0]["ok"].get<bool>());
    const auto& v = maps[0]["view"];
    MapView view;
    view.minX = v["minX"], view.minZ = v["minZ"], view.maxX = v["maxX"], view.maxZ = v["maxZ"];
    view.width = v["width"], view.height = v["height"];

    Bitmap img;
    std::string error;
    ASSERT_TRUE(img.Load((dir / "map.png").string(), error)) << error;
    ASSERT_EQ(img.width(), view.width);
    ASSERT_EQ(img.height(), view.height);

    auto route = run.Of("route");
    ASSERT_GT(route.size(), 10u);
    Vector3 first(route.front()["x"], 0.0f, route.front()["z"]), lastPoint(route.back()["x"], 0.0f, route.back()["z"]);
    ASSERT_GT(glm::length(lastPoint - first), 3.0f) << "the mouse walked";
    double end = route.back()["game"];
    std::vector<std::pair<double, Vector3>> timed; // (share of the round, ground point)
    for (const auto& r : route) timed.emplace_back(r["game"].get<double>() / end, Vector3(r["x"], 0.0f, r["z"]));
    // Sample plain route points along the way (not the start, where the start ring lies). Where the mouse stood
    // pressed against a wall, later parts of the route paint over earlier ones, so the colour found there must be
    // the route's colour of some moment at which the mouse was at that spot.
    int checked = 0;
    for (size_t i = route.size() / 4; i < route.size(); i += route.size() / 4) {
        const auto& r = route[i];
        if (r.contains("event")) continue;
        Vector3 p(r["x"], 0.0f, r["z"]);
        Vector2 px = view.ToPixel(Vector3(r["x"], r["y"], r["z"]));
        SCOPED_TRACE("route point " + std::to_string(i) + " at pixel " + std::to_string(px.x) + "," +
                     std::to_string(px.y));
        double bestDistance = 1e9, bestU = -1.0;
        for (int k = 0; k <= 200; ++k) {
            double u = k / 200.0;
            double d = NearestColor(img, px, 2, LevelMap::RouteColor(static_cast<float>(u)));
            if (d < bestDistance) bestDistance = d, bestU = u;
        }
        EXPECT_LT(bestDistance, 0.05) << "a route colour is drawn there";
        bool thereThen = false;
        for (size_t j = 0; j + 1 < timed.size(); ++j)
            if (bestU >= timed[j].first - 0.02 && bestU <= timed[j + 1].first + 0.02 &&
                std::min(glm::length(timed[j].second - p), glm::length(timed[j + 1].second - p)) < 0.8f)
                thereThen = true;
        EXPECT_TRUE(thereThen) << "the colour there (" << bestU << " of the round) is of a moment the mouse was there";
        ++checked;
    }
    EXPECT_GE(checked, 2);
    // Away from the route the same colour is not there: the check can tell.
    Vector2 far = view.ToPixel(first + Vector3(0.0f, 0.0f, -25.0f));
    if (far.y >= 0 && far.y < img.height()) {
        EXPECT_GT(NearestColor(img, far, 3, LevelMap::RouteColor(0.5f)), 0.2);
    }
    if (!HasFailure()) {
        std::filesystem::remove_all(dir);
        std::filesystem::remove_all(run.dir);
    }
}

TEST(LevelMapTest, WithoutOpenGlTheRunSaysSoAndExits2) {
    auto dir = RunDir("nogl");
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    std::ofstream(dir / "map.script") << "frames 1\nmap " << (dir / "x.png").string() << "\n";
    const Case cases[] = {
        {"--map with the autopilot",
         {"--headless", "--quiet", "--data-dir", (dir / "a").string(), "--autopilot", "0", "--map",
          (dir / "m.png").string()}},
        {"a script with map",
         {"--headless", "--quiet", "--data-dir", (dir / "b").string(), "--script", (dir / "map.script").string()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string err;
        // SDL's dummy video driver has no OpenGL at all.
        EXPECT_EQ(RunWithDriver("dummy", c.args, dir, err), 2);
        EXPECT_NE(err.find("needs OpenGL 3.3"), std::string::npos) << err;
        EXPECT_FALSE(std::filesystem::exists(dir / "m.png"));
    }
    std::filesystem::remove_all(dir);
}

TEST(LevelMapTest, AnUnwritableMapPathIsABadCommandLine) {
    auto dir = RunDir("unwritable");
    std::string err;
    int code = RunWithDriver(nullptr,
                             {"--headless", "--quiet", "--data-dir", (dir / "a").string(), "--autopilot", "0", "--map",
                              (dir / "no" / "folder" / "m.png").string()},
                             dir, err);
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find("cannot write the map"), std::string::npos) << err;
    std::filesystem::remove_all(dir);
}

} // namespace
