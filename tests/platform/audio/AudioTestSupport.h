// Helpers for the audio tests: synthetic clips, WAV bytes, rendering and tone measurement.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/Mixer.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace audiotest {

// Supplies the audio tests with input and with ways to measure output. Sine and Dc make mono clips
// in memory, while WavBytes builds file bytes that go to ParseWav directly or through TempDir to
// LoadWav. On the output side, Render pulls interleaved stereo from the shared Mixer, Left picks
// one side, and Energy and ToneLevel reduce a block to a number. The rates default to 48000, so
// clips and measurements agree unless a test asks for another rate.
inline std::shared_ptr<AudioClip> Sine(const std::string& name, double hz, double seconds, int rate = 48000,
                                       float amp = 0.5f) {
    std::vector<float> d(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < d.size(); ++i)
        d[i] = amp * static_cast<float>(std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
    return std::make_shared<AudioClip>(name, rate, 1, std::move(d));
}

// Constant level: handy where only "sounding or not" matters.
inline std::shared_ptr<AudioClip> Dc(const std::string& name, double seconds, float level = 0.25f, int rate = 48000) {
    return std::make_shared<AudioClip>(name, rate, 1, std::vector<float>(static_cast<size_t>(seconds * rate), level));
}

// Returns two floats per frame. The call also moves the voices on by that many frames, so a
// position read afterwards includes it.
inline std::vector<float> Render(int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    Mixer::Render(out.data(), frames);
    return out;
}

inline std::vector<float> Left(const std::vector<float>& stereo) {
    std::vector<float> l(stereo.size() / 2);
    for (size_t i = 0; i < l.size(); ++i) l[i] = stereo[2 * i];
    return l;
}

// A plain sum of squares, so it grows with the block: 480 values of 0.25 give 30. A stereo block
// counts both sides.
inline double Energy(const std::vector<float>& x) {
    double e = 0;
    for (float v : x) e += static_cast<double>(v) * v;
    return e;
}

// Amplitude of the `hz` component of `x` (Goertzel); a full-scale sine of that frequency gives about 1.
inline double ToneLevel(const std::vector<float>& x, double hz, int rate = 48000) {
    const double w = 2.0 * std::numbers::pi * hz / rate;
    const double c = 2.0 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (float v : x) {
        const double s0 = v + c * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
    // A sine of amplitude A over N samples has magnitude A * N / 2, hence the factor 2 / N.
    // Rounding can push a power near zero slightly negative, and the square root would then be
    // NaN.
    return 2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(x.size());
}

// RIFF WAVE bytes assembled chunk by chunk, so tests can also build damaged files.
struct WavBytes {
    std::vector<uint8_t> bytes;

    // Low byte first, as RIFF requires: 0x1234 is stored as 34 12.
    void U16(uint16_t v) {
        bytes.push_back(static_cast<uint8_t>(v));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Copies exactly four characters, so `t` needs at least four; the terminator is left out.
    void Tag(const char* t) { bytes.insert(bytes.end(), t, t + 4); }
    void Raw(const std::vector<uint8_t>& b) { bytes.insert(bytes.end(), b.begin(), b.end()); }

    static WavBytes Header() {
        WavBytes w;
        w.Tag("RIFF");
        w.U32(0); // patched by Done()
        w.Tag("WAVE");
        return w;
    }
    // Takes the values unchecked, so tests can ask for zero channels or odd depths. For stereo,
    // 44100 Hz and 16 bits, the block align is 4 and the byte rate 176400.
    void Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
        Tag("fmt ");
        U32(16);
        U16(tag);
        U16(channels);
        U32(rate);
        U32(rate * channels * (bits / 8));
        U16(static_cast<uint16_t>(channels * (bits / 8)));
        U16(bits);
    }
    void FmtExtensible(uint16_t subTag, uint16_t channels, uint32_t rate, uint16_t bits) {
        Tag("fmt ");
        // 40 is the 16 plain bytes, 2 for the extension's length field and the 22 it announces:
        // valid bits (2), channel mask (4) and sub-format (16).
        U32(40);
        U16(0xFFFE);
        U16(channels);
        U32(rate);
        U32(rate * channels * (bits / 8));
        U16(static_cast<uint16_t>(channels * (bits / 8)));
        U16(bits);
        U16(22);
        U16(bits);
        // Speaker mask: front left plus front right for stereo, otherwise front centre.
        U32(channels == 2 ? 3u : 4u);
        U16(subTag);
        const uint8_t guidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        bytes.insert(bytes.end(), guidTail, guidTail + 14);
    }
    // A non-zero `declared` replaces only the size field, so the header can disagree with the
    // bytes that follow. Zero means the true size.
    void Data16(const std::vector<int16_t>& s, uint32_t declared = 0) {
        Tag("data");
        U32(declared ? declared : static_cast<uint32_t>(s.size() * 2));
        for (int16_t v : s) U16(static_cast<uint16_t>(v));
    }
    void DataF32(const std::vector<float>& s) {
        Tag("data");
        U32(static_cast<uint32_t>(s.size() * 4));
        for (float v : s) {
            uint32_t b;
            // Copies the bit pattern, so NaN and infinity reach the file unchanged.
            std::memcpy(&b, &v, 4);
            U32(b);
        }
    }
    void Chunk(const char* tag, const std::vector<uint8_t>& body) {
        Tag(tag);
        U32(static_cast<uint32_t>(body.size()));
        Raw(body);
        // The pad byte is not part of the declared size.
        if (body.size() & 1u) bytes.push_back(0);
    }
    // Call it after Header(), because the size goes into bytes 4 to 7 and leaves out the first 8:
    // a 72-byte file stores 64. It returns a copy, and the size is worked out anew on each call.
    std::vector<uint8_t> Done() {
        const uint32_t size = static_cast<uint32_t>(bytes.size() - 8);
        for (int i = 0; i < 4; ++i) bytes[4 + i] = static_cast<uint8_t>(size >> (8 * i));
        return bytes;
    }
};

// A fresh folder under the system temp dir, removed with the object.
class TempDir {
public:
    TempDir() {
        static int counter = 0;
        // The counter separates folders within one process; the random number and clock separate
        // test processes running side by side.
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        path_ =
            std::filesystem::temp_directory_path() / ("hm_audio_test_" + std::to_string(std::random_device{}()) + "_" +
                                                      std::to_string(stamp) + "_" + std::to_string(++counter));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code form reports failure without throwing, which matters in a destructor.
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same folder a second time, possibly while the other is still using
    // it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path Write(const std::string& file, const std::vector<uint8_t>& bytes) const {
        const auto p = path_ / file;
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before its path is returned.
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p;
    }

private:
    std::filesystem::path path_;
};

} // namespace audiotest
