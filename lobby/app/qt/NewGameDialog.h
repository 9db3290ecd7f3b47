#pragma once

#include "app/config/GameTables.h"
#include "app/qt/DialogKit.h"
#include "app/session/NewGameSettings.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollBar;

// The new game dialog (101): game type, game name, optional password and
// the number of players.
class NewGameDialog : public LobbyDialog {
public:
    static constexpr int kMaxText = 259;

    // `games`: the installed games of known types, in the installed order.
    NewGameDialog(const DialogContext& context, std::vector<GameEntry> games,
                  const std::string& userName, QWidget* parent = nullptr);

    const NewGameSettings& choice() const { return m_choice; }
    void accept() override;

private:
    void typeChosen(int index);
    void showCount();

    std::vector<GameEntry> m_games;
    std::string m_userName;
    QComboBox* m_type;
    QLineEdit* m_name;
    QCheckBox* m_usePassword;
    QLineEdit* m_password;
    QLabel* m_count;
    QScrollBar* m_arrows;
    NewGameSettings m_choice;
};
