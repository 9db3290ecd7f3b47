#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// The main window's title: `top` + " - [" + the current map name + "]".
std::string ComposeTitle(std::string_view top, std::string_view mapName);

// A file-dialog filter of the string table ("Maps (*.gmf)|*.gmf|All|*.*||")
// in Qt's form ("Maps (*.gmf);;All (*.*)"). A description without its
// patterns in brackets gets them appended, since Qt reads them from there.
std::string QtFileFilter(std::string_view filter);

// The help page of the data folder: "editor.html", else "editor.hlp"; none
// when neither exists.
std::optional<std::filesystem::path> FindHelpFile(const std::filesystem::path& dataFolder);
