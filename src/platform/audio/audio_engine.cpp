// The mixer and sequencer. Everything below applyCommands() runs on the audio thread.
#include "platform/audio/audio_engine.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qvaudio {
namespace {

// The most frames mixed before bus gains, mono folding and clamping are applied; each bus buffer
// holds this many frames.
constexpr int kChunkFrames = 256;
constexpr double kTwoPi = 6.283185307179586;
// A beat reached only up to rounding counts as reached, rather than pushing a boundary a whole
// beat later.
constexpr double kBeatEpsilon = 1e-9;
// A beat that lands on a frame within rounding maps to that frame and not to the next one.
constexpr double kFrameEpsilon = 1e-7;
constexpr float kKickDrop = 0.05f;  // seconds the kick's pitch takes to fall an octave
// Used as the nextEvent of waves, so they never shorten a mixing step in render.
constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

// Xorshift with shifts 13, 17 and 5, with the 32-bit state mapped to [-1, 1).
float nextNoise(uint32_t& state) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) * (2.0f / 4294967296.0f) - 1.0f;
}

}  // namespace

// Hundredths of a decibel over 2000 equal decibels over 20, which gives an amplitude ratio. For
// example, -600 gives 10^-0.3, about 0.50, and -2000 gives 0.1.
float attenuationToGain(int hundredthsOfDb) {
    if (hundredthsOfDb <= kMinAttenuation) {
        return 0;
    }
    if (hundredthsOfDb >= 0) {
        return 1;
    }
    return static_cast<float>(std::pow(10.0, hundredthsOfDb / 2000.0));
}

AudioEngine::AudioEngine() {
    // Reserved up front. instances_ holds at most kMaxInstances because apply drops plays beyond
    // that, so its pushes never reallocate.
    pending_.reserve(64);
    applying_.reserve(64);
    instances_.reserve(kMaxInstances);
    for (auto& b : busBuffers_) {
        b.assign(static_cast<size_t>(kChunkFrames) * kChannels, 0.0f);
    }
}

void AudioEngine::play(std::shared_ptr<Segment> segment, Bus bus, bool primary, Boundary boundary) {
    if (!segment) {
        return;
    }
    // The lock is held only for the push_back, which keeps render's try-lock misses rare.
    std::lock_guard<std::mutex> hold(lock_);
    pending_.push_back({CommandKind::Play, std::move(segment), bus, primary, boundary, 1});
}

void AudioEngine::stop(std::shared_ptr<Segment> segment) {
    if (!segment) {
        return;
    }
    std::lock_guard<std::mutex> hold(lock_);
    pending_.push_back({CommandKind::StopSegment, std::move(segment)});
}

void AudioEngine::stopBus(Bus bus) {
    std::lock_guard<std::mutex> hold(lock_);
    pending_.push_back({CommandKind::StopBus, nullptr, bus});
}

void AudioEngine::stopAll() {
    std::lock_guard<std::mutex> hold(lock_);
    pending_.push_back({CommandKind::StopAll, nullptr});
}

void AudioEngine::setMasterTempo(float factor) {
    // The negated range test also rejects NaN.
    if (!(factor > 0.01f && factor < 100.0f)) {
        return;
    }
    std::lock_guard<std::mutex> hold(lock_);
    pending_.push_back(
        {CommandKind::Tempo, nullptr, Bus::Music, false, Boundary::Immediate, factor});
}

size_t AudioEngine::pendingRequests() {
    std::lock_guard<std::mutex> hold(lock_);
    return pending_.size();
}

void AudioEngine::setBusAttenuation(Bus bus, int hundredthsOfDb) {
    // Clamped into [kMinAttenuation, 0], so 500 stores 0 and -20000 stores -9600. Relaxed order
    // suffices because each bus value stands alone.
    attenuation_[static_cast<int>(bus)].store(std::clamp(hundredthsOfDb, kMinAttenuation, 0),
                                              std::memory_order_relaxed);
}

int AudioEngine::busAttenuation(Bus bus) const {
    return attenuation_[static_cast<int>(bus)].load(std::memory_order_relaxed);
}

void AudioEngine::applyCommands() {
    {
        // try_to_lock lets the audio thread skip the queue this time instead of waiting.
        std::unique_lock<std::mutex> hold(lock_, std::try_to_lock);
        if (!hold.owns_lock()) {
            return;  // a requester holds it for a moment; take the requests next time
        }
        // Swapping hands the queued commands to applying_ and gives requesters the emptied vector.
        // The commands are then applied outside the lock, in arrival order.
        applying_.swap(pending_);
    }
    for (Command& c : applying_) {
        apply(c);
    }
    // clear keeps the capacity for the next swap.
    applying_.clear();
}

void AudioEngine::apply(Command& c) {
    const int64_t now = now_.load(std::memory_order_relaxed);
    switch (c.kind) {
        case CommandKind::Play: {
            // Finished instances still count here until they are erased at the end of a chunk.
            if (instances_.size() >= kMaxInstances) {
                return;
            }
            Instance in;
            // Only music-bus requests can be primary.
            in.primary = c.primary && c.bus == Bus::Music;
            if (in.primary) {
                // A newer primary request replaces one still waiting for its boundary.
                for (Instance& other : instances_) {
                    if (other.primary && !other.started && !other.finished) {
                        endInstance(other, false);
                    }
                }
            }
            const Boundary b =
                c.boundary == Boundary::SegmentDefault ? c.segment->defaultBoundary() : c.boundary;
            // The start frame is fixed now, against the primary that is playing at this moment.
            in.startFrame = boundaryFrame(b);
            in.segment = std::move(c.segment);
            in.bus = c.bus;
            in.id = nextInstanceId_++;
            // Paired with the decrement in endInstance, so the segment's count follows its
            // unfinished instances.
            in.segment->instances_.fetch_add(1, std::memory_order_release);
            instances_.push_back(std::move(in));
            return;
        }
        case CommandKind::StopSegment:
        case CommandKind::StopBus:
        case CommandKind::StopAll:
            for (Instance& in : instances_) {
                // StopSegment matches by shared_ptr identity, so another Segment object loaded
                // from the same file is not stopped.
                const bool match = c.kind == CommandKind::StopAll ||
                                   (c.kind == CommandKind::StopBus && in.bus == c.bus) ||
                                   (c.kind == CommandKind::StopSegment && in.segment == c.segment);
                if (match && !in.finished) {
                    endInstance(in, true);
                }
            }
            return;
        case CommandKind::Tempo:
            masterTempo_ = c.tempo;
            for (Instance& in : instances_) {
                if (in.started && !in.finished && in.segment->isSequence()) {
                    // Rebases the anchor to the current frame, so the beat position carries on and
                    // only its rate changes. At 120 bpm, 44100 frames after the anchor the beat is
                    // 2; halving the tempo then continues from beat 2 at one beat per 44100
                    // frames. Unstarted instances pick up masterTempo_ in startInstance.
                    in.anchorBeat += static_cast<double>(now - in.anchorFrame) * in.beatsPerFrame;
                    in.anchorFrame = now;
                    in.beatsPerFrame =
                        in.segment->sequence().tempo * masterTempo_ / 60.0 / kSampleRate;
                }
            }
            return;
    }
}

void AudioEngine::endInstance(Instance& in, bool cutVoices) {
    // A second call does nothing, so the segment's count drops only once per instance.
    if (in.finished) {
        return;
    }
    in.finished = true;
    in.segment->instances_.fetch_sub(1, std::memory_order_release);
    for (Voice& v : voices_) {
        if (!v.on || v.instance != in.id) {
            continue;
        }
        if (cutVoices) {
            v.on = false;
        } else if (v.age < v.noteFrames) {
            v.releaseFrom = envelopeBeforeRelease(v, v.age);
            v.noteFrames = v.age;
        }
    }
}

// When several instances qualify, the last one in instances_ wins. Only started sequences count,
// so a wave primary never sets a boundary.
const AudioEngine::Instance* AudioEngine::currentPrimary() const {
    const Instance* found = nullptr;
    for (const Instance& in : instances_) {
        if (in.primary && in.started && !in.finished && in.segment->isSequence()) {
            found = &in;
        }
    }
    return found;
}

int64_t AudioEngine::frameOfBeat(const Instance& in, double beat) const {
    const double frames = (beat - in.anchorBeat) / in.beatsPerFrame;
    // ceil picks the first frame at or after the beat. For example, anchorFrame 1000, anchorBeat
    // 0, 2/44100 beats per frame and beat 1 give frame 23050.
    return in.anchorFrame + static_cast<int64_t>(std::ceil(frames - kFrameEpsilon));
}

int64_t AudioEngine::boundaryFrame(Boundary b) const {
    const int64_t now = now_.load(std::memory_order_relaxed);
    const Instance* p = b == Boundary::Immediate ? nullptr : currentPrimary();
    if (!p) {
        return now;
    }
    const double beat =
        p->anchorBeat + static_cast<double>(now - p->anchorFrame) * p->beatsPerFrame;
    // A beat already reached within kBeatEpsilon keeps that beat; beat 3.4 goes to 4.
    double target = std::ceil(beat - kBeatEpsilon);
    if (b == Boundary::Measure) {
        const double perMeasure = p->segment->sequence().beatsPerMeasure;
        // Measures count from the primary's beat 0, so with 4 beats per measure, beat 5.3 goes to
        // 8.
        target = std::ceil((beat - kBeatEpsilon) / perMeasure) * perMeasure;
    }
    return std::max(now, frameOfBeat(*p, target));
}

void AudioEngine::startInstance(Instance& in) {
    in.started = true;
    if (in.primary) {
        for (Instance& other : instances_) {
            // A primary that starts sends every other started primary into release, which overlaps
            // them rather than cutting them off.
            if (&other != &in && other.primary && other.started && !other.finished) {
                endInstance(other, false);
            }
        }
    }
    in.repeatsLeft = in.segment->repeats();
    // Anchoring at startFrame rather than at the current frame ties note times to the scheduled
    // boundary.
    in.anchorFrame = in.startFrame;
    in.anchorBeat = 0;
    if (in.segment->isSequence()) {
        in.beatsPerFrame = in.segment->sequence().tempo * masterTempo_ / 60.0 / kSampleRate;
    }
}

void AudioEngine::processEvents() {
    const int64_t now = now_.load(std::memory_order_relaxed);
    for (Instance& in : instances_) {
        if (in.finished) {
            continue;
        }
        if (!in.started) {
            // render steps to startFrame exactly, because unstarted instances bound its step.
            if (in.startFrame > now) {
                continue;
            }
            startInstance(in);
        }
        if (!in.segment->isSequence()) {
            // Waves are mixed frame by frame in mixWave and need no events.
            in.nextEvent = kNever;
            continue;
        }
        const Sequence& seq = in.segment->sequence();
        const double passBeats = seq.passBeats();
        // Catches up on every note and pass end due by now, then records the frame of the next one
        // in nextEvent.
        while (!in.finished) {
            const double passStart = static_cast<double>(in.pass) * passBeats;
            if (in.nextNote < seq.notes.size()) {
                const SequenceNote& note = seq.notes[in.nextNote];
                const int64_t f = frameOfBeat(in, passStart + note.start);
                // The walk stops at the first note not yet due, so notes are taken in their stored
                // order.
                if (f > now) {
                    in.nextEvent = f;
                    break;
                }
                startNote(in, note);
                ++in.nextNote;
                continue;
            }
            const int64_t f = frameOfBeat(in, passStart + passBeats);
            if (f > now) {
                in.nextEvent = f;
                break;
            }
            // repeatsLeft counts extra passes. With 1, the segment plays two passes; 0 ends it at
            // this pass's end; -1 is never decremented and loops without end.
            if (in.repeatsLeft == 0) {
                endInstance(in, false);
                break;
            }
            if (in.repeatsLeft > 0) {
                --in.repeatsLeft;
            }
            ++in.pass;
            in.nextNote = 0;
        }
    }
}

float AudioEngine::envelopeBeforeRelease(const Voice& v, int64_t t) {
    const float tf = static_cast<float>(t);
    // Rises linearly over attack frames, falls linearly to sustain over decay frames, then holds
    // sustain. With attack 441, decay 882 and sustain 0.5, t = 882 gives 0.75. A zero attack or
    // decay skips that stage, because tf is never below it.
    if (tf < v.attack) {
        return tf / v.attack;
    }
    if (tf < v.attack + v.decay) {
        return 1.0f - (1.0f - v.sustain) * (tf - v.attack) / v.decay;
    }
    return v.sustain;
}

void AudioEngine::startNote(Instance& in, const SequenceNote& note) {
    const Sequence& seq = in.segment->sequence();
    const SequenceVoice& def = seq.voices[note.voice];
    int velocity = note.velocity;
    if (const NoteVelocityTool* tool = in.segment->velocityTool()) {
        velocity = std::clamp(tool->processVelocity(velocity), 0, 127);
    }
    // A velocity of 0 after the tool plays nothing.
    if (velocity == 0) {
        return;
    }
    Voice* v = nullptr;
    // Takes the first free voice; when all voices sound, the one with the largest age is taken
    // over.
    for (Voice& candidate : voices_) {
        if (!candidate.on) {
            v = &candidate;
            break;
        }
        if (!v || candidate.age > v->age) {
            v = &candidate;  // the oldest gives way when every voice sounds
        }
    }
    const double passStart = static_cast<double>(in.pass) * seq.passBeats();
    const int64_t begin = frameOfBeat(in, passStart + note.start);
    // Only the difference between begin and end is kept, as the note's length; the voice itself
    // starts at age 0 from the current frame.
    const int64_t end = frameOfBeat(in, passStart + note.start + note.length);
    const float level = def.volume * static_cast<float>(velocity) / 127.0f;
    // Equal-power pan: pan -1 gives angle 0 (left only), 0 gives pi/4 (about 0.707 of the level on
    // each side), and 1 gives pi/2 (right only).
    const double angle = (def.pan + 1.0) * kTwoPi / 8.0;
    *v = Voice{};
    v->on = true;
    v->wave = def.wave;
    v->bus = in.bus;
    v->instance = in.id;
    // Key 69 is 440 Hz and every 12 keys double the frequency; dividing by the sample rate gives
    // cycles per frame.
    v->phaseStep = 440.0 * std::pow(2.0, (note.key - 69) / 12.0) / kSampleRate;
    v->gainL = level * static_cast<float>(std::cos(angle));
    v->gainR = level * static_cast<float>(std::sin(angle));
    v->noteFrames = std::max<int64_t>(1, end - begin);
    v->attack = def.attack * kSampleRate;
    v->decay = def.decay * kSampleRate;
    v->sustain = def.sustain;
    v->release = def.release * kSampleRate;
    // This is the level at the note's end, where release begins unless endInstance shortens the
    // note.
    v->releaseFrom = envelopeBeforeRelease(*v, v->noteFrames);
    // Seeded from the instance id and the note's index, so noise differs between notes but is the
    // same on each pass.
    v->noise = 0x9e3779b9u ^ (in.id * 2654435761u) ^ static_cast<uint32_t>(in.nextNote + 1);
}

void AudioEngine::mixVoice(Voice& v, int offset, int frames) {
    float* out = busBuffers_[static_cast<int>(v.bus)].data() + offset * kChannels;
    const float kickFrames = kKickDrop * kSampleRate;
    for (int i = 0; i < frames; ++i) {
        float env;
        if (v.age < v.noteFrames) {
            env = envelopeBeforeRelease(v, v.age);
        } else {
            const float r = static_cast<float>(v.age - v.noteFrames);
            // A zero release ends the voice right at the note's end.
            if (r >= v.release) {
                v.on = false;
                return;
            }
            env = v.releaseFrom * (1.0f - r / v.release);
        }
        const float phase = static_cast<float>(v.phase);
        double step = v.phaseStep;
        float s = 0;
        switch (v.wave) {
            case Waveform::Sine:
                s = std::sin(static_cast<float>(kTwoPi) * phase);
                break;
            case Waveform::Square:
                s = phase < 0.5f ? 1.0f : -1.0f;
                break;
            case Waveform::Triangle:
                s = 4.0f * std::fabs(phase - 0.5f) - 1.0f;
                break;
            case Waveform::Saw:
                s = 2.0f * phase - 1.0f;
                break;
            case Waveform::Noise:
                s = nextNoise(v.noise);
                break;
            case Waveform::Kick:
                s = std::sin(static_cast<float>(kTwoPi) * phase);
                // The step starts doubled and falls linearly to the note's own over kKickDrop
                // seconds, which is 2205 frames at 44100 frames per second.
                step *= 1.0 + std::max(0.0f, 1.0f - static_cast<float>(v.age) / kickFrames);
                break;
            case Waveform::Snare:
                s = 0.5f * nextNoise(v.noise) + 0.5f * std::sin(static_cast<float>(kTwoPi) * phase);
                break;
            case Waveform::Hat: {
                const float n = nextNoise(v.noise);
                // Halving the difference of successive noise values keeps the noise's high
                // frequencies.
                s = 0.5f * (n - v.previousNoise);
                v.previousNoise = n;
                break;
            }
        }
        s *= env;
        out[i * 2] += s * v.gainL;
        out[i * 2 + 1] += s * v.gainR;
        ++v.age;
        v.phase += step;
        // Keeps phase in [0, 1) for the waveform formulas.
        if (v.phase >= 1.0) {
            v.phase -= std::floor(v.phase);
        }
    }
}

void AudioEngine::mixWave(Instance& in, int offset, int frames) {
    const std::vector<float>& data = in.segment->wave();
    const size_t total = in.segment->waveFrames();
    // A wave with no frames ends at once instead of indexing empty data.
    if (total == 0) {
        endInstance(in, false);
        return;
    }
    float* out = busBuffers_[static_cast<int>(in.bus)].data() + offset * kChannels;
    for (int i = 0; i < frames; ++i) {
        // Wave frames are added without gain; the bus gains are applied later in render.
        out[i * 2] += data[in.wavePos * 2];
        out[i * 2 + 1] += data[in.wavePos * 2 + 1];
        if (++in.wavePos == total) {
            if (in.repeatsLeft == 0) {
                endInstance(in, false);
                return;
            }
            if (in.repeatsLeft > 0) {
                --in.repeatsLeft;
            }
            in.wavePos = 0;
        }
    }
}

void AudioEngine::mix(int offset, int frames) {
    for (Voice& v : voices_) {
        if (v.on) {
            mixVoice(v, offset, frames);
        }
    }
    for (Instance& in : instances_) {
        if (in.started && !in.finished && !in.segment->isSequence()) {
            mixWave(in, offset, frames);
        }
    }
}

void AudioEngine::render(float* out, int frames) {
    // Commands are taken once per render call, so a request takes effect at the start of a later
    // callback.
    applyCommands();
    int done = 0;
    while (done < frames) {
        const int chunk = std::min(frames - done, kChunkFrames);
        for (auto& b : busBuffers_) {
            std::fill(b.begin(), b.begin() + chunk * kChannels, 0.0f);
        }
        int offset = 0;
        // Steps from event to event: each step runs to the nearest note, pass end or instance
        // start, or to the chunk's end. For example, at now 1000 with a note due at 1100 and 256
        // frames left, it mixes 100 frames and then starts the note at exactly frame 1100.
        while (offset < chunk) {
            processEvents();
            const int64_t now = now_.load(std::memory_order_relaxed);
            int64_t next = now + (chunk - offset);
            for (const Instance& in : instances_) {
                if (!in.finished) {
                    next = std::min(next, in.started ? in.nextEvent : in.startFrame);
                }
            }
            // At least one frame, so the loop always advances.
            const int n = static_cast<int>(std::max<int64_t>(1, next - now));
            mix(offset, n);
            offset += n;
            now_.store(now + n, std::memory_order_relaxed);
        }
        // Finished instances are removed only here, after the stepping loop, so instances_ never
        // shrinks while it is being walked.
        std::erase_if(instances_, [](const Instance& in) { return in.finished; });

        const float music = attenuationToGain(busAttenuation(Bus::Music));
        const float effects = attenuationToGain(busAttenuation(Bus::Effects));
        const bool mono = musicMono_.load(std::memory_order_relaxed);
        const float* m = busBuffers_[0].data();
        const float* e = busBuffers_[1].data();
        float* o = out + static_cast<size_t>(done) * kChannels;
        for (int i = 0; i < chunk; ++i) {
            float l = m[i * 2];
            float r = m[i * 2 + 1];
            if (mono) {
                // Only the music is folded to mono; effects keep their stereo.
                l = r = 0.5f * (l + r);
            }
            // Clamping keeps the sum of the buses within [-1, 1].
            o[i * 2] = std::clamp(l * music + e[i * 2] * effects, -1.0f, 1.0f);
            o[i * 2 + 1] = std::clamp(r * music + e[i * 2 + 1] * effects, -1.0f, 1.0f);
        }
        done += chunk;
    }
}

}  // namespace qvaudio
