/*
 * Owns the shared records as function-local statics, made on first use, so their addresses hold
 * for the whole run.
 */
#include "state/GameAssets.h"

#include "platform/core/Trace.h"
#include "state/RecordJson.h"

#include <vector>

namespace {
struct Assets {
    GameData gameData;
    GA ga;
    std::vector<std::function<void()>> resets;
};
Assets& assets() {
    static Assets a;
    return a;
}
} // namespace

GameData& GameAssets::gameData() {
    return assets().gameData;
}
GA& GameAssets::ga() {
    return assets().ga;
}

void GameAssets::AddReset(std::function<void()> reset) {
    assets().resets.push_back(std::move(reset));
}

void GameAssets::RegisterSnapshots() {
    Snapshot::Register("GameData", [] { return nlohmann::json(RecordJson::ToObject(gameData())); });
    Snapshot::Register("GA", [] { return nlohmann::json(RecordJson::ToObject(ga())); });
}

// Assigns fresh values into the existing objects, so pointers already handed out stay valid and
// see the reset. The callbacks do the same for each type made through asset().
void GameAssets::ResetToAuthored() {
    assets().gameData = GameData{};
    assets().ga = GA{};
    for (auto& reset : assets().resets) reset();
}
