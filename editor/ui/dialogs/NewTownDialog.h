// Dialog 132: name and type of a town about to be placed into a free slot.
// Run modally; after exec() answers Accepted, Name() and Type() hold the
// choice, which the view stores before it places the town.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class CTessaroDoc;
class Prompter;
class QComboBox;
class QLineEdit;

class NewTownDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kId = 132;
    // Controls: name field d132_c1013, type combo d132_c1012, labels 1064 and
    // 1065, OK d132_c1, Cancel d132_c2.
    NewTownDialog(const CTessaroDoc& doc, Prompter& prompter, std::string_view presetName,
                  QWidget* parent = nullptr);

    std::string Name() const { return m_name; } // editor code page
    std::uint8_t Type() const { return m_type; }

    // OK: an empty name is refused with the core's message.
    void accept() override;

private:
    Prompter& m_prompter;
    QLineEdit* m_nameField;
    QComboBox* m_typeCombo;
    std::array<int, 3> m_offered{};
    std::string m_name;
    std::uint8_t m_type = 0xFF;
};
