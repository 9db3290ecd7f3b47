#pragma once

// Whether a folder can be the editor's game folder, checked before it is
// remembered: a folder without the string table or the game archive would
// give an editor without texts or map at the next start.

#include <filesystem>
#include <string>
#include <vector>

// The parts `folder` lacks by their file names: the string table
// "strings.dat" and the game archive it names (an archive that cannot be
// read counts as missing). Empty when the folder holds the game's data.
std::vector<std::string> MissingGameData(const std::filesystem::path& folder);
