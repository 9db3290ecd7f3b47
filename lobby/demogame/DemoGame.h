#pragma once

#include "DemoArguments.h"

#include <string>
#include <vector>

// What both faces of the demo game share: the arguments it was given and
// its line to the lobby.
namespace demogame {

inline constexpr const char* kScriptVariable = "MORVEX_DEMO_SCRIPT";
inline constexpr const char* kDelayVariable = "MORVEX_DEMO_DELAY";
// A file to write the arguments and working directory to, for tests that
// check what the lobby handed over.
inline constexpr const char* kRecordVariable = "MORVEX_DEMO_RECORD";

// Writes "arg=..." lines and "cwd=..." to the file named by the record
// variable, when it is set.
void RecordArguments(const std::vector<std::string>& arguments);

} // namespace demogame
