// The SDL output device.
#include "platform/audio/audio_device.h"

#include <SDL.h>

#include "platform/audio/audio_engine.h"
#include "platform/audio/segment.h"

namespace qvaudio {

bool AudioDevice::open(AudioEngine& engine) {
    // Closing first lets open be called again, releasing any earlier device and subsystem start.
    close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = SDL_GetError();
        return false;
    }
    // Recorded so that close quits only a subsystem this object started.
    subsystemStarted_ = true;
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = &AudioDevice::callback;
    // The engine must outlive the open device, because the audio thread calls render through this
    // pointer.
    want.userdata = &engine;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        error_ = SDL_GetError();
        close();
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioDevice::close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (subsystemStarted_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
    }
}

void AudioDevice::callback(void* userdata, uint8_t* stream, int length) {
    auto* engine = static_cast<AudioEngine*>(userdata);
    // length is in bytes, so with two float channels, 8192 bytes make 1024 frames.
    engine->render(reinterpret_cast<float*>(stream),
                   length / static_cast<int>(sizeof(float) * kChannels));
}

}  // namespace qvaudio
