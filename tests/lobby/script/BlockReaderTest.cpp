/*
 * Tests the block readers that turn Tokenizer output into key/value pairs in a PropertyList. The
 * fixture logs into a temporary folder, turns string escapes off and registers "Game" as a
 * keyword, so `tokens()` yields the same token kinds a script file would. readBlock advances the
 * position it is given, while readBraceBlock takes a start index and reports the token after the
 * closing brace through `next`. Each read starts from an emptied list, so earlier pairs never
 * survive a call.
 */
#include "script/BlockReader.h"

#include "TempDir.h"
#include "TestData.h"
#include "log/Log.h"
#include "script/Tokenizer.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

class BlockReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetLogDirectory(m_dir.path());
        m_tokenizer.setEscapes(false);
        m_game = m_tokenizer.registerKeyword("Game");
    }
    TokenList tokens(const std::string& text) { return m_tokenizer.tokenize(text); }
    bool logged(const std::string& message) const {
        std::error_code error;
        if (!std::filesystem::exists(m_dir / "log.txt", error))
            return false;
        // A log line ends in "] " plus the message plus CRLF, so this matches a whole message
        // rather than a fragment of a longer one.
        return testsupport::ReadText(m_dir / "log.txt").find("] " + message + "\r\n") !=
               std::string::npos;
    }

    testsupport::TempDir m_dir;
    Tokenizer m_tokenizer;
    std::int32_t m_game = 0;
    PropertyList m_list;
};

TEST_F(BlockReaderTest, ReadBlockTakesIntegersAndStrings) {
    TokenList list =
        tokens("Game\r\n{\r\n  id=3 // note\r\n  name=\"A \\ B\"\r\n"
               "  neg = - 12\r\n  str=-\"x\"\r\n  real=1.5\r\n  empty=\"\"\r\n}\r\nrest");
    // This pair is missing from the expected result below, which shows that readBlock empties the
    // list before reading.
    m_list.add("stale", "1");
    std::size_t pos = 0;
    ASSERT_TRUE(readBlock(list, pos, m_list));
    // The comment is skipped, "- 12" is joined into "-12", and a minus before a string is dropped.
    // The real and the empty string add no pair.
    EXPECT_EQ(m_list.pairs(),
              (Pairs{{"id", "3"}, {"name", "A \\ B"}, {"neg", "-12"}, {"str", "x"}}));
    // A missing key reads as 0, which confirms that no "real" pair was stored.
    EXPECT_EQ(m_list.getInt("real"), 0);
    ASSERT_LT(pos, list.size());
    // Reading stops on the line end right after "}", leaving "rest" for the caller.
    EXPECT_EQ(list[pos].kind, Token::LineEnd);
    EXPECT_EQ(list[pos + 1].text, "rest");
}

TEST_F(BlockReaderTest, ReadBlockFailsOnAKeyWithoutEquals) {
    // These are a value that is a bare identifier, a key followed by a number with no "=", and a
    // list that ends right after the key. Each one makes readBlock return false.
    for (const char* text : {"Game { name=bare }", "Game { id 3 }", "Game { id"}) {
        std::size_t pos = 0;
        EXPECT_FALSE(readBlock(tokens(text), pos, m_list)) << text;
    }
}

TEST_F(BlockReaderTest, ReadBlockStopsAtABadToken) {
    // "@" tokenizes as Bad, so reading stops there. The call still succeeds with the pairs read so
    // far, leaves pos on the bad token and logs "Script Error".
    TokenList list = tokens("Game { id=1 @ name=\"x\" }");
    std::size_t pos = 0;
    ASSERT_TRUE(readBlock(list, pos, m_list));
    EXPECT_EQ(m_list.pairs(), (Pairs{{"id", "1"}}));
    EXPECT_EQ(list[pos].kind, Token::Bad);
    EXPECT_TRUE(logged("Script Error"));
}

TEST_F(BlockReaderTest, ReadBlockAtTheEndOfTheList) {
    // An unclosed block that runs to the end of the list still succeeds, and pos ends equal to the
    // list size.
    TokenList list = tokens("Game { id=1");
    std::size_t pos = 0;
    EXPECT_TRUE(readBlock(list, pos, m_list));
    EXPECT_EQ(pos, list.size());
    EXPECT_EQ(m_list.getInt("id"), 1);
    pos = 0;
    // "id=" with nothing after it adds no pair, and the id from the previous read is gone too.
    EXPECT_TRUE(readBlock(tokens("Game { id="), pos, m_list));
    EXPECT_TRUE(m_list.empty());
}

TEST_F(BlockReaderTest, BraceBlockSkipsTheStartTokenAndFindsTheBrace) {
    // The token at the start index (here the comment) is skipped, and the search for "{" begins
    // after it. `next` lands on the line end that follows "}".
    TokenList list = tokens("// texts\n{\n Title=\"T\"\n Count=-4\n}\n{ Other=\"no\" }");
    std::size_t next = 0;
    ASSERT_TRUE(readBraceBlock(list, 0, next, m_list));
    EXPECT_EQ(m_list.pairs(), (Pairs{{"Title", "T"}, {"Count", "-4"}}));
    EXPECT_EQ(list[next].kind, Token::LineEnd);

    // A list whose first token is the brace needs a second one.
    EXPECT_FALSE(readBraceBlock(tokens("{ Title=\"T\" }"), 0, next, m_list));
    // The list is emptied even though this call fails.
    EXPECT_TRUE(m_list.empty());
    // The "{" at index 0 is the skipped start token, so the search finds the second block and
    // reads only B.
    ASSERT_TRUE(readBraceBlock(tokens("{ A=\"1\" } { B=\"2\" }"), 0, next, m_list));
    EXPECT_EQ(m_list.pairs(), (Pairs{{"B", "2"}}));
}

TEST_F(BlockReaderTest, BraceBlockWithoutCloseKeepsThePairs) {
    // `next` starts at 99 only so the test can show that a failed read leaves it unchanged.
    TokenList list = tokens("x { A=\"1\" B=2");
    std::size_t next = 99;
    EXPECT_FALSE(readBraceBlock(list, 0, next, m_list));
    EXPECT_EQ(m_list.pairs(), (Pairs{{"A", "1"}, {"B", "2"}}));
    EXPECT_EQ(next, 99u);
    // A sign with no value after it at the end of the list also fails.
    EXPECT_FALSE(readBraceBlock(tokens("x { A = -"), 0, next, m_list));
}

TEST_F(BlockReaderTest, BraceBlockLoneKeyHidesTheNextToken) {
    std::size_t next = 0;
    // "B" is dropped and the "}" after it is passed over unseen, so the block
    // runs on to the second "}".
    TokenList list = tokens("x { A=\"1\" B } C=\"3\" } tail");
    ASSERT_TRUE(readBraceBlock(list, 0, next, m_list));
    EXPECT_EQ(m_list.pairs(), (Pairs{{"A", "1"}, {"C", "3"}}));
    // `next` is the token just after the "}" that ended the block.
    EXPECT_EQ(list[next].text, "tail");
    // A bad token is simply passed over here.
    ASSERT_TRUE(readBraceBlock(tokens("x { @ A=\"1\" }"), 0, next, m_list));
    // Keys are looked up ignoring case, so "a" finds "A".
    EXPECT_EQ(m_list.getString("a"), "1");
}

TEST_F(BlockReaderTest, BraceBlockUsesTheCodesItIsGiven) {
    Tokenizer other;
    // The fields are given in the order open, close, assign and sign. Under these codes the "{"
    // inside the block is just another token and is passed over.
    BraceCodes codes{other.registerKeyword("begin"), other.registerKeyword("end"), Token::Colon,
                     Token::Minus};
    TokenList list = other.tokenize("x begin a : - 5 { b : 6 end y");
    std::size_t next = 0;
    ASSERT_TRUE(readBraceBlock(list, 0, next, m_list, codes));
    EXPECT_EQ(m_list.pairs(), (Pairs{{"a", "-5"}, {"b", "6"}}));
    EXPECT_EQ(list[next].text, "y");
}

} // namespace
