// The real window on software GL (SDL's offscreen driver, no X needed): pictures of the first loading scene and
// the main menu, checked by the colour of known regions rather than whole images.
#include "ScenarioSupport.h"

#include "platform/render/Bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

ProcessRun RunWindow(const std::filesystem::path& dir, const std::vector<std::string>& extra) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    std::vector<std::string> args = {GameBinary().string(), "--quiet", "--data-dir", (dir / "data").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunProcess(args, dir, SoftwareGlEnvironment(driver && *driver ? driver : "offscreen"));
}

std::filesystem::path RunDir(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("hm-window-" + name + "-" + std::to_string(::getpid()));
}

// Takes one picture of the window at `seconds` of game time, or skips the test where no GL 3.3 context can be
// made (CI sets HM_REQUIRE_GL and has Mesa, so there it must work). With a `startScene` the window skips ahead
// to that scene at the fixed step, so only the time after it passes in real time.
Bitmap Picture(const std::string& name, double seconds, const std::string& startScene = "") {
    auto dir = RunDir(name);
    auto png = dir / "shot.png";
    std::ostringstream at, quit;
    at << seconds;
    quit << seconds + 0.1;
    std::vector<std::string> args = {"--screenshot", png.string(),   "--screenshot-at",
                                     at.str(),       "--quit-after", quit.str()};
    if (!startScene.empty()) args.insert(args.end(), {"--start-scene", startScene});
    ProcessRun run = RunWindow(dir, args);
    Bitmap bmp;
    std::string error;
    if (run.exitCode != 0 && !std::getenv("HM_REQUIRE_GL")) {
        std::filesystem::remove_all(dir);
        return bmp;
    }
    EXPECT_EQ(run.exitCode, 0) << run.stderrText;
    EXPECT_TRUE(bmp.Load(png.string(), error)) << error;
    std::filesystem::remove_all(dir);
    return bmp;
}

bool NotBlank(const Bitmap& b) {
    // Enough different colours that something is drawn, not one cleared background.
    double sum = 0, sum2 = 0;
    int n = 0;
    for (int y = 0; y < b.height(); y += 7)
        for (int x = 0; x < b.width(); x += 7) {
            Rgba8 c = b.At(x, y);
            double l = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
            sum += l;
            sum2 += l * l;
            ++n;
        }
    double mean = sum / n;
    return std::sqrt(sum2 / n - mean * mean) > 10.0;
}

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    long count = 0;
    void Add(int x, int y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
        ++count;
    }
};

template <class Pred> Box Find(const Bitmap& b, Pred pred) {
    Box box;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (pred(b.At(x, y))) box.Add(x, y);
    return box;
}

bool Grey(Rgba8 c) {
    return std::abs(int(c.r) - int(c.g)) < 12 && std::abs(int(c.g) - int(c.b)) < 12 && c.r > 30 && c.r < 110;
}

} // namespace

TEST(scenario, window_first_loading_shows_the_filling_bar) {
    Bitmap b = Picture("first", 2.0);
    if (b.empty()) GTEST_SKIP() << "no OpenGL 3.3 context here";
    ASSERT_EQ(b.width(), 1280);
    ASSERT_EQ(b.height(), 720);
    EXPECT_TRUE(NotBlank(b));
    // The bar's filled part: a green band in the lower half of the screen, a thin horizontal strip.
    Box green = Find(b, [](Rgba8 c) { return c.g > c.r + 60 && c.g > c.b + 60; });
    ASSERT_GT(green.count, 1000);
    EXPECT_GT(green.y0, 360);
    int h = green.y1 - green.y0 + 1;
    EXPECT_GE(h, 15);
    EXPECT_LE(h, 90);
    // To its right on the same rows runs the empty grey track; two seconds into the ten-second out-quad fill
    // (0.36 of the way) the green part is about a third of the whole bar.
    int mid = (green.y0 + green.y1) / 2;
    int x = green.x1 + 3;
    ASSERT_TRUE(Grey(b.At(x, mid))) << int(b.At(x, mid).r) << "," << int(b.At(x, mid).g) << "," << int(b.At(x, mid).b);
    while (x + 1 < b.width() && Grey(b.At(x + 1, mid))) ++x;
    double fraction = double(green.x1 - green.x0 + 1) / double(x - green.x0 + 1);
    EXPECT_GT(fraction, 0.25);
    EXPECT_LT(fraction, 0.5);
}

TEST(scenario, window_main_menu_shows_the_play_button) {
    // The first loading scene opens the menu at 10 s; half a second later the menu has settled.
    Bitmap b = Picture("menu", 10.5, "MainMenu");
    if (b.empty()) GTEST_SKIP() << "no OpenGL 3.3 context here";
    EXPECT_TRUE(NotBlank(b));
    // The play button: a warm yellow block around the middle of the screen.
    Box play = Find(b, [](Rgba8 c) { return c.r > 200 && c.g > 150 && c.b < 110 && c.r > c.g; });
    ASSERT_GT(play.count, 5000);
    int cx = (play.x0 + play.x1) / 2, cy = (play.y0 + play.y1) / 2;
    EXPECT_GT(cx, 1280 * 3 / 10);
    EXPECT_LT(cx, 1280 * 7 / 10);
    EXPECT_GT(cy, 720 / 4);
    EXPECT_LT(cy, 720 * 3 / 4);
}
