/*
 * Shows the frame's dialogs with Qt: file and folder choosers, and a three-way save question
 * captioned with the program's title. It also opens a file through xdg-open, whose failure is
 * reported later through a callback. OpenInDesktop returns at once; the QProcess deletes itself
 * after its outcome.
 */
#include "FrameDialogs.h"

#include "EditorStrings.h"
#include "UiText.h"

#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QUrl>

QString QtFrameDialogs::OpenFile(QWidget* parent, const QString& folder, const QString& filter) {
    // Opened read-only; an empty string means the user cancelled.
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
    // Cancel, or no selected file, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

FrameDialogs::SaveAnswer QtFrameDialogs::AskSave(QWidget* parent, const QString& document) {
    // The program's title as the caption: an empty one would show Qt's
    // application name instead.
    const auto answer = QMessageBox::question(
        parent, UiText(EditorString("g_toptitle")),
        QObject::tr("Änderungen in %1 speichern?").arg(document),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Save)
        return SaveAnswer::Save;
    // Any answer other than Save or Discard, such as closing the box, counts as Cancel.
    return answer == QMessageBox::Discard ? SaveAnswer::Discard : SaveAnswer::Cancel;
}

void QtFrameDialogs::OpenInDesktop(const QString& file, std::function<void()> failed) {
    // Without a parent: a viewer the opener waits for outlives the editor.
    auto* opener = new QProcess;
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({QUrl::fromLocalFile(QDir(file).absolutePath()).toString()});
    // Standard input comes from the null device, so the opener never reads the editor's input.
    opener->setStandardInputFile(QProcess::nullDevice());
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, failed](int code, QProcess::ExitStatus status) {
                         // A crash or a non-zero exit status, such as no viewer for the file,
                         // counts as failure.
                         if (status != QProcess::NormalExit || code != 0)
                             failed();
                         opener->deleteLater();
                     });
    QObject::connect(opener, &QProcess::errorOccurred, opener,
                     [opener, failed](QProcess::ProcessError error) {
                         // Only FailedToStart is handled here, because finished is not emitted
                         // then; other errors are followed by finished, which reports them.
                         if (error != QProcess::FailedToStart)
                             return;
                         failed();
                         opener->deleteLater();
                     });
    // Returns at once; the result arrives later through the two connections above.
    opener->start();
}

QString QtFrameDialogs::ChooseFolder(QWidget* parent, const QString& title, const QString& folder) {
    return QFileDialog::getExistingDirectory(parent, title, folder, QFileDialog::ShowDirsOnly);
}
