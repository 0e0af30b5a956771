// --start-scene NAME in the window: until that scene is first active the game runs at the fixed step as fast as
// the CPU allows and nothing is drawn, so the window opens on the scene exactly as the game's own start left it
// (tests and QA skip the first loading scene's ten real seconds this way).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

class StartSceneSkip {
public:
    // An empty scene name skips nothing.
    StartSceneSkip(std::string scene, int fps);

    // Asked before each frame: the fixed step while the scene is still to come, else nullopt (draw, measured
    // step). Once the scene was active, or the limit passed without it, it stays nullopt.
    std::optional<float> FixedStep();
    bool skipping() const { return !scene_.empty(); }

    // A scene the run does not reach by itself (one that needs taps no script gives) stops the skip after this
    // much game time, with a warning: the window then shows the game from where it is.
    static constexpr double kLimitSeconds = 300.0;

private:
    std::string scene_;
    float step_;
    int64_t framesLeft_;
};
