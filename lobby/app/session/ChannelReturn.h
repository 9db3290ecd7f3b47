#pragma once

#include <map>
#include <string>

class LobbySession;
class MatchRoom;

// Brings the player back to his channel after a lost connection: the
// channel he was in when it ended is entered again after the next login,
// with the password he gave it. Passwords are held in memory only, for as
// long as the program runs; nothing here is written to a file or the log.
// A game room is never re-entered.
class ChannelReturn {
public:
    // The own client entered `room`; `givenPassword` is what the user typed
    // for it (empty for none).
    void entered(LobbySession& session, const MatchRoom& room, const std::string& givenPassword);
    // The player asked for a new channel with this password; it counts as
    // given once he is in it (the server may refuse a name in use).
    void created(const std::string& name, const std::string& password);
    // The own session ended: the channel the own client was last in is
    // entered again after the next login. Its name is kept as it was
    // entered, as a server that shuts down may close the rooms first.
    void connectionEnded();

private:
    void returnTo(LobbySession& session, const std::string& name);

    std::map<std::string, std::string> m_passwords; // by channel name
    std::string m_current;                          // the channel the own client is in
    std::string m_pending;                          // the channel to go back to after the login
    std::string m_returning;                        // asked to enter it, not yet there
    std::string m_createdName;
    std::string m_createdPassword;
};
