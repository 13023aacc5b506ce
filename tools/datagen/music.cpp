// Expansion of the music sources. Accompaniment parts are fixed figures over each measure's
// chord, so a groove's character comes from its chords, parts and tempo in the sources.
#include "music.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <vector>

namespace datagen {
namespace {

// Start and length are in beats from the start of the sequence; voice names a voice of the output.
struct Note {
    std::string voice;
    double start, length;
    int key, velocity;
};

// The flags start false and parseChord only ever sets them, so each chord must be parsed into a
// fresh Chord.
struct Chord {
    int root = 0;  // pitch class, 0 = C
    bool minor = false, seventh = false;
};

// Each definition is written after "voice <name>", and only for voices that some note, explicit or
// generated, uses.
const std::vector<std::pair<std::string, std::string>>& standardVoices() {
    static const std::vector<std::pair<std::string, std::string>> voices = {
        {"bass", "triangle 0.005 0.25 0.6 0.08 0.6 0"},
        {"pad", "saw 0.25 0.6 0.55 0.5 0.14 0"},
        {"arp", "square 0.004 0.15 0.25 0.12 0.16 0.3"},
        {"lead", "square 0.01 0.2 0.6 0.15 0.24 -0.2"},
        {"kick", "kick 0.001 0.25 0 0.05 0.8 0"},
        {"snare", "snare 0.001 0.18 0 0.05 0.4 0"},
        {"hat", "hat 0.001 0.05 0 0.02 0.18 0.2"},
    };
    return voices;
}

// Accepts a letter C to B, then an optional sharp or flat, then m, then 7, with nothing left over.
// "Bbm7" gives root 10, minor and seventh; "Cb" wraps to 11; "Cmaj7" and "c" fail.
bool parseChord(const std::string& text, Chord& chord) {
    static const std::map<char, int> kLetters = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                                 {'G', 7}, {'A', 9}, {'B', 11}};
    if (text.empty() || !kLetters.count(text[0])) {
        return false;
    }
    chord.root = kLetters.at(text[0]);
    size_t i = 1;
    if (i < text.size() && (text[i] == '#' || text[i] == 'b')) {
        chord.root = (chord.root + (text[i] == '#' ? 1 : 11)) % 12;
        ++i;
    }
    if (i < text.size() && text[i] == 'm') {
        chord.minor = true;
        ++i;
    }
    if (i < text.size() && text[i] == '7') {
        chord.seventh = true;
        ++i;
    }
    return i == text.size();
}

void writeParts(const std::vector<Chord>& chords, const std::vector<std::string>& parts, int beats,
                std::vector<Note>& notes) {
    for (size_t m = 0; m < chords.size(); ++m) {
        const Chord& c = chords[m];
        const double t = static_cast<double>(m) * beats;
        // The pitch class is rotated so that A comes lowest: A gives 33, G sharp 44 and C 36. The
        // chord root is the same note two octaves up, so a C chord has root 60, third 64 and fifth
        // 67, and Am has root 57 and third 60.
        const int bass = 33 + (c.root - 9 + 12) % 12;
        const int root = 57 + (c.root - 9 + 12) % 12;
        const int third = root + (c.minor ? 3 : 4), fifth = root + 7;
        std::vector<int> tones = {root, third, fifth};
        if (c.seventh) {
            // The seventh is ten semitones above the root.
            tones.push_back(root + 10);
        }
        for (const std::string& part : parts) {
            // Each figure is laid out from the measure's start t, and all its notes start within
            // four beats; an unknown part name adds nothing.
            if (part == "bass") {
                notes.push_back({"bass", t, 1.5, bass, 100});
                notes.push_back({"bass", t + 1.5, 0.5, bass + 7, 85});
                notes.push_back({"bass", t + 2, 1, bass + 12, 95});
                notes.push_back({"bass", t + 3, 1, bass + 7, 85});
            } else if (part == "bass2") {
                // Eighth notes on the root, its octave and its fifth, alternating between velocity
                // 100 and 80.
                const int steps[] = {0, 0, 12, 0, 7, 0, 12, 7};
                for (int i = 0; i < 8; ++i) {
                    notes.push_back({"bass", t + i * 0.5, 0.45, bass + steps[i], i % 2 ? 80 : 100});
                }
            } else if (part == "pad") {
                for (int tone : tones) {
                    // Every chord tone is held for the measure, ending 0.05 beat before the next
                    // measure starts.
                    notes.push_back({"pad", t, beats - 0.05, tone, 70});
                }
            } else if (part == "arp") {
                const int order[] = {0, 1, 2, 1, 0, 2, 1, 2};
                for (int i = 0; i < 8; ++i) {
                    // The index is taken modulo 3, so only the root, third and fifth are used, one
                    // octave up, even on a seventh chord.
                    notes.push_back(
                        {"arp", t + i * 0.5, 0.4, tones[order[i] % 3] + 12, i % 2 ? 65 : 78});
                }
            } else if (part == "lead") {
                struct Step {
                    double at, length;
                    int tone;
                };
                static const std::vector<std::vector<Step>> kPhrases = {
                    {{0, 1, 2}, {1, 0.5, 1}, {1.5, 0.5, 0}, {2, 2, 1}},
                    {{0, 0.5, 0}, {0.5, 0.5, 1}, {1, 1, 2}, {2, 1.5, 3}, {3.5, 0.5, 2}},
                    {{0, 1.5, 1}, {1.5, 0.5, 2}, {2, 1, 1}, {3, 1, 0}},
                    {{0, 1, 2}, {1, 1, 3}, {2, 2, 2}},
                };
                // Measures cycle through the four phrases by index. A tone of 0..2 is a chord tone
                // an octave up, and tone 3 is the root two octaves up, so the seventh is never
                // used.
                for (const Step& s : kPhrases[m % kPhrases.size()]) {
                    const int key = s.tone == 3 ? root + 24 : tones[s.tone] + 12;
                    notes.push_back({"lead", t + s.at, s.length, key, 100});
                }
            } else if (part == "drums" || part == "drums2" || part == "drums3") {
                // Every drum part has a kick on beats 0 and 2 and a snare on 1 and 3. drums2 and
                // drums3 add eighth-note hats, and drums3 also adds an off-beat kick and a soft
                // late snare.
                notes.push_back({"kick", t, 0.5, 36, 110});
                notes.push_back({"kick", t + 2, 0.5, 36, 105});
                notes.push_back({"snare", t + 1, 0.5, 60, 90});
                notes.push_back({"snare", t + 3, 0.5, 60, 95});
                if (part != "drums") {
                    for (int i = 0; i < 8; ++i) {
                        notes.push_back({"hat", t + i * 0.5, 0.25, 84, i % 2 ? 55 : 75});
                    }
                }
                if (part == "drums3") {
                    notes.push_back({"kick", t + 2.5, 0.5, 36, 90});
                    notes.push_back({"snare", t + 3.75, 0.25, 60, 60});
                }
            }
        }
    }
}

// Scans grooves, themes and stingers in that order and stops at the first end of the named piece;
// a file that cannot be read fails the search at once.
bool findPiece(Context& ctx, const std::string& name, std::vector<std::string>& lines) {
    for (const char* file : {"grooves.txt", "themes.txt", "stingers.txt"}) {
        std::string text;
        if (!readSource(ctx.sourceFolder() + "/music/" + file, text)) {
            return false;
        }
        std::istringstream in(text);
        std::string line;
        bool inside = false;
        while (std::getline(in, line)) {
            std::istringstream f(line);
            std::string word, arg;
            f >> word >> arg;
            // Any piece line decides whether the lines after it are captured, until an end line
            // inside the wanted piece returns.
            if (word == "piece") {
                inside = arg == name;
            } else if (inside && word == "end") {
                return true;
            } else if (inside && !word.empty() && word[0] != '#') {
                // Blank lines and lines whose first word starts with # are skipped; the rest are
                // kept whole for makeSequence to parse.
                lines.push_back(line);
            }
        }
    }
    std::fprintf(stderr, "datagen: no piece %s in data-src/music\n", name.c_str());
    return false;
}

}  // namespace

bool makeSequence(Context& ctx, const std::string& name, std::string& text) {
    std::vector<std::string> lines;
    if (!findPiece(ctx, name, lines)) {
        return false;
    }
    // Defaults for what the piece leaves unset; tempo, metre, repeats and boundary are copied to
    // the output as written.
    std::string tempo = "100", metre = "4 4", repeats = "0", boundary = "measure";
    int length = 0, beats = 4;
    std::vector<Chord> chords;
    std::vector<std::string> parts, voiceLines;
    std::vector<Note> notes;
    for (const std::string& line : lines) {
        std::istringstream f(line);
        std::string word;
        f >> word;
        std::string rest;
        std::getline(f, rest);
        rest.erase(0, rest.find_first_not_of(' '));
        std::istringstream args(rest);
        if (word == "tempo") {
            tempo = rest;
        } else if (word == "metre") {
            // Beats per measure is the metre's first number, so "3 4" gives 3.
            metre = rest;
            args >> beats;
        } else if (word == "repeats") {
            repeats = rest;
        } else if (word == "boundary") {
            boundary = rest;
        } else if (word == "length") {
            args >> length;
        } else if (word == "chords") {
            for (std::string c; args >> c;) {
                Chord chord;
                if (!parseChord(c, chord)) {
                    std::fprintf(stderr, "datagen: %s: unknown chord %s\n", name.c_str(),
                                 c.c_str());
                    return false;
                }
                chords.push_back(chord);
            }
            // A chords line sets the length to its chord count, and a later length line can
            // override that.
            length = static_cast<int>(chords.size());
        } else if (word == "parts") {
            for (std::string p; args >> p;) {
                parts.push_back(p);
            }
        } else if (word == "voice") {
            // Source voice lines are written out unchanged, ahead of the standard voices.
            voiceLines.push_back(line);
        } else if (word == "note") {
            Note n;
            if (!(args >> n.voice >> n.start >> n.length >> n.key >> n.velocity)) {
                std::fprintf(stderr, "datagen: %s: bad note line: %s\n", name.c_str(),
                             line.c_str());
                return false;
            }
            notes.push_back(n);
        } else {
            std::fprintf(stderr, "datagen: %s: unknown line: %s\n", name.c_str(), line.c_str());
            return false;
        }
    }
    // A piece needs a length, from a length or chords line.
    if (length < 1 || beats < 1) {
        std::fprintf(stderr, "datagen: %s has no length\n", name.c_str());
        return false;
    }
    // Generated notes follow the explicit ones, and the stable sort by start keeps that order
    // among equal starts, so the output is the same on every run.
    writeParts(chords, parts, beats, notes);
    std::stable_sort(notes.begin(), notes.end(),
                     [](const Note& a, const Note& b) { return a.start < b.start; });
    std::ostringstream out;
    out << "QVSEQ 1\n# " << name << "\n";
    out << "tempo " << tempo << "\nmetre " << metre << "\nlength " << length << "\nrepeats "
        << repeats << "\nboundary " << boundary << "\n";
    for (const std::string& v : voiceLines) {
        out << v << "\n";
    }
    for (const auto& [voice, definition] : standardVoices()) {
        const bool used = std::any_of(notes.begin(), notes.end(),
                                      [&](const Note& n) { return n.voice == voice; });
        if (used) {
            out << "voice " << voice << " " << definition << "\n";
        }
    }
    for (const Note& n : notes) {
        // Only the start is checked: with length 8 and beats 4, a note may start from 0 up to but
        // not at 32, and may still run past the end.
        if (n.start < 0 || n.start >= static_cast<double>(length) * beats) {
            std::fprintf(stderr, "datagen: %s: a note starts outside the sequence\n", name.c_str());
            return false;
        }
        char line[128];
        // %g drops trailing zeros, so a length of 1.0 is written as 1 and 1.5 as 1.5.
        std::snprintf(line, sizeof line, "note %s %g %g %d %d\n", n.voice.c_str(), n.start,
                      n.length, n.key, n.velocity);
        out << line;
    }
    out << "end\n";
    text = out.str();
    return true;
}

// The path text is fixed and does not depend on the sources.
std::string makeAudioPath() {
    return "QVAUDIOPATH 1\n"
           "# The music path: voices at once, stereo, a little room, full level.\n"
           "pchannels 128\nbuses 2\nreverb 0.2\nvolume 0\nend\n";
}

}  // namespace datagen
