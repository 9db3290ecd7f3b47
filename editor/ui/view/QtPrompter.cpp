#include "QtPrompter.h"

#include "CodePage.h"
#include "EditorStrings.h"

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
    return QMessageBox::NoIcon;
}

} // namespace

QString EditorText(std::string_view text) {
    return QString::fromStdString(CodePageToUtf8(text, static_cast<unsigned>(g_CodePageApp)));
}

void QtPrompter::Message(std::string_view text, std::string_view caption, Icon icon) {
    QMessageBox box(QtIcon(icon), EditorText(caption), EditorText(text), QMessageBox::Ok, m_parent);
    box.exec();
}

bool QtPrompter::AskYesNo(std::string_view text, std::string_view caption, Icon icon) {
    QMessageBox box(QtIcon(icon), EditorText(caption), EditorText(text),
                    QMessageBox::Yes | QMessageBox::No, m_parent);
    return box.exec() == QMessageBox::Yes;
}
