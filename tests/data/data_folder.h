// Test helpers for the generated data folder: reading a file by the name the game uses
// (letter case ignored, as the game's file look-ups do) and the folder's listing.
#pragma once

#include <string>
#include <vector>

namespace datatest {

std::string dataFolder();
std::vector<std::string> listFolder(const std::string& folder);
// The file's path in the data folder, matched without regard to letter case; empty if none.
std::string findFile(const std::string& name);
bool readFile(const std::string& path, std::string& bytes);
// Reads a data file by the game's name; fails the calling test when it is missing.
std::string readDataFile(const std::string& name);
std::vector<std::string> splitLines(const std::string& text);
std::vector<std::string> splitWords(const std::string& line);

}  // namespace datatest
