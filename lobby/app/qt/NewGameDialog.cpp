/*
 * Lets the user pick a game type, name, optional password and player limit, and gathers them into
 * NewGameSettings on OK. Picking a type refills the name as the user name plus the game name and
 * resets a vertical scroll bar that serves as up/down arrows for the count. The label beside the
 * bar shows the count, and accept reads the number back from that label. Types without a player
 * limit hide the arrows and show the unlimited text.
 */
#include "app/qt/NewGameDialog.h"

#include "app/dispatch/DialogRules.h"
#include "app/qt/QtText.h"
#include "app/session/FillText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

NewGameDialog::NewGameDialog(const DialogContext& context, std::vector<GameEntry> games,
                             const std::string& userName, QWidget* parent)
    : LobbyDialog(context, 101, "NewGameTitle", parent), m_games(std::move(games)),
      m_userName(userName) {
    m_type = named(new QComboBox(this), 1000);
    // The item data is the game id, read back in accept as the type byte.
    for (const GameEntry& game : m_games)
        m_type->addItem(qtText(game.name), game.id);
    m_name = quoteFreeEdit(1008, kMaxText);
    m_usePassword = named(new QCheckBox(context.tr("NewGamePassword"), this), 1017);
    m_password = passwordEdit(1010, kMaxText);
    m_password->setEnabled(false);
    m_count = named(new QLabel(this), 1009);
    // A vertical bar's upper arrow lowers its value: the bar runs from
    // -maximum to -1, so that arrow raises the count.
    m_arrows = named(new QScrollBar(Qt::Vertical, this), 1012);
    // Twice the bar's width as its height leaves room for little more than its arrows.
    m_arrows->setFixedHeight(m_arrows->sizeHint().width() * 2);

    auto* border = named(new QGroupBox(context.tr("NewGameBorder"), this), 1039);
    auto* grid = new QGridLayout(border);
    grid->addWidget(named(new QLabel(context.tr("NewGameType")), 1040), 0, 0);
    grid->addWidget(m_type, 0, 1, 1, 2);
    grid->addWidget(named(new QLabel(context.tr("NewGameName")), 1041), 1, 0);
    grid->addWidget(m_name, 1, 1, 1, 2);
    grid->addWidget(m_usePassword, 2, 0);
    grid->addWidget(m_password, 2, 1, 1, 2);
    grid->addWidget(named(new QLabel(context.tr("NewGameMaxPlayers")), 1016), 3, 0);
    grid->addWidget(m_count, 3, 1);
    grid->addWidget(m_arrows, 3, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(border);
    layout->addWidget(hint());
    layout->addWidget(okCancel());

    connect(m_type, &QComboBox::currentIndexChanged, this, &NewGameDialog::typeChosen);
    connect(m_usePassword, &QCheckBox::toggled, m_password, &QWidget::setEnabled);
    connect(m_arrows, &QScrollBar::valueChanged, this, &NewGameDialog::showCount);
    // The first addItem already made index 0 current before the connection existed, so no signal
    // comes here and typeChosen is called directly.
    m_type->setCurrentIndex(0);
    typeChosen(0);
}

void NewGameDialog::typeChosen(int index) {
    if (index < 0 || index >= static_cast<int>(m_games.size()))
        return;
    const GameEntry& game = m_games[static_cast<std::size_t>(index)];
    m_name->setText(qtText(m_userName + " " + game.name));
    fitText(m_name);
    // A zero or negative limit counts as unlimited.
    const int maximum = game.maxPlayers > 0 ? game.maxPlayers : 0;
    m_arrows->setVisible(maximum > 0);
    // E.g. a limit of 4 gives the range -4 to -1 with value -4, so the count starts at 4 and the
    // lower arrow steps it down to 1; unlimited gives the range 0 to 0.
    m_arrows->setRange(-maximum, maximum > 0 ? -1 : 0);
    m_arrows->setValue(-maximum);
    showCount();
}

void NewGameDialog::showCount() {
    // The limit is kept only as the bar's range, so it is read back from there.
    const int maximum = -m_arrows->minimum();
    if (maximum > 0)
        m_count->setText(
            qtText(FillText(m_context.text("NewGamePlayerCount"),
                            {std::to_string(-m_arrows->value()), std::to_string(maximum)})));
    else
        m_count->setText(m_context.tr("NewGamePlayerCountUnlimited"));
}

void NewGameDialog::accept() {
    if (m_type->currentIndex() < 0)
        return;
    m_choice.type = static_cast<std::uint8_t>(m_type->currentData().toInt());
    m_choice.name = ansiText(m_name->text());
    m_choice.password = m_usePassword->isChecked() ? ansiText(m_password->text()) : std::string();
    // The count comes back from the label, so the NewGamePlayerCount text must put the current
    // count first.
    m_choice.maxPlayers =
        static_cast<std::uint16_t>(dialogs::leadingNumber(ansiText(m_count->text())));
    QDialog::accept();
}
