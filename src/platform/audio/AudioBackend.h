// Where the mixer's output goes: a sound device, or nowhere (headless and tests).
#pragma once

#include <string>

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Begins pulling blocks from Mixer::Render; false when no output could be opened (the caller falls back).
    virtual bool Start() = 0;
    // Stops pulling; after return Mixer::Render is no longer called by this backend.
    virtual void Stop() = 0;
    // True when a device clock moves playback forward; Mixer::Advance then does nothing.
    virtual bool drivesClock() const = 0;
    // Output rate in Hz of the stereo float blocks the backend pulls.
    virtual int sampleRate() const = 0;
    virtual std::string name() const = 0;
};
