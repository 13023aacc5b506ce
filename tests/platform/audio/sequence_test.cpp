/*
 * Tests the text parsers for sequence and audio-path descriptions. One known-good sequence text is
 * parsed and every field is checked. Each malformed case is then made by replacing one substring
 * of that good text, so each differs from a valid file in a single way and must fail with a
 * non-empty error. A separate test checks the voice-count limit. The last test applies the same
 * substitution approach to the audio-path format.
 */
#include <gtest/gtest.h>

#include "platform/audio/sequence.h"

using namespace qvaudio;

namespace {

// Covers a comment line, a blank line, two voices and three notes with non-decreasing starts (0,
// 0, 5.5). The last note ends at 5.75, inside the 6-beat pass, and uses velocity 1, which is still
// accepted.
const char* const kSequence =
    "QVSEQ 1\n"
    "# a comment\n"
    "tempo 104\n"
    "metre 3 4\n"
    "length 2\n"
    "repeats -1\n"
    "boundary measure\n"
    "\n"
    "voice bass triangle 0.005 0.2 0.6 0.08 0.55 -0.5\n"
    "voice kick kick 0.001 0.25 0 0.05 0.8 0\n"
    "note kick 0 0.5 36 110\n"
    "note bass 0 1.5 45 100\n"
    "note bass 5.5 0.25 47 1\n"
    "end\n";

}  // namespace

TEST(SequenceParser, ReadsEveryField) {
    Sequence s;
    std::string error;
    ASSERT_TRUE(parseSequence(kSequence, s, error)) << error;
    EXPECT_DOUBLE_EQ(s.tempo, 104);
    EXPECT_EQ(s.beatsPerMeasure, 3);
    EXPECT_EQ(s.beatUnit, 4);
    EXPECT_EQ(s.measures, 2);
    // The pass length here equals 3 beats per measure over 2 measures, so 6 beats; the beat unit
    // of 4 does not enter into it.
    EXPECT_DOUBLE_EQ(s.passBeats(), 6);
    EXPECT_EQ(s.repeats, -1);
    EXPECT_EQ(s.boundary, Boundary::Measure);
    ASSERT_EQ(s.voices.size(), 2u);
    EXPECT_EQ(s.voices[0].wave, Waveform::Triangle);
    EXPECT_FLOAT_EQ(s.voices[0].sustain, 0.6f);
    EXPECT_FLOAT_EQ(s.voices[0].pan, -0.5f);
    EXPECT_EQ(s.voices[1].wave, Waveform::Kick);
    ASSERT_EQ(s.notes.size(), 3u);
    // A note's voice is the index of its voice in declaration order: kick is declared second, so
    // it is 1.
    EXPECT_EQ(s.notes[0].voice, 1);
    EXPECT_EQ(s.notes[1].voice, 0);
    EXPECT_DOUBLE_EQ(s.notes[1].length, 1.5);
    EXPECT_EQ(s.notes[1].key, 45);
    EXPECT_EQ(s.notes[1].velocity, 100);
    EXPECT_DOUBLE_EQ(s.notes[2].start, 5.5);
}

TEST(SequenceParser, RefusesMalformedText) {
    const std::string good = kSequence;
    struct Case {
        const char* what;
        std::string from;
        std::string to;
    };
    // Some cases, traced: starting a note at 6 equals the 6-beat pass, so a note must start before
    // the pass end. Renaming kick to bass declares a name twice. Dropping the pan leaves a voice
    // one field short. Moving the kick note to 1 puts it before a note at 0, breaking start order.
    // Swapping tempo and metre shows the header lines have a fixed order.
    const Case cases[] = {
        {"wrong version", "QVSEQ 1", "QVSEQ 2"},
        {"tempo out of range", "tempo 104", "tempo 400"},
        {"tempo not a number", "tempo 104", "tempo fast"},
        {"header out of order", "tempo 104\nmetre 3 4", "metre 3 4\ntempo 104"},
        {"missing boundary", "boundary measure\n", ""},
        {"unknown boundary", "boundary measure", "boundary bar"},
        {"zero length", "length 2", "length 0"},
        {"repeats below -1", "repeats -1", "repeats -2"},
        {"unknown wave", "bass triangle", "bass organ"},
        {"sustain above 1", "0.2 0.6 0.08", "0.2 1.6 0.08"},
        {"voice missing a field", "0.55 -0.5\n", "0.55\n"},
        {"voice named twice", "voice kick kick", "voice bass kick"},
        {"note of an unknown voice", "note kick 0 0.5", "note snare 0 0.5"},
        {"note past the end", "note bass 5.5", "note bass 6"},
        {"velocity 0", "47 1\n", "47 0\n"},
        {"key above 127", "36 110", "128 110"},
        {"zero note length", "0 0.5 36", "0 0 36"},
        {"notes out of order", "note kick 0 0.5", "note kick 1 0.5"},
        {"note before the start", "note bass 5.5", "note bass -1"},
        {"trailing junk on a number", "45 100", "45 100x"},
        {"no end", "end\n", ""},
        {"text after end", "end\n", "end\nnote bass 0 1 40 40\n"},
        {"voice after notes", "end\n", "voice late sine 0 0 1 0 1 0\nend\n"},
    };
    for (const Case& c : cases) {
        std::string text = good;
        // Only the first occurrence is replaced; the ASSERT_NE makes sure the substring still
        // exists, so each case really tests the change it names.
        const size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.what;
        text.replace(at, c.from.size(), c.to);
        Sequence s;
        std::string error;
        EXPECT_FALSE(parseSequence(text, s, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    Sequence s;
    std::string error;
    // Empty text also fails, since there is no header line at all.
    EXPECT_FALSE(parseSequence("", s, error));
}

// Exactly kMaxSequenceVoices (16) voices are accepted, and a file with voices but no notes is
// valid; one voice more is refused.
TEST(SequenceParser, AcceptsSixteenVoicesAndNoNotes) {
    std::string text = "QVSEQ 1\ntempo 120\nmetre 4 4\nlength 1\nrepeats 0\nboundary beat\n";
    for (int i = 0; i < kMaxSequenceVoices; ++i) {
        text += "voice v" + std::to_string(i) + " sine 0 0 1 0 1 0\n";
    }
    Sequence s;
    std::string error;
    ASSERT_TRUE(parseSequence(text + "end\n", s, error)) << error;
    EXPECT_EQ(s.voices.size(), 16u);
    EXPECT_TRUE(s.notes.empty());
    EXPECT_FALSE(parseSequence(text + "voice extra sine 0 0 1 0 1 0\nend\n", s, error));
}

TEST(AudioPathParser, ReadsAndRefuses) {
    const std::string good =
        "QVAUDIOPATH 1\n# music\npchannels 64\nbuses 1\nreverb 0.2\nvolume -300\nend\n";
    AudioPathConfig cfg;
    std::string error;
    ASSERT_TRUE(parseAudioPath(good, cfg, error)) << error;
    EXPECT_EQ(cfg.pchannels, 64);
    EXPECT_EQ(cfg.buses, 1);
    EXPECT_FLOAT_EQ(cfg.reverb, 0.2f);
    EXPECT_EQ(cfg.volume, -300);

    // Bad variants: the sequence magic instead of the audio-path one, out-of-range buses, volume
    // and reverb, a missing end, a key given twice, and a misspelled key.
    const std::pair<const char*, const char*> bad[] = {
        {"QVAUDIOPATH 1", "QVSEQ 1"},
        {"buses 1", "buses 3"},
        {"volume -300", "volume 10"},
        {"reverb 0.2", "reverb 2"},
        {"end\n", ""},
        {"pchannels 64", "pchannels 64\npchannels 8"},
        {"buses 1", "busses 1"},
    };
    for (const auto& [from, to] : bad) {
        std::string text = good;
        text.replace(text.find(from), std::string(from).size(), to);
        AudioPathConfig c;
        EXPECT_FALSE(parseAudioPath(text, c, error)) << to;
    }
}
