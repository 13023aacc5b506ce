/*
 * Exercises the audio engine by calling its render directly and reading the interleaved stereo
 * floats it writes, where frame f sits at index 2f (left) and 2f+1 (right). Sequences are built
 * from text, and the tests check where notes first sound to pin down boundaries, repeats, tempo
 * and bus gains. WAV loading is tested on hand-made images. An allocation probe, installed through
 * SDL's memory hooks, shows that oversized chunk claims are refused before SDL reads them. The
 * last tests open the device on SDL's dummy driver and call the engine from other threads while
 * rendering.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <SDL.h>

#include "platform/audio/audio_device.h"
#include "platform/audio/audio_engine.h"

using namespace qvaudio;

namespace {

// A sample counts as sounding only when its magnitude exceeds this; anything at or below is
// treated as silence.
constexpr float kHeard = 1e-6f;

// A sequence from its text; the header fields come first, then the voice and note lines.
std::shared_ptr<Segment> sequence(double tempo, int measures, int repeats, const std::string& body,
                                  const char* boundary = "immediate") {
    // The body must end in a newline of its own, because "end\n" is appended straight after it.
    const std::string text = "QVSEQ 1\ntempo " + std::to_string(tempo) + "\nmetre 4 4\nlength " +
                             std::to_string(measures) + "\nrepeats " + std::to_string(repeats) +
                             "\nboundary " + boundary + "\n" + body + "end\n";
    Sequence s;
    std::string error;
    // A parse failure fails the test but does not stop it, so the segment is still built from
    // whatever s holds.
    EXPECT_TRUE(parseSequence(text, s, error)) << error;
    return Segment::fromSequence(std::move(s));
}

// Renders `frames` frames in blocks of a device's size and appends them to out.
void render(AudioEngine& engine, std::vector<float>& out, int frames) {
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(frames) * 2);
    // Blocks are 512 frames and the last may be shorter: 30000 frames give 58 full blocks (29696
    // frames) and then one of 304. Offsets double because each frame holds two floats.
    for (int done = 0; done < frames; done += 512) {
        engine.render(out.data() + at + done * 2, std::min(512, frames - done));
    }
}

// The first frame at or after `from` where the channel sounds; -1 when it never does.
int64_t firstHeard(const std::vector<float>& out, int channel, int64_t from = 0) {
    // Scanning stops at the end of the output, so a channel that never passes kHeard gives -1.
    for (size_t f = static_cast<size_t>(from); f * 2 < out.size(); ++f) {
        if (std::fabs(out[f * 2 + channel]) > kHeard) {
            return static_cast<int64_t>(f);
        }
    }
    return -1;
}

int64_t frameOfBeat(double tempo, double beat) {
    // Converts beats to seconds and then to frames, and ceil picks the first sample at or after
    // the beat. The 1e-7 keeps an exact frame that rounds just above an integer from moving to the
    // next one. At 120 bpm, beat 4 gives exactly 88200; at 97 bpm, beat 2 gives 54556.7, so 54557.
    return static_cast<int64_t>(std::ceil(beat * 60.0 * kSampleRate / tempo - 1e-7));
}

// The two voices differ only in their last field. The tests expect notes of l only on channel 0
// and notes of r only on channel 1.
const char* const kLeftSquare = "voice l square 0 0 1 0 1 -1\n";
const char* const kRightSquare = "voice r square 0 0 1 0 1 1\n";

}  // namespace

TEST(AudioEngine, SecondaryStartsOnThePrimarysBoundary) {
    // A tempo whose beats fall between samples: the secondary must start on the very sample
    // the primary's own note of that beat starts on.
    const double tempo = 97;
    struct Case {
        Boundary boundary;
        double beat;  // of the primary where the secondary starts; -1: at the request
    };
    // 30000 frames at 97 bpm is about 1.1 beats, so the next beat boundary is beat 2 and the next
    // measure boundary is beat 4.
    const Case cases[] = {{Boundary::Immediate, -1}, {Boundary::Beat, 2}, {Boundary::Measure, 4}};
    for (const Case& c : cases) {
        AudioEngine engine;
        std::string primaryNotes = kLeftSquare;
        if (c.beat > 0) {
            // The primary gets a note on the expected beat only for Beat and Measure, so its own
            // onset on the left can be compared with the secondary's onset on the right.
            primaryNotes += "note l " + std::to_string(c.beat) + " 0.5 60 100\n";
        }
        engine.play(sequence(tempo, 2, 0, primaryNotes), Bus::Music, true, Boundary::Immediate);
        std::vector<float> out;
        render(engine, out, 30000);  // 1.1 beats
        engine.play(sequence(120, 1, 0, std::string(kRightSquare) + "note r 0 1 72 100\n"),
                    Bus::Music, false, c.boundary);
        render(engine, out, 120000);
        // Immediate starts the secondary on the very frame of the request, which is the 30000
        // already rendered.
        const int64_t expected = c.beat < 0 ? 30000 : frameOfBeat(tempo, c.beat);
        EXPECT_EQ(firstHeard(out, 1), expected) << static_cast<int>(c.boundary);
        if (c.beat > 0) {
            EXPECT_EQ(firstHeard(out, 0), expected);
        }
    }
}

// The second primary is requested at frame 10000 with a Measure boundary, so it waits until frame
// 88200. There, first is stopped, while overlay, a four-measure secondary, keeps playing through
// the change.
TEST(AudioEngine, PrimaryReplacesPrimaryAtItsBoundaryAndSecondaryPlaysOn) {
    AudioEngine engine;
    auto first = sequence(120, 1, -1, std::string(kLeftSquare) + "note l 0 4 60 100\n");
    auto second = sequence(120, 1, -1, std::string(kRightSquare) + "note r 0 4 60 100\n");
    auto overlay = sequence(120, 4, 0, "voice s sine 0 0 1 0 1 -1\nnote s 0 16 60 100\n");
    engine.play(first, Bus::Music, true, Boundary::Immediate);
    engine.play(overlay, Bus::Music, false, Boundary::Immediate);
    std::vector<float> out;
    render(engine, out, 10000);
    engine.play(second, Bus::Music, true, Boundary::Measure);
    // This renders up to frame 88199, one short of the measure, so both primaries still report
    // playing. The next 2 frames cross the boundary.
    render(engine, out, 88199 - 10000);
    EXPECT_TRUE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());  // waiting for the measure
    render(engine, out, 2);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    EXPECT_TRUE(overlay->isPlaying());
    EXPECT_EQ(firstHeard(out, 1), 88200);
}

TEST(AudioEngine, RepeatsThenEndsAndEndlessLoops) {
    AudioEngine engine;
    // One measure at 120 bpm is 88200 frames; two repeats make three passes.
    auto thrice = sequence(120, 1, 2, std::string(kLeftSquare) + "note l 0 0.25 60 100\n");
    auto endless = sequence(120, 1, -1, std::string(kRightSquare) + "note r 0 0.25 60 100\n");
    engine.play(thrice, Bus::Music, false, Boundary::Immediate);
    engine.play(endless, Bus::Music, false, Boundary::Immediate);
    std::vector<float> out;
    // Three passes end at frame 264600. Stopping 10 frames short of that shows thrice still
    // playing, and 20 more frames pass the end.
    render(engine, out, 3 * 88200 - 10);
    EXPECT_TRUE(thrice->isPlaying());
    render(engine, out, 20);
    EXPECT_FALSE(thrice->isPlaying());
    EXPECT_EQ(firstHeard(out, 0, 2 * 88200), 2 * 88200);  // the third pass's note
    render(engine, out, 8 * 88200);
    EXPECT_TRUE(endless->isPlaying());
    EXPECT_EQ(firstHeard(out, 1, 10 * 88200), 10 * 88200);
    // From the end of the third pass onward the left channel stays silent, so no fourth pass
    // began.
    EXPECT_EQ(firstHeard(out, 0, 3 * 88200), -1);
}

TEST(AudioEngine, VelocityToolScalesNotesAsTheyStart) {
    class Scale : public NoteVelocityTool {
    public:
        int processVelocity(int velocity) const override {
            // Truncates, so velocity 100 becomes 60. The test therefore expects the scaled render
            // to equal a plain render at velocity 60 sample for sample.
            return static_cast<int>(0.6f * static_cast<float>(velocity));
        }
    };
    auto renderNote = [](int velocity, bool tool) {
        AudioEngine engine;
        auto s = sequence(
            120, 1, 0,
            "voice v saw 0.01 0.1 0.5 0.1 1 0\nnote v 0 1 57 " + std::to_string(velocity) + "\n");
        if (tool) {
            s->setVelocityTool(std::make_shared<Scale>());
        }
        engine.play(s, Bus::Music, false, Boundary::Immediate);
        std::vector<float> out;
        render(engine, out, 30000);
        return out;
    };
    const std::vector<float> scaled = renderNote(100, true);
    EXPECT_EQ(scaled, renderNote(60, false));
    // This check shows the tool changed the output, not merely that both renders matched by
    // chance.
    EXPECT_NE(scaled, renderNote(100, false));
}

TEST(AudioEngine, BusGainsAndStops) {
    AudioEngine engine;
    auto music = sequence(120, 1, -1, std::string(kLeftSquare) + "note l 0 4 60 127\n");
    // Effects: a constant wave of 0.5 on the right.
    std::vector<float> frames(2 * 1000);
    for (size_t i = 0; i < frames.size(); i += 2) {
        frames[i + 1] = 0.5f;
    }
    // 1000 frames of 0.5 on the right only, looped without end by repeats -1.
    auto effect = Segment::fromWave(frames);
    effect->setRepeats(-1);
    engine.play(music, Bus::Music, true, Boundary::Immediate);
    engine.play(effect, Bus::Effects, false, Boundary::Immediate);
    std::vector<float> out;
    render(engine, out, 100);
    // A velocity-127 square at zero attenuation reaches exactly 1.0, and the effect passes
    // unchanged at 0.5.
    EXPECT_FLOAT_EQ(out[2 * 50], 1.0f);
    EXPECT_FLOAT_EQ(out[2 * 50 + 1], 0.5f);

    engine.setBusAttenuation(Bus::Effects, -602);  // about half
    engine.setBusAttenuation(Bus::Music, kMinAttenuation);
    render(engine, out, 100);
    // kMinAttenuation silences the music bus fully, and busAttenuation reads back exactly the
    // value that was set.
    EXPECT_FLOAT_EQ(out[2 * 150], 0.0f);
    EXPECT_NEAR(out[2 * 150 + 1], 0.25f, 0.001f);
    EXPECT_EQ(engine.busAttenuation(Bus::Music), kMinAttenuation);

    engine.setBusAttenuation(Bus::Music, 0);
    // stopBus ends only the segments on that bus. The music, on another bus, keeps playing.
    engine.stopBus(Bus::Effects);
    render(engine, out, 100);
    EXPECT_FALSE(effect->isPlaying());
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(out[2 * 250 + 1], 0.0f);

    // A stopped segment can be played again, and stop then ends just the one segment passed to it.
    engine.play(effect, Bus::Effects, false, Boundary::Immediate);
    engine.stop(music);
    render(engine, out, 100);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(effect->isPlaying());
    EXPECT_FLOAT_EQ(out[2 * 350], 0.0f);

    // stopAll ends everything, so frame 450 is silent on the right too.
    engine.stopAll();
    render(engine, out, 100);
    EXPECT_FALSE(effect->isPlaying());
    EXPECT_FLOAT_EQ(out[2 * 450 + 1], 0.0f);
}

TEST(AudioEngine, MasterTempoScalesSequences) {
    AudioEngine engine;
    engine.setMasterTempo(2.0f);
    engine.play(sequence(120, 2, 0, std::string(kLeftSquare) + "note l 4 1 60 100\n"), Bus::Music,
                true, Boundary::Immediate);
    std::vector<float> out;
    render(engine, out, 30000);
    engine.setMasterTempo(1.0f);  // from beat 2.72 on, half the speed
    render(engine, out, 60000);
    // At twice the speed, 30000 frames cover 60000 frames' worth of beats, about 2.72 beats. The
    // remaining 1.28 beats at normal speed take 28200 frames, so the note is expected at frame
    // 58200.
    const double beatAtChange = 30000 * 2.0 * 120 / 60 / kSampleRate;
    EXPECT_EQ(firstHeard(out, 0), 30000 + frameOfBeat(120, 4 - beatAtChange));
}

namespace {

// A 16-bit mono WAV image, written by hand.
std::vector<uint8_t> monoWav(uint32_t rate, const std::vector<int16_t>& samples) {
    // Writes a 44-byte header followed by the samples, all little-endian. The RIFF size is 36 plus
    // the data bytes, the fmt chunk is 16 bytes, the byte rate is rate times 2, and the block
    // align is 2. For 578 samples this gives 1156 data bytes and a 1200-byte file.
    std::vector<uint8_t> wav;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            wav.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        wav.push_back(static_cast<uint8_t>(v));
        wav.push_back(static_cast<uint8_t>(v >> 8));
    };
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    put32(36 + bytes);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    put32(bytes);
    for (int16_t s : samples)
        put16(static_cast<uint16_t>(s));
    return wav;
}

}  // namespace

TEST(WaveSegment, ConvertsWavImagesToFloatStereoAt44k) {
    std::string error;
    // Samples are divided by 32768, so 16384 reads as 0.5, and the mono value is copied to both
    // channels.
    const std::vector<uint8_t> wav = monoWav(44100, {16384, -16384, 8192, 0});
    auto seg = waveFromMemory(wav.data(), wav.size(), error);
    ASSERT_TRUE(seg) << error;
    EXPECT_FALSE(seg->isSequence());
    ASSERT_EQ(seg->waveFrames(), 4u);
    const float expected[] = {0.5f, 0.5f, -0.5f, -0.5f, 0.25f, 0.25f, 0, 0};
    for (int i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(seg->wave()[i], expected[i]) << i;
    }
    const std::vector<uint8_t> half = monoWav(22050, std::vector<int16_t>(1000, 1000));
    seg = waveFromMemory(half.data(), half.size(), error);
    ASSERT_TRUE(seg) << error;
    // 22050 Hz is resampled to 44100 Hz, so 1000 frames become about 2000. A few frames of
    // tolerance are allowed for the converter's edges.
    EXPECT_NEAR(static_cast<double>(seg->waveFrames()), 2000.0, 4.0);

    // An image cut to 20 bytes, too short to hold its chunks, is refused.
    EXPECT_FALSE(waveFromMemory(wav.data(), 20, error));
    EXPECT_FALSE(loadSegmentFile("/nonexistent/sound.wav", error));
    EXPECT_FALSE(loadSegmentFile("/nonexistent/music.sgt", error));
    EXPECT_FALSE(loadSegmentFile("/nonexistent/music.mid", error));
}

namespace {

// Sees every allocation SDL makes while it is installed: the largest request tells what a
// file made SDL's reader ask for. Forwards to SDL's own functions, which free what it made.
class SdlAllocationProbe {
public:
    // Saves SDL's current functions, resets largest_ and installs wrappers that record each size
    // before forwarding. The lambdas capture nothing, so they convert to plain function pointers,
    // which is why all state is static. For the same reason, only one probe can be active at a
    // time.
    SdlAllocationProbe() {
        SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
        largest_ = 0;
        SDL_SetMemoryFunctions(
            [](size_t size) { return malloc_(note(size)); },
            [](size_t count, size_t size) { return calloc_(count, note(count * size)); },
            [](void* block, size_t size) { return realloc_(block, note(size)); }, free_);
    }
    // Puts back the saved functions, so allocations made while the probe was active are still
    // freed by SDL's own free.
    ~SdlAllocationProbe() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }
    size_t largest() const { return largest_; }

private:
    static size_t note(size_t size) {
        largest_ = std::max(largest_, size);
        return size;
    }
    static inline SDL_malloc_func malloc_ = nullptr;
    static inline SDL_calloc_func calloc_ = nullptr;
    static inline SDL_realloc_func realloc_ = nullptr;
    static inline SDL_free_func free_ = nullptr;
    static inline size_t largest_ = 0;
};

void put32At(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

}  // namespace

// Chunk sizes that claim more than the file holds are refused before SDL's reader allocates
// what they claim: a 1.2 KB file declaring 4 GB of samples asks for nothing large.
TEST(WaveSegment, ChunksDeclaringMoreThanTheFileHoldsAreRefusedBeforeAllocating) {
    const std::vector<uint8_t> small = monoWav(22050, std::vector<int16_t>(578, 100));
    ASSERT_EQ(small.size(), 1200u);
    // Byte offsets of size fields in monoWav's layout: the fmt size follows the RIFF header and
    // "fmt " at byte 16, and the data size follows "data" at byte 40.
    constexpr size_t kFmtSize = 16, kDataSize = 40;
    std::vector<uint8_t> listFirst = small;  // an odd-sized LIST chunk before the format
    const uint8_t list[] = {'L', 'I', 'S', 'T', 0, 0, 0, 0};
    // The LIST header goes at byte 12 with size 0, so its own size field sits at byte 16, where
    // the test writes 5000.
    listFirst.insert(listFirst.begin() + 12, list, list + 8);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        size_t at;
        uint32_t declared;
    };
    const Case cases[] = {
        {"4 GB of samples", small, kDataSize, 0xFFFFFFF0u},
        {"956 MB of samples", small, kDataSize, 956u << 20},
        {"one sample byte more than held", small, kDataSize, 1157},
        {"a 2 GB format chunk", small, kFmtSize, 0x80000000u},
        {"a LIST chunk running past the end", listFirst, 16, 5000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = c.bytes;
        put32At(bytes, c.at, c.declared);
        std::string error;
        SdlAllocationProbe probe;
        EXPECT_FALSE(waveFromMemory(bytes.data(), bytes.size(), error));
        // The error must quote the declared size in full, which shows that the chunk check, not a
        // later read, rejected the file.
        EXPECT_NE(error.find("declares " + std::to_string(c.declared) + " bytes"),
                  std::string::npos)
            << error;
        // No request reaches 64 KiB, far below what the declared sizes would need.
        EXPECT_LT(probe.largest(), size_t{64} << 10);
    }
    // Within the file, a chunk of odd size with its pad byte, and the last one without it.
    std::vector<uint8_t> padded = listFirst;
    put32At(padded, 16, 1);
    const uint8_t oddBody[] = {'x', 0};
    // The LIST now declares 1 byte and holds 'x' plus a zero pad byte, so the next chunk starts on
    // an even offset.
    padded.insert(padded.begin() + 20, oddBody, oddBody + 2);
    std::string error;
    EXPECT_TRUE(checkWaveChunks(padded.data(), padded.size(), error)) << error;
    EXPECT_TRUE(checkWaveChunks(small.data(), small.size(), error)) << error;
    std::vector<uint8_t> oddEnd = small;
    put32At(oddEnd, kDataSize, 1155);
    // The data chunk declares 1155 bytes and the file ends right after them, with no pad byte.
    // This is accepted only because it is the last chunk.
    oddEnd.pop_back();
    EXPECT_TRUE(checkWaveChunks(oddEnd.data(), oddEnd.size(), error)) << error;
    // A header other than RIFF is refused, even with WAVE in place.
    EXPECT_FALSE(checkWaveChunks("RIFX\0\0\0\0WAVE", 12, error));
}

TEST(AudioDevice, OpensAndClosesOnTheDummyDriver) {
    // Set before the device opens, so SDL picks the dummy driver, which needs no sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioEngine engine;
    AudioDevice device;
    ASSERT_TRUE(device.open(engine)) << device.lastError();
    EXPECT_TRUE(device.isOpen());
    engine.play(sequence(120, 1, 0, std::string(kLeftSquare) + "note l 0 1 60 100\n"), Bus::Music,
                true, Boundary::Immediate);
    device.close();
    EXPECT_FALSE(device.isOpen());
    ASSERT_TRUE(device.open(engine));  // and again
    device.close();
    // After the last close, SDL's audio subsystem is no longer initialized, so each open/close
    // pair balances.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(AudioEngineConcurrent, RequestsFromOtherThreadsWhileRendering) {
    AudioEngine engine;
    auto music = sequence(300, 1, -1, std::string(kLeftSquare) + "note l 0 0.5 60 100\n");
    // 200 floats hold 100 stereo frames of 0.1.
    auto effect = Segment::fromWave(std::vector<float>(200, 0.1f));
    std::atomic<bool> done{false};
    std::thread window([&] {
        for (int i = 0; i < 2000; ++i) {
            engine.play(music, Bus::Music, true, i % 2 ? Boundary::Measure : Boundary::Beat);
            engine.play(effect, Bus::Effects, false, Boundary::Immediate);
            // Attenuations range from 0 down to -9599 and are changed from this thread while the
            // main thread renders.
            engine.setBusAttenuation(Bus::Effects, -(i % 9600));
            if (i % 100 == 0) {
                engine.stopAll();
            }
        }
    });
    std::thread loader([&] {
        for (int i = 0; i < 2000; ++i) {
            engine.setMasterTempo(i % 2 ? 1.5f : 1.0f);
            engine.stop(effect);
        }
        // The main loop keeps rendering until this thread finishes, so the requests overlap
        // rendering for the whole run.
        done = true;
    });
    std::vector<float> out(512 * 2);
    while (!done) {
        engine.render(out.data(), 512);
    }
    window.join();
    loader.join();
    engine.stopAll();
    // The test expects the stopAll issued here to have taken effect by the end of this render,
    // ending both segments whatever state the other threads left.
    engine.render(out.data(), 512);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FALSE(effect->isPlaying());
}
