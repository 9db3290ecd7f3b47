#pragma once

#include <optional>
#include <string>
#include <vector>

// The editor's command line: tessaro [--data DIR] [FILE].
struct EditorArgs {
    std::optional<std::string> data;
    std::optional<std::string> file;
    bool help = false;
    bool version = false;
    std::string error; // wrong usage when not empty
};

// `args` without the program name.
EditorArgs ParseEditorArgs(const std::vector<std::string>& args);

extern const char* const kEditorHelp;

// A game map (".gmf", any case) is imported; any other file is opened as an
// editor document.
bool IsGameMapFile(const std::string& file);
