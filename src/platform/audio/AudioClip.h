// A decoded sound: interleaved float samples at the clip's own rate, shared by every source that plays it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

class AudioClip {
public:
    // `data` is interleaved (L R L R ... for stereo); a trailing partial frame is dropped.
    AudioClip(std::string name, int frequency, int channels, std::vector<float> data);

    const std::string& name() const { return name_; }
    // Sample rate in Hz.
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    // Length in frames (samples per channel).
    int64_t samples() const { return frames_; }
    // Length in seconds.
    float length() const {
        return frequency_ > 0 ? static_cast<float>(static_cast<double>(frames_) / frequency_) : 0.0f;
    }
    const std::vector<float>& data() const { return data_; }

    // Reads a RIFF WAVE file: PCM 16-bit or 32-bit float, mono or stereo. The clip is named after the file's
    // stem. A missing or malformed file logs a warning and gives nullptr.
    static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& path);
    // The same from bytes already in memory; `name` names the clip and the warnings.
    static std::shared_ptr<AudioClip> ParseWav(const std::string& name, std::span<const uint8_t> bytes);

private:
    std::string name_;
    int frequency_;
    int channels_;
    int64_t frames_;
    std::vector<float> data_;
};
