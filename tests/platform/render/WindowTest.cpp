/*
 * Checks the SDL window: creating it with and without OpenGL, saving the frame as a PNG,
 * translating SDL events and reporting screen areas. Apart from the death test, the tests share
 * one 320 by 240 window, so GL state and queued events can carry over from one to the next. The
 * event tests therefore empty the queue first, then push hand-made SDL events and compare the
 * whole list that one PollEvents call returns.
 */
#include "GlTestWindow.h"

#include "platform/render/Screenshot.h"

#include <epoxy/gl.h>

#include <SDL.h>

#include <filesystem>

// Googletest runs suites whose names end in DeathTest ahead of the others, so this one comes
// before the tests here that open the shared window.
TEST(WindowDeathTest, WithoutGlTheMessageNamesWhatIsMissingAndSuggestsHeadless) {
    // This style starts the test binary afresh for the child, which therefore inherits no SDL
    // state from the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 3 stands for no window and 0 for one that opened, which fails the test. The driver
    // setting is made in the child, so later tests keep theirs.
    EXPECT_EXIT(
        {
            // The dummy video driver has no OpenGL at all.
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            std::string error;
            auto w = Window::Create(WindowOptions{}, error);
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(w ? 0 : 3);
        },
        ::testing::ExitedWithCode(3), "OpenGL.*--headless");
}

TEST(Window, OffersAGl33CoreContextAndTheRequestedDrawableSize) {
    REQUIRE_GL_WINDOW(win);
    EXPECT_EQ(win->width(), 320);
    EXPECT_EQ(win->height(), 240);
    // The version is ten times the major number plus the minor one, so 33 means OpenGL 3.3.
    EXPECT_GE(epoxy_gl_version(), 33);
    EXPECT_FALSE(win->glRenderer().empty());
    EXPECT_EQ(Window::Current(), win);
}

TEST(Screenshot, WritesThePngOfTheFrameBeingDrawn) {
    REQUIRE_GL_WINDOW(win);
    namespace fs = std::filesystem;
    // The process id keeps test runs side by side from writing the same file.
    fs::path file = fs::temp_directory_path() / ("hm_shot_" + std::to_string(::getpid()) + ".png");
    glViewport(0, 0, win->width(), win->height());
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The top-left quarter green: rows of the PNG run top to bottom.
    glEnable(GL_SCISSOR_TEST);
    // GL counts from the bottom left, so starting at half height selects the upper part: x 0 to
    // 160, y 120 to 240.
    glScissor(0, win->height() / 2, win->width() / 2, win->height() / 2);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // The context is shared, and a scissor left on would limit the clears of later tests.
    glDisable(GL_SCISSOR_TEST);
    // Saved before the swap, after which the contents of the back buffer are undefined.
    ASSERT_TRUE(Screenshot::Save(file.string()));
    win->Swap();
    Bitmap back;
    std::string error;
    ASSERT_TRUE(back.Load(file.string(), error)) << error;
    EXPECT_EQ(back.width(), win->width());
    EXPECT_EQ(back.height(), win->height());
    EXPECT_TRUE(Near(back.At(10, 10), 0, 255, 0, 0)) << back.At(10, 10);
    EXPECT_TRUE(Near(back.At(10, back.height() - 10), 255, 0, 0, 0));
    EXPECT_TRUE(Near(back.At(back.width() - 10, 10), 255, 0, 0, 0));
    EXPECT_EQ(back.At(10, 10).a, 255);
    fs::remove(file);
    EXPECT_FALSE(Screenshot::Save((fs::temp_directory_path() / "no_such_dir_hm" / "x.png").string()));
}

TEST(Window, EventsArriveAsPlainPointerKeyAndFocusEvents) {
    REQUIRE_GL_WINDOW(win);
    win->PollEvents(); // drop whatever the window system queued
    int w = win->width(), h = win->height();
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_LSHIFT;
    SDL_PushEvent(&e);
    // SDL_Event is a union, so it is zeroed between kinds; otherwise bytes of the last event would
    // be read as fields of the next.
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    SDL_PushEvent(&e);
    e.button.which = SDL_TOUCH_MOUSEID; // the copy SDL makes of a touch: must not count twice
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);

    std::vector<WindowEvent> ev = win->PollEvents();
    // Six events went in; the mouse copy of the touch is dropped.
    ASSERT_EQ(ev.size(), 5u);
    EXPECT_EQ(ev[0].type, WindowEvent::Type::KeyDown);
    EXPECT_EQ(ev[0].key, "left shift");
    EXPECT_EQ(ev[1].type, WindowEvent::Type::PointerDown);
    EXPECT_EQ(ev[1].pointerId, -1);
    EXPECT_FLOAT_EQ(ev[1].position.x, 10.0f);
    EXPECT_FLOAT_EQ(ev[1].position.y, static_cast<float>(h - 20)); // from the bottom, like UI points
    EXPECT_EQ(ev[2].type, WindowEvent::Type::PointerDown);
    EXPECT_EQ(ev[2].pointerId, 7);
    EXPECT_FLOAT_EQ(ev[2].position.x, w * 0.5f);
    // SDL gives touches as fractions from the top, so 0.25 becomes 0.75 of the height: 180 of 240.
    EXPECT_FLOAT_EQ(ev[2].position.y, h * 0.75f);
    EXPECT_EQ(ev[3].type, WindowEvent::Type::FocusLost);
    EXPECT_EQ(ev[4].type, WindowEvent::Type::Quit);
}

TEST(Window, AMouseMoveWithTheRightButtonHeldAlsoMovesThatButtonsPointer) {
    REQUIRE_GL_WINDOW(win);
    win->PollEvents();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.x = 100;
    e.button.y = 20;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.state = SDL_BUTTON_RMASK;
    e.motion.x = 150;
    e.motion.y = 20;
    SDL_PushEvent(&e);
    e.motion.state = 0; // let go: a plain move again
    e.motion.x = 160;
    SDL_PushEvent(&e);

    std::vector<WindowEvent> ev = win->PollEvents();
    // Three events went in: the move with the button held comes out twice, once for each pointer.
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].type, WindowEvent::Type::PointerDown);
    EXPECT_EQ(ev[0].pointerId, -2);
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(ev[i].type, WindowEvent::Type::PointerMove);
        EXPECT_FLOAT_EQ(ev[i].position.x, 150.0f);
    }
    EXPECT_EQ(ev[1].pointerId, -1) << "the mouse itself, as every move";
    EXPECT_EQ(ev[2].pointerId, -2) << "the right button's drag";
    // With no button in the motion state only the mouse pointer moves, although no button release
    // was pushed.
    EXPECT_EQ(ev[3].pointerId, -1);
    EXPECT_FLOAT_EQ(ev[3].position.x, 160.0f);
}

TEST(Window, ReportsItsDisplaysAndWhereItSits) {
    REQUIRE_GL_WINDOW(win);
    auto displays = Window::DisplayAreas();
    ASSERT_FALSE(displays.empty());
    EXPECT_GT(displays.front().width, 0);
    ScreenArea a = win->windowedArea();
    EXPECT_EQ(a.width, 320);
    EXPECT_EQ(a.height, 240);
}
