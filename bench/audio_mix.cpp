// Mixing cost: sixteen voices into one 10 ms block at the device rate (48 kHz stereo float).
#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr int kBlockFrames = 480; // 10 ms at 48 kHz

std::shared_ptr<AudioClip> Tone(double hz, int rate, int channels, double seconds) {
    std::vector<float> d(static_cast<size_t>(seconds * rate) * static_cast<size_t>(channels));
    for (size_t i = 0; i < d.size(); ++i)
        d[i] =
            0.1f * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i / channels) / rate));
    return std::make_shared<AudioClip>("tone", rate, channels, std::move(d));
}

// range(0): clip rate (22050 as the game's clips, 48000 for no resampling); range(1): 0 main voices, 1 one-shots.
void BM_Mix16Voices(benchmark::State& state) {
    Mixer::Reset();
    const int rate = static_cast<int>(state.range(0));
    const bool oneShots = state.range(1) != 0;
    std::vector<Mixer::SourceId> sources;
    std::vector<std::shared_ptr<AudioClip>> clips;
    for (int i = 0; i < 16; ++i) {
        const auto id = Mixer::CreateSource();
        auto clip = Tone(220.0 + 37.0 * i, rate, 1, 16.0);
        clips.push_back(clip);
        if (oneShots) {
            Mixer::PlayOneShot(id, clip, 0.8f);
        } else {
            Mixer::Play(id, clip, true);
        }
        sources.push_back(id);
    }
    std::vector<float> out(2 * kBlockFrames);
    int64_t blocks = 0;
    for (auto _ : state) {
        Mixer::Render(out.data(), kBlockFrames);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        // Keep all sixteen sounding: restart the one-shots before their 16 s run out.
        if (oneShots && ++blocks % 1500 == 0) {
            for (size_t i = 0; i < sources.size(); ++i) {
                Mixer::Stop(sources[i]);
                Mixer::PlayOneShot(sources[i], clips[i], 0.8f);
            }
        }
    }
    if (Mixer::VoiceCount() != 16) state.SkipWithError("voices ended during the run");
    state.counters["voices"] = 16;
    state.counters["realtime_x"] =
        benchmark::Counter(0.010 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    Mixer::Reset();
}

BENCHMARK(BM_Mix16Voices)->Args({22050, 0})->Args({48000, 0})->Args({22050, 1})->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
