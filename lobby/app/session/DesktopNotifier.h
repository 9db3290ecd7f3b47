#pragma once

#include "app/session/PlayerNotices.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Where the player is when something happens.
struct NoticeSituation {
    bool minimized = false;   // the lobby window is minimised
    bool gameRunning = false; // a launched game has the screen
    bool enabled = true;      // the preference: notifications wanted
};

// Shows one desktop notification; the platform implements it. Must not
// block, and must not fail loudly when no notification service runs.
class NoticeSender {
public:
    virtual ~NoticeSender() = default;
    virtual void send(const std::string& summary, const std::string& body) = 0;
};

// Whether an event is worth a notification: only when the player does not
// see the lobby (minimised or in a game) and has not turned them off.
bool ShouldNotify(NoticeKind kind, const NoticeSituation& situation);
// Whether `text` names `name` as a word of its own (ASCII letters compare
// without regard to case): "bob" is in "hi Bob!" but not in "bobby".
bool MentionsName(std::string_view text, std::string_view name);
// The first words of `text`, at most `maxChars` bytes, with "..." when cut.
std::string FirstWords(std::string_view text, std::size_t maxChars = 80);

// Turns the session's events into desktop notifications with the sender and
// the first words of the line, when ShouldNotify allows it.
class DesktopNotifier : public PlayerNotices {
public:
    using TextLookup = std::function<std::string(const std::string& key)>;
    using SituationQuery = std::function<NoticeSituation()>;

    DesktopNotifier(NoticeSender& sender, TextLookup text, SituationQuery situation);

    void notice(NoticeKind kind, const std::string& sender, const std::string& text) override;

private:
    NoticeSender& m_sender;
    TextLookup m_text;
    SituationQuery m_situation;
};
