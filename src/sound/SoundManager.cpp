/*
 * Plays music through one audio source and effects and vocals through another, both created in
 * Awake on the manager's own object. Awake also loads the player's two levels and the master
 * switch from PlayerPrefs. Volume changes, whether from code or from the player, meet in
 * ApplyVolumes, which multiplies the two and sets the sources. The source references are tested
 * before use, so calls made before Awake change the fields but play nothing.
 */
#include "sound/SoundManager.h"

#include "platform/core/Log.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/StoredNumber.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace {
// The range is 0 to kFullLevel and the last argument is the fallback, so a player who never set a
// level gets full volume.
int StoredLevel(const char* key) {
    return StoredNumber::ReadAndWarn(key, 0, SoundManager::kFullLevel, SoundManager::kFullLevel).value;
}

const char* BoolText(bool b) {
    return b ? "True" : "False";
}

// The standard boolean text form: "True"/"False", any case, surrounding blanks allowed.
std::optional<bool> ParseBoolText(std::string text) {
    // The character is taken as unsigned because isspace and tolower are undefined for negative
    // char values, which non-ASCII bytes in a stored text can produce.
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), blank));
    // Searches from the back for the last non-blank; base() turns that into the forward position
    // just after it, so " True " is cut to "True". A text of blanks is already empty here and ends
    // as nullopt.
    text.erase(std::find_if_not(text.rbegin(), text.rend(), blank).base(), text.end());
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}
} // namespace

void SoundManager::DeclareOperations(Operations<SoundManager>& ops) {
    ops.Add("Play", &SoundManager::Play);
    ops.Add("Stop", &SoundManager::Stop);
    ops.Add("Pause", &SoundManager::Pause);
    ops.Add("Resume", &SoundManager::Resume);
    // MusicLevel and EffectsLevel are each both a getter and a setter, so the cast is needed to
    // pick the setter that takes an int.
    ops.Add("MusicLevel", static_cast<void (SoundManager::*)(int)>(&SoundManager::MusicLevel));
    ops.Add("EffectsLevel", static_cast<void (SoundManager::*)(int)>(&SoundManager::EffectsLevel));
}

void SoundManager::Awake() {
    auto& fg = gameObject().AddComponent<AudioSource>();
    fg.label = "(AudioSource)FG";
    _FGAudioSource = Ref<AudioSource>(fg);
    auto& bg = gameObject().AddComponent<AudioSource>();
    bg.label = "(AudioSource)BG";
    _BGAudioSource = Ref<AudioSource>(bg);
    _musicLevel = StoredLevel(MusicLevelKey);
    _effectsLevel = StoredLevel(EffectsLevelKey);
    // The sources exist by now, which ApplyVolumes needs. With both levels at 100 it is not
    // called, and the sources keep their own starting volume until something sets one.
    if (_musicLevel != kFullLevel || _effectsLevel != kFullLevel) ApplyVolumes();

    std::string stored = PlayerPrefs::GetString(PlayerPrefs_KEY, BoolText(_soundEnabled));
    if (auto parsed = ParseBoolText(stored)) {
        _soundEnabled = *parsed;
    } else {
        // A value we never write: keep the default rather than fail the manager's creation, and store it in its
        // own form so the warning is not met again at every launch.
        Log::Warning(std::string("SoundManager: stored ") + PlayerPrefs_KEY + " '" + StoredNumber::Shown(stored) +
                     "' is neither True nor False; keeping " + BoolText(_soundEnabled));
        PersistSetting();
    }
}

void SoundManager::PersistSetting() {
    PlayerPrefs::SetString(PlayerPrefs_KEY, BoolText(_soundEnabled));
    PlayerPrefs::Save();
}

// Sets the flag that the play methods check and switches both sources together; the flag blocks
// new requests while the sources' enabled state governs what is already on them.
void SoundManager::EnableSounds(bool value) {
    _soundEnabled = value;
    if (_BGAudioSource) _BGAudioSource->SetEnabled(value);
    if (_FGAudioSource) _FGAudioSource->SetEnabled(value);
}

void SoundManager::MusicEnabled(bool value) {
    _musicEnabled = value;
    if (_BGAudioSource) _BGAudioSource->SetEnabled(value);
}

void SoundManager::EffectsEnabled(bool value) {
    _effectEnabled = value;
    if (_FGAudioSource) _FGAudioSource->SetEnabled(value);
}

void SoundManager::EffectsVolume(float value) {
    // The getter's value keeps anything above 1 while the source's share is capped: 1.5 reads back
    // as 1.5 but plays as 1, and -1 becomes 0 in both.
    _effectsVolume = std::max(value, 0.0f);
    _effectsSourceVolume = std::clamp(_effectsVolume, 0.0f, 1.0f);
    ApplyVolumes();
}

void SoundManager::MusicVolume(float value) {
    _musicVolume = std::max(value, 0.0f);
    _musicSourceVolume = std::clamp(_musicVolume, 0.0f, 1.0f);
    ApplyVolumes();
}

void SoundManager::MusicLevel(int value) {
    // Clamping comes before storing, so the store never receives a level outside the range
    // StoredLevel accepts.
    _musicLevel = std::clamp(value, 0, kFullLevel);
    PlayerPrefs::SetInt(MusicLevelKey, _musicLevel);
    ApplyVolumes();
}

void SoundManager::EffectsLevel(int value) {
    _effectsLevel = std::clamp(value, 0, kFullLevel);
    PlayerPrefs::SetInt(EffectsLevelKey, _effectsLevel);
    ApplyVolumes();
}

void SoundManager::ApplyVolumes() {
    // The code's volume and the player's level multiply: a volume of 0.5 at level 40 gives 0.5 *
    // 40 / 100 = 0.2. The cast keeps the arithmetic in float.
    auto scaled = [](float volume, int level) { return volume * static_cast<float>(level) / kFullLevel; };
    if (_FGAudioSource) _FGAudioSource->SetVolume(scaled(_effectsSourceVolume, _effectsLevel));
    if (_BGAudioSource) _BGAudioSource->SetVolume(scaled(_musicSourceVolume, _musicLevel));
}

void SoundManager::PlayEffect(const Clip& _clip) {
    if (!_soundEnabled || !_clip || !_FGAudioSource) return;
    _FGAudioSource->PlayOneShot(_clip);
}

void SoundManager::PlayEffect(const Clip& _clip, bool status) {
    if (!_FGAudioSource) return;
    _FGAudioSource->clip = _clip;
    _FGAudioSource->SetLoop(status);
    _FGAudioSource->Play();
}

void SoundManager::PlayVocal(const Clip& _clip) {
    if (!_soundEnabled || !_clip || !_FGAudioSource) return;
    // Stopping first makes a new vocal replace the one before it, where the one-shots of
    // PlayEffect mix.
    _FGAudioSource->Stop();
    _FGAudioSource->clip = _clip;
    _FGAudioSource->Play();
}

// The clip is ignored: the effects source is stopped as a whole, whichever clip it is playing.
void SoundManager::StopEffect(const Clip& /*_clip*/) {
    if (_FGAudioSource) _FGAudioSource->Stop();
}

bool SoundManager::IsEffectsPlaying() const {
    return _FGAudioSource && _FGAudioSource->isPlaying();
}

void SoundManager::PlayBackgroundMusic(const Clip& _clip) {
    // A request made while the master switch is off is dropped, not remembered, so Resume does not
    // start it later.
    if (!_soundEnabled || !_clip || !_BGAudioSource) return;
    _BGAudioSource->clip = _clip;
    _BGAudioSource->SetLoop(true);
    _BGAudioSource->Play();
}

void SoundManager::StopBackgroundMusic(const Clip& _clip) {
    if (!_soundEnabled || !_clip || !_BGAudioSource) return;
    _BGAudioSource->clip = _clip;
    _BGAudioSource->SetLoop(true);
    _BGAudioSource->Stop();
}

void SoundManager::Play() {
    if (!_defaultBGClip) {
        Log::Warning("Default Audio Clip is required for SoundManager ");
        return;
    }
    PlayBackgroundMusic(_defaultBGClip);
}

// Stop and Pause both work through the master switch and leave the clips assigned, and Resume
// reverses either one.
void SoundManager::Stop() {
    EnableSounds(false);
}

void SoundManager::Pause() {
    EnableSounds(false);
}

void SoundManager::Resume() {
    EnableSounds(true);
}
