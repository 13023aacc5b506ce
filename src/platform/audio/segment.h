// A loaded sound: either a music sequence or a wave already converted to the engine's format
// (float stereo, 44.1 kHz), with its repeat count and optional velocity tool. The file
// loaders for ".sgt", ".wav" and ".aud" live here too; they never touch an audio device.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/sequence.h"

namespace qvaudio {

constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;

// Changes the velocity of every note of the segment it is attached to as the note starts.
// Called on the audio thread: implementations read only atomics.
class NoteVelocityTool {
public:
    virtual ~NoteVelocityTool() = default;
    virtual int processVelocity(int velocity) const = 0;
};

class Segment {
public:
    static std::shared_ptr<Segment> fromSequence(Sequence sequence);
    // Interleaved stereo float frames at kSampleRate.
    static std::shared_ptr<Segment> fromWave(std::vector<float> frames);

    bool isSequence() const { return isSequence_; }
    const Sequence& sequence() const { return sequence_; }
    const std::vector<float>& wave() const { return wave_; }
    size_t waveFrames() const { return wave_.size() / kChannels; }

    // How often the segment plays again after its first pass; -1 without end. Read when an
    // instance starts.
    int repeats() const { return repeats_.load(std::memory_order_relaxed); }
    void setRepeats(int repeats) { repeats_.store(repeats, std::memory_order_relaxed); }
    Boundary defaultBoundary() const {
        return isSequence_ ? sequence_.boundary : Boundary::Immediate;
    }

    // Set before the segment is first handed to the engine.
    void setVelocityTool(std::shared_ptr<const NoteVelocityTool> tool) { tool_ = std::move(tool); }
    const NoteVelocityTool* velocityTool() const { return tool_.get(); }

    // Scheduled or sounding instances of this segment in the engine.
    bool isPlaying() const { return instances_.load(std::memory_order_acquire) > 0; }

private:
    friend class AudioEngine;
    Segment() = default;

    bool isSequence_ = false;
    Sequence sequence_;
    std::vector<float> wave_;
    std::atomic<int> repeats_{0};
    std::atomic<int> instances_{0};  // written by the audio thread
    std::shared_ptr<const NoteVelocityTool> tool_;
};

// Loads a ".sgt" or ".wav" file by its extension; null with a reason in error on failure.
std::shared_ptr<Segment> loadSegmentFile(const std::string& path, std::string& error);
std::shared_ptr<Segment> loadSequenceFile(const std::string& path, std::string& error);
std::shared_ptr<Segment> loadWaveFile(const std::string& path, std::string& error);
// A WAV image in memory (any format SDL reads), converted to float stereo at kSampleRate. Its
// chunks are checked with checkWaveChunks first.
std::shared_ptr<Segment> waveFromMemory(const void* bytes, size_t size, std::string& error);
// True when the bytes are a RIFF WAVE image whose every chunk fits inside them. SDL's reader
// allocates what a chunk declares before it reads: a small file declaring gigabytes of data
// must be refused before it gets there.
bool checkWaveChunks(const void* bytes, size_t size, std::string& error);
bool loadAudioPathFile(const std::string& path, AudioPathConfig& out, std::string& error);

}  // namespace qvaudio
