#pragma once

#include <string>

// What happened to the player that he may want to hear of while he is not
// looking at the lobby.
enum class NoticeKind {
    PrivateMessage, // a private message to him
    JoinedOwnGame,  // another player entered the game room he is in
    NameMentioned,  // a public line with his name in it
};

// The session reports such events here; the desktop notifier decides
// whether to show them.
class PlayerNotices {
public:
    virtual ~PlayerNotices() = default;
    // `text` is the line as received (empty for a join).
    virtual void notice(NoticeKind kind, const std::string& sender, const std::string& text) = 0;
};
