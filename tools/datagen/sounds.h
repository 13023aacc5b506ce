// Sound effects synthesised into 16-bit mono PCM WAV files at 22050 Hz: every effect is a few
// layers of oscillators and filtered noise with envelopes, chosen by the effect's name.
#pragma once

#include <string>

namespace datagen {

constexpr int kSampleRate = 22050;

// False when the name is not one of the game's effects.
bool makeSoundEffect(const std::string& name, std::string& wav);

}  // namespace datagen
