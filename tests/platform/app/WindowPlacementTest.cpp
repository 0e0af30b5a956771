// The remembered window: what the preference store keeps between runs, and fitting it to the displays there are.
#include "platform/app/WindowPlacement.h"

#include "AppTestSupport.h"
#include "platform/services/PlayerPrefs.h"

#include <gtest/gtest.h>

using namespace WindowPlacementStore;

TEST(WindowPlacement, SizePositionAndFullscreenSurviveARestart) {
    auto dir = MakeTempDir("placement");
    PlayerPrefs::Open(dir);
    EXPECT_FALSE(Load()) << "nothing stored yet";
    // The negative x is a window on a display left of the main one; it has to come back as it is
    // and not be taken for an error.
    WindowPlacement p{.x = -1800, .y = 40, .width = 1600, .height = 900, .hasPosition = true, .fullscreen = true};
    Save(p);
    PlayerPrefs::Close();

    // Closing and opening the same folder stands in for the restart: the values must now come from
    // disk.
    PlayerPrefs::Open(dir);
    auto back = Load();
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, p);
    EXPECT_EQ(PlayerPrefs::GetInt(kWidthKey), 1600);
    EXPECT_EQ(PlayerPrefs::GetInt(kFullscreenKey), 1);

    // Saving without a position has to remove the old keys as well, or the -1800 from the first
    // save would return at the next start.
    p.hasPosition = false;
    p.fullscreen = false;
    Save(p);
    EXPECT_FALSE(PlayerPrefs::HasKey(kXKey)) << "a window with no position is centred next time";
    EXPECT_EQ(Load()->fullscreen, false);
    PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
}

// Width and height are needed for anything to load, while a bad or half-stored position costs only
// the position.
TEST(WindowPlacement, DamagedOrPartialValuesAreNotTaken) {
    struct Case {
        const char* what;
        // A null pointer means that the key is not stored at all.
        const char *width, *height, *x, *y;
        bool loads, hasPosition;
    };
    const Case cases[] = {
        {"whole", "800", "600", "10", "20", true, true},
        {"width not a number", "wide", "600", "10", "20", false, false},
        {"too small to use", "100", "600", "10", "20", false, false},
        {"no height", "800", nullptr, "10", "20", false, false},
        {"only x", "800", "600", "10", nullptr, true, false},
        {"y not a number", "800", "600", "10", "up", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty store, so a key that it leaves out cannot be filled by
        // the case before.
        PlayerPrefs::Close();
        // Values are written as strings, which lets a case store text where a number belongs.
        for (auto [key, value] : {std::pair{kWidthKey, c.width}, {kHeightKey, c.height}, {kXKey, c.x}, {kYKey, c.y}})
            if (value) PlayerPrefs::SetString(key, value);
        auto p = Load();
        ASSERT_EQ(p.has_value(), c.loads);
        if (!p) continue;
        EXPECT_EQ(p->hasPosition, c.hasPosition);
        if (p->hasPosition) {
            EXPECT_EQ(p->x, 10);
        }
    }
    PlayerPrefs::Close();
}

TEST(WindowPlacement, ClampedToADisplayThatExists) {
    // The second display starts where the first one ends, at x = 1920, and is smaller.
    const std::vector<ScreenArea> two = {{0, 0, 1920, 1080}, {1920, 0, 1280, 1024}};
    struct Case {
        const char* what;
        WindowPlacement in;
        std::vector<ScreenArea> displays;
        WindowPlacement out;
    };
    auto at = [](int x, int y, int w, int h) {
        return WindowPlacement{.x = x, .y = y, .width = w, .height = h, .hasPosition = true};
    };
    // Centring halves the free space: (1920 - 1000) / 2 = 460 and (1080 - 700) / 2 = 190. Pulling
    // in moves only as far as needed: 1920 - 800 = 1120 and 1080 - 600 = 480. The window at y =
    // -500 still reaches down to 100, but its title bar could not be grabbed, so it is centred
    // too.
    const Case cases[] = {
        {"fits: unchanged", at(100, 50, 1280, 720), two, at(100, 50, 1280, 720)},
        {"on the second display: stays there", at(2000, 100, 1000, 700), two, at(2000, 100, 1000, 700)},
        {"the second display was unplugged: back on the first, centred",
         at(2000, 100, 1000, 700),
         {{0, 0, 1920, 1080}},
         at(460, 190, 1000, 700)},
        {"larger than its display: shrunk to it", at(1920, 0, 1600, 1200), two, at(1920, 0, 1280, 1024)},
        {"hanging off the right edge: pulled in",
         at(1800, 500, 800, 600),
         {{0, 0, 1920, 1080}},
         at(1120, 480, 800, 600)},
        {"title bar above every display: moved onto one",
         at(300, -500, 800, 600),
         {{0, 0, 1920, 1080}},
         at(560, 240, 800, 600)},
        {"no position: only the size is fitted",
         WindowPlacement{.width = 4000, .height = 3000},
         {{0, 0, 1920, 1080}},
         WindowPlacement{.width = 1920, .height = 1080}},
        {"no display known: kept as stored", at(5000, 5000, 800, 600), {}, at(5000, 5000, 800, 600)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowPlacement got = Clamp(c.in, c.displays);
        // Compared field by field, so that a failure names the value that is off.
        EXPECT_EQ(got.x, c.out.x);
        EXPECT_EQ(got.y, c.out.y);
        EXPECT_EQ(got.width, c.out.width);
        EXPECT_EQ(got.height, c.out.height);
        EXPECT_EQ(got.hasPosition, c.out.hasPosition);
    }
}
