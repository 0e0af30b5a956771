#include "support/GameReset.h"

#include "monetization/MediationNetworks.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/Mixer.h"
#include "platform/nav/NavMesh.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/ads/AdServices.h"
#include "platform/ui/UiInput.h"
#include "sound/AudioManager.h"
#include "sound/SoundManager.h"
#include "state/GameAssets.h"
#include "state/Required.h"

#include <filesystem>

namespace hm_test {

void ResetGameState() {
    ResetEngineState();
    UiInput::Reset();
    Mixer::Reset();
    NavMesh::Clear();
    // The ad simulation's state only: its frame hook is installed by the first network call (or by
    // AdServices::Install in a fixture that drives the networks itself). The game's networks are registered as
    // the launch registers them.
    AdServices::Reset();
    MediationNetworks::Register();
    AnalyticsService::Instance().Shutdown();
    PlayerPrefs::Close();
    GameAssets::ResetToAuthored();
    ResetMissingReports();
    SoundManager::ResetForTests();
    AudioManager::ResetSwitches();
    AudioClips::SetFolder(std::filesystem::path(HM_TEST_SOURCE_DIR) / "assets" / "audio");
}

} // namespace hm_test
