/*
 * Builds the preferences window as tabs: a games page with the known games, the installed ones and
 * a registry search, an ignore page for the ignored names, and an about page, with a
 * desktop-notices box below. Each page changes the shared LobbyConfig at once as the user acts,
 * not on OK, and the games page also writes the local file after each search. GamePropertiesDialog
 * shows one installed game's name, file and path and is opened by a double click on an installed
 * entry.
 */
#include "app/qt/PreferencesDialog.h"

#include "app/config/GameRegistry.h"
#include "app/config/LobbyConfig.h"
#include "app/config/RegistrySearch.h"
#include "app/qt/QtText.h"
#include "app/qt/RegistrySearchDialog.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

GamesPage::GamesPage(const DialogContext& context, LobbyConfig& config, RegistryFactory registry,
                     QWidget* parent)
    : LobbyDialog(context, 118, "PropertyGames", parent), m_config(config),
      m_registry(std::move(registry)) {
    // Qt::Widget turns the dialog into a plain child widget, so it can sit in a tab instead of its
    // own window.
    setWindowFlags(Qt::Widget);
    auto* known = named(new QListWidget(this), 1004);
    // The known list is filled once; only the installed list is refilled after a search.
    for (const GameEntry& game : config.games())
        known->addItem(qtText(game.name));
    m_installed = named(new QListWidget(this), 1005);
    auto* add = named(new QPushButton(context.tr("PropSpieleAddGame"), this), 1003);
    auto* grid = new QGridLayout(this);
    grid->addWidget(named(new QLabel(context.tr("PropSpieleKnownGames")), 1042), 0, 0);
    grid->addWidget(named(new QLabel(context.tr("PropSpieleInstalledGames")), 1043), 0, 1);
    grid->addWidget(known, 1, 0);
    grid->addWidget(m_installed, 1, 1);
    grid->addWidget(add, 2, 1);
    connect(m_installed, &QListWidget::itemDoubleClicked, this, &GamesPage::showProperties);
    connect(add, &QPushButton::clicked, this, &GamesPage::search);
    refill();
}

void GamesPage::refill() {
    m_installed->clear();
    for (const LobbyConfig::PlayableGame& playable : m_config.playableGames()) {
        // The text comes from the game table by playable.game, while the item data is the index
        // into installed(), which the properties dialog takes.
        auto* item = new QListWidgetItem(qtText(m_config.games()[playable.game].name), m_installed);
        item->setData(Qt::UserRole, static_cast<qulonglong>(playable.installed));
    }
}

void GamesPage::showProperties(QListWidgetItem* item) {
    GamePropertiesDialog dialog(m_context, m_config,
                                static_cast<std::size_t>(item->data(Qt::UserRole).toULongLong()),
                                this);
    dialog.exec();
}

void GamesPage::search() {
    // m_registry is called for each search, so every search gets a registry of its own.
    RegistrySearchDialog dialog(m_context, m_config.games(), m_registry(), this);
    dialog.exec();
    // A cancelled search saw only part of the games: the list stays.
    if (dialog.completed())
        m_config.setInstalled(MergeSearchResult(m_config.installed(), dialog.result()));
    // Refilled and written even after a cancelled search, with the list unchanged then.
    refill();
    m_config.WriteLocalFile();
}

IgnorePage::IgnorePage(const DialogContext& context, LobbyConfig& config, QWidget* parent)
    : LobbyDialog(context, 119, "PropertyIgnore", parent), m_config(config) {
    setWindowFlags(Qt::Widget);
    m_list = named(new QListWidget(this), 1029);
    // With sorting on, rows no longer follow the config's order, so removal goes by name rather
    // than by row.
    m_list->setSortingEnabled(true);
    for (const std::string& name : config.ignored())
        m_list->addItem(qtText(name));
    m_list->installEventFilter(this);
    auto* remove = named(new QPushButton(context.tr("PropUserRemoveFromIgnore"), this), 1031);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(named(new QLabel(context.tr("PropUserIgnored")), 1048));
    layout->addWidget(m_list);
    layout->addWidget(remove);
    connect(remove, &QPushButton::clicked, this, &IgnorePage::removeSelected);
}

void IgnorePage::removeSelected() {
    QListWidgetItem* item = m_list->currentItem();
    if (!item)
        return;
    m_config.removeIgnored(ansiText(item->text()));
    // Deleting the item also takes it out of the list.
    delete item;
}

// The Delete key in the list acts as the remove button; returning true keeps the key from reaching
// the list.
bool IgnorePage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        removeSelected();
        return true;
    }
    return LobbyDialog::eventFilter(watched, event);
}

PreferencesDialog::PreferencesDialog(const DialogContext& context, LobbyConfig& config,
                                     RegistryFactory registry, QWidget* parent)
    : LobbyDialog(context, 117, "PropertyTitle", parent) {
    m_tabs = named(new QTabWidget(this), 1025);
    // The registry factory moves into the games page, the only page that searches.
    m_tabs->addTab(new GamesPage(context, config, std::move(registry), m_tabs),
                   context.tr("PropertyGames"));
    m_tabs->addTab(new IgnorePage(context, config, m_tabs), context.tr("PropertyIgnore"));
    auto* about = new LobbyDialog(context, 121, "PropertyAbout", m_tabs);
    // Same as the other pages: a child widget, not a window, so it can be a tab.
    about->setWindowFlags(Qt::Widget);
    auto* aboutLayout = new QVBoxLayout(about);
    auto* aboutText = new QLabel(context.tr("AboutOben"), about);
    aboutText->setObjectName(QStringLiteral("121_1047"));
    aboutText->setAlignment(Qt::AlignCenter);
    aboutText->setWordWrap(true);
    auto* picture = new QLabel(about);
    picture->setObjectName(QStringLiteral("121_121"));
    picture->setPixmap(QPixmap(QStringLiteral(":/morvex/morvex-48.png")));
    picture->setAlignment(Qt::AlignCenter);
    aboutLayout->addWidget(picture);
    aboutLayout->addWidget(aboutText);
    m_tabs->addTab(about, context.tr("PropertyAbout"));
    m_tabs->setCurrentIndex(0);

    // Applied at once, like the other pages; kept in the local file.
    auto* notices = new QCheckBox(context.tr("PropNotices"), this);
    notices->setObjectName(QStringLiteral("117_notices"));
    notices->setChecked(config.desktopNotices());
    connect(notices, &QCheckBox::toggled, this,
            [&config](bool on) { config.setDesktopNotices(on); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(notices);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(
        new QLabel(QStringLiteral("morvex %1").arg(QCoreApplication::applicationVersion())));
    bottom->addWidget(okCancel(false));
    layout->addLayout(bottom);
}

GamePropertiesDialog::GamePropertiesDialog(const DialogContext& context, const LobbyConfig& config,
                                           std::size_t installedIndex, QWidget* parent)
    : LobbyDialog(context, 105, "GamePropTitle", parent) {
    InstalledGame installed;
    // An index out of range leaves a default InstalledGame, so the fields show empty rather than
    // failing.
    if (installedIndex < config.installed().size())
        installed = config.installed()[installedIndex];
    std::string name;
    // A game id missing from the game table leaves the name empty.
    if (const std::optional<std::size_t> game = config.findGame(installed.id))
        name = config.games()[*game].name;
    auto* nameField = named(new QLineEdit(qtText(name), this), 1013);
    // Only the name is read-only; it comes from the game table, not from the installed entry.
    nameField->setReadOnly(true);
    auto* file = named(new QLineEdit(qtText(installed.file), this), 1014);
    auto* path = named(new QLineEdit(qtText(installed.path), this), 1015);
    auto* form = new QFormLayout;
    form->addRow(named(new QLabel(context.tr("GamePropGameName")), 1033), nameField);
    form->addRow(named(new QLabel(context.tr("GamePropFileName")), 1034), file);
    form->addRow(named(new QLabel(context.tr("GamePropPath")), 1035), path);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(okCancel());
}
