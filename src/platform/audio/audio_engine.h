// The mixer and sequencer: two buses (music and effects) with gains in hundredths of a
// decibel, primary and secondary segments started at once or on the primary's next beat or
// measure, repeats and endless loops, a master tempo for sequences and a pool of oscillator
// voices. Requests come from any thread and queue under a short lock; render() runs on the
// audio thread (or in a test, offline) and only try-locks that queue, so it never blocks.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/segment.h"

namespace qvaudio {

enum class Bus : uint8_t { Music = 0, Effects = 1 };
constexpr int kBusCount = 2;
constexpr int kMinAttenuation = -9600;  // hundredths of a decibel: silence

class AudioEngine {
public:
    static constexpr int kMaxVoices = 128;
    static constexpr int kMaxInstances = 64;

    AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Requests, from any thread; they take effect at the start of the next render.
    // A primary segment (music bus only) replaces the primary playing when it starts; a
    // secondary one plays on top. The boundary is measured on the primary playing then;
    // with none, the segment starts at once.
    void play(std::shared_ptr<Segment> segment, Bus bus, bool primary, Boundary boundary);
    void stop(std::shared_ptr<Segment> segment);  // every instance, at once
    void stopBus(Bus bus);
    void stopAll();
    // Scales the tempo of every sequence, the playing ones included.
    void setMasterTempo(float factor);

    // Immediate, lock-free.
    void setBusAttenuation(Bus bus, int hundredthsOfDb);
    int busAttenuation(Bus bus) const;
    // A one-bus music path mixes the music to the middle.
    void setMusicMono(bool mono) { musicMono_.store(mono, std::memory_order_relaxed); }

    // Audio thread: mixes the next frames (interleaved stereo floats) into out.
    void render(float* out, int frames);
    int64_t framesRendered() const { return now_.load(std::memory_order_relaxed); }
    // Requests waiting for the next render.
    size_t pendingRequests();

private:
    enum class CommandKind : uint8_t { Play, StopSegment, StopBus, StopAll, Tempo };
    struct Command {
        CommandKind kind;
        std::shared_ptr<Segment> segment;
        Bus bus = Bus::Music;
        bool primary = false;
        Boundary boundary = Boundary::Immediate;
        float tempo = 1;
    };
    struct Instance {
        std::shared_ptr<Segment> segment;
        uint32_t id = 0;
        Bus bus = Bus::Music;
        bool primary = false;
        bool started = false;
        bool finished = false;
        int64_t startFrame = 0;
        int repeatsLeft = 0;  // -1 without end
        // Sequences: the beat at anchorFrame and the beats per frame since then.
        double anchorBeat = 0;
        int64_t anchorFrame = 0;
        double beatsPerFrame = 0;
        int64_t pass = 0;
        size_t nextNote = 0;
        int64_t nextEvent = 0;
        // Waves.
        size_t wavePos = 0;
    };
    struct Voice {
        bool on = false;
        Waveform wave = Waveform::Sine;
        Bus bus = Bus::Music;
        uint32_t instance = 0;
        double phase = 0;
        double phaseStep = 0;  // cycles per frame
        float gainL = 0;
        float gainR = 0;
        int64_t age = 0;  // frames since the note began
        int64_t noteFrames = 0;
        float attack = 0;  // frames
        float decay = 0;
        float sustain = 1;
        float release = 0;
        float releaseFrom = 0;
        uint32_t noise = 1;
        float previousNoise = 0;
    };

    void applyCommands();
    void apply(Command& c);
    void endInstance(Instance& in, bool cutVoices);
    const Instance* currentPrimary() const;
    int64_t boundaryFrame(Boundary b) const;
    void startInstance(Instance& in);
    void processEvents();
    void startNote(Instance& in, const SequenceNote& note);
    int64_t frameOfBeat(const Instance& in, double beat) const;
    void mix(int offset, int frames);
    void mixVoice(Voice& v, int offset, int frames);
    void mixWave(Instance& in, int offset, int frames);
    static float envelopeBeforeRelease(const Voice& v, int64_t t);

    std::mutex lock_;                // guards pending_; render only try-locks it
    std::vector<Command> pending_;   // filled by requesting threads
    std::vector<Command> applying_;  // audio thread only
    std::atomic<int64_t> now_{0};
    std::array<std::atomic<int>, kBusCount> attenuation_{};
    std::atomic<bool> musicMono_{false};

    // Audio thread only.
    std::vector<Instance> instances_;
    std::array<Voice, kMaxVoices> voices_{};
    float masterTempo_ = 1;
    uint32_t nextInstanceId_ = 1;
    std::vector<float> busBuffers_[kBusCount];
};

// The share of full gain for an attenuation; exactly 0 at kMinAttenuation and below.
float attenuationToGain(int hundredthsOfDb);

}  // namespace qvaudio
