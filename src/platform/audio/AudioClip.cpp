/*
 * Turns the bytes of a WAV file into an AudioClip of float samples. LoadWav reads the whole file
 * into memory and hands it to ParseWav, which walks the chunk list, checks the format and converts
 * the samples; the constructor then trims them to whole frames. Failed checks leave through Fail,
 * so a caller gets either a complete clip or nullptr. No state is kept between calls.
 */
#include "platform/audio/AudioClip.h"

#include "platform/core/Log.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// Sanity bound on the header's rate; anything above is a damaged header, not audio.
constexpr uint32_t kMaxRate = 768000;

// Builds the value byte by byte, low byte first, so neither host byte order nor alignment matters:
// 0x44 0xAC gives 0xAC44, which is 44100.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Each byte is widened before its shift, since a promoted int would overflow when the top byte has
// its high bit set.
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

struct Format {
    uint16_t tag = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t blockAlign = 0;
    uint16_t bits = 0;
};

std::shared_ptr<AudioClip> Fail(const std::string& name, const std::string& why) {
    Log::Warning("AudioClip: cannot load '" + name + "': " + why);
    return nullptr;
}

// Reads the fields at their fixed offsets in the chunk body; the caller must already have checked
// that `size` bytes are there.
std::optional<Format> ReadFormat(const uint8_t* p, uint32_t size) {
    if (size < 16) return std::nullopt;
    Format f;
    f.tag = U16(p);
    f.channels = U16(p + 2);
    f.rate = U32(p + 4);
    f.blockAlign = U16(p + 12);
    f.bits = U16(p + 14);
    // The sub-format lies at offset 24, so the longer 40-byte layout must be present before it is
    // read.
    if (f.tag == kFormatExtensible) {
        // The real format is the first two bytes of the sub-format GUID.
        if (size < 40 || U16(p + 16) < 22) return std::nullopt;
        f.tag = U16(p + 24);
    }
    return f;
}

} // namespace

AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> data)
    : name_(std::move(name)), frequency_(frequency), channels_(channels < 1 ? 1 : channels), data_(std::move(data)) {
    // Integer division drops a partial frame: 5 floats in stereo give 2 frames and leave 4 floats.
    // Mixing relies on data() holding exactly samples() * channels() values.
    frames_ = static_cast<int64_t>(data_.size()) / channels_;
    data_.resize(static_cast<size_t>(frames_ * channels_));
}

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& path) {
    const std::string name = path.stem().string();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return Fail(name, "no such file");
    std::vector<uint8_t> bytes;
    try {
        std::ifstream in(path, std::ios::binary);
        if (!in) return Fail(name, "cannot open the file");
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) return Fail(name, "read error");
    } catch (const std::exception& e) {
        // libstdc++ throws from the stream buffer on some read errors.
        return Fail(name, std::string("read error: ") + e.what());
    }
    return ParseWav(name, bytes);
}

std::shared_ptr<AudioClip> AudioClip::ParseWav(const std::string& name, std::span<const uint8_t> bytes) {
    const uint8_t* b = bytes.data();
    const size_t n = bytes.size();
    if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0)
        return Fail(name, "not a RIFF WAVE file");

    std::optional<Format> fmt;
    const uint8_t* payload = nullptr;
    size_t payloadSize = 0;
    size_t at = 12;
    // A whole 8-byte chunk header must fit, which also keeps the subtraction for `avail` from
    // wrapping.
    while (at + 8 <= n) {
        const uint8_t* chunk = b + at;
        const uint32_t size = U32(chunk + 4);
        const size_t bodyAt = at + 8;
        const size_t avail = n - bodyAt;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size > avail) return Fail(name, "truncated format chunk");
            fmt = ReadFormat(chunk + 8, size);
            if (!fmt) return Fail(name, "bad format chunk");
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Streaming writers leave the size too large (or 0xFFFFFFFF); take what is there.
            payload = chunk + 8;
            payloadSize = size > avail ? avail : size;
            // With the format known the search is over; a data chunk that comes first is
            // remembered while the walk goes on to find the format.
            if (fmt) break;
        }
        if (size > avail) break;
        // Chunks are padded to an even size.
        at = bodyAt + size + (size & 1u);
    }
    if (!fmt) return Fail(name, "no format chunk");
    if (!payload) return Fail(name, "no data chunk");

    const Format& f = *fmt;
    if (f.channels != 1 && f.channels != 2)
        return Fail(name, "unsupported channel count " + std::to_string(f.channels));
    if (f.rate == 0 || f.rate > kMaxRate) return Fail(name, "bad sample rate " + std::to_string(f.rate));
    const bool pcm16 = f.tag == kFormatPcm && f.bits == 16;
    const bool float32 = f.tag == kFormatFloat && f.bits == 32;
    if (!pcm16 && !float32)
        return Fail(name, "unsupported encoding (format " + std::to_string(f.tag) + ", " + std::to_string(f.bits) +
                              " bits); expected 16-bit PCM or 32-bit float");
    const size_t bytesPerSample = f.bits / 8;
    // 16-bit stereo must have 4-byte blocks. This check also rules out a zero divisor in the count
    // below.
    if (f.blockAlign != bytesPerSample * f.channels) return Fail(name, "inconsistent block alignment");

    // Dividing first keeps whole frames only: 10 bytes of 16-bit stereo are 2 blocks, so 4
    // samples.
    const size_t count = payloadSize / f.blockAlign * f.channels;
    std::vector<float> data(count);
    const uint8_t* p = payload;
    if (pcm16) {
        // Dividing by 32768 maps -32768 to -1.0 and 32767 to just below 1.0.
        for (size_t i = 0; i < count; ++i, p += 2) data[i] = static_cast<int16_t>(U16(p)) / 32768.0f;
    } else {
        for (size_t i = 0; i < count; ++i, p += 4) {
            const uint32_t bits = U32(p);
            float v;
            std::memcpy(&v, &bits, sizeof v);
            // A NaN or infinity would poison the whole mix.
            data[i] = std::isfinite(v) ? v : 0.0f;
        }
    }
    return std::make_shared<AudioClip>(name, static_cast<int>(f.rate), f.channels, std::move(data));
}
