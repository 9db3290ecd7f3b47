/*
 * Drives the lobby's Qt dialogs as a user would, with typed keys, mouse clicks and accept(), and
 * checks what each dialog answers afterwards. Controls are found by object name through Control.
 * Texts come from the DialogContext, whose test version shows each key as "[key]", so captions can
 * be compared by key. The login, new game, new channel, room password and private message dialogs
 * are checked for refused characters, masked passwords, width, length limits and the values they
 * answer.
 */
#include "QtTestApp.h"
#include "app/qt/LoginDialog.h"
#include "app/qt/NewGameDialog.h"
#include "app/qt/RoomDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

class DialogTest : public ::testing::Test {
protected:
    // Each test gets a fresh context from TestDialogContext.
    DialogContext context = TestDialogContext();
};

// Types as a keyboard would, any character (QTest's clicks take Latin-1).
void Type(QWidget* widget, const QString& text) {
    // One key press is sent per character, with no key code and the character as the event text,
    // so characters outside Latin-1 reach the widget as they are.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

// "Łukasz" would reach the server as "?ukasz": the field refuses the
// character as it is typed and says why. Which characters are refused is
// the dialog rules' test; here each field of the login is wired to it.
TEST_F(DialogTest, LoginRefusesCharactersTheLobbyCannotSendAndSaysWhy) {
    LoginDialog dialog(context, {"lobby.example", 5400}, {});
    dialog.show();
    auto* hint = Control<QLabel>(dialog, "104_hint");
    ASSERT_TRUE(hint);
    // The hint stays hidden until a character is refused.
    EXPECT_FALSE(hint->isVisible());
    // Each typed text ends with the character that is refused.
    struct Case {
        const char* field;
        QString typed, kept;
    };
    // The first case types a refused character alone, which leaves the field empty. The second
    // types two accepted letters and then a refused one, which keeps the two.
    const Case cases[] = {
        {"104_1005", QString::fromUtf8("\xC5\x81"), ""},
        {"104_1006", QString::fromUtf8("pa\xE4\xB8\xAD"), "pa"},
    };
    for (const Case& c : cases) {
        auto* field = Control<QLineEdit>(dialog, c.field);
        field->clear();
        Type(field, c.typed);
        EXPECT_EQ(field->text(), c.kept) << c.field;
        EXPECT_TRUE(hint->isVisible()) << c.field;
        EXPECT_EQ(hint->text(), "[CharacterRefused]") << "the text's key, as the test's texts show";
        // The hint is hidden again so the next case proves that its own field shows the hint.
        hint->hide();
    }
    DialogContext withText = context;
    // This text has %s for the refused character, which the hint fills in.
    withText.text = [](const std::string& key) {
        return key == "CharacterRefused" ? std::string("cannot send %s") : "[" + key + "]";
    };
    LoginDialog filled(withText, {"lobby.example", 5400}, {});
    filled.show();
    Type(Control<QLineEdit>(filled, "104_1005"), QString::fromUtf8("\xC5\x81"));
    EXPECT_EQ(Control<QLabel>(filled, "104_hint")->text(),
              QString::fromUtf8("cannot send \xC5\x81"));
    // A refusal leaves the field usable: a letter typed after it is taken, and accept answers it
    // as the user name.
    Type(Control<QLineEdit>(filled, "104_1005"), "L");
    filled.accept();
    EXPECT_EQ(filled.choice().userName, "L");
}

// Every password is typed masked, as the login's is.
TEST_F(DialogTest, PasswordFieldsAreMasked) {
    LoginDialog login(context, {"lobby.example", 5400}, {});
    NewGameDialog game(context, {}, "Anna");
    NewChannelDialog channel(context, "Anna");
    PasswordDialog password(context, [] { return true; });
    // Each pair names a dialog and the object name of its password field.
    const std::pair<QWidget*, const char*> fields[] = {
        {&login, "104_1006"}, {&game, "101_1010"}, {&channel, "110_1023"}, {&password, "108_1020"}};
    for (const auto& [dialog, field] : fields)
        EXPECT_EQ(Control<QLineEdit>(*dialog, field)->echoMode(), QLineEdit::Password) << field;
}

// A caption longer than the dialog's fields is not cut: the dialog is at
// least as wide as its caption's text.
TEST_F(DialogTest, ADialogIsWideEnoughForItsCaption) {
    DialogContext longCaption = context;
    // Every caption key, ending in Title, gets one long sentence and every other key a short word,
    // so only the caption can set the dialog's width.
    longCaption.text = [](const std::string& key) {
        return key.ends_with("Title") ? std::string("This room is protected by a password, "
                                                    "please type it to enter the room:")
                                      : std::string("OK");
    };
    PasswordDialog password(longCaption, [] { return true; });
    NewChannelDialog channel(longCaption, "Anna");
    for (QDialog* dialog : std::initializer_list<QDialog*>{&password, &channel}) {
        dialog->show();
        // The width of the title's text in the application font is the least the dialog's width
        // must exceed.
        EXPECT_GT(dialog->width(),
                  QFontMetrics(QApplication::font()).horizontalAdvance(dialog->windowTitle()))
            << dialog->objectName().toStdString();
    }
}

TEST_F(DialogTest, LoginNeedsANameOfAtMostEightCharactersWithoutQuotes) {
    LoginDialog dialog(context, {"lobby.example", 5400}, {});
    auto* name = Control<QLineEdit>(dialog, "104_1005");
    auto* ok = Control<QPushButton>(dialog, "104_1");
    ASSERT_TRUE(name && ok && Control<QLineEdit>(dialog, "104_1006") &&
                Control<QComboBox>(dialog, "104_1007"));
    EXPECT_EQ(dialog.windowTitle(), "[LoginTitle]");
    EXPECT_EQ(name->font().family(), context.font.family());
    // OK stays disabled while the name is empty.
    EXPECT_FALSE(ok->isEnabled());
    // The quote is dropped as it is typed. The second text is cut after its first four characters,
    // because four letters plus four reach the limit of eight.
    QTest::keyClicks(name, "An\"na");
    EXPECT_EQ(name->text(), "Anna");
    EXPECT_TRUE(ok->isEnabled());
    QTest::keyClicks(name, "Marie-Luise");
    EXPECT_EQ(name->text(), "AnnaMari");
    name->clear();
    EXPECT_FALSE(ok->isEnabled());
}

// The forms of a typed address are the address rule's own test; here the
// dialog takes its default entry, or a typed server with the port it names
// or, naming none, the default's.
TEST_F(DialogTest, LoginTakesTheDefaultEntryOrATypedServer) {
    struct Case {
        const char* typed; // nullptr: the default entry stays selected
        std::string host, display;
        int port;
    };
    // The default entry keeps its display name and port. A typed server without a port takes the
    // default's 5401, and a typed port replaces it while the whole typed text becomes the display
    // name.
    const Case cases[] = {
        {nullptr, "lobby.example", "Servidor de partidas", 5401},
        {"other.example", "other.example", "other.example", 5401},
        {"other.example:6000", "other.example", "other.example:6000", 6000},
    };
    for (const Case& c : cases) {
        // A fresh dialog per case, so no typed server carries over into the next one.
        LoginDialog dialog(context, {"lobby.example", 5401}, {});
        QTest::keyClicks(Control<QLineEdit>(dialog, "104_1005"), "Anna");
        QTest::keyClicks(Control<QLineEdit>(dialog, "104_1006"), "secret");
        if (c.typed)
            Control<QComboBox>(dialog, "104_1007")->setEditText(QString::fromLatin1(c.typed));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        const LoginChoice& choice = dialog.choice();
        EXPECT_EQ(choice.userName, "Anna");
        EXPECT_EQ(choice.password, "secret");
        EXPECT_EQ(choice.host, c.host) << (c.typed ? c.typed : "default");
        EXPECT_EQ(choice.displayName, c.display);
        EXPECT_EQ(choice.port, c.port);
    }
}

// There are two types: one capped at 4 players, and one whose 0 stands for no limit. The dialog
// starts on the first.
std::vector<GameEntry> Games() {
    GameEntry limited;
    limited.id = 1;
    limited.name = "Vendora II";
    limited.maxPlayers = 4;
    GameEntry open;
    open.id = 2;
    open.name = "Classic";
    open.maxPlayers = 0;
    return {limited, open};
}

// The arrows are clicked with the mouse: the upper one raises the count up
// to the maximum, the lower one lowers it down to 1.
TEST_F(DialogTest, NewGameCountsPlayersBetweenOneAndTheMaximum) {
    NewGameDialog dialog(context, Games(), "Anna");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    auto* count = Control<QLabel>(dialog, "101_1009");
    auto* arrows = Control<QScrollBar>(dialog, "101_1012");
    ASSERT_TRUE(count && arrows);
    const auto click = [&](bool up) {
        // The clicks land at a quarter and at three quarters of the bar's height, on its upper and
        // lower halves.
        const QPoint at(arrows->width() / 2, up ? arrows->height() / 4 : arrows->height() * 3 / 4);
        QTest::mouseClick(arrows, Qt::LeftButton, {}, at);
        return count->text();
    };
    // The suggested name joins the user's name and the type's name with a space.
    EXPECT_EQ(Control<QLineEdit>(dialog, "101_1008")->text(), "Anna Vendora II");
    EXPECT_EQ(count->text(), "4 of 4 players");
    // The count starts at the maximum, and an up click there keeps it at 4.
    EXPECT_EQ(click(true), "4 of 4 players");
    EXPECT_EQ(click(false), "3 of 4 players");
    EXPECT_EQ(click(true), "4 of 4 players");
    // From 4, four down clicks give 3, 2, 1 and then 1 again, because the count stops at 1.
    for (int i = 0; i < 4; ++i)
        click(false);
    EXPECT_EQ(count->text(), "1 of 4 players");
    EXPECT_EQ(click(true), "2 of 4 players");
    dialog.accept();
    // accept answers the count shown and the chosen type's id, 1.
    EXPECT_EQ(dialog.choice().maxPlayers, 2);
    EXPECT_EQ(dialog.choice().type, 1);
    EXPECT_EQ(dialog.choice().name, "Anna Vendora II");
}

TEST_F(DialogTest, NewGameOfATypeWithoutLimitOffersNoCountAndOpensWithZero) {
    NewGameDialog dialog(context, Games(), "Anna");
    // Index 1 is the type without a limit.
    Control<QComboBox>(dialog, "101_1000")->setCurrentIndex(1);
    // isVisibleTo is used because this dialog is never shown.
    EXPECT_FALSE(Control<QScrollBar>(dialog, "101_1012")->isVisibleTo(&dialog));
    EXPECT_EQ(Control<QLabel>(dialog, "101_1009")->text(), "no limit");
    EXPECT_EQ(Control<QLineEdit>(dialog, "101_1008")->text(), "Anna Classic");
    dialog.accept();
    // 0 passes through as the maximum for no limit, together with type id 2.
    EXPECT_EQ(dialog.choice().maxPlayers, 0);
    EXPECT_EQ(dialog.choice().type, 2);
}

TEST_F(DialogTest, UntickingThePasswordBoxSendsAnEmptyPassword) {
    NewGameDialog game(context, Games(), "Anna");
    auto* box = Control<QCheckBox>(game, "101_1017");
    auto* password = Control<QLineEdit>(game, "101_1010");
    // The field is disabled until the box is ticked, and the quote is refused as it is in the
    // login name.
    EXPECT_FALSE(password->isEnabled());
    box->setChecked(true);
    EXPECT_TRUE(password->isEnabled());
    QTest::keyClicks(password, "pw\"1");
    EXPECT_EQ(password->text(), "pw1");
    game.accept();
    EXPECT_EQ(game.choice().password, "pw1");
    // Once the box is unticked, accept answers an empty password, whatever was typed before.
    box->setChecked(false);
    game.accept();
    EXPECT_EQ(game.choice().password, "");

    NewChannelDialog channel(context, "Anna");
    // The channel name defaults to the user's name followed by "'s channel".
    EXPECT_EQ(Control<QLineEdit>(channel, "110_1024")->text(), "Anna's channel");
    Control<QCheckBox>(channel, "110_1022")->setChecked(true);
    QTest::keyClicks(Control<QLineEdit>(channel, "110_1023"), "secret");
    Control<QCheckBox>(channel, "110_1022")->setChecked(false);
    channel.accept();
    EXPECT_EQ(channel.name(), "Anna's channel");
    EXPECT_EQ(channel.password(), "");
}

TEST_F(DialogTest, PasswordOkDoesNothingOnceTheRoomIsGone) {
    bool exists = false;
    // The callback tells the dialog whether the room still exists, and accept only takes effect
    // while it answers true.
    PasswordDialog dialog(context, [&] { return exists; });
    QTest::keyClicks(Control<QLineEdit>(dialog, "108_1020"), "pw");
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    exists = true;
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.password(), "pw");
}

// A private message takes only what the lobby can send, as it is typed;
// what it keeps of a text is the dialog rules' test, here typing goes on
// after the refused character.
TEST_F(DialogTest, PrivateMessageRefusesCharactersTheLobbyCannotSend) {
    PrivateMessageDialog dialog(context, "Ben");
    dialog.show();
    auto* message = Control<QTextEdit>(dialog, "107_1019");
    // Two of the five typed characters, the first and the fourth, are refused, and typing
    // continues past each of them.
    Type(message, QString::fromUtf8("\xC5\x81\xC3\xB3"
                                    "d\xC5\xBA!"));
    EXPECT_EQ(message->toPlainText(), QString::fromUtf8("\xC3\xB3"
                                                        "d!"));
    EXPECT_TRUE(Control<QLabel>(dialog, "107_hint")->isVisible());
    dialog.accept();
    // message answers the kept text in the lobby's single-byte form, one byte per character.
    EXPECT_EQ(dialog.message(), "\xF3"
                                "d!");
}

// An empty message is accepted, and a 300-character text is cut to its first 257.
TEST_F(DialogTest, PrivateMessageShowsTheRecipientAndKeeps257Characters) {
    PrivateMessageDialog dialog(context, "Ben");
    EXPECT_EQ(Control<QLabel>(dialog, "107_1018")->text(), "Ben");
    dialog.accept();
    EXPECT_EQ(dialog.message(), "");
    Control<QTextEdit>(dialog, "107_1019")->setPlainText(QString(300, QLatin1Char('x')));
    dialog.accept();
    EXPECT_EQ(dialog.message(), std::string(257, 'x'));
}

// The game's name, made of the user's and the game type's, shows whole.
TEST_F(DialogTest, NewGameNameFieldFitsItsText) {
    std::vector<GameEntry> games = Games();
    // A long type name combined with an eight-letter user name makes a long suggested name, which
    // the field must still show whole.
    games[0].name = "Vendora II: The Long Voyage Edition";
    NewGameDialog dialog(context, games, "Annelies");
    dialog.show();
    auto* name = Control<QLineEdit>(dialog, "101_1008");
    EXPECT_GT(name->width(), name->fontMetrics().horizontalAdvance(name->text()));
}

} // namespace
