#pragma once

// Shared by the editor's window tests: the Qt application, the demo game
// folder and a prompter that records instead of blocking.

#include "Prompter.h"

#include <filesystem>
#include <string>
#include <vector>

class QApplication;

// The one application object of the test program (offscreen platform),
// made by the test program's main.
QApplication& TestApp();

// build/demo/editor, from TX_DEMO_DIR.
std::filesystem::path DemoEditorDir();

class RecordingPrompter : public Prompter {
public:
    struct Shown {
        std::string text, caption; // UTF-8, as shown
        Icon icon;
        bool question;
    };
    void Message(std::string_view text, std::string_view caption, Icon icon) override;
    bool AskYesNo(std::string_view text, std::string_view caption, Icon icon) override;

    std::vector<Shown> shown;
    bool answer = true;
};
