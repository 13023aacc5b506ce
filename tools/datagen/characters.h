// The animated models of the table: four characters ("lizard.x", "punker.x", "surfer.x",
// "cat.x") and the frog ("frog.x"), written as text .x files with a blocky rig of bones, one
// skinned body, a plain head mesh, materials with a skin texture, and the eight named
// animation sets; plus the skin textures they name.
#pragma once

#include <string>
#include <vector>

#include "canvas.h"
#include "data_files.h"

namespace datagen {

// Characters 1 lizard, 2 punker, 3 surfer, 4 cat; 0 is the frog.
std::string makeCharacterXFile(int character);
Canvas paintCharacterSkin(int character);
// The model and skin texture file names of a character.
std::string characterModelName(int character);
std::string characterSkinName(int character);

// Adds every model and skin texture to the table of generated files.
void addCharacters(std::vector<DataFile>& files);

}  // namespace datagen
