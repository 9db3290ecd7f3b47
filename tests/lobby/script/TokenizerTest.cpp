/*
 * Tests the Tokenizer: fixed codes for the single-character symbols, keyword codes handed out
 * after them, numbers with a separate minus token, identifiers with high-byte letters, and strings
 * with escapes on or off. It also covers comments, line ends, bad characters and extra registered
 * symbols. The fixture logs into a temporary folder so `logText()` can show which errors were
 * reported, and it returns an empty string when no log file was written.
 */
#include "script/Tokenizer.h"

#include "TempDir.h"
#include "TestData.h"
#include "log/Log.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Kinds = std::vector<std::pair<std::int32_t, std::string>>;

// Turns the tokens into kind and text pairs so a whole token list can be compared in one
// expectation.
Kinds KindsAndTexts(const TokenList& tokens) {
    Kinds out;
    for (const Token& token : tokens)
        out.emplace_back(token.kind, token.text);
    return out;
}

class TokenizerTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogDirectory(m_dir.path()); }
    std::string logText() const {
        std::error_code error;
        if (!std::filesystem::exists(m_dir / "log.txt", error))
            return {};
        return testsupport::ReadText(m_dir / "log.txt");
    }
    testsupport::TempDir m_dir;
    Tokenizer m_tokenizer;
};

TEST_F(TokenizerTest, SymbolsHaveTheirFixedCodes) {
    // This string lists the 20 symbols in code order, so the symbol at index i must get code
    // LeftParen + i.
    std::string all = "()[]{}:.+-;,*/|#=<>!";
    TokenList tokens = m_tokenizer.tokenize(all);
    ASSERT_EQ(tokens.size(), all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(tokens[i].kind, static_cast<std::int32_t>(Token::LeftParen + i)) << all[i];
        EXPECT_EQ(tokens[i].text, std::string(1, all[i]));
    }
}

TEST_F(TokenizerTest, KeywordsGetCodesAfterTheSymbols) {
    // New keywords are numbered upward from 28, and asking again for a known one returns its old
    // code. Registering a symbol's spelling, such as "{", returns the symbol's code (12) and uses
    // up no number, so "Next" still gets 30.
    EXPECT_EQ(m_tokenizer.registerKeyword("Game"), 28);
    EXPECT_EQ(m_tokenizer.registerKeyword("Ignore"), 29);
    EXPECT_EQ(m_tokenizer.registerKeyword("Game"), 28);
    EXPECT_EQ(m_tokenizer.registerKeyword("}"), 13);
    EXPECT_EQ(m_tokenizer.registerKeyword("{"), 12);
    EXPECT_EQ(m_tokenizer.registerKeyword("Next"), 30);
}

TEST_F(TokenizerTest, KeywordsMatchWholeIdentifiersWithExactCase) {
    m_tokenizer.registerKeyword("Game");
    // A keyword matches only with exact case and as a whole identifier, so "game" and "Games" stay
    // identifiers.
    EXPECT_EQ(KindsAndTexts(m_tokenizer.tokenize("Game game Games")),
              (Kinds{{28, "Game"}, {Token::Identifier, "game"}, {Token::Identifier, "Games"}}));
}

TEST_F(TokenizerTest, NumbersAndSigns) {
    TokenList tokens = m_tokenizer.tokenize("key=-12 1.5 1.2.3 007");
    // The minus is its own token and is never part of the number. A second point does not split
    // the number, so "1.2.3" stays one Real token. "007" is an Integer with the value 7.
    EXPECT_EQ(KindsAndTexts(tokens), (Kinds{{Token::Identifier, "key"},
                                            {Token::Equals, "="},
                                            {Token::Minus, "-"},
                                            {Token::Integer, "12"},
                                            {Token::Real, "1.5"},
                                            {Token::Real, "1.2.3"},
                                            {Token::Integer, "007"}}));
    EXPECT_EQ(tokens[3].intValue, 12);
    EXPECT_DOUBLE_EQ(tokens[4].realValue, 1.5);
    EXPECT_DOUBLE_EQ(tokens[5].realValue, 1.2); // a second point ends the value
    EXPECT_EQ(tokens[6].intValue, 7);
    // An integer too large for int32 clamps to 2147483647.
    EXPECT_EQ(m_tokenizer.tokenize("99999999999")[0].intValue, 2147483647);
}

TEST_F(TokenizerTest, IdentifiersTakeUmlautsAndDigits) {
    // The high bytes after "_a1" are treated as identifier letters, so the whole run is one
    // identifier and the space ends it.
    std::string text = "_a1\xE4\xF6\xFC\xC4\xD6\xDC\xDF x";
    EXPECT_EQ(
        KindsAndTexts(m_tokenizer.tokenize(text)),
        (Kinds{{Token::Identifier, "_a1\xE4\xF6\xFC\xC4\xD6\xDC\xDF"}, {Token::Identifier, "x"}}));
}

TEST_F(TokenizerTest, StringEscapes) {
    struct Case {
        bool escapes;
        std::string source;
        std::string text;
    } cases[] = {
        {true, R"("a\tb")", "a\tb"},
        {false, R"("a\tb")", "a\\tb"},
        {true, R"("C:\\Games\\")", "C:\\Games\\"},
        {false, R"("C:\Games\")", "C:\\Games\\"},
        {true, R"("say \"hi\"\n\r\q")", "say \"hi\"\n\rq"},
        {true, "\"open", "open"},   // the text ends inside the string
        {true, "\"end\\", "end"},   // a final backslash adds nothing
        {true, "\"\\\nx\"", "\nx"}, // an escaped line feed does not break it
    };
    for (const Case& c : cases) {
        m_tokenizer.setEscapes(c.escapes);
        TokenList tokens = m_tokenizer.tokenize(c.source);
        ASSERT_EQ(tokens.size(), 1u) << c.source;
        EXPECT_EQ(tokens[0].kind, Token::String) << c.source;
        EXPECT_EQ(tokens[0].text, c.text) << c.source;
    }
    // None of these cases, including the unclosed strings, writes to the log.
    EXPECT_EQ(logText(), "");
}

TEST_F(TokenizerTest, StringBrokenByLineEndIsBadAndLogged) {
    // A raw CRLF inside the string makes a Bad token holding the text so far. The CR is consumed
    // and only "\n" becomes the LineEnd, and then tokenizing goes on with "b".
    TokenList tokens = m_tokenizer.tokenize("a=\"broken\r\nb=\"ok\"\n");
    EXPECT_EQ(KindsAndTexts(tokens), (Kinds{{Token::Identifier, "a"},
                                            {Token::Equals, "="},
                                            {Token::Bad, "broken"},
                                            {Token::LineEnd, "\n"},
                                            {Token::Identifier, "b"},
                                            {Token::Equals, "="},
                                            {Token::String, "ok"},
                                            {Token::LineEnd, "\n"}}));
    std::string message =
        "Tokenizer: Fehler! Zeilenumbruch innerhalb einer Konstanten!\n\"broken...\n";
    std::string log = logText();
    ASSERT_GE(log.size(), message.size() + 2);
    // The message itself ends in "\n", and the log adds its own CRLF after it.
    EXPECT_EQ(log.substr(log.size() - message.size() - 2), message + "\r\n");
    EXPECT_EQ(log.find("Tokenizer:"), log.rfind("Tokenizer:")) << "one message only";
}

TEST_F(TokenizerTest, CommentsAndLineEnds) {
    // A "//" comment stops before the line end, while a block comment may span lines. A lone CR is
    // Bad, and an unclosed block comment runs to the end of the text as a Comment.
    EXPECT_EQ(KindsAndTexts(m_tokenizer.tokenize("a // note\r\n/* x\n y */b\r/* open")),
              (Kinds{{Token::Identifier, "a"},
                     {Token::Comment, "// note"},
                     {Token::LineEnd, "\r\n"},
                     {Token::Comment, "/* x\n y */"},
                     {Token::Identifier, "b"},
                     {Token::Bad, "\r"}, // a lone carriage return
                     {Token::Comment, "/* open"}}));
}

TEST_F(TokenizerTest, UnknownCharactersAreBad) {
    // Each unknown byte becomes a separate one-character Bad token.
    std::string text = "@$%&?~'\x01\x80";
    TokenList tokens = m_tokenizer.tokenize(text);
    ASSERT_EQ(tokens.size(), text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        EXPECT_EQ(tokens[i].kind, Token::Bad);
        EXPECT_EQ(tokens[i].text, std::string(1, text[i]));
    }
}

TEST_F(TokenizerTest, RegisteredMultiCharacterSymbol) {
    // "->" never matches because "-" is found first. "@@" below does match, since "@" is not
    // itself a symbol, and the third "@" is left Bad.
    m_tokenizer.registerSymbol("->", 40);
    EXPECT_EQ(KindsAndTexts(m_tokenizer.tokenize("->-")),
              (Kinds{{Token::Minus, "-"}, {Token::Greater, ">"}, {Token::Minus, "-"}}))
        << "the table is searched in spelling order, so \"-\" comes before \"->\"";
    m_tokenizer.registerSymbol("@@", 41);
    EXPECT_EQ(KindsAndTexts(m_tokenizer.tokenize("@@@")), (Kinds{{41, "@@"}, {Token::Bad, "@"}}));
}

} // namespace
