// Parsers of the ".sgt" sequence and ".aud" audio-path text files.
#include "platform/audio/sequence.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace qvaudio {
namespace {

// Splits on any run of whitespace, tabs included, so no word is ever empty and a blank line gives
// an empty list.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) {
        words.push_back(w);
    }
    return words;
}

// Succeeds only when from_chars takes the whole word without error, so "12x", "+5", an empty word
// and values outside int are all refused.
bool toInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end;
}

// As toInt, and the isfinite test also refuses the "inf" and "nan" that from_chars would parse.
bool toDouble(const std::string& s, double& out) {
    const char* end = s.data() + s.size();
    auto [p, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// The range test runs on the double before narrowing and includes both ends: with lo 0 and hi 1,
// "1" passes and "1.01" fails; out changes only on success.
bool toFloatIn(const std::string& s, float lo, float hi, float& out) {
    double d = 0;
    if (!toDouble(s, d) || d < lo || d > hi) {
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

// Exact, case-sensitive match against the lower-case names in kWaves; out is left alone when
// nothing matches.
bool parseWave(const std::string& s, Waveform& out) {
    static const struct {
        const char* name;
        Waveform wave;
    } kWaves[] = {{"sine", Waveform::Sine},         {"square", Waveform::Square},
                  {"triangle", Waveform::Triangle}, {"saw", Waveform::Saw},
                  {"noise", Waveform::Noise},       {"kick", Waveform::Kick},
                  {"snare", Waveform::Snare},       {"hat", Waveform::Hat}};
    for (const auto& w : kWaves) {
        if (s == w.name) {
            out = w.wave;
            return true;
        }
    }
    return false;
}

// Only three names are accepted, so SegmentDefault never comes from a file.
bool parseBoundary(const std::string& s, Boundary& out) {
    if (s == "immediate") {
        out = Boundary::Immediate;
    } else if (s == "beat") {
        out = Boundary::Beat;
    } else if (s == "measure") {
        out = Boundary::Measure;
    } else {
        return false;
    }
    return true;
}

// Splits text into the lines that matter: neither blank nor comments. Keeps line numbers.
struct Line {
    // One-based physical line number, blank and comment lines counted, so errors point where an
    // editor does.
    int number;
    std::vector<std::string> words;
};

std::vector<Line> meaningfulLines(const std::string& text) {
    std::vector<Line> lines;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // Drops one trailing carriage return so CRLF files split into the same words.
        if (!raw.empty() && raw.back() == '\r') {
            raw.pop_back();
        }
        std::vector<std::string> words = splitWords(raw);
        // words[0] is never empty here; a '#' makes a comment only at the start of the first word,
        // elsewhere it is an ordinary word.
        if (words.empty() || words[0][0] == '#') {
            continue;
        }
        lines.push_back({number, std::move(words)});
    }
    return lines;
}

// Always returns false so a parser can report and stop in one return; callers pass 0 when no line
// exists to blame.
bool fail(std::string& error, int line, const std::string& why) {
    error = "line " + std::to_string(line) + ": " + why;
    return false;
}

}  // namespace

// Expects the magic line, the five header keys in fixed order, voice and note lines, then one end
// line; out is written only after everything passed, so a failed parse leaves it untouched.
bool parseSequence(const std::string& text, Sequence& out, std::string& error) {
    const std::vector<Line> lines = meaningfulLines(text);
    if (lines.empty() || lines[0].words != std::vector<std::string>{"QVSEQ", "1"}) {
        return fail(error, lines.empty() ? 0 : lines[0].number, "not a version 1 sequence");
    }
    Sequence seq;
    static const char* const kHeader[] = {"tempo", "metre", "length", "repeats", "boundary"};
    size_t i = 1;
    for (const char* key : kHeader) {
        if (i >= lines.size() || lines[i].words[0] != key) {
            return fail(error, i < lines.size() ? lines[i].number : 0,
                        std::string("expected ") + key);
        }
        const Line& l = lines[i++];
        const auto& w = l.words;
        const std::string k = key;
        bool ok = false;
        if (k == "tempo") {
            ok = w.size() == 2 && toDouble(w[1], seq.tempo) && seq.tempo >= 20 && seq.tempo <= 300;
        } else if (k == "metre") {
            ok = w.size() == 3 && toInt(w[1], seq.beatsPerMeasure) && toInt(w[2], seq.beatUnit) &&
                 seq.beatsPerMeasure >= 1 && seq.beatsPerMeasure <= 32 && seq.beatUnit >= 1 &&
                 seq.beatUnit <= 32;
        } else if (k == "length") {
            ok = w.size() == 2 && toInt(w[1], seq.measures) && seq.measures >= 1 &&
                 seq.measures <= 10000;
        } else if (k == "repeats") {
            ok = w.size() == 2 && toInt(w[1], seq.repeats) && seq.repeats >= -1;
        } else {
            ok = w.size() == 2 && parseBoundary(w[1], seq.boundary);
        }
        if (!ok) {
            return fail(error, l.number, "bad " + k + " line");
        }
    }
    bool ended = false;
    for (; i < lines.size(); ++i) {
        const Line& l = lines[i];
        const auto& w = l.words;
        // Blank and comment lines after end were already dropped, so only real content fails here.
        if (ended) {
            return fail(error, l.number, "text after end");
        }
        // An end line with extra words is not an end and falls through to the unknown-line case.
        if (w[0] == "end" && w.size() == 1) {
            ended = true;
        } else if (w[0] == "voice") {
            SequenceVoice v;
            // Voices must all precede the first note, so every note can find its voice among those
            // already read.
            if (!seq.notes.empty()) {
                return fail(error, l.number, "voice after the notes");
            }
            // Words are: voice, name, wave, attack, decay, sustain, release, volume, pan; times up
            // to 60 seconds, sustain and volume 0..1, pan -1..1.
            if (w.size() != 9 || !parseWave(w[2], v.wave) || !toFloatIn(w[3], 0, 60, v.attack) ||
                !toFloatIn(w[4], 0, 60, v.decay) || !toFloatIn(w[5], 0, 1, v.sustain) ||
                !toFloatIn(w[6], 0, 60, v.release) || !toFloatIn(w[7], 0, 1, v.volume) ||
                !toFloatIn(w[8], -1, 1, v.pan)) {
                return fail(error, l.number, "bad voice line");
            }
            v.name = w[1];
            for (const SequenceVoice& other : seq.voices) {
                if (other.name == v.name) {
                    return fail(error, l.number, "voice named twice");
                }
            }
            // Tested after the line parsed: with kMaxSequenceVoices at 16, the seventeenth voice
            // fails here.
            if (seq.voices.size() >= kMaxSequenceVoices) {
                return fail(error, l.number, "too many voices");
            }
            seq.voices.push_back(v);
        } else if (w[0] == "note") {
            SequenceNote n;
            int key = 0;
            int velocity = 0;
            if (w.size() != 6 || !toDouble(w[2], n.start) || !toDouble(w[3], n.length) ||
                !toInt(w[4], key) || !toInt(w[5], velocity)) {
                return fail(error, l.number, "bad note line");
            }
            size_t voice = 0;
            // Linear search by name; the position found becomes the note's voice index.
            while (voice < seq.voices.size() && seq.voices[voice].name != w[1]) {
                ++voice;
            }
            if (voice == seq.voices.size()) {
                return fail(error, l.number, "note of an unknown voice");
            }
            // Start must lie inside one pass: in 4/4 with 2 measures passBeats is 8, so 7.5 is
            // accepted and 8 refused; the length may still run past the pass end.
            if (n.start < 0 || n.start >= seq.passBeats() || n.length <= 0 || n.length > 1e6 ||
                key < 0 || key > 127 || velocity < 1 || velocity > 127) {
                return fail(error, l.number, "note out of range");
            }
            // Equal starts are allowed; only a start earlier than the previous note's breaks the
            // order Sequence keeps.
            if (!seq.notes.empty() && n.start < seq.notes.back().start) {
                return fail(error, l.number, "notes not sorted by start");
            }
            // The narrowing casts are exact: the checks above keep key and velocity within 0..127
            // and the voice index below 16.
            n.voice = static_cast<uint16_t>(voice);
            n.key = static_cast<uint8_t>(key);
            n.velocity = static_cast<uint8_t>(velocity);
            seq.notes.push_back(n);
        } else {
            return fail(error, l.number, "unknown line");
        }
    }
    if (!ended) {
        return fail(error, lines.back().number, "no end line");
    }
    out = std::move(seq);
    return true;
}

// Unlike the sequence header, the four keys may come in any order, each at most once, and an
// omitted key keeps its AudioPathConfig default; an end line is still required.
bool parseAudioPath(const std::string& text, AudioPathConfig& out, std::string& error) {
    const std::vector<Line> lines = meaningfulLines(text);
    if (lines.empty() || lines[0].words != std::vector<std::string>{"QVAUDIOPATH", "1"}) {
        return fail(error, lines.empty() ? 0 : lines[0].number, "not a version 1 audio path");
    }
    AudioPathConfig cfg;
    bool seen[4] = {};
    bool ended = false;
    for (size_t i = 1; i < lines.size(); ++i) {
        const Line& l = lines[i];
        const auto& w = l.words;
        if (ended) {
            return fail(error, l.number, "text after end");
        }
        // Set before the key is known so every key shares the two-word check; end is matched on
        // its own one-word form first.
        bool ok = w.size() == 2;
        int slot = -1;
        if (w.size() == 1 && w[0] == "end") {
            ended = true;
            continue;
        } else if (w[0] == "pchannels") {
            slot = 0;
            ok = ok && toInt(w[1], cfg.pchannels) && cfg.pchannels >= 1 && cfg.pchannels <= 1024;
        } else if (w[0] == "buses") {
            slot = 1;
            ok = ok && toInt(w[1], cfg.buses) && (cfg.buses == 1 || cfg.buses == 2);
        } else if (w[0] == "reverb") {
            slot = 2;
            ok = ok && toFloatIn(w[1], 0, 1, cfg.reverb);
        } else if (w[0] == "volume") {
            slot = 3;
            // -9600 to 0 hundredths of a decibel is -96 dB up to 0 dB.
            ok = ok && toInt(w[1], cfg.volume) && cfg.volume >= -9600 && cfg.volume <= 0;
        } else {
            return fail(error, l.number, "unknown line");
        }
        // A repeated key gets the same message as a malformed one.
        if (!ok || seen[slot]) {
            return fail(error, l.number, "bad " + w[0] + " line");
        }
        seen[slot] = true;
    }
    if (!ended) {
        return fail(error, lines.empty() ? 0 : lines.back().number, "no end line");
    }
    out = cfg;
    return true;
}

}  // namespace qvaudio
