/*
 * Checks the password scrambler against known bytes and at the limits of password length and
 * character range. The rule it uses comes from a settings file read through the settings store,
 * and CEncrypt holds it as state shared by all tests: a global environment sets it before the
 * first one, and the test that clears it has to bring it back. Small wrappers turn the fixed-size
 * buffers into strings, so that the zeros at the end are compared as well.
 */
#include "net/codec/CEncrypt.h"

#include "core/DBHelper.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string ShippedSettings()
{
    // A file that can't be opened reads as an empty text without an error here.
    std::ifstream in(VARENTA_SHIPPED_SETTINGS, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The rule of a settings file, read through the settings store.
std::optional<ScrambleRule> RuleOf(const std::string& settings, std::string* error = nullptr)
{
    TempProgramDir dir;
    dir.WriteFile("QelConfig.xml", settings);
    // DBHelper is one instance for the whole program, so each call replaces the settings in force
    // everywhere; the test of unusable rules builds on that. If opening fails, the result is empty
    // and error stays as it was.
    if (DBHelper::GetInstance().Open(dir.Path()) != 1)
        return std::nullopt;
    return ReadScrambleRule(DBHelper::GetInstance(), error);
}

// Every test here scrambles with the rule of the shipped settings.
class ShippedRule : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const std::optional<ScrambleRule> rule = RuleOf(ShippedSettings());
        ASSERT_TRUE(rule.has_value());
        CEncrypt::SetRule(rule);
    }
};
// Initialising this variable registers the environment before the tests start. GoogleTest owns the
// object and deletes it, so nothing here may free it.
const auto* const g_shippedRule = ::testing::AddGlobalTestEnvironment(new ShippedRule);

using Bytes = std::vector<uint8_t>;

template<size_t N>
Bytes BytesOf(const char (&form)[N])
{
    // Copies the whole array, zeros included, and as unsigned bytes, so that values from 0x80 up
    // compare with the hex constants.
    return Bytes(form, form + N);
}

std::string Scrambled(const char* password)
{
    char out[CEncrypt::kScrambledSize];
    EXPECT_EQ(CEncrypt::ScramblePassword(password, out), 1);
    return std::string(out, sizeof out);
}

std::string Remembered(const char* password)
{
    char out[CEncrypt::kRememberedSize];
    EXPECT_EQ(CEncrypt::ScramblePasswordWide(password, out), 1);
    return std::string(out, sizeof out);
}

std::string Restored(const std::string& remembered)
{
    char out[CEncrypt::kScrambledSize];
    EXPECT_EQ(CEncrypt::UnscramblePasswordWide(remembered.c_str(), out), 1);
    // The remembered form carries at most 18 characters, so this place is the end of even the
    // longest password.
    EXPECT_EQ(out[18], '\0');
    return out;
}

// Fixed outputs: the order server applies the same rule, so these bytes must not move.
TEST(CEncrypt, KnownFormsOfAPassword)
{
    char current[20], legacy[20], wide[40];
    CEncrypt::ScramblePassword("secret", current);
    CEncrypt::ScramblePasswordLegacy("secret", legacy);
    CEncrypt::ScramblePasswordWide("secret", wide);
    EXPECT_EQ(BytesOf(current), (Bytes{0x73, 0xB9, 0xCF, 0xAD, 0xC2, 0xC6, 0xD0, 0x60, 0x6A, 0x61,
                                       0x72, 0x57, 0x7B, 0x71, 0x52, 0x6F, 0x6D, 0x4A, 0x57, 0x00}));
    EXPECT_EQ(BytesOf(legacy), (Bytes{0x73, 0x77, 0xD1, 0xC5, 0x9E, 0x7A, 0x7E, 0x2E, 0x48, 0x09,
                                      0x1B, 0x59, 0x6D, 0x41, 0x0C, 0x0A, 0x55, 0x67, 0x4B, 0x00}));
    // One seed character and two characters for each of 18 places make 1 + 36 = 37; three zeros
    // fill the 40 bytes. The size is passed because a plain C string would stop at the first zero.
    EXPECT_EQ(std::string(wide, 40), std::string("s\\]ghVWaacchh00550199+,=>89))7867%%+,\0\0\0", 40));
}

TEST(CEncrypt, AnEmptyPasswordGivesTheEmptyTextInEveryForm)
{
    // The empty password gets no seed byte either. The calls still return 1, which keeps it apart
    // from the 0 returned without a usable rule.
    EXPECT_EQ(Scrambled(""), std::string(20, '\0'));
    EXPECT_EQ(Remembered(""), std::string(40, '\0'));
    char legacy[20];
    CEncrypt::ScramblePasswordLegacy("", legacy);
    EXPECT_EQ(std::string(legacy, 20), std::string(20, '\0'));
    EXPECT_EQ(Restored(""), "");
}

TEST(CEncrypt, TheRememberedFormRestoresPasswordsOfOneToEighteenCharacters)
{
    const std::string all = "Pa55-word_with~18!";
    for (size_t n = 1; n <= all.size(); ++n) {
        const std::string password = all.substr(0, n);
        const std::string form = Remembered(password.c_str());
        EXPECT_EQ(Restored(form), password) << n;
        // It is a printable text of 37 characters, fit for the settings file.
        EXPECT_EQ(std::strlen(form.c_str()), 37u);
        // The cast is needed because isprint is undefined for negative values, which a plain char
        // may hold.
        for (size_t i = 0; i < 37; ++i)
            EXPECT_TRUE(std::isprint(static_cast<unsigned char>(form[i]))) << n << " at " << i;
        // Scrambling the restored password gives the form sent at logon.
        EXPECT_EQ(Scrambled(Restored(form).c_str()), Scrambled(password.c_str()));
    }
}

TEST(CEncrypt, ScrambledPrintablePasswordsHaveNoZeroBeforeTheEnd)
{
    // The seed and 18 scrambled places make 19 bytes, also for the one-letter password. A zero
    // among them would end the text early for whoever reads it as a C string.
    for (const char* password : {"a", "~~~~~~~~~~~~~~~~~~", "0000", " spaced "})
        EXPECT_EQ(std::strlen(Scrambled(password).c_str()), 19u) << password;
}

TEST(CEncrypt, CharactersNineteenAndTwentyCountInTheSeedButAreNotCarried)
{
    const std::string head = "abcdefghijklmnopqr"; // 18
    const std::string x = Scrambled((head + "X").c_str());
    const std::string y = Scrambled((head + "Y").c_str());
    // The first byte is the seed, so one different character in place 19 is enough to change it.
    EXPECT_NE(x[0], y[0]);
    EXPECT_EQ(Restored(Remembered((head + "XZ").c_str())), head);
    // The 21st character is outside the 20-byte buffer.
    EXPECT_EQ(Scrambled((head + "XZ1").c_str()), Scrambled((head + "XZ2").c_str()));
}

TEST(CEncrypt, TheLegacyFormDiffersOnceTheArithmeticOverflows)
{
    char current[20], legacy[20];
    CEncrypt::ScramblePassword("trader1", current);
    CEncrypt::ScramblePasswordLegacy("trader1", legacy);
    EXPECT_EQ(current[0], legacy[0]); // same seed
    EXPECT_NE(std::string(current, 20), std::string(legacy, 20));
}

TEST(CEncrypt, AShortRememberedTextIsReadNoFurtherThanItsEnd)
{
    const std::string form = Remembered("abc");
    // Exactly the seed, the three carried pairs and a zero: nothing behind it to read.
    const auto cut = std::make_unique<char[]>(8);
    // The seed and three pairs are 1 + 3 * 2 = 7 bytes. A heap block of just 8 lets a memory
    // checker catch a read past its end, which a full 40-byte buffer would hide.
    std::memcpy(cut.get(), form.data(), 7);
    cut[7] = '\0';
    char out[CEncrypt::kScrambledSize];
    CEncrypt::UnscramblePasswordWide(cut.get(), out);
    EXPECT_EQ(std::string(out, 3), "abc");
    EXPECT_EQ(Restored(std::string()), "");
}

TEST(CEncrypt, TheRuleIsTheShippedSetting)
{
    // With these values a seed lies between 33 and 33 + 93 = 126, and an offset between 64 and 64
    // + 62 = 126.
    const std::optional<ScrambleRule> rule = RuleOf(ShippedSettings());
    ASSERT_TRUE(rule.has_value());
    EXPECT_EQ(rule->seedBase, 33u);
    EXPECT_EQ(rule->seedSpan, 94u);
    EXPECT_EQ(rule->multiplier, 1103515245u);
    EXPECT_EQ(rule->increment, 12345u);
    EXPECT_EQ(rule->modulus, 2147483647u);
    EXPECT_EQ(rule->offsetBase, 64u);
    EXPECT_EQ(rule->offsetSpan, 63u);
}

TEST(CEncrypt, WithoutAUsableRuleNothingIsScrambled)
{
    const std::string shipped = ShippedSettings();
    // The text to replace must stand in the shipped settings exactly as written. Otherwise find
    // returns npos and replace throws, so a changed settings file can't turn a row into a test of
    // the intact rule.
    const auto with = [&](const std::string& from, const std::string& to) {
        std::string text = shipped;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Each row spoils one setting. 4294967296 is one more than 32 bits can hold. A SeedBase of 163
    // reaches 163 + 93 = 256, and an OffsetBase of 194 reaches 194 + 62 = 256, both just past a
    // byte. A SeedBase of 0 would allow a seed of 0, which reads as the end of the text.
    const struct
    {
        std::string settings;
        const char* error;
    } cases[] = {
        {with("<SeedBase>33</SeedBase>", ""), "Scrambler/SeedBase is not a number: \"\""},
        {with("<Modulus>2147483647</Modulus>", "<Modulus>2147483647x</Modulus>"), "Scrambler/Modulus is not a number"},
        {with("<Multiplier>1103515245</Multiplier>", "<Multiplier>4294967296</Multiplier>"), "Multiplier is not"},
        {with("<SeedSpan>94</SeedSpan>", "<SeedSpan>0</SeedSpan>"), "Scrambler: a span or the modulus is 0"},
        {with("<SeedBase>33</SeedBase>", "<SeedBase>0</SeedBase>"), "the seed would not always be a byte other than 0"},
        {with("<SeedBase>33</SeedBase>", "<SeedBase>163</SeedBase>"), "the seed would not always be a byte"},
        {with("<OffsetBase>64</OffsetBase>", "<OffsetBase>194</OffsetBase>"), "an offset could be more than 255"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(RuleOf(c.settings, &error).has_value()) << c.error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // The settings in force hold no usable rule: the scramblers read them and give nothing.
    ASSERT_FALSE(RuleOf(cases[0].settings).has_value());
    // Drops the rule the environment set, so that the next scramble has to turn to the settings.
    // With the old rule still held it would succeed.
    CEncrypt::SetRule(std::nullopt);
    char form[CEncrypt::kScrambledSize];
    EXPECT_EQ(CEncrypt::ScramblePassword("secret", form), 0);
    // A refused call still writes the buffer, so a caller finds zeros there and no leftover bytes.
    EXPECT_EQ(std::string(form, sizeof form), std::string(20, '\0'));
    EXPECT_FALSE(CEncrypt::CanSendPassword("secret"));
    // Once the settings hold the rule again, the next scramble reads it.
    ASSERT_TRUE(RuleOf(shipped).has_value());
    // This call also brings the shared rule back for the tests that run later. 0x73 is the first
    // byte of the known form of "secret".
    EXPECT_EQ(CEncrypt::ScramblePassword("secret", form), 1);
    EXPECT_EQ(static_cast<uint8_t>(form[0]), 0x73);
}

TEST(CEncrypt, PasswordsThatWouldLoseACharacterCannotBeSent)
{
    int refused = 0;
    for (int b = 1; b < 256; ++b) {
        for (size_t at = 0; at < 18; ++at) {
            const std::string password = std::string(at, 'a') + static_cast<char>(b);
            const std::string form = Scrambled(password.c_str());
            // A character that scrambles to 0 ends the text before its 19 bytes, and that is when
            // CanSendPassword has to refuse.
            const bool whole = std::strlen(form.c_str()) == 19u;
            EXPECT_EQ(CEncrypt::CanSendPassword(password.c_str()), whole) << b << " at " << at;
            // In the known form above 's' (0x73) becomes 0xB9, which is the character plus an
            // offset of 70. The largest ASCII sum is 127 + 126 = 253, so it can't wrap round to 0.
            if (b < 128) {
                EXPECT_TRUE(whole) << b << " at " << at; // ASCII always goes through
            }
            refused += whole ? 0 : 1;
        }
    }
    // Shows that the loop did meet refused passwords; without one, a CanSendPassword that returns
    // true every time would pass as well.
    EXPECT_GT(refused, 0);
    EXPECT_TRUE(CEncrypt::CanSendPassword(""));
    EXPECT_TRUE(CEncrypt::CanSendPassword("P\xc3\xa4ss")); // "Päss": none of its bytes scrambles to 0 here
}

} // namespace
