/*
 * Sums the voices of all sources into stereo blocks and keeps each voice's position in its clip.
 * Time moves in one of two ways: a backend with a device clock pulls blocks through Render, or,
 * without one, Advance steps the same positions by the frame time and makes no sound. Both drop
 * one-shots that have run out. Calls on a source look it up by id under the voices mutex, and an
 * unknown id does nothing or reads as zero or false. A second mutex covers swapping the backend.
 */
#include "platform/audio/Mixer.h"

#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/EngineContext.h"
#include "platform/core/Log.h"
#include "platform/core/ModuleHook.h"
#include "platform/core/Time.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

namespace {

// An active voice always has a clip, so Step and MixVoice read it without a null check.
struct Voice {
    std::shared_ptr<const AudioClip> clip;
    double pos = 0.0; // in clip frames
    float scale = 1.0f;
    bool loop = false;
    bool paused = false;
    bool active = false;
};

struct Source {
    Voice main;
    std::deque<Voice> oneShots;
    float volume = 1.0f;
    bool mute = false;
};

// Moves a voice on by `frames` of its clip; false once a non-looping voice has run out.
bool Step(Voice& v, double frames) {
    const auto n = static_cast<double>(v.clip->samples());
    v.pos += frames;
    if (v.pos < n) return true;
    // An empty clip ends even when looping, since fmod by zero gives no number. A loop of 100
    // frames at 90 moved by 25 reaches 115 and wraps to 15.
    if (!v.loop || n <= 0.0) return false;
    v.pos = std::fmod(v.pos, n);
    return true;
}

// Adds the voice into `out` (stereo) at `gain`; false once a non-looping voice has run out.
bool MixVoice(Voice& v, float gain, int outRate, float* out, int frames) {
    const AudioClip& clip = *v.clip;
    const int64_t n = clip.samples();
    if (n <= 0) return false;
    const float* d = clip.data().data();
    const int ch = clip.channels();
    // Clip frames per output frame: a 22050 Hz clip at an output rate of 44100 moves 0.5 per
    // frame, so from a whole position every second output frame falls between two samples.
    const double step = static_cast<double>(clip.frequency()) / outRate;
    const auto nd = static_cast<double>(n);
    double pos = v.pos;
    for (int i = 0; i < frames; ++i) {
        if (pos >= nd) {
            if (!v.loop) {
                v.pos = pos;
                return false;
            }
            pos = std::fmod(pos, nd);
        }
        const auto i0 = static_cast<int64_t>(pos);
        const auto frac = static_cast<float>(pos - static_cast<double>(i0));
        int64_t i1 = i0 + 1;
        // Past the last frame a loop continues from its start; a one-time voice fades to silence.
        const bool beyond = i1 >= n;
        // Index 0 stays in range even for a one-frame clip; for a voice that does not loop, the
        // zero tail cancels what is read there.
        if (beyond) i1 = 0;
        const float tail = (beyond && !v.loop) ? 0.0f : 1.0f;
        float l, r;
        if (ch == 1) {
            // At position 10.25 this gives three quarters of frame 10 and one quarter of frame 11.
            const float a = d[i0], b = d[i1] * tail;
            l = r = a + (b - a) * frac;
        } else {
            const float al = d[2 * i0], bl = d[2 * i1] * tail;
            const float ar = d[2 * i0 + 1], br = d[2 * i1 + 1] * tail;
            l = al + (bl - al) * frac;
            r = ar + (br - ar) * frac;
        }
        out[2 * i] += l * gain;
        out[2 * i + 1] += r * gain;
        pos += step;
    }
    v.pos = pos;
    // Settled now, not at the next block, so a voice that ended exactly with this block already
    // counts as stopped and a loop's time stays within its clip.
    if (pos >= nd) {
        if (!v.loop) return false;
        v.pos = std::fmod(pos, nd);
    }
    return true;
}

struct State final : EngineContext::Part {
    static constexpr auto kStage = EngineContext::Stage::Facilities;
    // Guards the voices; the device callback takes it for each block.
    std::mutex voices;
    std::map<Mixer::SourceId, Source> sources;
    Mixer::SourceId nextId = 1;
    int rate = 48000;

    // Guards the backend; never held while `voices` is wanted by a device callback that Stop() waits for.
    std::mutex control;
    std::unique_ptr<AudioBackend> backend;
    std::atomic<bool> deviceClock{false};

    // Voices move on by the frame's unscaled step at the end of every frame (silent backend only).
    ModuleHook advance{EnginePhase::Audio, HookOrder::kMixer, [] { Mixer::Advance(Time::unscaledDeltaTime()); }};

    // The caller must hold the voices mutex, and the pointer is good only until it is released, as
    // another thread may then erase the source.
    Source* Find(Mixer::SourceId id) {
        auto it = sources.find(id);
        return it == sources.end() ? nullptr : &it->second;
    }
    void Reset() override { Mixer::Reset(); }
};

// The context's, so never destroyed: audio sources living in other statics may be torn down late at exit.
State& state() {
    return EngineContext::Get<State>();
}

} // namespace

void Mixer::SetBackend(std::unique_ptr<AudioBackend> backend) {
    State& s = state();
    std::lock_guard control(s.control);
    if (s.backend) {
        s.deviceClock = false;
        s.backend->Stop();
        s.backend.reset();
    }
    if (backend && !backend->Start()) {
        Log::Warning("Audio: output '" + backend->name() + "' unavailable; playing silently");
        backend.reset();
    }
    if (!backend) {
        backend = std::make_unique<SilentAudioBackend>();
        backend->Start();
    }
    {
        std::lock_guard lock(s.voices);
        // MixVoice divides by the rate, so zero or less must not get in; it is written under the
        // voices mutex because Render reads it there.
        s.rate = backend->sampleRate() > 0 ? backend->sampleRate() : 48000;
    }
    s.deviceClock = backend->drivesClock();
    s.backend = std::move(backend);
}

std::string Mixer::backendName() {
    State& s = state();
    std::lock_guard control(s.control);
    return s.backend ? s.backend->name() : "silent";
}

bool Mixer::deviceClock() {
    return state().deviceClock;
}

int Mixer::sampleRate() {
    State& s = state();
    std::lock_guard lock(s.voices);
    return s.rate;
}

void Mixer::Shutdown() {
    State& s = state();
    {
        std::lock_guard control(s.control);
        s.deviceClock = false;
        if (s.backend) {
            s.backend->Stop();
            s.backend.reset();
        }
    }
    // Taken after the control mutex is released and the backend is gone. Sources keep volume and
    // mute, but their loop flag returns to false with the fresh voice.
    std::lock_guard lock(s.voices);
    for (auto& [id, src] : s.sources) {
        src.main = Voice{};
        src.oneShots.clear();
    }
}

void Mixer::Reset() {
    SetBackend(nullptr);
    State& s = state();
    std::lock_guard lock(s.voices);
    // nextId is not restarted, so an id from before the reset finds nothing instead of a newer
    // source.
    s.sources.clear();
}

void Mixer::Advance(double seconds) {
    State& s = state();
    // The negated test also rejects NaN, which would otherwise spoil every position.
    if (s.deviceClock || !(seconds > 0.0)) return;
    std::lock_guard lock(s.voices);
    for (auto& [id, src] : s.sources) {
        if (src.main.active && !src.main.paused) src.main.active = Step(src.main, seconds * src.main.clip->frequency());
        for (auto& v : src.oneShots) {
            if (!v.paused) v.active = Step(v, seconds * v.clip->frequency());
        }
        std::erase_if(src.oneShots, [](const Voice& v) { return !v.active; });
    }
}

void Mixer::Render(float* out, int frames) {
    if (frames <= 0) return;
    std::memset(out, 0, sizeof(float) * 2 * static_cast<size_t>(frames));
    State& s = state();
    std::lock_guard lock(s.voices);
    for (auto& [id, src] : s.sources) {
        // Muted voices are still mixed, at gain 0, so their positions move on and unmuting lands
        // where the clip would have been.
        const float gain = src.mute ? 0.0f : src.volume;
        if (src.main.active && !src.main.paused) src.main.active = MixVoice(src.main, gain, s.rate, out, frames);
        for (auto& v : src.oneShots) {
            if (!v.paused) v.active = MixVoice(v, gain * v.scale, s.rate, out, frames);
        }
        std::erase_if(src.oneShots, [](const Voice& v) { return !v.active; });
    }
    // Many loud voices can sum past full scale; clip rather than wrap in the device.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

Mixer::SourceId Mixer::CreateSource() {
    State& s = state();
    SourceId id;
    {
        std::lock_guard lock(s.voices);
        id = s.nextId++;
        // After 4294967295 the counter wraps to 0, which is reserved for no source, so it is
        // skipped.
        if (s.nextId == 0) s.nextId = 1;
        s.sources[id];
    }
    // A source is work for the frame's Audio phase; the hook may have gone with an engine reset.
    s.advance.Ensure();
    return id;
}

void Mixer::DestroySource(SourceId id) {
    // The clips the voices held may be freed here, on the caller's thread, not in the device callback.
    Source gone;
    State& s = state();
    std::lock_guard lock(s.voices);
    auto it = s.sources.find(id);
    if (it == s.sources.end()) return;
    // The local is declared before the lock, so it is destroyed after the mutex is released;
    // freeing clips does not hold up Render.
    gone = std::move(it->second);
    s.sources.erase(it);
}

void Mixer::SetVolume(SourceId id, float volume) {
    State& s = state();
    std::lock_guard lock(s.voices);
    // NaN would pass through std::clamp unchanged, so values that are not finite become silence.
    if (Source* src = s.Find(id)) src->volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void Mixer::SetMute(SourceId id, bool mute) {
    State& s = state();
    std::lock_guard lock(s.voices);
    if (Source* src = s.Find(id)) src->mute = mute;
}

void Mixer::SetLoop(SourceId id, bool loop) {
    State& s = state();
    std::lock_guard lock(s.voices);
    if (Source* src = s.Find(id)) src->main.loop = loop;
}

void Mixer::Play(SourceId id, std::shared_ptr<const AudioClip> clip, bool loop) {
    State& s = state();
    std::lock_guard lock(s.voices);
    Source* src = s.Find(id);
    if (!src) return;
    src->main = Voice{};
    // Set before the null check so the setting survives a Play that only stops; the fresh voice
    // also clears position and pause.
    src->main.loop = loop;
    if (!clip) return;
    src->main.clip = std::move(clip);
    src->main.active = src->main.clip->samples() > 0;
}

void Mixer::PlayOneShot(SourceId id, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip || clip->samples() <= 0) return;
    State& s = state();
    std::lock_guard lock(s.voices);
    Source* src = s.Find(id);
    if (!src) return;
    // Paused one-shots count too; at 32 the oldest is cut off and the new one takes the count back
    // to 32.
    if (static_cast<int>(src->oneShots.size()) >= kMaxOneShotsPerSource) src->oneShots.pop_front();
    Voice v;
    v.clip = std::move(clip);
    v.scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    v.active = true;
    src->oneShots.push_back(std::move(v));
}

void Mixer::Stop(SourceId id) {
    State& s = state();
    std::lock_guard lock(s.voices);
    Source* src = s.Find(id);
    if (!src) return;
    // The loop flag is a setting of the source kept in its voice, so it is carried over the reset.
    const bool loop = src->main.loop;
    src->main = Voice{};
    src->main.loop = loop;
    src->oneShots.clear();
}

void Mixer::Pause(SourceId id) {
    State& s = state();
    std::lock_guard lock(s.voices);
    Source* src = s.Find(id);
    if (!src) return;
    if (src->main.active) src->main.paused = true;
    for (auto& v : src->oneShots) v.paused = true;
}

void Mixer::UnPause(SourceId id) {
    State& s = state();
    std::lock_guard lock(s.voices);
    Source* src = s.Find(id);
    if (!src) return;
    src->main.paused = false;
    for (auto& v : src->oneShots) v.paused = false;
}

bool Mixer::IsPlaying(SourceId id) {
    State& s = state();
    std::lock_guard lock(s.voices);
    const Source* src = s.Find(id);
    return src && src->main.active && !src->main.paused;
}

bool Mixer::IsPaused(SourceId id) {
    State& s = state();
    std::lock_guard lock(s.voices);
    const Source* src = s.Find(id);
    return src && src->main.active && src->main.paused;
}

double Mixer::Time(SourceId id) {
    State& s = state();
    std::lock_guard lock(s.voices);
    const Source* src = s.Find(id);
    // An ended voice reads 0, though its stored position still stands at or past the clip's end.
    if (!src || !src->main.active || !src->main.clip || src->main.clip->frequency() <= 0) return 0.0;
    return src->main.pos / src->main.clip->frequency();
}

int Mixer::OneShotCount(SourceId id) {
    State& s = state();
    std::lock_guard lock(s.voices);
    const Source* src = s.Find(id);
    return src ? static_cast<int>(src->oneShots.size()) : 0;
}

int Mixer::VoiceCount() {
    State& s = state();
    std::lock_guard lock(s.voices);
    int n = 0;
    // Ended one-shots were already removed by Render or Advance, so the queue's size is the live
    // count.
    for (const auto& [id, src] : s.sources) n += (src.main.active ? 1 : 0) + static_cast<int>(src.oneShots.size());
    return n;
}
