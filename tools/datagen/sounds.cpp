// The effects. Noise comes from a fixed-seed generator, so every build writes the same bytes.
#include "sounds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace datagen {
namespace {

constexpr float kPi = 3.14159265f;

// Samples are accumulated as floats, so layers add on top of each other without clipping; only
// wav() scales and quantises them. Each effect builds its own Track, so its noise always starts
// from the same seed.
class Track {
public:
    // Allocates one zeroed sample per 1/22050 s, so 0.9 s gives 19845 samples.
    explicit Track(float seconds) : samples_(static_cast<size_t>(seconds * kSampleRate), 0.0f) {}

    // A tone gliding from f0 to f1 Hz; shape 0 sine, 1 square, 2 saw, 3 triangle.
    void tone(float start, float length, float f0, float f1, int shape, float level,
              float attack = 0.005f, float decayPower = 1.5f) {
        float phase = 0;
        const int first = static_cast<int>(start * kSampleRate);
        const int count = static_cast<int>(length * kSampleRate);
        // A tone that runs past the end of the track is cut off; the track does not grow.
        for (int i = 0; i < count && first + i < static_cast<int>(samples_.size()); ++i) {
            const float t = static_cast<float>(i) / count;
            // The glide is exponential, so the pitch moves evenly in musical steps. From 90 to 35
            // Hz, halfway through (t = 0.5) gives 90·√(35/90) ≈ 56 Hz.
            const float f = f0 * std::pow(f1 / f0, t);
            // Phase is kept in cycles and wrapped to [0, 1), so each waveform below is a function
            // of the position within one cycle.
            phase += f / kSampleRate;
            phase -= std::floor(phase);
            float v;
            switch (shape) {
                case 1:
                    v = phase < 0.5f ? 0.6f : -0.6f;
                    break;
                case 2:
                    v = (2 * phase - 1) * 0.7f;
                    break;
                case 3:
                    // Triangle wave: 1 at the start of the cycle, down to -1 at mid-cycle and back
                    // up.
                    v = 4 * std::fabs(phase - 0.5f) - 1;
                    break;
                default:
                    v = std::sin(2 * kPi * phase);
            }
            samples_[first + i] += v * level * envelope(i, count, attack, decayPower);
        }
    }

    // Noise through a one-pole low-pass whose cut-off glides from c0 to c1 (0..1).
    void noise(float start, float length, float c0, float c1, float level, float attack = 0.002f,
               float decayPower = 2.0f) {
        const int first = static_cast<int>(start * kSampleRate);
        const int count = static_cast<int>(length * kSampleRate);
        float low = 0;
        for (int i = 0; i < count && first + i < static_cast<int>(samples_.size()); ++i) {
            const float t = static_cast<float>(i) / count;
            // A linear congruential step on a 32-bit unsigned seed; wrapping is well defined for
            // unsigned arithmetic. The seed carries over between noise calls on the same track.
            seed_ = seed_ * 1103515245u + 12345u;
            // Takes 16 bits from the middle of the seed and maps 0..65535 to the range -1 to just
            // under 1.
            const float white = ((seed_ >> 9) & 0xffff) / 32768.0f - 1.0f;
            // One-pole low-pass: each sample moves a fraction c of the way toward the new white
            // value. A c near 1 passes bright noise; a c near 0 leaves a dull rumble.
            low += (c0 + (c1 - c0) * t) * (white - low);
            samples_[first + i] += low * level * envelope(i, count, attack, decayPower);
        }
    }

    std::string wav() const {
        float peak = 0;
        for (float s : samples_) {
            peak = std::max(peak, std::fabs(s));
        }
        // Every effect peaks at the same level; the game sets the effects volume.
        const float gain = peak > 0.0f ? 0.85f / peak : 1.0f;
        std::string out = "RIFF";
        // Two bytes per 16-bit mono sample.
        const uint32_t dataSize = static_cast<uint32_t>(samples_.size() * 2);
        // The RIFF size counts everything after the first 8 bytes: the 36 header bytes that follow
        // plus the sample data.
        put32(out, 36 + dataSize);
        out += "WAVEfmt ";
        put32(out, 16);
        put16(out, 1);  // PCM
        put16(out, 1);  // mono
        put32(out, kSampleRate);
        // Byte rate (two bytes per sample), followed by a block align of 2 and 16 bits per sample.
        put32(out, kSampleRate * 2);
        put16(out, 2);
        put16(out, 16);
        out += "data";
        put32(out, dataSize);
        for (float s : samples_) {
            // The value is clamped before scaling so it stays within the 16-bit range. Negative
            // values reach the file as two's complement through the int16_t cast.
            const int v = static_cast<int>(std::lround(std::clamp(s * gain, -1.0f, 1.0f) * 32767));
            put16(out, static_cast<uint16_t>(static_cast<int16_t>(v)));
        }
        return out;
    }

private:
    // A linear rise over `attack` seconds (0.005 s is about 110 samples), times a fall from 1 to 0
    // shaped by decayPower. Every layer therefore ends silent at its last sample. A power below 1
    // holds the level longer before it drops.
    static float envelope(int i, int count, float attack, float decayPower) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float rise = attack > 0 ? std::min(1.0f, t / attack) : 1.0f;
        const float fall = std::pow(1.0f - static_cast<float>(i) / count, decayPower);
        return rise * fall;
    }
    static void put16(std::string& s, uint32_t v) {
        s.push_back(static_cast<char>(v & 0xff));
        s.push_back(static_cast<char>((v >> 8) & 0xff));
    }
    static void put32(std::string& s, uint32_t v) {
        put16(s, v & 0xffff);
        put16(s, v >> 16);
    }

    std::vector<float> samples_;
    uint32_t seed_ = 22222;
};

// Equal-tempered pitch from a key number, with key 69 at 440 Hz: key 81 gives 880 Hz and key 76
// about 659 Hz.
float note(int key) {
    return 440.0f * std::pow(2.0f, (key - 69) / 12.0f);
}

// The table is built once, on the first call, and each entry synthesises its file anew whenever it
// is called. Names are matched exactly, including case.
const std::map<std::string, std::function<std::string()>>& effects() {
    static const std::map<std::string, std::function<std::string()>> table = {
        {"explosion2.wav",
         [] {
             Track t(0.9f);
             t.noise(0, 0.9f, 0.5f, 0.02f, 1.0f, 0.002f, 2.5f);
             t.tone(0, 0.5f, 90, 35, 0, 0.6f);
             return t.wav();
         }},
        {"explosion3.wav",
         [] {
             Track t(0.6f);
             t.noise(0, 0.6f, 0.7f, 0.04f, 0.9f, 0.001f, 3.0f);
             t.tone(0, 0.3f, 140, 50, 0, 0.5f);
             return t.wav();
         }},
        {"itemappear.wav",
         [] {
             Track t(0.45f);
             const int keys[] = {79, 83, 86, 91};
             for (int i = 0; i < 4; ++i) {
                 // Notes start 0.06 s apart and each lasts 0.25 s, so they overlap into a rising
                 // arpeggio.
                 t.tone(i * 0.06f, 0.25f, note(keys[i]), note(keys[i]), 3, 0.4f);
             }
             return t.wav();
         }},
        {"pauseout.wav",
         [] {
             Track t(0.3f);
             t.tone(0, 0.14f, note(76), note(76), 3, 0.5f);
             t.tone(0.12f, 0.18f, note(69), note(69), 3, 0.5f);
             return t.wav();
         }},
        {"pausein.wav",
         [] {
             Track t(0.3f);
             // The same two notes as pauseout.wav, in the opposite order.
             t.tone(0, 0.14f, note(69), note(69), 3, 0.5f);
             t.tone(0.12f, 0.18f, note(76), note(76), 3, 0.5f);
             return t.wav();
         }},
        {"switchAction.wav",
         [] {
             Track t(0.22f);
             t.noise(0, 0.22f, 0.05f, 0.6f, 0.8f, 0.05f, 1.5f);
             return t.wav();
         }},
        {"switchActionLocal.wav",
         [] {
             Track t(0.2f);
             t.noise(0, 0.2f, 0.1f, 0.8f, 0.8f, 0.04f, 1.5f);
             t.tone(0, 0.12f, note(84), note(88), 0, 0.15f);
             return t.wav();
         }},
        {"bounce.wav",
         [] {
             Track t(0.3f);
             t.tone(0, 0.3f, 220, 90, 0, 0.9f, 0.002f, 2.0f);
             t.noise(0, 0.04f, 0.3f, 0.1f, 0.3f);
             return t.wav();
         }},
        {"countdownGo.wav",
         [] {
             Track t(0.7f);
             for (int key : {72, 76, 79, 84}) {
                 // Four saw tones sound together as a chord, each at a quarter level, so their sum
                 // stays near full scale before normalising.
                 t.tone(0, 0.7f, note(key), note(key), 2, 0.25f, 0.005f, 1.2f);
             }
             return t.wav();
         }},
        {"CountdownBeep.wav",
         [] {
             Track t(0.15f);
             t.tone(0, 0.15f, 880, 880, 3, 0.7f, 0.003f, 0.8f);
             return t.wav();
         }},
        {"modalFlash.wav",
         [] {
             Track t(0.35f);
             t.tone(0, 0.35f, note(81), note(81), 0, 0.5f);
             t.tone(0, 0.35f, note(88), note(88), 0, 0.25f);
             return t.wav();
         }},
        {"click.wav",
         [] {
             Track t(0.04f);
             t.noise(0, 0.02f, 0.9f, 0.5f, 0.6f, 0.0005f, 3.0f);
             t.tone(0, 0.04f, 1800, 1200, 0, 0.4f, 0.0005f, 3.0f);
             return t.wav();
         }},
        {"PointsReward.wav",
         [] {
             Track t(0.6f);
             const int keys[] = {72, 76, 79};
             for (int i = 0; i < 3; ++i) {
                 t.tone(i * 0.09f, 0.4f, note(keys[i]), note(keys[i]), 3, 0.5f);
                 t.tone(i * 0.09f, 0.4f, note(keys[i] + 12), note(keys[i] + 12), 0, 0.15f);
             }
             return t.wav();
         }},
        {"WorryBack.wav",
         [] {
             Track t(0.5f);
             t.tone(0, 0.22f, note(67), note(67), 2, 0.35f);
             // The second note glides down a semitone as it fades.
             t.tone(0.2f, 0.3f, note(63), note(62), 2, 0.35f);
             return t.wav();
         }},
        {"played13.wav",
         [] {
             Track t(0.7f);
             const int keys[] = {67, 72, 76, 79};
             for (int i = 0; i < 4; ++i) {
                 t.tone(i * 0.08f, 0.45f, note(keys[i]), note(keys[i]), 1, 0.25f);
             }
             return t.wav();
         }},
        {"groan.wav",
         [] {
             Track t(0.7f);
             t.tone(0, 0.7f, 180, 110, 2, 0.5f, 0.03f, 1.0f);
             // This saw is a few hertz above the first, so the two beat against each other: 180
             // against 183 Hz beats about three times a second.
             t.tone(0, 0.7f, 183, 112, 2, 0.4f, 0.03f, 1.0f);
             return t.wav();
         }},
        {"sfTheyPlay.wav",
         [] {
             Track t(0.16f);
             t.noise(0, 0.16f, 0.2f, 0.5f, 0.6f, 0.02f, 2.0f);
             return t.wav();
         }},
        {"TimedPlayFromSpeedFrogToWaste.wav",
         [] {
             Track t(0.35f);
             t.tone(0, 0.12f, 300, 180, 1, 0.4f);
             t.tone(0.15f, 0.16f, 320, 170, 1, 0.4f);
             return t.wav();
         }},
        {"UI_QuestionDialog.wav",
         [] {
             Track t(0.35f);
             t.tone(0, 0.18f, note(72), note(72), 0, 0.5f);
             t.tone(0.13f, 0.22f, note(79), note(79), 0, 0.5f);
             return t.wav();
         }},
        {"UI_Error.wav",
         [] {
             Track t(0.35f);
             t.tone(0, 0.14f, 150, 150, 1, 0.35f, 0.003f, 0.5f);
             t.tone(0.18f, 0.16f, 140, 140, 1, 0.35f, 0.003f, 0.5f);
             return t.wav();
         }},
        {"ClockTickLoop.wav",
         [] {
             // One second that loops: a tick and a softer tock.
             Track t(1.0f);
             // The tock sits exactly halfway and both clicks end long before the track does, so
             // the spacing stays even when the second repeats.
             t.noise(0, 0.03f, 0.9f, 0.6f, 0.6f, 0.0005f, 3.0f);
             t.tone(0, 0.04f, 2400, 2000, 0, 0.4f, 0.0005f, 3.0f);
             t.noise(0.5f, 0.03f, 0.7f, 0.4f, 0.4f, 0.0005f, 3.0f);
             t.tone(0.5f, 0.04f, 1600, 1400, 0, 0.3f, 0.0005f, 3.0f);
             return t.wav();
         }},
        {"PlaceCard.wav",
         [] {
             Track t(0.1f);
             t.noise(0, 0.1f, 0.5f, 0.1f, 0.9f, 0.001f, 3.0f);
             return t.wav();
         }},
        {"PlaceCardLocal.wav",
         [] {
             Track t(0.1f);
             t.noise(0, 0.1f, 0.7f, 0.15f, 1.0f, 0.001f, 3.0f);
             t.tone(0, 0.05f, 200, 120, 0, 0.3f, 0.001f, 2.0f);
             return t.wav();
         }},
        {"ResetStock.wav",
         [] {
             Track t(0.5f);
             // Eight bursts 0.055 s apart, each 0.07 s long, overlap into a riffle. The last one
             // ends at 0.455 s, inside the 0.5 s track.
             for (int i = 0; i < 8; ++i) {
                 t.noise(i * 0.055f, 0.07f, 0.6f, 0.2f, 0.6f, 0.001f, 2.5f);
             }
             return t.wav();
         }},
        {"LiftUpCard.wav",
         [] {
             Track t(0.12f);
             t.noise(0, 0.12f, 0.1f, 0.6f, 0.5f, 0.03f, 1.5f);
             return t.wav();
         }},
    };
    return table;
}

}  // namespace

// If the name is unknown, `wav` is left as it was.
bool makeSoundEffect(const std::string& name, std::string& wav) {
    const auto it = effects().find(name);
    if (it == effects().end()) {
        return false;
    }
    wav = it->second();
    return true;
}

}  // namespace datagen
