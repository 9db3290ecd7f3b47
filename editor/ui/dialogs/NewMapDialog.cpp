/*
 * Dialog that picks a new map's town count. A label shows the count, and "-" and "+" buttons
 * change it. The NewMapCount member keeps the count and its rules. The dialog only shows the count
 * and changes the document once, in accept(); Cancel leaves the document unchanged.
 */
#include "NewMapDialog.h"

#include "DialogSupport.h"
#include "EditorStrings.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

NewMapDialog::NewMapDialog(CTessaroDoc& doc, bool force, QWidget* parent)
    : QDialog(parent), m_doc(doc), m_force(force), m_field(new QLabel(this)) {
    setObjectName(QStringLiteral("d141"));
    setWindowTitle(UiText(EditorString("g_stadtZahl1")));
    auto* label = new QLabel(UiText(EditorString("g_stadtZahl")), this);
    label->setObjectName(ControlName(kId, 1063));
    label->setWordWrap(true);
    m_field->setObjectName(ControlName(kId, 1019));
    m_field->setAlignment(Qt::AlignCenter);
    // Room for two digits and a margin, in the field's own font.
    m_field->setMinimumWidth(m_field->fontMetrics().horizontalAdvance(QStringLiteral("8888")));
    auto* minus = MakeButton(kId, 1020, QStringLiteral("-"), this);
    auto* plus = MakeButton(kId, 1021, QStringLiteral("+"), this);
    // NewMapCount changes the count within its own rules. The field is refreshed afterwards to
    // show the value it kept, not one worked out here.
    connect(minus, &QPushButton::clicked, this, [this] {
        m_count.Minus();
        ShowCount();
    });
    connect(plus, &QPushButton::clicked, this, [this] {
        m_count.Plus();
        ShowCount();
    });

    auto* counter = new QHBoxLayout;
    counter->addWidget(minus);
    counter->addWidget(m_field);
    counter->addWidget(plus);
    counter->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(counter);
    layout->addLayout(DialogButtons(this, kId));
    // The field is empty until this call. It shows the count the NewMapCount member starts with.
    ShowCount();
}

void NewMapDialog::ShowCount() {
    m_field->setText(QString::number(m_count.Count()));
}

void NewMapDialog::accept() {
    // The document is changed before the dialog closes, so a caller seeing Accepted from exec()
    // finds the map already rebuilt with the new count.
    m_count.Apply(m_doc, m_force);
    QDialog::accept();
}
