// The remembered window: what the preference store keeps between runs, and fitting it to the displays there are.
#include "platform/app/WindowPlacement.h"

#include "AppTestSupport.h"
#include "platform/app/AppOptions.h"
#include "platform/core/Log.h"
#include "platform/render/Window.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/window/InteractiveLoop.h"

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

TEST(WindowPlacement, PartialValuesAreNotTaken) {
    struct Case {
        const char* what;
        const char *width, *height, *x, *y;
        bool loads, hasPosition;
    };
    const Case cases[] = {
        {"whole", "800", "600", "10", "20", true, true},
        {"no height", "800", nullptr, "10", "20", false, false},
        {"only x", "800", "600", "10", nullptr, true, false},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::Close();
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
    EXPECT_TRUE(log.lines().empty()) << "nothing stored is damaged";
    PlayerPrefs::Close();
}

// Each damaged value is refused with one warning naming its key and what is used instead; the others are taken.
TEST(WindowPlacement, ADamagedValueIsRefusedWithOneWarningNamingItAndWhatIsUsed) {
    const std::string big(100 * 1024, '7');
    struct Case {
        const char* key;
        std::string value;
        std::string warning; // the whole line
        int width, height;
        bool hasPosition;
        int x;
        bool fullscreen;
    };
    const std::string centred = "no stored position (the window centred)";
    auto needs = [](const char* key, const char* range, const std::string& shown, const std::string& used) {
        return std::string("The stored ") + key + " needs a whole number from " + range + "; '" + shown +
               "' ignored, using " + used;
    };
    const Case cases[] = {
        {kWidthKey, "NaN", needs(kWidthKey, "320 to 7680", "NaN", "1280"), 1280, 600, true, 10, true},
        {kWidthKey, "inf", needs(kWidthKey, "320 to 7680", "inf", "1280"), 1280, 600, true, 10, true},
        {kWidthKey, "1e308", needs(kWidthKey, "320 to 7680", "1e308", "1280"), 1280, 600, true, 10, true},
        {kWidthKey, "", needs(kWidthKey, "320 to 7680", "", "1280"), 1280, 600, true, 10, true},
        {kWidthKey, "2147483648", needs(kWidthKey, "320 to 7680", "2147483648", "7680"), 7680, 600, true, 10, true},
        {kWidthKey, "0", needs(kWidthKey, "320 to 7680", "0", "320"), 320, 600, true, 10, true},
        {kHeightKey, "abc", needs(kHeightKey, "240 to 4320", "abc", "720"), 800, 720, true, 10, true},
        {kHeightKey, big, needs(kHeightKey, "240 to 4320", std::string(40, '7') + "... (102400 bytes)", "4320"), 800,
         4320, true, 10, true},
        {kXKey, "abc", needs(kXKey, "-100000 to 100000", "abc", centred), 800, 600, false, 0, true},
        {kXKey, "2147483647", needs(kXKey, "-100000 to 100000", "2147483647", "100000"), 800, 600, true, 100000, true},
        {kYKey, "inf", needs(kYKey, "-100000 to 100000", "inf", centred), 800, 600, false, 0, true},
        {kFullscreenKey, "yes", needs(kFullscreenKey, "0 to 1", "yes", "0"), 800, 600, true, 10, false},
        {kFullscreenKey, "NaN", needs(kFullscreenKey, "0 to 1", "NaN", "0"), 800, 600, true, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value.substr(0, 20));
        PlayerPrefs::Close();
        Save(WindowPlacement{.x = 10, .y = 20, .width = 800, .height = 600, .hasPosition = true, .fullscreen = true});
        PlayerPrefs::SetString(c.key, c.value);
        LogCapture log;
        auto p = Load();
        ASSERT_TRUE(p);
        EXPECT_EQ(p->width, c.width);
        EXPECT_EQ(p->height, c.height);
        EXPECT_EQ(p->hasPosition, c.hasPosition);
        EXPECT_EQ(p->x, c.x);
        EXPECT_EQ(p->fullscreen, c.fullscreen);
        auto lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].level, LogLevel::Warning);
        EXPECT_EQ(lines[0].text, c.warning);

        // Asked for the refusals, it hands them back instead of warning.
        log.Clear();
        std::vector<std::string> refused;
        EXPECT_EQ(Load(&refused), p);
        EXPECT_EQ(refused, std::vector<std::string>{c.warning});
        EXPECT_TRUE(log.lines().empty());
    }
    PlayerPrefs::Close();
}

TEST(WindowPlacement, ASizeOnTheCommandLineOutsideTheWindowsRangeIsRefusedWithAWarning) {
    struct Case {
        const char* option;
        const char* value;
        int width, height;
        const char* warning; // empty: none
    };
    const Case cases[] = {
        {"width", "800", 800, 720, ""},
        {"width", "0", 1280, 720, "--width needs a whole number of pixels from 320 to 7680; '0' ignored, using 1280"},
        {"height", "99999999", 1280, 720,
         "--height needs a whole number of pixels from 240 to 4320; '99999999' ignored, using 720"},
        {"height", "600.5", 1280, 720,
         "--height needs a whole number of pixels from 240 to 4320; '600.5' ignored, using 720"},
        {"width", "NaN", 1280, 720,
         "--width needs a whole number of pixels from 320 to 7680; 'NaN' ignored, using 1280"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.value);
        AppOptions o;
        o.extra = {{c.option, c.value}};
        LogCapture log;
        WindowOptions wo = InteractiveLoop::WindowOptionsFrom(o);
        EXPECT_EQ(wo.width, c.width);
        EXPECT_EQ(wo.height, c.height);
        if (*c.warning) {
            EXPECT_EQ(log.texts(), std::vector<std::string>{c.warning});
        } else {
            EXPECT_TRUE(log.texts().empty());
        }
    }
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
