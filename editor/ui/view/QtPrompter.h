#pragma once

#include "Prompter.h"

#include <string_view>

class QWidget;

// The core's message boxes and questions as Qt message boxes over `parent`
// (none: centred on the screen). Texts arrive in the editor's code page.
class QtPrompter : public Prompter {
public:
    explicit QtPrompter(QWidget* parent = nullptr) : m_parent(parent) {}
    void SetParent(QWidget* parent) { m_parent = parent; }

    void Message(std::string_view text, std::string_view caption, Icon icon) override;
    bool AskYesNo(std::string_view text, std::string_view caption, Icon icon) override;

private:
    QWidget* m_parent;
};
