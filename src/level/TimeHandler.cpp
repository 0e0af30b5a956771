/*
 * Drives the level clock from the current level's time to zero, then hands over to UIManager: the
 * offer panel on the first time-out, the fail panel on the next. A time-out clears `check`, so the
 * clock stands still until UIManager's reward handler sets it again.
 */
#include "level/TimeHandler.h"

#include "level/CaptionBoard.h"
#include "level/GamePlayHandler.h"
#include "level/UIManager.h"
#include "platform/core/SingleInstance.h"
#include "platform/core/Time.h"
#include "state/Required.h"

#include <cmath>
#include <cstdio>

void TimeHandler::Awake() {
    ClaimInstance(instance, *this);
}

void TimeHandler::Start() {
    if (auto* gp = GamePlayHandler::instance.get())
        if (Levels* level = gp->currentLevel()) timeLeft = level->LevelTime;
}

std::string TimeHandler::Format(float seconds) {
    // Written as a negated test so that NaN, too, becomes zero before the conversion to long.
    if (!(seconds > 0.0f)) seconds = 0.0f;
    // Whole seconds first, so 59.99 s reads 00:59 and never 00:60.
    long total = static_cast<long>(std::floor(seconds));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld", total / 60, total % 60);
    return buf;
}

void TimeHandler::Update() {
    if (!check) return;
    UIManager* ui = UIManager::instance.get();
    // A won level's clock stops at once: a time-out must not overtake the closing sequence.
    if (ui && ui->LevelWon()) {
        check = false;
        return;
    }
    const float before = timeLeft;
    timeLeft -= Time::deltaTime();
    // True only on the frame that crosses the mark, so the caption is not repeated; a step from
    // above it straight to zero skips it.
    if (before > kWarnAt && timeLeft <= kWarnAt && timeLeft > 0.0f)
        CaptionBoard::Say(std::to_string(static_cast<int>(kWarnAt)) + " seconds left");
    if (ui && ui->TimeText) ui->TimeText->text = Format(timeLeft);
    if (timeLeft > 0.0f) return;
    if (live == 0) {
        timeLeft = 0.0f;
        live = 1;
        check = false;
        if (auto* u = Required<UIManager>("TimeHandler time-out")) u->OpenWatchVideoPanel();
    } else {
        timeLeft = 0.0f;
        check = false;
        if (auto* u = Required<UIManager>("TimeHandler time-out")) u->OpenLevelFail();
    }
}
