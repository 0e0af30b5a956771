// What a bot counts over one level's play, the same for every bot: when play began, the level's limit, the
// health the mouse lost, and the outcome once the level-complete or level-failed panel shows.
#pragma once

class GamePlayHandler;
class MouseController;

class PlayTally {
public:
    // A new run: nothing counted yet.
    void Reset() { *this = PlayTally{}; }
    // The level came up again (a restart): play begins anew; what was lost before still counts.
    void NewRound() { start_ = -1.0; }
    bool started() const { return start_ >= 0.0; }
    // The first frame of play: the clock starts, the limit is read, the health is taken as it stands.
    void Begin(GamePlayHandler& gp, const MouseController* mouse);
    // Adds what the mouse lost since the last call.
    void Track(const MouseController* mouse);
    // Whether an outcome panel shows; if so the last loss is counted and `won` says which.
    bool Ended(const MouseController* mouse, bool& won);

    double seconds() const; // scaled, since Begin (0 before)
    double limit() const { return limit_; }
    int damage() const { return damage_; }

private:
    double start_ = -1.0;
    double limit_ = 0.0;
    int lastHealth_ = 0;
    int damage_ = 0;
};
