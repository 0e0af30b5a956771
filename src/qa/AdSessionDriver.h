// Randomised ad sessions through the whole game: each session is a fresh install played for a while by a
// random player (taps on whatever shows, Escape, leaving and coming back) against ad networks whose answers
// are drawn at random and change as it goes. Every frame checks the invariants of the ad layer: never two
// full-screen ads at once, one reward per completed rewarded show and only to the screen that asked, nothing
// frozen (an ad, the game clock or the app-open slot), and no banner view over another.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct AdSessionOptions {
    uint32_t seed = 1;
    int firstSession = 0;
    int sessions = 1;
    // Every `stride`-th session from `firstSession` (a worker's share of a bigger run).
    int stride = 1;
    double secondsPerSession = 120.0; // unscaled game seconds
    std::string assetDir;             // the source tree's assets/
};

struct AdSessionFigures {
    int sessions = 0;
    int64_t frames = 0;
    double gameSeconds = 0.0;
    std::map<std::string, int> shown;            // full-screen ads put on screen, by format
    int rewardedCompleted = 0;                   // rewarded shows that earned their reward
    int rewardsPaid = 0;                         // rewards that reached the game
    std::map<std::string, int> rewardsBy;        // by the scene they reached
    std::map<std::string, int> sessionsReaching; // sessions that reached a scene, by scene
    int taps = 0;
    int backgrounds = 0;
    std::map<std::string, int> violations; // by invariant
    std::vector<std::string> examples;     // the first few violations: "seed S session N t=...: what"

    void Add(const AdSessionFigures& other);
    nlohmann::json ToJson() const;
    static AdSessionFigures FromJson(const nlohmann::json& j);
    int violationCount() const;
};

// Runs the sessions in this process, one after another (the engine is process-wide).
AdSessionFigures RunAdSessions(const AdSessionOptions& options);
