#include "FrameDialogs.h"

#include "EditorStrings.h"
#include "QtPrompter.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

QString QtFrameDialogs::OpenFile(QWidget* parent, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, QString(), folder, filter, nullptr,
                                        QFileDialog::ReadOnly);
}

QString QtFrameDialogs::SaveFile(QWidget* parent, const QString& folder, const QString& name,
                                 const QString& filter, const QString& suffix) {
    QFileDialog dialog(parent, QString(), folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

FrameDialogs::SaveAnswer QtFrameDialogs::AskSave(QWidget* parent, const QString& document) {
    // The program's title as the caption: an empty one would show Qt's
    // application name instead.
    const auto answer = QMessageBox::question(
        parent, EditorText(EditorString("g_toptitle")),
        QObject::tr("Änderungen in %1 speichern?").arg(document),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save)
        return SaveAnswer::Save;
    return answer == QMessageBox::Discard ? SaveAnswer::Discard : SaveAnswer::Cancel;
}

bool QtFrameDialogs::OpenInDesktop(const QString& file) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QDir(file).absolutePath()));
}

QString QtFrameDialogs::ChooseFolder(QWidget* parent, const QString& title, const QString& folder) {
    return QFileDialog::getExistingDirectory(parent, title, folder, QFileDialog::ShowDirsOnly);
}
