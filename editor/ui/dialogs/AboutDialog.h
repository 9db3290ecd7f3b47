// Dialog 100: the About box. Its three lines (controls 1086..1088), the
// caption and the OK button carry texts of the string table; a line below
// them names the program's version.
#pragma once

#include <QDialog>

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kId = 100;
    // `version` is the build's, as --version tells it: the texts come with
    // the game's data, the version with the program.
    explicit AboutDialog(const QString& version, QWidget* parent = nullptr);
};
