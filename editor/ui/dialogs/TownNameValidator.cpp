#include "TownNameValidator.h"

#include "TypedText.h"

#include <QLabel>
#include <QLineEdit>
#include <algorithm>

TownNameValidator::TownNameValidator(QLabel* hint, QObject* parent)
    : QValidator(parent), m_hint(hint) {}

QValidator::State TownNameValidator::validate(QString& input, int& pos) const {
    const TypedText kept = KeepTownName(input.toStdU16String());
    if (kept.refusal == TextRefusal::None) {
        // The field validates the kept text once more as it takes it: the
        // hint stays until the name changes again.
        if (input != m_refusedTo)
            m_hint->hide();
        return Acceptable;
    }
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
    field->setValidator(new TownNameValidator(hint, field));
    const QString limit = QString::fromStdString(TownNameLimitText());
    field->setPlaceholderText(limit);
    field->setToolTip(limit);
}
