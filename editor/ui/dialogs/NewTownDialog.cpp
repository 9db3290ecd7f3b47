/*
 * Dialog asking for the name and type of a new town. The types come from OfferedTownTypes for the
 * document. The name field gets the town name validator and its hint label, and starts with the
 * preset name. accept() refuses an empty name with a message from the prompter and keeps the
 * dialog open. Otherwise it stores the name in the editor's code page for Name(). Type() follows
 * the combo box while the user picks.
 */
#include "NewTownDialog.h"

#include "CTessaroDoc.h"
#include "CountRules.h"
#include "DialogSupport.h"
#include "EditorStrings.h"
#include "Prompter.h"
#include "TownNameValidator.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NewTownDialog::NewTownDialog(const CTessaroDoc& doc, Prompter& prompter,
                             std::string_view presetName, QWidget* parent)
    : QDialog(parent), m_prompter(prompter), m_nameField(new QLineEdit(this)),
      m_typeCombo(new QComboBox(this)), m_offered(OfferedTownTypes(doc)) {
    setObjectName(QStringLiteral("d132"));
    setWindowTitle(UiText(EditorString("g_stadtNameWindow", 2)));
    m_nameField->setObjectName(ControlName(kId, 1013));
    m_typeCombo->setObjectName(ControlName(kId, 1012));
    auto* nameLabel = new QLabel(UiText(EditorString("g_stadtNameWindow", 0)), this);
    nameLabel->setObjectName(ControlName(kId, 1064));
    auto* typeLabel = new QLabel(UiText(EditorString("g_stadtNameWindow", 1)), this);
    typeLabel->setObjectName(ControlName(kId, 1065));

    // Entries below zero get no item in the combo box. Each item keeps its type number as item
    // data.
    for (int type : m_offered)
        if (type >= 0)
            m_typeCombo->addItem(UiText(EditorString("g_stadtName", type)), type);
    m_typeCombo->setCurrentIndex(0);
    // Type() holds the first offered type even when the user never touches the combo box.
    m_type = static_cast<std::uint8_t>(m_offered[0]);
    connect(m_typeCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Indices outside 0..2 are ignored, such as the -1 QComboBox reports when it has no
        // current item. m_type then keeps its last value.
        if (index >= 0 && index < 3)
            m_type = static_cast<std::uint8_t>(m_offered[index]);
    });
    auto* hint = new QLabel(this);
    hint->setObjectName(ControlName(kId, kHintId));
    TownNameValidator::Attach(m_nameField, hint);
    m_nameField->setText(UiText(presetName));

    auto* form = new QFormLayout;
    form->addRow(nameLabel, m_nameField);
    form->addRow(QString(), hint);
    form->addRow(typeLabel, m_typeCombo);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(DialogButtons(this, kId));
}

void NewTownDialog::accept() {
    // The dialog stays open after the message, so the user can type a name and press OK again.
    if (m_nameField->text().isEmpty()) {
        m_prompter.Message(EditorString("g_stadtName", 3), EditorString("g_stadtName", 4),
                           Prompter::Icon::Information);
        return;
    }
    // The name is converted only on success, so Name() stays empty after a refused OK or after
    // Cancel.
    m_name = CodePageText(m_nameField->text());
    QDialog::accept();
}
