#pragma once

// The framework's own dialogs of the frame (file and folder choosers, the save
// question, opening the help page). The program shows them with Qt; tests
// answer them without blocking.

#include <QString>
#include <functional>

class QWidget;

class FrameDialogs {
public:
    enum class SaveAnswer { Save, Discard, Cancel };

    virtual ~FrameDialogs() = default;
    // An existing file to open; empty on cancel.
    virtual QString OpenFile(QWidget* parent, const QString& folder, const QString& filter) = 0;
    // A file to write (the user confirmed replacing it); empty on cancel.
    virtual QString SaveFile(QWidget* parent, const QString& folder, const QString& name,
                             const QString& filter, const QString& suffix) = 0;
    // Whether to save the changes of `document` first.
    virtual SaveAnswer AskSave(QWidget* parent, const QString& document) = 0;
    // Shows a local file in the desktop's viewer for it; `failed` runs later
    // when no viewer took it.
    virtual void OpenInDesktop(const QString& file, std::function<void()> failed) = 0;
    // An existing folder, starting in `folder`; empty on cancel. Dialogs
    // without a folder chooser answer as if cancelled.
    virtual QString ChooseFolder(QWidget*, const QString& /*title*/, const QString& /*folder*/) {
        return {};
    }
};

class QtFrameDialogs : public FrameDialogs {
public:
    QString OpenFile(QWidget* parent, const QString& folder, const QString& filter) override;
    QString SaveFile(QWidget* parent, const QString& folder, const QString& name,
                     const QString& filter, const QString& suffix) override;
    SaveAnswer AskSave(QWidget* parent, const QString& document) override;
    // Runs the desktop's opener ("xdg-open") and reads its exit status: it
    // fails when nothing can show the file, where QDesktopServices reports
    // success as soon as the opener has started.
    void OpenInDesktop(const QString& file, std::function<void()> failed) override;
    QString ChooseFolder(QWidget* parent, const QString& title, const QString& folder) override;
};
