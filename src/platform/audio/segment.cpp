// Segments and their file loaders: sequences through our text parser, waves through SDL's
// WAV reader and converter.
#include "platform/audio/segment.h"

#include "platform/files.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>

namespace qvaudio {
namespace {

// 4 MiB for text files and 64 MiB for wave files, passed to readFileBounded and also used in its
// error text.
constexpr size_t kMaxTextFile = 4u << 20;
constexpr size_t kMaxWaveFile = 64u << 20;

bool readText(const std::string& path, std::string& text, std::string& error) {
    const qv::ReadResult r = qv::readFileBounded(path, kMaxTextFile, text);
    if (!r) {
        // The path is prefixed so the error names the file.
        error = path + ": " + qv::describe(r, kMaxTextFile);
        return false;
    }
    return true;
}

bool endsWith(const std::string& s, const char* suffix) {
    const size_t n = std::strlen(suffix);
    // The comparison ignores case, so "Theme.SGT" counts as ".sgt".
    return s.size() >= n && SDL_strcasecmp(s.c_str() + s.size() - n, suffix) == 0;
}

std::shared_ptr<Segment> waveFromRW(SDL_RWops* rw, std::string& error) {
    SDL_AudioSpec spec;
    Uint8* data = nullptr;
    Uint32 length = 0;
    // Passing 1 makes SDL close rw, so this function takes over the stream.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &data, &length)) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_AudioCVT cvt;
    // Builds a converter from the file's format to 32-bit float with kChannels channels at
    // kSampleRate.
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, kChannels,
                          kSampleRate) < 0) {
        error = SDL_GetError();
        SDL_FreeWAV(data);
        return nullptr;
    }
    // SDL converts in place and needs len times len_mult bytes of room.
    std::vector<Uint8> buffer(static_cast<size_t>(length) * cvt.len_mult);
    if (length > 0) {
        std::memcpy(buffer.data(), data, length);
    }
    // The WAV data is freed once it is copied, so later failures only have to drop buffer.
    SDL_FreeWAV(data);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // When needed is 0 the formats already match, and the copied bytes are used as they are.
    const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    // Rounds down to whole frames: 4100 bytes of two-channel floats are 1025 floats, of which 1024
    // are kept.
    std::vector<float> frames(bytes / sizeof(float) / kChannels * kChannels);
    std::memcpy(frames.data(), buffer.data(), frames.size() * sizeof(float));
    return Segment::fromWave(std::move(frames));
}

}  // namespace

std::shared_ptr<Segment> Segment::fromSequence(Sequence sequence) {
    std::shared_ptr<Segment> s(new Segment());
    s->isSequence_ = true;
    // repeats is read before the sequence is moved from.
    s->repeats_ = sequence.repeats;
    s->sequence_ = std::move(sequence);
    return s;
}

std::shared_ptr<Segment> Segment::fromWave(std::vector<float> frames) {
    std::shared_ptr<Segment> s(new Segment());
    s->wave_ = std::move(frames);
    return s;
}

std::shared_ptr<Segment> loadSequenceFile(const std::string& path, std::string& error) {
    std::string text;
    if (!readText(path, text, error)) {
        return nullptr;
    }
    Sequence seq;
    if (!parseSequence(text, seq, error)) {
        error = path + ": " + error;
        return nullptr;
    }
    return Segment::fromSequence(std::move(seq));
}

std::shared_ptr<Segment> loadWaveFile(const std::string& path, std::string& error) {
    std::string bytes;
    const qv::ReadResult r = qv::readFileBounded(path, kMaxWaveFile, bytes);
    if (!r) {
        error = path + ": " + qv::describe(r, kMaxWaveFile);
        return nullptr;
    }
    std::shared_ptr<Segment> s = waveFromMemory(bytes.data(), bytes.size(), error);
    if (!s) {
        error = path + ": " + error;
    }
    return s;
}

// Walks the chunk list before SDL parses the file, and refuses any chunk whose declared size runs
// past the end.
bool checkWaveChunks(const void* bytes, size_t size, std::string& error) {
    constexpr size_t kHeaderBytes = 12;  // "RIFF", the form's size, "WAVE"
    constexpr size_t kChunkHeaderBytes = 8;
    const auto* at = static_cast<const unsigned char*>(bytes);
    if (size < kHeaderBytes || std::memcmp(at, "RIFF", 4) != 0 ||
        std::memcmp(at + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return false;
    }
    size_t offset = kHeaderBytes;
    // A tail of fewer than 8 bytes ends the walk without error.
    while (size - offset >= kChunkHeaderBytes) {
        const unsigned char* chunk = at + offset;
        // Each size is a little-endian 32-bit value after the four-byte chunk name.
        const size_t declared = size_t(chunk[4]) | size_t(chunk[5]) << 8 | size_t(chunk[6]) << 16 |
                                size_t(chunk[7]) << 24;
        const size_t left = size - offset - kChunkHeaderBytes;
        if (declared > left) {
            std::string name;
            for (int i = 0; i < 4; ++i) {
                const char c = static_cast<char>(chunk[i]);
                // Unprintable bytes of the name show as '?'.
                name += c >= ' ' && c <= '~' ? c : '?';
            }
            error = "chunk \"" + name + "\" at " + std::to_string(offset) + " declares " +
                    std::to_string(declared) + " bytes but only " + std::to_string(left) +
                    " follow";
            return false;
        }
        // Chunks start at even offsets; the pad byte of the last one may be missing.
        offset += kChunkHeaderBytes + declared + (declared & 1);
        // Stopping once offset reaches size keeps the unsigned size - offset from wrapping. For
        // example, size 36, offset 12 and declared 15 give offset 36, which ends the walk.
        if (offset >= size) {
            break;
        }
    }
    return true;
}

std::shared_ptr<Segment> waveFromMemory(const void* bytes, size_t size, std::string& error) {
    // SDL_RWFromConstMem takes an int size.
    if (size > size_t(INT32_MAX)) {
        error = "larger than " + std::to_string(INT32_MAX) + " bytes";
        return nullptr;
    }
    if (!checkWaveChunks(bytes, size, error)) {
        return nullptr;
    }
    // rw reads from bytes in place, so bytes must stay valid until waveFromRW returns.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!rw) {
        error = SDL_GetError();
        return nullptr;
    }
    return waveFromRW(rw, error);
}

std::shared_ptr<Segment> loadSegmentFile(const std::string& path, std::string& error) {
    // The extension alone picks the loader, and the match ignores case.
    if (endsWith(path, ".sgt")) {
        return loadSequenceFile(path, error);
    }
    if (endsWith(path, ".wav")) {
        return loadWaveFile(path, error);
    }
    error = path + ": neither a sequence nor a wave file";
    return nullptr;
}

// Reads under the text-file limit and prefixes parse errors with the path.
bool loadAudioPathFile(const std::string& path, AudioPathConfig& out, std::string& error) {
    std::string text;
    if (!readText(path, text, error)) {
        return false;
    }
    if (!parseAudioPath(text, out, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

}  // namespace qvaudio
