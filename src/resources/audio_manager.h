// The game's sounds and music by numeric id: the table of 51 files in the music folder,
// loaded on the loading thread, music on the music bus (grooves by game phase, stingers,
// overlays, the carry-over figure), effects on the effects bus, volumes from the settings,
// the master tempo and the note-velocity levels of the thirteen-pile track.
#pragma once

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_engine.h"

class AudioManager {
public:
    static constexpr int kSoundCount = 51;
    static constexpr int kCarryOverId = 22;
    static constexpr int kMouseOverId = 38;
    static constexpr int kMenuMusicId = 37;
    static constexpr int kThirteenTrackId = 0;

    AudioManager();
    ~AudioManager();
    AudioManager(const AudioManager&) = delete;
    AudioManager& operator=(const AudioManager&) = delete;

    // The folder the sound table's files are read from; set by the resource manager.
    void setFolder(const std::string& folder);
    const std::string& folder() const { return folder_; }

    // Opens the output device; without one the manager stays usable and silent, and
    // `enabled` turns false. 0 on success, negative otherwise.
    int init();
    // The same with no device at all: the engine is driven by renderOffline().
    int initOffline();
    // Loading thread: the music path, the 51 segments, the velocity tool, the volumes. 0.
    int loadSounds();

    int playSound(int id);
    void playMusic(int id, int repeats, int mode);
    void stopAllMusic();
    void stopPerformance();
    int getCurrentMusic() const { return currentMusic_.load(std::memory_order_relaxed); }
    void clearCurrentMusic() { currentMusic_.store(-1, std::memory_order_relaxed); }

    static bool isLoopingMusic(int id);
    static bool isStinger(int id);
    static bool needsCarryOver(int id);
    static int getGrooveId(int phase, int variant);
    // By the application's music variant (0 or 1), drawn once at start-up.
    int getGrooveId(int phase) const { return getGrooveId(phase, musicVariant_); }
    void setMusicVariant(int variant) { musicVariant_ = variant; }
    static int getYouPlayStingerId() { return 21; }
    static int getTheyPlayStingerId() { return 23; }

    void setVelocityLevel(int gameType, int level);
    float velocityScale(int id) const;
    static int volumeToAttenuation(float percentage);
    void setMusicVolume(int hundredthsOfDb);
    void setSfxVolume(int hundredthsOfDb);
    void setMusicTempo(float factor);
    void shutdown();

    bool isEnabled() const { return enabled_; }
    static const char* fileName(int id);
    // The loaded segment of an id; null when the slot is empty.
    std::shared_ptr<qvaudio::Segment> segment(int id) const;
    // Mixes frames without a device (tests, tools).
    void renderOffline(float* out, int frames) { engine_->render(out, frames); }
    // Requests the engine holds for its next render.
    size_t queuedRequests() const { return engine_->pendingRequests(); }

private:
    class VelocityTool;
    bool playSegment(int id, qvaudio::Bus bus, bool primary, qvaudio::Boundary boundary);

    std::string folder_;
    bool enabled_ = true;
    std::atomic<bool> soundsLoaded_{false};
    std::atomic<int> currentMusic_{-1};
    int musicVariant_ = 0;
    std::unique_ptr<qvaudio::AudioEngine> engine_;
    std::unique_ptr<qvaudio::AudioDevice> device_;
    // Filled on the loading thread while the window thread plays: guarded.
    mutable std::mutex segmentsLock_;
    std::array<std::shared_ptr<qvaudio::Segment>, kSoundCount> segments_;
    // Read by the velocity tool on the audio thread.
    std::array<std::atomic<float>, kSoundCount> velocityScale_;
};

extern AudioManager gAudioManager;
