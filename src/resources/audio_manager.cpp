// The audio manager over our own engine: the sound table, music rules and volumes.
#include "resources/audio_manager.h"

#include <algorithm>
#include <cmath>

#include "foundation/config.h"
#include "foundation/log.h"
#include "resources/sound_files.h"

using qvaudio::Boundary;
using qvaudio::Bus;

AudioManager gAudioManager;

namespace {

static_assert(kSoundFileCount == AudioManager::kSoundCount);

constexpr const char* kAudioPathFile = "Audiopath1.aud";
constexpr int kThirteenGameType = 2;
constexpr float kVelocityLevels[4] = {0.6f, 0.65f, 0.75f, 0.85f};

bool validId(int id) {
    return id >= 0 && id < AudioManager::kSoundCount;
}

}  // namespace

// Scales note velocities of the segment it is attached to by one entry of the manager's
// table; runs on the audio thread.
class AudioManager::VelocityTool : public qvaudio::NoteVelocityTool {
public:
    // Keeps a reference to one entry of the manager's velocityScale_ array, so the tool sees later
    // level changes and must not outlive the manager.
    explicit VelocityTool(const std::atomic<float>& scale) : scale_(scale) {}
    // The scaled velocity is truncated toward zero: at scale 0.6 a velocity of 100 gives 60, and
    // 101 gives 60 as well.
    int processVelocity(int velocity) const override {
        return static_cast<int>(scale_.load(std::memory_order_relaxed) *
                                static_cast<float>(velocity));
    }

private:
    const std::atomic<float>& scale_;
};

// Every scale starts at 1, so velocityScale() reports unscaled notes before loadSounds() runs.
AudioManager::AudioManager() : engine_(std::make_unique<qvaudio::AudioEngine>()) {
    for (auto& s : velocityScale_) {
        s.store(1.0f, std::memory_order_relaxed);
    }
}

AudioManager::~AudioManager() {
    shutdown();
}

void AudioManager::setFolder(const std::string& folder) {
    folder_ = folder;
}

const char* AudioManager::fileName(int id) {
    return validId(id) ? kSoundFileNames[id] : "";
}

int AudioManager::init() {
    device_ = std::make_unique<qvaudio::AudioDevice>();
    if (!device_->open(*engine_)) {
        gLog.log(1, u"AudioManager::init--> no audio output, the game stays silent: %s",
                 device_->lastError());
        // With enabled_ false, playSound, playMusic's engine calls, stopAllMusic and setMusicTempo
        // all do nothing, but segments still load.
        device_.reset();
        enabled_ = false;
        return -1;
    }
    enabled_ = true;
    return 0;
}

int AudioManager::initOffline() {
    device_.reset();
    enabled_ = true;
    return 0;
}

int AudioManager::loadSounds() {
    // Set before any slot is filled, so playMusic may run during loading; until a slot is stored,
    // segment() returns null and the request is dropped.
    soundsLoaded_.store(true);
    std::string error;
    qvaudio::AudioPathConfig path;
    if (!qvaudio::loadAudioPathFile(folder_ + "/" + kAudioPathFile, path, error)) {
        gLog.log(1, u"AudioManager::loadSounds--> %s; the music uses a plain stereo path", error);
        // A failed read resets the config to its defaults, so the mono switch and bus attenuation
        // below still get values.
        path = qvaudio::AudioPathConfig{};
    }
    engine_->setMusicMono(path.buses == 1);
    engine_->setBusAttenuation(Bus::Music, path.volume);

    for (int id = 0; id < kSoundCount; ++id) {
        velocityScale_[id].store(1.0f, std::memory_order_relaxed);
        std::shared_ptr<qvaudio::Segment> seg =
            qvaudio::loadSegmentFile(folder_ + "/" + kSoundFileNames[id], error);
        if (!seg) {
            gLog.log(1, u"AudioManager::loadSounds--> sound %d stays silent: %s", id, error);
        } else if (id == kThirteenTrackId) {
            seg->setVelocityTool(std::make_shared<VelocityTool>(velocityScale_[id]));
        }
        std::lock_guard<std::mutex> hold(segmentsLock_);
        segments_[id] = std::move(seg);
    }
    // Level 1 sets the thirteen track's scale to 0.6.
    setVelocityLevel(kThirteenGameType, 1);
    setMusicVolume(volumeToAttenuation(static_cast<float>(gConfig.getInt(u"musicVolumeP", 90))));
    setSfxVolume(volumeToAttenuation(static_cast<float>(gConfig.getInt(u"sfxVolumeP", 100))));
    return 0;
}

std::shared_ptr<qvaudio::Segment> AudioManager::segment(int id) const {
    if (!validId(id)) {
        return nullptr;
    }
    std::lock_guard<std::mutex> hold(segmentsLock_);
    // The shared pointer is returned by value, so the caller keeps the segment alive even if
    // shutdown() empties the slot meanwhile.
    return segments_[id];
}

bool AudioManager::playSegment(int id, Bus bus, bool primary, Boundary boundary) {
    std::shared_ptr<qvaudio::Segment> seg = segment(id);
    if (!seg) {
        return false;
    }
    engine_->play(std::move(seg), bus, primary, boundary);
    return true;
}

int AudioManager::playSound(int id) {
    if (!enabled_) {
        return -1;
    }
    // Effects start at once and never as the primary segment; an empty slot gives -1.
    return playSegment(id, Bus::Effects, false, Boundary::Immediate) ? 0 : -1;
}

void AudioManager::playMusic(int id, int repeats, int mode) {
    if (!soundsLoaded_.load()) {
        return;
    }
    std::shared_ptr<qvaudio::Segment> seg = segment(id);
    if (!seg) {
        return;  // -1, an unknown id, or a slot not loaded (yet)
    }
    // A repeats value of 0 leaves the segment's current setting alone.
    if (repeats != 0) {
        seg->setRepeats(repeats);
    }
    // Without an output nothing renders: a request would wait in the engine for good. The
    // game's own record of its music is kept all the same.
    if (id == kCarryOverId || id == kMouseOverId) {
        if (enabled_) {
            engine_->play(std::move(seg), Bus::Music, false, Boundary::Immediate);
        }
        return;
    }
    if (isStinger(id)) {
        if (enabled_) {
            engine_->play(std::move(seg), Bus::Music, false, Boundary::Beat);
        }
        return;
    }
    // Ordinary music: mode 1 starts on the next beat, mode 2 on the next measure, and any other
    // mode stops all music first and uses the segment's own boundary.
    Boundary boundary = Boundary::SegmentDefault;
    if (mode == 1) {
        boundary = Boundary::Beat;
    } else if (mode == 2) {
        boundary = Boundary::Measure;
        if (needsCarryOver(id)) {
            // Carry-over and mouse-over return above without touching currentMusic_, so this call
            // does not disturb the record.
            playMusic(kCarryOverId, 0, 0);
        }
    } else {
        stopAllMusic();
    }
    // Menu music is never recorded, so getCurrentMusic() keeps the last game music.
    if (id != kMenuMusicId) {
        currentMusic_.store(id, std::memory_order_relaxed);
    }
    if (enabled_) {
        engine_->play(std::move(seg), Bus::Music, true, boundary);
    }
}

void AudioManager::stopAllMusic() {
    if (enabled_) {
        engine_->stopAll();
    }
}

void AudioManager::stopPerformance() {
    if (enabled_) {
        engine_->stopAll();
    }
}

bool AudioManager::isLoopingMusic(int id) {
    return (id >= 1 && id <= 3) || (id >= 24 && id <= 28) || id == kMenuMusicId;
}

bool AudioManager::isStinger(int id) {
    return id == 0 || id == 21 || id == 23 || (id >= 29 && id <= 36);
}

bool AudioManager::needsCarryOver(int id) {
    return id == 2 || id == 3 || id == 24 || (id >= 26 && id <= 28);
}

int AudioManager::getGrooveId(int phase, int variant) {
    static const int kGrooves[2][4] = {{1, 2, 3, 24}, {25, 26, 27, 28}};
    // Out-of-range input falls back to groove 1; phase 3 with variant 1 gives kGrooves[1][2],
    // which is 27.
    if (phase < 1 || phase > 4 || variant < 0 || variant > 1) {
        return 1;
    }
    return kGrooves[variant][phase - 1];
}

void AudioManager::setVelocityLevel(int gameType, int level) {
    // Only game type 2 and levels 1 to 4 change anything; level 3 sets 0.75.
    if (gameType != kThirteenGameType || level < 1 || level > 4) {
        return;
    }
    velocityScale_[kThirteenTrackId].store(kVelocityLevels[level - 1], std::memory_order_relaxed);
}

float AudioManager::velocityScale(int id) const {
    return validId(id) ? velocityScale_[id].load(std::memory_order_relaxed) : 0.0f;
}

int AudioManager::volumeToAttenuation(float percentage) {
    // A negative percentage counts as its positive value; 0 maps straight to the engine's minimum
    // attenuation.
    const float p = std::fabs(percentage);
    if (p == 0.0f) {
        return qvaudio::kMinAttenuation;
    }
    const float x = p * 0.01f * 127.0f;
    // The formula reduces to 4000 × log10(p / 100): 100 gives 0, 90 gives -183 and 50 gives -1204.
    // Above 100 the result is positive, which the volume setters clamp back to 0.
    return static_cast<int>(-2000.0 * std::log10(16129.0 / (static_cast<double>(x) * x)));
}

void AudioManager::setMusicVolume(int hundredthsOfDb) {
    engine_->setBusAttenuation(Bus::Music, std::clamp(hundredthsOfDb, qvaudio::kMinAttenuation, 0));
}

void AudioManager::setSfxVolume(int hundredthsOfDb) {
    engine_->setBusAttenuation(Bus::Effects,
                               std::clamp(hundredthsOfDb, qvaudio::kMinAttenuation, 0));
}

void AudioManager::setMusicTempo(float factor) {
    if (enabled_) {
        engine_->setMasterTempo(factor);
    }
}

void AudioManager::shutdown() {
    // Cleared first so playMusic stops fetching segments while the rest shuts down.
    soundsLoaded_.store(false);
    if (enabled_) {
        engine_->stopAll();
    }
    if (device_) {
        // The device closes before the segment slots are emptied below.
        device_->close();  // no callback runs after this
        device_.reset();
    }
    std::lock_guard<std::mutex> hold(segmentsLock_);
    for (auto& s : segments_) {
        s.reset();
    }
}
