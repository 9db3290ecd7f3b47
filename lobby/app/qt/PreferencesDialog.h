#pragma once

#include "app/qt/DialogKit.h"

#include <functional>
#include <memory>

class GameRegistry;
class LobbyConfig;
class QListWidget;
class QListWidgetItem;
class QTabWidget;

using RegistryFactory = std::function<std::unique_ptr<GameRegistry>()>;

// The games page (118): known and installed games, and the registry search.
class GamesPage : public LobbyDialog {
public:
    GamesPage(const DialogContext& context, LobbyConfig& config, RegistryFactory registry,
              QWidget* parent);
    void refill();

private:
    void showProperties(QListWidgetItem* item);
    void search();

    LobbyConfig& m_config;
    RegistryFactory m_registry;
    QListWidget* m_installed;
};

// The ignore list page (119).
class IgnorePage : public LobbyDialog {
public:
    IgnorePage(const DialogContext& context, LobbyConfig& config, QWidget* parent);
    void removeSelected();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    LobbyConfig& m_config;
    QListWidget* m_list;
};

// The preferences dialog (117): the games, ignore list and about pages.
class PreferencesDialog : public LobbyDialog {
public:
    PreferencesDialog(const DialogContext& context, LobbyConfig& config, RegistryFactory registry,
                      QWidget* parent = nullptr);

    QTabWidget* tabs() const { return m_tabs; }

private:
    QTabWidget* m_tabs;
};

// The game properties dialog (105) of one installed game; shows, changes
// nothing.
class GamePropertiesDialog : public LobbyDialog {
public:
    GamePropertiesDialog(const DialogContext& context, const LobbyConfig& config,
                         std::size_t installedIndex, QWidget* parent = nullptr);
};
