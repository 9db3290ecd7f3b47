/*
 * Builds the About box from string-table texts. String 3 is the caption and strings 0 to 2 are the
 * lines, each named by its control id so lookups find it. The build's version follows on its own
 * label, then the dialog buttons.
 */
#include "AboutDialog.h"

#include "DialogSupport.h"
#include "EditorStrings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

AboutDialog::AboutDialog(const QString& version, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("d%1").arg(kId));
    setWindowTitle(UiText(EditorString("g_aboutBox", 3)));
    auto* layout = new QVBoxLayout(this);
    // kLines[i] is the control id for text i.
    constexpr int kLines[] = {1086, 1087, 1088};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(UiText(EditorString("g_aboutBox", i)), this);
        label->setObjectName(ControlName(kId, kLines[i]));
        layout->addWidget(label);
    }
    auto* shownVersion = new QLabel(QStringLiteral("Version %1").arg(version), this);
    shownVersion->setObjectName(QStringLiteral("d%1_version").arg(kId));
    layout->addWidget(shownVersion);
    layout->addLayout(DialogButtons(this, kId, false));
}
