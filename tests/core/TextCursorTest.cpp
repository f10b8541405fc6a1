/*
 * Checks a cursor that cuts a text into lines and tokens from one moving position. Both calls
 * return nullopt at the end of the text, which is what stops the loops in Lines and Tokens.
 */
#include "core/text/TextCursor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(std::string_view text)
{
    TextCursor cursor(text);
    std::vector<std::string> lines;
    while (const auto line = cursor.NextLine())
        lines.emplace_back(*line);
    return lines;
}

std::vector<std::string> Tokens(std::string_view text, char separator)
{
    TextCursor cursor(text);
    std::vector<std::string> tokens;
    while (const auto token = cursor.NextToken(separator))
        tokens.emplace_back(*token);
    return tokens;
}

using Texts = std::vector<std::string>;

TEST(TextCursor, LinesEndAtCarriageReturns)
{
    EXPECT_EQ(Lines("a\r\nb\rc"), (Texts{"a", "b", "c"}));
    EXPECT_EQ(Lines("a\r\n"), (Texts{"a"}));
    // The first carriage return ends an empty line by itself; the second ends another together
    // with its line feed. A line feed alone, as in the next case, ends nothing.
    EXPECT_EQ(Lines("\r\r\nx"), (Texts{"", "", "x"}));
    EXPECT_EQ(Lines("a\nb"), (Texts{"a\nb"}));
    EXPECT_EQ(Lines(""), Texts{});
}

TEST(TextCursor, TokensUpToTheSeparator)
{
    EXPECT_EQ(Tokens("x,y,,z", ','), (Texts{"x", "y", "", "z"}));
    // A separator at the very end yields no empty last token, unlike one in the middle.
    EXPECT_EQ(Tokens("a,b,", ','), (Texts{"a", "b"}));
    EXPECT_EQ(Tokens("whole", ','), (Texts{"whole"}));
    EXPECT_EQ(Tokens("", ','), Texts{});
}

TEST(TextCursor, LinesAndTokensShareThePosition)
{
    TextCursor cursor("name=IBM\r\nqty=100");
    EXPECT_EQ(cursor.NextToken('='), "name");
    EXPECT_EQ(cursor.NextLine(), "IBM");
    EXPECT_EQ(cursor.NextToken('='), "qty");
    EXPECT_EQ(cursor.NextLine(), "100");
    EXPECT_EQ(cursor.NextLine(), std::nullopt);
}

} // namespace
