#pragma once

#include <string_view>

// Message boxes and yes/no questions of the editor's core. The editor shows
// them with its own dialogs; tests record them; the command-line tool prints
// them. Texts arrive in the editor's code page (g_CodePageApp), as the string
// table holds them; an implementation converts them for display.
class Prompter {
public:
    enum class Icon { None, Information, Exclamation, Question, Error };

    virtual ~Prompter() = default;

    // A notice with an OK button.
    virtual void Message(std::string_view text, std::string_view caption, Icon icon) = 0;
    // A question with yes and no buttons; true for yes.
    virtual bool AskYesNo(std::string_view text, std::string_view caption, Icon icon) = 0;
};
