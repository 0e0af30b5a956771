/*
 * Owns the shared records in one function-local static, built on first use, and hands out
 * references to its members for the whole run.
 */
#include "state/GameAssets.h"

#include "monetization/MonetizationData.h"
#include "platform/core/Trace.h"
#include "state/RecordJson.h"

namespace {
struct Assets {
    GameData gameData;
    GA ga;
    MonetizationData monetization;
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
MonetizationData& GameAssets::monetizationData() {
    return assets().monetization;
}

void GameAssets::RegisterSnapshots() {
    Snapshot::Register("GameData", [] { return nlohmann::json(RecordJson::ToObject(gameData())); });
    Snapshot::Register("GA", [] { return nlohmann::json(RecordJson::ToObject(ga())); });
    Snapshot::Register("MonetizationData", [] { return monetizationData().ToJson(); });
}

// Assigns over the members in place, so references and pointers already handed out stay valid and
// see the authored values.
void GameAssets::ResetToAuthored() {
    assets().gameData = GameData{};
    assets().ga = GA{};
    assets().monetization = MonetizationData{};
}
