// Numbers typed into boxes: the whole text or a refusal naming the box, for whole and
// decimal fields, with the field's range, an empty box that means something, and boxes
// whose words read 0.
#include "ui/controls/NumberBox.h"

#include "tests/support/RecordingUserNotify.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace numberboxtest {
namespace {

// In order: the name used in the refusal, the lowest and highest value, what an empty box reads as
// (nullopt refuses it), and whether words read 0.
const WholeBox kShares{"Short Size", 0, 2147483647, std::nullopt, false};
const WholeBox kSizeWordsZero{"Short Size", 0, 2147483647, 0, true};
// -1 is both the lowest value and the meaning of an empty box, so "" and "-1" read alike while
// "-2" is refused.
const WholeBox kSigned{"Limit order share", -1, 2147483647, -1, false};
// The last text replaces the whole refusal, whatever the reason: "12abc", an empty box and 0,
// which is below the range, all show it.
const WholeBox kOwnText{"QTY", 1, 2147483647, std::nullopt, false, "How many shares?"};
const std::string kSharesRefusal = "Short Size must be a whole number from 0 to 2147483647.";
// "empty or" belongs to boxes that give an empty text a value; kShares does not, so its refusal
// leaves the words out.
const std::string kSizeRefusal = "Short Size must be empty or a whole number from 0 to 2147483647.";
const std::string kSignedRefusal = "Limit order share must be empty or a whole number from -1 to 2147483647.";

template <class Box, class T>
struct Case
{
    const char* text;
    // Held by reference, so the box must outlive the table of cases.
    const Box& box;
    // nullopt where the text must be refused.
    std::optional<T> value;
    std::string refusal; // empty: none shown
};

// Each case's text read through `read`: its value, and its refusal the only message.
template <class Box, class T, size_t N, class Read>
void ExpectReads(const Case<Box, T> (&cases)[N], Read read)
{
    for (const Case<Box, T>& c : cases) {
        // A new recorder for each case, so that Texts() holds the messages of this one read and
        // none from earlier cases.
        RecordingUserNotify notify;
        EXPECT_EQ(read(QString::fromLatin1(c.text), c.box), c.value) << c.text;
        // Comparing the whole list also catches a refusal shown twice, or one shown beside a good
        // value.
        const std::vector<std::string> shown = c.refusal.empty() ? std::vector<std::string>{} : std::vector{c.refusal};
        EXPECT_EQ(notify.Texts(), shown) << c.text;
    }
}

// Commas are accepted as thousands separators, so "1,000" reads 1000, but "0,500" is refused, as
// is a blank between digits. 2147483647 is the last value in range and 2147483648 the first one
// out.
TEST(NumberBox, WholeBoxReadsTheWholeTextInItsRangeOrRefusesNamingTheBox)
{
    const Case<WholeBox, int64_t> cases[] = {
        {"1500", kShares, 1500, ""},
        {"  1,000 ", kShares, 1000, ""},
        {"+7", kShares, 7, ""},
        {"2147483647", kShares, 2147483647, ""},
        {"2 000", kShares, std::nullopt, kSharesRefusal},
        {"0,500", kShares, std::nullopt, kSharesRefusal},
        {"1e3", kShares, std::nullopt, kSharesRefusal},
        {"12abc", kShares, std::nullopt, kSharesRefusal},
        {"1.5", kShares, std::nullopt, kSharesRefusal},
        {"99999999999", kShares, std::nullopt, kSharesRefusal},
        {"2147483648", kShares, std::nullopt, kSharesRefusal},
        {"-5", kShares, std::nullopt, kSharesRefusal},
        {"", kShares, std::nullopt, kSharesRefusal},
        {"   ", kShares, std::nullopt, kSharesRefusal},
        // Words read 0 where the field says so; numbers past the range, and digits mixed
        // with anything else, do not.
        {"abc", kSizeWordsZero, 0, ""},
        {" n/a ", kSizeWordsZero, 0, ""},
        {"", kSizeWordsZero, 0, ""},
        {"12abc", kSizeWordsZero, std::nullopt, kSizeRefusal},
        {"abc12", kSizeWordsZero, std::nullopt, kSizeRefusal},
        {"2 000", kSizeWordsZero, std::nullopt, kSizeRefusal},
        {"1e3", kSizeWordsZero, std::nullopt, kSizeRefusal},
        {"0,500", kSizeWordsZero, std::nullopt, kSizeRefusal},
        {"99999999999", kSizeWordsZero, std::nullopt, kSizeRefusal},
        {"99999999999999999999999", kSizeWordsZero, std::nullopt, kSizeRefusal},
        {"-5", kSizeWordsZero, std::nullopt, kSizeRefusal},
        {"1.5", kSizeWordsZero, std::nullopt, kSizeRefusal},
        // An empty box that means "unset".
        {"", kSigned, -1, ""},
        {"-1", kSigned, -1, ""},
        {"-2", kSigned, std::nullopt, kSignedRefusal},
        {"abc", kSigned, std::nullopt, kSignedRefusal},
        // A form's own refusal in place of the one naming the box.
        {"12abc", kOwnText, std::nullopt, "How many shares?"},
        {"0", kOwnText, std::nullopt, "How many shares?"},
        {"", kOwnText, std::nullopt, "How many shares?"},
    };
    ExpectReads(cases, ReadWholeBox);
}

TEST(NumberBox, DecimalBoxReadsTheWholeTextInItsRangeOrRefusesNamingTheBox)
{
    // lowest() to max() leaves the field without a limit, so its refusal names no range. lowest()
    // is needed because min() of a double is the smallest positive normal value, which would shut
    // out 0 and negative numbers.
    const DecimalBox fee{"Rate/Share", std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max(), -1.0};
    // With only the lower end limited, the refusal says "of at least 0".
    const DecimalBox price{"Init Price", 0, std::numeric_limits<double>::max(), std::nullopt};
    // Limited at both ends, so the refusal gives the range, and 100 itself still passes.
    const DecimalBox percent{"Drop Down", 0, 100, std::nullopt};
    // Values are compared exactly, so the text "0.003" must give the same double as the literal.
    // Exponents are refused here too, and "0,005" is not taken for a decimal comma.
    const Case<DecimalBox, double> cases[] = {
        {"0.003", fee, 0.003, ""},
        {" -1 ", fee, -1.0, ""},
        {"", fee, -1.0, ""},
        {"1,234.5", fee, 1234.5, ""},
        {"abc", fee, std::nullopt, "Rate/Share must be empty or a number."},
        {"0.5x", fee, std::nullopt, "Rate/Share must be empty or a number."},
        {"1e3", fee, std::nullopt, "Rate/Share must be empty or a number."},
        {"2 000", fee, std::nullopt, "Rate/Share must be empty or a number."},
        {"0,005", fee, std::nullopt, "Rate/Share must be empty or a number."},
        {"12.5", price, 12.5, ""},
        {"-0.01", price, std::nullopt, "Init Price must be a number of at least 0."},
        {"", price, std::nullopt, "Init Price must be a number of at least 0."},
        {"100", percent, 100.0, ""},
        {"100.5", percent, std::nullopt, "Drop Down must be a number from 0 to 100."},
    };
    ExpectReads(cases, ReadDecimalBox);
}

} // namespace
} // namespace numberboxtest
