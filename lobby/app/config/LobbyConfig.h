#pragma once

#include "app/config/GameTables.h"
#include "app/config/TextTable.h"
#include "script/Tokenizer.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The lobby's three configuration files in the data folder and the tables
// read from them: the texts, the known games, the installed games and the
// ignore list.
class LobbyConfig {
public:
    static constexpr const char* kTextsFile = "texts.inf";
    static constexpr const char* kGamesFile = "games.inf";
    static constexpr const char* kLocalFile = "local.inf";

    explicit LobbyConfig(std::filesystem::path dataDir);

    // Reads texts, games and local file in this order. `shared` is the
    // program's tokenizer as PrepareSharedTokenizer left it. Fails on a
    // missing texts or games file and on a key without "=" in a block of
    // the games or local file.
    bool ReadParameters(Tokenizer& shared);

    std::string getText(std::string_view key) const { return m_texts.getText(key); }
    const TextTable& texts() const { return m_texts; }

    const std::vector<GameEntry>& games() const { return m_games; }
    const std::vector<InstalledGame>& installed() const { return m_installed; }
    // A registry search's result replaces the list.
    void setInstalled(std::vector<InstalledGame> installed) { m_installed = std::move(installed); }
    // Index of the first entry with the id, or none.
    std::optional<std::size_t> findGame(std::int32_t id) const;
    std::optional<std::size_t> findInstalled(std::int32_t id) const;
    // An installed game of a type the games file knows: one the lobby can
    // start. The indices are into installed() and games().
    struct PlayableGame {
        std::size_t installed;
        std::size_t game;
    };
    // In the order of installed().
    std::vector<PlayableGame> playableGames() const;
    bool isPlayable(std::int32_t id) const { return findInstalled(id) && findGame(id); }

    const std::set<std::string>& ignored() const { return m_ignored; }
    void addIgnored(const std::string& name);
    void removeIgnored(const std::string& name) { m_ignored.erase(name); }
    bool isIgnored(const std::string& name) const { return m_ignored.count(name) != 0; }

    // Desktop notifications wanted (the default), kept in the local file.
    bool desktopNotices() const { return m_desktopNotices; }
    void setDesktopNotices(bool on) { m_desktopNotices = on; }

    // Rewrites "local.inf" from the installed games and the ignore list,
    // through a temporary file that replaces the old one only after a
    // complete write. Installed games of unknown types are dropped with
    // "no known game"; a value holding a double quote or a line break could
    // not be read back and is left out. False when the file could not be
    // written (the old one is then untouched).
    bool WriteLocalFile() const;
    std::string localFileText() const;

    const std::filesystem::path& dataDir() const { return m_dataDir; }

private:
    bool readTexts();
    bool readGames(Tokenizer& shared, std::int32_t gameCode);
    bool readLocal(Tokenizer& shared, std::int32_t gameCode, std::int32_t ignoreCode,
                   std::int32_t noticesCode);

    std::filesystem::path m_dataDir;
    TextTable m_texts;
    std::vector<GameEntry> m_games;
    std::vector<InstalledGame> m_installed;
    std::set<std::string> m_ignored; // byte-wise order, each name once
    bool m_desktopNotices = true;
};
