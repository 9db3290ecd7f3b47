/*
 * Shows each core prompt as a modal Qt message box over the stored parent, with caption and text
 * converted from the editor's code page by UiText and the core's icon mapped to Qt's. Message
 * offers only OK; AskYesNo offers Yes and No.
 */
#include "QtPrompter.h"

#include "UiText.h"

#include <QMessageBox>

namespace {

QMessageBox::Icon QtIcon(Prompter::Icon icon) {
    switch (icon) {
    case Prompter::Icon::Information:
        return QMessageBox::Information;
    case Prompter::Icon::Exclamation:
        return QMessageBox::Warning;
    case Prompter::Icon::Question:
        return QMessageBox::Question;
    case Prompter::Icon::Error:
        return QMessageBox::Critical;
    case Prompter::Icon::None:
        break;
    }
    // None, and any value outside the enum, since the switch has no default, give a box without an
    // icon.
    return QMessageBox::NoIcon;
}

} // namespace

void QtPrompter::Message(std::string_view text, std::string_view caption, Icon icon) {
    QMessageBox box(QtIcon(icon), UiText(caption), UiText(text), QMessageBox::Ok, m_parent);
    box.exec();
}

bool QtPrompter::AskYesNo(std::string_view text, std::string_view caption, Icon icon) {
    QMessageBox box(QtIcon(icon), UiText(caption), UiText(text), QMessageBox::Yes | QMessageBox::No,
                    m_parent);
    // Any way of closing the box other than Yes counts as no.
    return box.exec() == QMessageBox::Yes;
}
