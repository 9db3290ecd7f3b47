/*
 * Loads the lobby's tables from the texts, games and local files in the data folder, and writes
 * the installed games, ignore list and notices choice back to the local file. ReadParameters
 * empties the game tables, then reads the texts with a tokenizer of their own and the games and
 * local files with the shared one, stopping at the first step that fails. Blocks are found by
 * their keyword codes; readBlock fills a PropertyList, which is then turned into records.
 * localFileText writes Game, Ignore and Notices blocks in the form readLocal reads, and
 * WriteLocalFile hands that text to the platform's safe write.
 */
#include "app/config/LobbyConfig.h"

#include "log/Log.h"
#include "platform/SafeFile.h"
#include "script/BlockReader.h"
#include "script/TextFile.h"

#include <cstdio>

namespace {

// Maps one block's pairs onto a GameEntry; note that the key "maxplayer" fills maxPlayers.
GameEntry ToGameEntry(const PropertyList& pairs) {
    GameEntry game;
    game.id = pairs.getInt("id");
    game.maxPlayers = pairs.getInt("maxplayer");
    game.name = pairs.getString("name");
    game.executable = pairs.getString("executable");
    game.regBranch = pairs.getString("regbranch");
    game.regKey = pairs.getString("regkey");
    game.windowName = pairs.getString("windowname");
    game.className = pairs.getString("classname");
    game.hostParams = pairs.getString("hostparams");
    game.clientParams = pairs.getString("clientparams");
    return game;
}

// The local file has no escapes: such a value would end its string early
// or break its line, and the file could not be read back at start-up.
bool Writable(const std::string& value) {
    // The explicit length of 4 puts the NUL byte into the searched set; built from the bare
    // literal, the view would stop at that NUL and only the quote, CR and LF would be searched.
    return value.find_first_of(std::string_view("\"\r\n\0", 4)) == std::string::npos;
}

// "  key="value"" and CR LF.
void AppendPair(std::string& out, const char* key, const std::string& value) {
    // The value goes in verbatim, so callers test it with Writable first; for example ("file",
    // "game.exe") appends `  file="game.exe"` and CR LF.
    out += std::string("  ") + key + "=\"" + value + "\"\r\n";
}

} // namespace

LobbyConfig::LobbyConfig(std::filesystem::path dataDir) : m_dataDir(std::move(dataDir)) {}

// The game tables are emptied first, so a second call does not append duplicates. "Notices" is
// registered here because PrepareSharedTokenizer does not add it. The && chain short-circuits: a
// missing texts file means the games and local files are not read at all.
bool LobbyConfig::ReadParameters(Tokenizer& shared) {
    m_games.clear();
    m_installed.clear();
    m_ignored.clear();
    std::int32_t gameCode = shared.registerKeyword("Game");
    std::int32_t ignoreCode = shared.registerKeyword("Ignore");
    std::int32_t noticesCode = shared.registerKeyword("Notices");
    // Reset to the default before reading, since only a Notices block in the local file can turn
    // it off.
    m_desktopNotices = true;
    return readTexts() && readGames(shared, gameCode) &&
           readLocal(shared, gameCode, ignoreCode, noticesCode);
}

bool LobbyConfig::readTexts() {
    std::string text = readTextFile(m_dataDir / kTextsFile);
    // An empty text counts as missing, so an existing but empty texts file fails the same way.
    if (text.empty()) {
        LogLine("-TEXTS.INF missing!");
        return false;
    }
    Tokenizer tokenizer; // escapes on, no keywords
    TokenList tokens = tokenizer.tokenize(text);
    // Only the first block counts; the search for its "{" starts at the
    // second token. An unclosed block keeps what was read.
    std::size_t next = 0;
    readBraceBlock(tokens, 0, next, m_texts.list());
    return true;
}

bool LobbyConfig::readGames(Tokenizer& shared, std::int32_t gameCode) {
    std::string text = readTextFile(m_dataDir / kGamesFile);
    if (text.empty()) {
        LogLine("-GAMES.INF missing");
        return false;
    }
    TokenList tokens = shared.tokenize(text);
    PropertyList pairs;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        // Only tokens whose kind equals the keyword code start a block; every other token is
        // passed over.
        if (tokens[i].kind == gameCode) {
            std::size_t pos = i;
            // readBlock parses the block after the keyword into pairs; false fails the whole read,
            // and the games gathered so far stay in m_games.
            if (!readBlock(tokens, pos, pairs))
                return false;
            m_games.push_back(ToGameEntry(pairs));
            // The walk goes on right after the keyword and meets the block's
            // tokens again; only a bad token among them stops it.
        } else if (tokens[i].kind == Token::Bad) {
            LogLine("ReadParameters: erröhr! (%s)", tokens[i].text.c_str());
            break;
        }
    }
    return true;
}

bool LobbyConfig::readLocal(Tokenizer& shared, std::int32_t gameCode, std::int32_t ignoreCode,
                            std::int32_t noticesCode) {
    // Unlike the other two files, a missing local file is not an error: its empty text is
    // tokenized as it is.
    TokenList tokens = shared.tokenize(readTextFile(m_dataDir / kLocalFile));
    PropertyList pairs;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        std::int32_t kind = tokens[i].kind;
        if (kind == gameCode || kind == ignoreCode || kind == noticesCode) {
            std::size_t pos = i;
            if (!readBlock(tokens, pos, pairs))
                return false;
            // One pairs object serves all three block kinds. For Notices, show=0 turns notices off
            // and any other number turns them on; a later Notices block overrides an earlier one.
            // Empty Ignore names are dropped by addIgnored.
            if (kind == gameCode)
                m_installed.push_back(
                    {pairs.getInt("id"), pairs.getString("path"), pairs.getString("file")});
            else if (kind == ignoreCode)
                addIgnored(pairs.getString("client"));
            else
                m_desktopNotices = pairs.getInt("show") != 0;
        } else if (kind == Token::Bad) {
            LogLine("ReadParameters: erröhr! (%s)", tokens[i].text.c_str());
            break;
        }
    }
    return true;
}

// A linear scan, so with duplicate ids in games.inf the later entries are never returned.
std::optional<std::size_t> LobbyConfig::findGame(std::int32_t id) const {
    for (std::size_t i = 0; i < m_games.size(); ++i)
        if (m_games[i].id == id)
            return i;
    return std::nullopt;
}

std::optional<std::size_t> LobbyConfig::findInstalled(std::int32_t id) const {
    for (std::size_t i = 0; i < m_installed.size(); ++i)
        if (m_installed[i].id == id)
            return i;
    return std::nullopt;
}

// For example, installed ids [5, 9] with id 9 at games()[0] and no entry for 5 gives one pair,
// {installed 1, game 0}.
std::vector<LobbyConfig::PlayableGame> LobbyConfig::playableGames() const {
    std::vector<PlayableGame> playable;
    for (std::size_t i = 0; i < m_installed.size(); ++i)
        if (const std::optional<std::size_t> game = findGame(m_installed[i].id))
            playable.push_back({i, *game});
    return playable;
}

void LobbyConfig::addIgnored(const std::string& name) {
    // An empty name is not stored, and the set keeps each name only once.
    if (!name.empty())
        m_ignored.insert(name);
}

// Game blocks come out in installed() order, then Ignore blocks in the set's order, then Notices
// only when it is off. Because installed games of unknown types are skipped, writing after a
// games.inf change loses them.
std::string LobbyConfig::localFileText() const {
    std::string out;
    for (const InstalledGame& game : m_installed) {
        if (!findGame(game.id)) {
            LogLine("no known game");
            continue;
        }
        if (!Writable(game.path) || !Writable(game.file)) {
            LogLine("WriteLocalFile: game %d left out, a quote or line break in its folder",
                    game.id);
            continue;
        }
        out += "Game\r\n{\r\n";
        char id[32];
        // 32 bytes are enough for the indent, the key, any 32-bit int and CR LF.
        std::snprintf(id, sizeof id, "  id=%d\r\n", game.id);
        out += id;
        AppendPair(out, "path", game.path);
        AppendPair(out, "file", game.file);
        out += "}\r\n\r\n";
    }
    for (const std::string& name : m_ignored) {
        if (!Writable(name)) {
            LogLine("WriteLocalFile: ignored name left out, a quote or line break in it");
            continue;
        }
        out += "Ignore\r\n{\r\n";
        AppendPair(out, "client", name);
        out += "}\r\n\r\n";
    }
    // Only the choice against the default is written: a file without it
    // reads as before.
    if (!m_desktopNotices)
        out += "Notices\r\n{\r\n  show=0\r\n}\r\n\r\n";
    return out;
}

bool LobbyConfig::WriteLocalFile() const {
    return platform::WriteFileSafely(m_dataDir / kLocalFile, localFileText());
}
