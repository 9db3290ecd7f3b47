// Dialog 147: the notice that a town already has its eight normal
// productions.
#pragma once

#include <QDialog>

class NoticeDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kId = 147;
    explicit NoticeDialog(QWidget* parent = nullptr);
};
