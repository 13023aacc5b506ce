// Music sequences: the ".sgt" text format the data generator writes (tempo, metre, length,
// default repeats and boundary, oscillator voices with envelopes, notes with velocity), and
// the music audio path file "Audiopath1.aud". Parsing only; playing is the engine's job.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qvaudio {

enum class Waveform : uint8_t { Sine, Square, Triangle, Saw, Noise, Kick, Snare, Hat };

// Where a segment starts relative to the primary segment already playing.
enum class Boundary : uint8_t { Immediate, Beat, Measure, SegmentDefault };

struct SequenceVoice {
    std::string name;
    Waveform wave = Waveform::Sine;
    float attack = 0;   // seconds
    float decay = 0;    // seconds
    float sustain = 1;  // 0..1
    float release = 0;  // seconds
    float volume = 1;   // 0..1
    float pan = 0;      // -1 left .. 1 right
};

struct SequenceNote {
    uint16_t voice = 0;  // index into the voices
    double start = 0;    // beats from the start of one pass
    double length = 0;   // beats
    uint8_t key = 60;
    uint8_t velocity = 100;
};

struct Sequence {
    double tempo = 120;  // beats per minute
    int beatsPerMeasure = 4;
    int beatUnit = 4;
    int measures = 1;
    int repeats = 0;  // -1 without end
    Boundary boundary = Boundary::Immediate;
    std::vector<SequenceVoice> voices;
    std::vector<SequenceNote> notes;  // sorted by start

    double passBeats() const { return static_cast<double>(measures) * beatsPerMeasure; }
};

// The music path's settings.
struct AudioPathConfig {
    int pchannels = 128;
    int buses = 2;
    float reverb = 0;
    int volume = 0;  // hundredths of a decibel
};

constexpr int kMaxSequenceVoices = 16;

// Both parsers accept only well-formed text; on failure they return false and put a short
// reason (with the line number) in error.
bool parseSequence(const std::string& text, Sequence& out, std::string& error);
bool parseAudioPath(const std::string& text, AudioPathConfig& out, std::string& error);

}  // namespace qvaudio
