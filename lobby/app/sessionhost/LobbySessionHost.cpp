/*
 * Answers the dispatcher's and the dialogs' questions about clients, rooms, installed games and
 * the ignore list by reading the session's registries, the configuration and the launcher, and
 * passes user actions on to them. It keeps no state beyond the three references, so every answer
 * reflects the moment of the call. The interface hands numbers over as int; client and room check
 * them before narrowing them to the 16-bit registry keys.
 */
#include "app/sessionhost/LobbySessionHost.h"

#include "app/config/LobbyConfig.h"
#include "app/launch/GameLauncher.h"
#include "app/session/LobbySession.h"
#include "net/Client.h"

namespace {

// The registries are keyed by 16-bit numbers; anything else names nobody.
bool IsRegistryNumber(int number) {
    // Zero and negative numbers are refused, and so is 65536, which a cast to 16 bits would
    // otherwise turn into 0.
    return number > 0 && number <= 0xFFFF;
}

} // namespace

LobbySessionHost::LobbySessionHost(LobbySession& session, LobbyConfig& config,
                                   GameLauncher& launcher)
    : m_session(session), m_config(config), m_launcher(launcher) {}

int LobbySessionHost::ownClient() const {
    const Client* own = m_session.OwnRecord();
    // Gives 0 until the server has announced the own client number, the same value a missing
    // record gives elsewhere.
    return own ? own->GetClientNumber() : 0;
}

std::optional<ClientFacts> LobbySessionHost::client(int number) const {
    if (!IsRegistryNumber(number))
        return std::nullopt;
    // The range check above makes this narrowing exact.
    const Client* c = m_session.FindClient(static_cast<std::uint16_t>(number));
    if (!c)
        return std::nullopt;
    return ClientFacts{number, c->GetName(), c->GetLobbyNumber(), c->GetGameNumber()};
}

std::optional<RoomFacts> LobbySessionHost::room(int number) const {
    if (!IsRegistryNumber(number))
        return std::nullopt;
    const MatchRoom* r = m_session.FindMatchRoom(static_cast<std::uint16_t>(number));
    if (!r)
        return std::nullopt;
    // The players as the room's list row shows them: whether a game is full
    // must agree with the count the player sees.
    return RoomFacts{number,
                     r->GetType(),
                     static_cast<int>(LobbySession::ShownPlayers(*r)),
                     r->GetMaxPlayers(),
                     r->GetStatus(),
                     r->GetName()};
}

bool LobbySessionHost::isConnected() const {
    // IsConnected reports an int, and only the value 1 counts as connected.
    return m_session.IsConnected() == 1;
}

bool LobbySessionHost::gameInstalled(int type) const {
    return m_config.isPlayable(type);
}

bool LobbySessionHost::anyGameInstalled() const {
    return !m_config.playableGames().empty();
}

bool LobbySessionHost::gameRunning() const {
    return m_launcher.gameRunning();
}

bool LobbySessionHost::isIgnored(const std::string& name) const {
    return m_config.isIgnored(name);
}

void LobbySessionHost::addIgnored(const std::string& name) {
    m_config.addIgnored(name);
}

void LobbySessionHost::removeIgnored(const std::string& name) {
    m_config.removeIgnored(name);
}

bool LobbySessionHost::joinPending() const {
    return m_session.JoinPending();
}

void LobbySessionHost::setJoinPending() {
    m_session.SetJoinPending(true);
}

// An empty password leaves whatever password the room already holds untouched. The password is
// stored on the room before the enter request goes out. An unknown room stores nothing but is
// still selected.
void LobbySessionHost::selectGame(int room, const std::string& password) {
    // A typed password stays with the room, for the game the lobby starts.
    if (!password.empty())
        if (MatchRoom* r = m_session.FindMatchRoom(static_cast<std::uint16_t>(room)))
            r->SetPassword(password.c_str());
    m_session.SelectGame(static_cast<std::uint16_t>(room), password);
}

void LobbySessionHost::requestGameInfo(int room) {
    m_session.RequestGameInfo(static_cast<std::uint16_t>(room));
}

void LobbySessionHost::clearGameInfo() {
    m_session.ClearGameInfo();
}

void LobbySessionHost::submitChatLine(const std::string& line) {
    m_session.SubmitChatLine(line);
}

void LobbySessionHost::toggleSleep() {
    m_session.ToggleSleep();
}

void LobbySessionHost::runQueuedGameCommands() {
    m_launcher.runQueuedCommands();
}

std::vector<GameEntry> LobbySessionHost::playableGames() const {
    std::vector<GameEntry> games;
    // playable.game is an index into the games table; each matching entry is copied in the order
    // of the installations.
    for (const LobbyConfig::PlayableGame& playable : m_config.playableGames())
        games.push_back(m_config.games()[playable.game]);
    return games;
}

void LobbySessionHost::hostGame(const NewGameSettings& settings) {
    // The settings are stored on the launcher before the launch, because the host launch and the
    // later room request read them from there.
    m_launcher.settings() = settings;
    m_launcher.launchHost(settings.type);
}

void LobbySessionHost::createChannel(const std::string& name, const std::string& password) {
    // The room is created with type 0 and a maximum of 0 players, and the name and password are
    // passed as C strings.
    m_session.CreateMatchRoom(0, 0, name.c_str(), password.c_str());
}

void LobbySessionHost::sendPrivateMessage(int client, const std::string& text) {
    // The receiver number is narrowed to 16 bits without a range check.
    if (!text.empty())
        m_session.SendPrivateMessage(text, static_cast<std::uint16_t>(client));
}
