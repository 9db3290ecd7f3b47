#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The main window's title: `top` + " - [" + the current map name + "]".
std::string ComposeTitle(std::string_view top, std::string_view mapName);

// A file-dialog filter of the string table ("Maps (*.gmf)|*.gmf|All|*.*||")
// in Qt's form ("Maps (*.gmf);;All (*.*)"). A description without its
// patterns in brackets gets them appended, since Qt reads them from there.
std::string QtFileFilter(std::string_view filter);

// The help page of the data folder: "editor.html", else "editor.hlp"; none
// when neither exists.
std::optional<std::filesystem::path> FindHelpFile(const std::filesystem::path& dataFolder);

// The refusal of a map that breaks rules of the model (UTF-8): what was not
// done to it (`notDone`: "gespeichert", "exportiert") and the broken rules,
// at most ten of them, then how many more there are.
std::string BrokenRulesText(std::string_view notDone, const std::vector<std::string>& broken);

// Names in one line, separated by a comma and a space.
std::string JoinNames(const std::vector<std::string>& names);
