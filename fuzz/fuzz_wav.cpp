// The WAV reader.
// Invariant: a clip comes out only with one or two channels, a rate the header may carry, whole frames, no
// more samples than the bytes can hold, and finite samples. The clip written back
// as a 32-bit float file reads as the same clip.
#include "FuzzCheck.h"

#include "platform/audio/AudioClip.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}

std::vector<uint8_t> WriteFloatWav(const AudioClip& clip) {
    const uint32_t channels = static_cast<uint32_t>(clip.channels());
    const uint32_t dataBytes = static_cast<uint32_t>(clip.data().size() * 4);
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 3);
    Put16(out, channels);
    Put32(out, static_cast<uint32_t>(clip.frequency()));
    Put32(out, static_cast<uint32_t>(clip.frequency()) * channels * 4);
    Put16(out, channels * 4);
    Put16(out, 32);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float v : clip.data()) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Put32(out, bits);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzQuietLog();
    auto clip = AudioClip::ParseWav("fuzz", std::span<const uint8_t>(data, size));
    if (!clip) return 0;

    FUZZ_CHECK(clip->channels() == 1 || clip->channels() == 2, std::to_string(clip->channels()));
    FUZZ_CHECK(clip->frequency() > 0 && clip->frequency() <= 768000, std::to_string(clip->frequency()));
    FUZZ_CHECK(clip->data().size() == static_cast<size_t>(clip->samples()) * static_cast<size_t>(clip->channels()),
               std::to_string(clip->data().size()));
    // At least two bytes a sample, after the RIFF header, a format chunk of 16 bytes and the data chunk header.
    FUZZ_CHECK(clip->data().size() * 2 + 44 <= size, std::to_string(clip->data().size()));
    for (float v : clip->data()) FUZZ_CHECK(std::isfinite(v), "a sample that is not finite");

    auto bytes = WriteFloatWav(*clip);
    auto again = AudioClip::ParseWav("again", bytes);
    FUZZ_CHECK(again != nullptr, "the clip written back does not read");
    FUZZ_CHECK(again->channels() == clip->channels() && again->frequency() == clip->frequency() &&
                   again->data() == clip->data(),
               "the clip written back reads differently");
    return 0;
}
