// Music sequences: expands the piece sources of data-src/music (chords, parts, written notes)
// into the ".sgt" text sequences, and writes the music audio path "Audiopath1.aud". Both
// formats are described in data-src/music/FORMAT.txt.
#pragma once

#include <string>

#include "context.h"

namespace datagen {

// False with a message when the piece is missing from the sources or malformed.
bool makeSequence(Context& ctx, const std::string& name, std::string& text);
std::string makeAudioPath();

}  // namespace datagen
