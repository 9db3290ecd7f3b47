// The validator of the town name fields: a typed or pasted name keeps only
// what the map can store (the code page's characters, kTownNameBytes
// bytes), and the hint label beside the field, shown from then on until
// the program puts another name in, says what was refused.
#pragma once

#include <QValidator>

class QLabel;
class QLineEdit;

class TownNameValidator : public QValidator {
    Q_OBJECT
public:
    TownNameValidator(QLabel* hint, QObject* parent);

    State validate(QString& input, int& pos) const override;

    // Puts a validator on `field` with `hint` as its hint label, and says
    // the limit in the field.
    static void Attach(QLineEdit* field, QLabel* hint);

private:
    QLabel* m_hint;
    mutable QString m_refusedTo; // what was kept of the last refused text
};
