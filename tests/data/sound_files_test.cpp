// Sound effects are playable WAV files; music sequences and the audio path parse by their
// documented text formats, and the music is shaped as its users play it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "data_folder.h"

namespace {

using datatest::listFolder;
using datatest::readDataFile;
using datatest::splitLines;
using datatest::splitWords;

// Reads bytes as a little-endian unsigned integer, building the value from the last byte down to
// the first. For example, the bytes 0x44 0xAC 0x00 0x00 give 0xAC44, which is 44100.
uint32_t le(const std::string& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        v = v << 8 | static_cast<uint8_t>(b[at + i]);
    }
    return v;
}

bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Checks each .wav file against the 44-byte header of a plain PCM file, with the fmt chunk and
// then the data chunk at fixed offsets.
TEST(SoundFiles, EffectsArePcmWavesWithSound) {
    int count = 0;
    for (const std::string& name : listFolder(datatest::dataFolder())) {
        if (!endsWith(name, ".wav")) {
            continue;
        }
        ++count;
        const std::string b = readDataFile(name);
        ASSERT_GE(b.size(), 44u) << name;
        EXPECT_EQ(b.substr(0, 4), "RIFF") << name;
        // The RIFF size counts every byte after the "RIFF" tag and the size field itself.
        EXPECT_EQ(le(b, 4, 4), b.size() - 8) << name;
        EXPECT_EQ(b.substr(8, 8), "WAVEfmt ") << name;
        // An fmt chunk of exactly 16 bytes has no extension, which keeps the data header at offset
        // 36.
        EXPECT_EQ(le(b, 16, 4), 16u) << name;
        EXPECT_EQ(le(b, 20, 2), 1u) << name;  // PCM
        const uint32_t channels = le(b, 22, 2), rate = le(b, 24, 4), bits = le(b, 34, 2);
        EXPECT_EQ(channels, 1u);
        EXPECT_EQ(rate, 22050u);
        EXPECT_EQ(bits, 16u);
        // The byte rate must follow from the format: 22050 × 1 × 16 / 8 gives 44100 bytes per
        // second.
        EXPECT_EQ(le(b, 28, 4), rate * channels * bits / 8);
        EXPECT_EQ(b.substr(36, 4), "data") << name;
        const uint32_t data = le(b, 40, 4);
        // The data chunk must run to the end of the file, so nothing may follow it.
        EXPECT_EQ(data, b.size() - 44) << name;
        int peak = 0;
        // Reads each 16-bit sample as signed and keeps the largest magnitude.
        for (size_t i = 44; i + 1 < b.size(); i += 2) {
            peak = std::max(peak, std::abs(static_cast<int16_t>(le(b, i, 2))));
        }
        EXPECT_GT(peak, 8000) << name << " is too quiet";
        // With mono 16-bit samples, data / 2 is the sample count; fewer than 44100 samples means
        // under two seconds at 22050 Hz.
        EXPECT_LT(data / 2, 22050u * 2) << name << " is longer than an effect";
    }
    EXPECT_EQ(count, 25);
}

// Collects a sequence's header values, the wave name of each voice, the number of note lines, and
// lastEnd, the latest start plus length over all notes.
struct Sequence {
    double tempo = 0;
    int beats = 0, unit = 0, length = 0, repeats = 0;
    std::string boundary;
    std::map<std::string, std::string> voices;  // name -> wave
    int notes = 0;
    double lastEnd = 0;
};

// Reads a sequence as its format describes; any fault fails the test with the line.
Sequence readSequence(const std::string& name) {
    Sequence s;
    const std::vector<std::string> lines = splitLines(readDataFile(name));
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) {
        return s;
    }
    EXPECT_EQ(lines[0], "QVSEQ 1") << name;
    const std::set<std::string> waves = {"sine",  "square", "triangle", "saw",
                                         "noise", "kick",   "snare",    "hat"};
    bool ended = false;
    double previousStart = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> w = splitWords(lines[i]);
        // Skips blank lines and lines whose first word begins with '#'.
        if (w.empty() || w[0][0] == '#') {
            continue;
        }
        // Text after "end" is reported, but parsing goes on so that later faults are reported too.
        EXPECT_FALSE(ended) << name << ": text after end";
        const std::string& key = w[0];
        if (key == "tempo" && w.size() == 2) {
            s.tempo = std::atof(w[1].c_str());
        } else if (key == "metre" && w.size() == 3) {
            s.beats = std::atoi(w[1].c_str());
            s.unit = std::atoi(w[2].c_str());
        } else if (key == "length" && w.size() == 2) {
            s.length = std::atoi(w[1].c_str());
        } else if (key == "repeats" && w.size() == 2) {
            s.repeats = std::atoi(w[1].c_str());
        } else if (key == "boundary" && w.size() == 2) {
            s.boundary = w[1];
        } else if (key == "voice" && w.size() == 9) {
            EXPECT_EQ(s.notes, 0) << name << ": voice after notes";
            EXPECT_TRUE(waves.count(w[2])) << name << ": " << lines[i];
            EXPECT_FALSE(s.voices.count(w[1])) << name << ": voice twice";
            s.voices[w[1]] = w[2];
            const double sustain = std::atof(w[5].c_str()), volume = std::atof(w[7].c_str()),
                         pan = std::atof(w[8].c_str());
            EXPECT_TRUE(sustain >= 0 && sustain <= 1 && volume > 0 && volume <= 1 && pan >= -1 &&
                        pan <= 1)
                << name << ": " << lines[i];
        } else if (key == "note" && w.size() == 6) {
            ++s.notes;
            EXPECT_TRUE(s.voices.count(w[1])) << name << ": undeclared voice " << w[1];
            const double start = std::atof(w[2].c_str()), length = std::atof(w[3].c_str());
            const int note = std::atoi(w[4].c_str()), velocity = std::atoi(w[5].c_str());
            // Note starts must never decrease, so each start is compared with the one before it.
            EXPECT_GE(start, previousStart) << name << ": notes out of order";
            previousStart = start;
            // A start must fall before length × beats; for example, length 4 in metre 4 4 allows
            // starts below 16.
            EXPECT_LT(start, static_cast<double>(s.length) * s.beats) << name << ": " << lines[i];
            EXPECT_GT(length, 0);
            EXPECT_TRUE(note >= 0 && note <= 127 && velocity >= 1 && velocity <= 127)
                << name << ": " << lines[i];
            s.lastEnd = std::max(s.lastEnd, start + length);
        } else if (key == "end" && w.size() == 1) {
            ended = true;
        } else {
            ADD_FAILURE() << name << ": bad line: " << lines[i];
        }
    }
    // The header values are checked only after every line has been read, so they may appear in any
    // order before the notes.
    EXPECT_TRUE(ended) << name;
    EXPECT_TRUE(s.tempo >= 20 && s.tempo <= 300) << name;
    EXPECT_TRUE(s.beats >= 1 && s.unit >= 1 && s.length >= 1) << name;
    EXPECT_TRUE(s.boundary == "immediate" || s.boundary == "beat" || s.boundary == "measure")
        << name;
    EXPECT_GT(s.notes, 0) << name;
    return s;
}

TEST(SoundFiles, EverySequenceParses) {
    int count = 0;
    for (const std::string& name : listFolder(datatest::dataFolder())) {
        if (endsWith(name, ".sgt")) {
            readSequence(name);
            ++count;
        }
    }
    EXPECT_EQ(count, 26);  // with the 25 effects, the 51 sounds of the game
}

TEST(SoundFiles, GroovesLoopOnMeasuresAndStingersAreShort) {
    for (const char* groove : {"seg1groove1.sgt", "seg1groove2.sgt", "seg1groove3.sgt",
                               "seg1groove4.sgt", "seg2groove1.sgt", "seg2groove2.sgt",
                               "seg2groove3.sgt", "seg2groove4.sgt", "SegMenu.sgt"}) {
        const Sequence s = readSequence(groove);
        // Grooves must have repeats of -1, which this test's name treats as looping.
        EXPECT_EQ(s.repeats, -1) << groove;
        EXPECT_GE(s.length, 4) << groove;
        // Every note ends within the loop, so a repeat does not cut a note short.
        EXPECT_LE(s.lastEnd, static_cast<double>(s.length) * s.beats) << groove;
        EXPECT_GE(s.voices.size(), 3u) << groove;
    }
    for (const char* stinger : {"segyouplay1.sgt", "segtheyplay1.sgt", "Seg13imnewlow.sgt"}) {
        const Sequence s = readSequence(stinger);
        EXPECT_EQ(s.repeats, 0) << stinger;
        EXPECT_EQ(s.length, 1) << stinger;
        EXPECT_EQ(s.boundary, "beat") << stinger;
    }
    for (const char* ending : {"SegYouWin.sgt", "SegYouLose.sgt", "SegHighscore.sgt"}) {
        EXPECT_EQ(readSequence(ending).repeats, 0) << ending;
    }
}

// Collects each two-word line that is not a comment as a name and value; a repeated name
// overwrites the earlier value. A name never set reads as 0, because map::operator[] inserts a
// default.
TEST(SoundFiles, TheAudioPathParses) {
    const std::vector<std::string> lines = splitLines(readDataFile("Audiopath1.aud"));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "QVAUDIOPATH 1");
    std::map<std::string, double> values;
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> w = splitWords(lines[i]);
        if (w.size() == 2 && w[0][0] != '#') {
            values[w[0]] = std::atof(w[1].c_str());
        }
    }
    EXPECT_EQ(values["pchannels"], 128);
    EXPECT_EQ(values["buses"], 2);
    // The last line that splitLines returns must be exactly "end".
    EXPECT_EQ(lines.back(), "end");
}

}  // namespace
