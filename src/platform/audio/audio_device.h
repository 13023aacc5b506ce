// The one SDL audio output (float stereo, 44.1 kHz) that pulls its frames from an
// AudioEngine on SDL's audio thread. Without a device the engine still renders offline.
#pragma once

#include <cstdint>

namespace qvaudio {

class AudioEngine;

class AudioDevice {
public:
    AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    ~AudioDevice() { close(); }

    // Starts SDL's audio subsystem and the device; false (with SDL's reason in lastError())
    // when there is no usable output.
    bool open(AudioEngine& engine);
    void close();
    bool isOpen() const { return device_ != 0; }
    const char* lastError() const { return error_; }

private:
    static void callback(void* userdata, uint8_t* stream, int length);

    uint32_t device_ = 0;
    bool subsystemStarted_ = false;
    const char* error_ = "";
};

}  // namespace qvaudio
