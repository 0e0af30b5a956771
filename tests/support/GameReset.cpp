#include "support/GameReset.h"

#include "monetization/MediationNetworks.h"
#include "platform/audio/AudioClips.h"
#include "sound/AudioManager.h"
#include "sound/SoundManager.h"
#include "state/ControlSettings.h"
#include "state/GameAssets.h"
#include "state/Required.h"

#include <filesystem>

namespace hm_test {

void ResetGameState() {
    // The engine, the ad simulation included: its frame hook is installed by the first network call (or by
    // AdServices::Install in a fixture that drives the networks itself).
    ResetEngineState();
    // The game's networks are registered as the launch registers them.
    MediationNetworks::Register();
    GameAssets::ResetToAuthored();
    ResetMissingReports();
    SoundManager::ResetForTests();
    ControlSettings::ResetForTests();
    AudioManager::ResetSwitches();
    AudioClips::SetFolder(std::filesystem::path(HM_TEST_SOURCE_DIR) / "assets" / "audio");
}

} // namespace hm_test
