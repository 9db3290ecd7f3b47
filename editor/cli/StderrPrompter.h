// The command-line tool's prompter: a message the editor would show in a box
// becomes one line on standard error, in UTF-8; questions are answered yes
// (the command line already said what to do).
#pragma once

#include "Prompter.h"

class StderrPrompter : public Prompter {
public:
    void Message(std::string_view text, std::string_view caption, Icon icon) override;
    bool AskYesNo(std::string_view text, std::string_view caption, Icon icon) override;

    int MessageCount() const { return m_messages; }

private:
    int m_messages = 0;
};
