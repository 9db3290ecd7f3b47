/*
 * Lays out dialog 140 on top of TownCountChange, which holds all of the count's state. Each button
 * or edit first updates m_change, then redraws the field or the list from it. OK stays disabled
 * unless the change allows it, and accept applies to the document only then.
 */
#include "ChangeCountDialog.h"

#include "CTessaroDoc.h"
#include "DialogSupport.h"
#include "EditorStrings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

ChangeCountDialog::ChangeCountDialog(CTessaroDoc& doc, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_prompter(prompter), m_change(doc),
      m_field(new QLineEdit(this)), m_list(new QListWidget(this)) {
    setObjectName(QStringLiteral("d140"));
    setWindowTitle(UiText(EditorString("g_stadtAnzEdit", 4)));
    auto* grid = new QGridLayout;
    // Strings 0 to 3 are the labels, on controls 1059 to 1062; string 4 is the caption.
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(UiText(EditorString("g_stadtAnzEdit", i)), this);
        label->setObjectName(ControlName(kId, 1059 + i));
        grid->addWidget(label, i, 0);
    }
    auto* current = new QLabel(QString::number(m_change.CurrentCount()), this);
    current->setObjectName(ControlName(kId, 1041));
    grid->addWidget(current, 0, 1);
    m_field->setObjectName(ControlName(kId, 1028));
    // At most two characters can be typed into the field.
    m_field->setMaxLength(2);
    grid->addWidget(m_field, 1, 1);
    auto* minus = MakeButton(kId, 7, QStringLiteral("-"), this);
    auto* plus = MakeButton(kId, 5, QStringLiteral("+"), this);
    auto* steps = new QHBoxLayout;
    steps->addWidget(minus);
    steps->addWidget(plus);
    grid->addLayout(steps, 2, 1);
    m_list->setObjectName(ControlName(kId, 1018));

    connect(minus, &QPushButton::clicked, this, [this] {
        // Minus gets the prompter so it can ask the user. After a button the field is rewritten
        // from Count().
        m_change.Minus(m_prompter);
        ShowCount();
        ShowLines();
    });
    connect(plus, &QPushButton::clicked, this, [this] {
        m_change.Plus();
        ShowCount();
        ShowLines();
    });
    // Typing refreshes only the list and OK, not the field, so the text being typed is not
    // replaced under the cursor.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_change.SetTyped(text.trimmed().toStdString());
        ShowLines();
    });

    auto* buttons = DialogButtons(this, kId);
    // OK is looked up as control 1 that DialogButtons created. ShowLines uses m_ok, so this must
    // come before the first ShowLines call below.
    m_ok = FindControl<QPushButton>(this, kId, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    ShowCount();
    ShowLines();
}

void ChangeCountDialog::ShowCount() {
    m_field->setText(QString::number(m_change.Count()));
}

void ChangeCountDialog::ShowLines() {
    m_list->clear();
    for (const std::string& line : m_change.Lines())
        m_list->addItem(UiText(line));
    // OK follows OkEnabled after every change.
    m_ok->setEnabled(m_change.OkEnabled());
}

void ChangeCountDialog::accept() {
    // The typed field is checked as it changes; OK is only enabled for a
    // count that was taken.
    if (!m_change.OkEnabled())
        return;
    // The document is changed before the dialog closes; a cancelled dialog never reaches Apply.
    m_change.Apply(m_doc);
    QDialog::accept();
}
