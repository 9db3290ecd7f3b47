#include "TownNameValidator.h"

#include "TypedText.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>

TownNameValidator::TownNameValidator(QLabel* hint, QObject* parent)
    : QValidator(parent), m_hint(hint) {}

QValidator::State TownNameValidator::validate(QString& input, int& pos) const {
    const TypedText kept = KeepTownName(input.toStdU16String());
    if (kept.refusal == TextRefusal::None)
        return Acceptable;
    m_hint->setText(QString::fromStdString(TownNameHint(kept)));
    m_hint->show();
    m_refusedTo = QString::fromStdU16String(kept.text);
    pos = std::clamp(pos - static_cast<int>(input.size() - m_refusedTo.size()), 0,
                     static_cast<int>(m_refusedTo.size()));
    input = m_refusedTo;
    return Acceptable;
}

void TownNameValidator::Attach(QLineEdit* field, QLabel* hint) {
    hint->hide();
    auto* validator = new TownNameValidator(hint, field);
    field->setValidator(validator);
    // The hint stays while the user edits the name, so that it is seen
    // even when typing goes on; a name put in by the program hides it (the
    // field takes the refused text's rest as if put in as well).
    QObject::connect(field, &QLineEdit::textChanged, hint, [field, hint, validator] {
        if (!field->isModified() && field->text() != validator->m_refusedTo)
            hint->hide();
    });
    const QString limit = QString::fromStdString(TownNameLimitText());
    field->setPlaceholderText(limit);
    field->setToolTip(limit);
}
