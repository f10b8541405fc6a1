/*
 * Runs hot-key command lines through HotkeyInterpreter against a FakeHotkeyForm and checks what
 * the line leaves behind: the text of a box, the posted button commands, the messages and the
 * status line. Tokens take effect from left to right, but an order verb such as BUY is posted only
 * once the whole line has run, so a later token that fails holds the order back. A line that ran
 * to its end gives 1, a stopped one gives 0 and says why on the status line. The interpreter
 * remembers the last step of UPDATEBID and of a trailing amount, so tests of stepping keep one
 * interpreter while the table tests make a new one for each row.
 */
#include "client/trading/hotkeys/HotkeyInterpreter.h"

#include "tests/support/FakeHotkeyForm.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using FormBox = IHotkeyForm::Box;
using FormCheck = IHotkeyForm::Check;

// Gives the state that the tables below take for granted. A row that expects a box to be untouched
// names the value set here, so a change to a list's first entry or to the limit text changes what
// many rows must expect.
FakeHotkeyForm MakeForm()
{
    FakeHotkeyForm form;
    // A list is its entries and the index of the chosen one. Index 0 is why a row whose ROUTE
    // token fails still expects ARCA.
    form.lists[FormBox::Route] = {{"ARCA", "INET", "NSDQ"}, 0};
    form.lists[FormBox::SubRoute] = {{"POST", "POSTONLY"}, 0};
    form.lists[FormBox::OrderType] = {{"LIMIT", "MARKET", "STOP"}, 0};
    form.lists[FormBox::TimeForce] = {{"DAY", "GTC", "IOC"}, 0};
    form.lists[FormBox::Strategy] = {{"NONE", "Primary Peg", "Market Peg", "MPL", "ALO"}, 0};
    // The number 9.5 is none of the prices the quote set-up gives, so a row that reads it back
    // knows that nothing was written.
    form.texts[FormBox::Limit] = "9.5";
    return form;
}

// One command line with everything it may leave behind. All the fields after the line are
// compared, so a row with empty lists also claims that no order was posted and no message shown.
struct LineCase
{
    const char* name;
    // Applied after MakeForm, so it may overwrite the defaults: a row that needs 300 shares or a
    // short position sets it here.
    std::function<void(FakeHotkeyForm&)> setUp;
    const char* line;
    // 1 when the line ran to its end, 0 when a token stopped it. The check on the status line is
    // derived from this value too.
    int result;
    FormBox box;         // the box to look at afterwards ...
    const char* text;    // ... and its text
    // Button command ids in the order posted. In the rows BUY gives 1170, SELL 1165, SHORT 1164
    // and EXSHORT 1825.
    std::vector<int> posted;
    std::vector<std::string> messages;
};

TEST(HotkeyInterpreter, Lines)
{
    // The keys are the kinds of price the form is asked for. The rows tie 1 to BID, 2 to ASK, 4 to
    // L2ASK, 7 to HIGH and 8 to LOW; the last trade is held apart. The values differ from each
    // other, so a word that read the wrong kind would write a visibly wrong number.
    const auto quote = [](FakeHotkeyForm& f) {
        f.prices = {{1, 10.25}, {2, 10.5}, {3, 10.2}, {4, 10.55}, {5, 10.38}, {7, 11}, {8, 9}};
        f.last = 10.4;
    };
    // Leaves the form without prices, so words such as BID and LAST have nothing to read and must
    // stop the line.
    const auto none = [](FakeHotkeyForm&) {};
    // Share arithmetic to check rows against: half of a short 300 is 150, written "150-" because a
    // short count carries its minus behind it; a third of 200 is cut down to 66. AUTODEF=BUY
    // against a long 200 takes it from the default 500 and leaves 300, but against a long 700 it
    // writes the full 500. AUTODEF=SELL writes the 200 held. A share step that would fall below 0
    // gives 0, while a price step below 0 empties the box.
    const LineCase cases[] = {
        {"BUY before its price", quote, "BUY;PRICE=ASK", 1, FormBox::Limit, "10.5", {1170}, {}},
        {"bid plus offset", quote, "PRICE=BID+0.01", 1, FormBox::Limit, "10.26", {}, {}},
        {"ask minus offset", quote, "PRICE=ASK-0.05", 1, FormBox::Limit, "10.45", {}, {}},
        {"relative", quote, "PRICE=PRICE+0.5", 1, FormBox::Limit, "10", {}, {}},
        {"relative below zero", quote, "PRICE=PRICE-20", 1, FormBox::Limit, "", {}, {}},
        {"mid and primary peg", quote, "PRICE=PRIMARYPEG", 1, FormBox::Strategy, "Primary Peg", {}, {}},
        {"ALO keeps the price", quote, "PRICE=ALO", 1, FormBox::Limit, "9.5", {}, {}},
        {"level-2 ask", quote, "PRICE=L2ASK", 1, FormBox::Limit, "10.55", {}, {}},
        {"last plus offset", quote, "PRICE=LAST+0.1", 1, FormBox::Limit, "10.5", {}, {}},
        {"high minus offset", quote, "TRIGGERPRICE=HIGH-0.05", 1, FormBox::Stop, "10.95", {}, {}},
        {"low", quote, "LR=LOW", 1, FormBox::RangeLow, "9", {}, {}},
        {"PRICE=1 writes 1", none, "PRICE=1", 1, FormBox::Limit, "1", {}, {}},
        {"PRICE=0.1 writes 0.1", none, "PRICE=0.1", 1, FormBox::Limit, "0.1", {}, {}},
        {"PRICE=0.01 writes 0.01", none, "PRICE=0.01", 1, FormBox::Limit, "0.01", {}, {}},
        {"PRICE=1.5", none, "PRICE=1.5", 1, FormBox::Limit, "1.5", {}, {}},
        {"PRICE=0 empties", none, "PRICE=0", 1, FormBox::Limit, "", {}, {}},
        {"an empty price empties the box", none, "PRICE=", 1, FormBox::Limit, "", {}, {}},
        {"a word that is no price stops the line", none, "PRICE=XYZ;BUY", 0, FormBox::Limit, "9.5", {}, {}},
        // An argument that mixes digits with anything else is a mistyped number: the line
        // stops there, the box keeps its text and no order leaves.
        {"a price with letters after it", none, "PRICE=10abc;BUY", 0, FormBox::Limit, "9.5", {}, {}},
        {"a bid offset with a letter O", quote, "PRICE=BID+0.O5;BUY", 0, FormBox::Limit, "9.5", {}, {}},
        {"a last offset with an exponent", quote, "PRICE=LAST+1e3;BUY", 0, FormBox::Limit, "9.5", {}, {}},
        {"a step with a decimal comma", quote, "PRICE=PRICE+0,500;BUY", 0, FormBox::Limit, "9.5", {}, {}},
        {"a share step with letters", [](FakeHotkeyForm& f) { f.texts[FormBox::Shares] = "300"; }, "SHARE=SHARE+100x;BUY",
         0, FormBox::Shares, "300", {}, {}},
        {"a shown share with letters", none, "SHOWSHARE=250abc;BUY", 0, FormBox::Reserve, "", {}, {}},
        {"a grouped share step", [](FakeHotkeyForm& f) { f.texts[FormBox::Shares] = "300"; }, "SHARE=SHARE+1,000;BUY", 0,
         FormBox::Shares, "300", {}, {}},
        {"no quote: box stays, no order", none, "PRICE=BID+0.01;BUY", 0, FormBox::Limit, "9.5", {}, {}},
        {"no last price", none, "PRICE=LAST;BUY", 0, FormBox::Limit, "9.5", {}, {}},
        {"no position: no average cost", quote, "PRICE=AVGCOST;BUY", 0, FormBox::Limit, "9.5", {}, {}},
        {"average cost", [](FakeHotkeyForm& f) { f.averageCost = 12.34; }, "PRICE=AVGCOST+0.01", 1, FormBox::Limit, "12.35",
         {}, {}},
        {"order type unknown", quote, "ORDERTYPE=XYZ;BUY", 0, FormBox::OrderType, "LIMIT", {}, {"Order Type can't be found!"}},
        {"order type", quote, "ordertype=market;SELL", 1, FormBox::OrderType, "MARKET", {1165}, {}},
        {"route unknown", quote, "ROUTE=ZZZZ;BUY", 0, FormBox::Route, "ARCA", {}, {"Invalid Route!"}},
        {"route with a blank", quote, "ROUTE= NSDQ;BUY", 0, FormBox::Route, "ARCA", {}, {"Invalid Route!"}},
        {"route", quote, "ROUTE=inet;SHORT", 1, FormBox::Route, "INET", {1164}, {}},
        {"route too long", quote, "ROUTE=ARCAXY;BUY", 0, FormBox::Route, "ARCA", {}, {}},
        {"route +L keeps the route", quote, "ROUTE=+L;EXSHORT", 1, FormBox::Route, "ARCA", {1825}, {}},
        {"route +X", quote, "ROUTE=+X;BUY", 0, FormBox::Route, "ARCA", {}, {}},
        {"sub-route unknown", quote, "SUB=XYZ;BUY", 0, FormBox::SubRoute, "POST", {}, {"Invalid SubRoute"}},
        {"sub-route", quote, "SUB=POSTONLY", 1, FormBox::SubRoute, "POSTONLY", {}, {}},
        {"time in force by its start", quote, "TIMEFORCE=G", 1, FormBox::TimeForce, "GTC", {}, {}},
        {"time in force unknown", quote, "TIMEFORCE=X;BUY", 0, FormBox::TimeForce, "DAY", {}, {"Time Force is invalid!"}},
        {"strategy unknown", quote, "STRATEGY=Q", 0, FormBox::Strategy, "NONE", {}, {"Strategy is invalid"}},
        {"SHARE= gives 0", none, "SHARE=", 1, FormBox::Shares, "0", {}, {}},
        {"share number", none, "SHARE=300", 1, FormBox::Shares, "300", {}, {}},
        {"share past the quantity field stops before the order", none, "SHARE=10000000000;BUY", 0, FormBox::Shares, "", {},
         {}},
        {"share added past the field", [](FakeHotkeyForm& f) { f.texts[FormBox::Shares] = "2147483647"; },
         "SHARE=SHARE+1;BUY", 0, FormBox::Shares, "2147483647", {}, {}},
        {"share below 0", [](FakeHotkeyForm& f) { f.texts[FormBox::Shares] = "300"; }, "SHARE=SHARE-500", 1, FormBox::Shares,
         "0", {}, {}},
        {"share added", [](FakeHotkeyForm& f) { f.texts[FormBox::Shares] = "300"; }, "SHARE=SHARE+100", 1, FormBox::Shares,
         "400", {}, {}},
        {"share added to a grouped count", [](FakeHotkeyForm& f) { f.texts[FormBox::Shares] = "1,000"; }, "SHARE=SHARE+100",
         1, FormBox::Shares, "1100", {}, {}},
        {"share added to no count stops before the order", [](FakeHotkeyForm& f) { f.texts[FormBox::Shares] = "12abc"; },
         "SHARE=SHARE+100;BUY", 0, FormBox::Shares, "12abc", {}, {}},
        {"price added to no price stops before the order", [](FakeHotkeyForm& f) { f.texts[FormBox::Limit] = "10abc"; },
         "PRICE=PRICE+0.5;BUY", 0, FormBox::Limit, "10abc", {}, {}},
        {"half of a short", [](FakeHotkeyForm& f) { f.position = -300; }, "SHARE=1/2POS", 1, FormBox::Shares, "150-", {},
         {}},
        {"third of a long", [](FakeHotkeyForm& f) { f.position = 200; }, "SHARE=1/3POS", 1, FormBox::Shares, "66", {}, {}},
        {"bad fraction", [](FakeHotkeyForm& f) { f.position = 200; }, "SHARE=3/2POS;BUY", 0, FormBox::Shares, "", {},
         {"Invalid Fraction!"}},
        {"position", [](FakeHotkeyForm& f) { f.position = -200; }, "SHARE=POS", 1, FormBox::Shares, "200-", {}, {}},
        {"autodef buy against long 200", [](FakeHotkeyForm& f) { f.position = 200, f.defaultShares = 500; },
         "AUTODEF=BUY", 1, FormBox::Shares, "300", {}, {}},
        {"autodef buy against long 700", [](FakeHotkeyForm& f) { f.position = 700, f.defaultShares = 500; },
         "AUTODEF=BUY", 1, FormBox::Shares, "500", {}, {}},
        {"autodef sell against long 200", [](FakeHotkeyForm& f) { f.position = 200, f.defaultShares = 500; },
         "AUTODEF=SELL", 1, FormBox::Shares, "200", {}, {}},
        {"autodef against a short", [](FakeHotkeyForm& f) { f.position = -100, f.defaultShares = 500; },
         "AUTODEF=SELL", 1, FormBox::Shares, "100-", {}, {}},
        {"STOPBUY is ignored", quote, "STOPBUY;PRICE=BID", 1, FormBox::Limit, "10.25", {}, {}},
        {"show share off", [](FakeHotkeyForm& f) { f.texts[FormBox::Reserve] = "100"; }, "SHOWSHARE=off", 1, FormBox::Reserve,
         "", {}, {}},
        {"show share", none, "SHOWSHARE=250", 1, FormBox::Reserve, "250", {}, {}},
        {"trailing text", none, "TRAILING(%)=5", 1, FormBox::Trailing, "5", {}, {}},
        {"a dollar trailing amount", none, "TRAILING($)=2.5", 1, FormBox::Trailing, "2.5", {}, {}},
        // A short trailing value the order could not read back stops the line with its
        // status: the box is not written and no order leaves.
        {"a trailing amount with an exponent", none, "TRAILING($)=1e3;BUY", 0, FormBox::Trailing, "", {}, {}},
        {"a trailing amount of nan", none, "TRAILING($)=nan;BUY", 0, FormBox::Trailing, "", {}, {}},
        {"a trailing amount with a letter O", none, "TRAILING($)=2O;BUY", 0, FormBox::Trailing, "", {}, {}},
        {"a trailing percent that is a letter", none, "TRAILING(%)=x;BUY", 0, FormBox::Trailing, "", {}, {}},
        {"empty line", none, ";;", 1, FormBox::Limit, "9.5", {}, {}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHotkeyForm form = MakeForm();
        c.setUp(form);
        // A new interpreter for each row, so no remembered step from one row can reach the next
        // and the rows may be reordered freely.
        HotkeyInterpreter interpreter;
        EXPECT_EQ(interpreter.ExecuteCommand(form, c.line), c.result);
        EXPECT_EQ(form.Text(c.box), c.text);
        EXPECT_EQ(form.posted, c.posted);
        EXPECT_EQ(form.messages, c.messages);
        // Ties the two outcomes together: a stopped line must leave a status text even where the
        // row expects no message, and a finished line must leave none.
        EXPECT_EQ(form.status.empty(), c.result == 1);
    }
}

// Values a person may have typed into a line of HotKey.cfg: none of them is a number of
// the command language, so the line stops at its token with the box's message, the box
// keeps what it held and the line's BUY never leaves.
TEST(HotkeyInterpreter, HostileNumbersStopTheLineAndSendNothing)
{
    // The no-break space before 100 is written as its two UTF-8 bytes in a literal of its own.
    // Joined to the next one, the digits 100 would be read as part of the hex escape.
    const char* const hostile[] = {"2O", "6OO", "1e3", "0,500", "1,000", "nan", "inf", "\xC2\xA0" "100", "12abc", "O.OS",
                                   "1 000", "+", "-5", "1.2.3"};
    // A token cut off just before its number, the box it would write, what that box holds
    // beforehand, and the reason the status line must give.
    struct Form
    {
        const char* line; // the value goes after it
        FormBox box;
        const char* before;
        const char* why;
    };
    const Form forms[] = {
        {"SHARE=", FormBox::Shares, "300", "Error:Invalid Shares!"},
        {"SHARE=SHARE+", FormBox::Shares, "300", "Error:Invalid Shares!"},
        {"PRICE=", FormBox::Limit, "9.5", "Price format is wrong!"},
        {"PRICE=PRICE+", FormBox::Limit, "9.5", "Price format is wrong!"},
        {"PRICE=BID+", FormBox::Limit, "9.5", "Price format is wrong!"},
        {"TRIGGERPRICE=LAST-", FormBox::Stop, "9", "Price format is wrong!"},
    };
    for (const Form& f : forms) {
        for (const char* value : hostile) {
            // Every value is put behind every token start, so one new entry in either table adds a
            // whole row or column of checks.
            const std::string token = std::string(f.line) + value;
            // "+" and "-5" are an offset's own sign and an offset after a word.
            const bool offset = std::string(f.line).back() == '+';
            // Only the starts that end in "+" skip these two values. "PRICE=+", "PRICE=-5" and
            // "TRIGGERPRICE=LAST--5" are still run and must stop.
            if (offset && (std::string(value) == "+" || std::string(value) == "-5"))
                continue;
            SCOPED_TRACE(token);
            FakeHotkeyForm form = MakeForm();
            // With a bid, an ask and a last price present, the words before the number can be
            // resolved. The reason must then be the bad number and not a lacking market price.
            form.prices = {{1, 10.25}, {2, 10.5}};
            form.last = 10.4;
            form.texts[f.box] = f.before;
            HotkeyInterpreter interpreter;
            EXPECT_EQ(interpreter.ExecuteCommand(form, token + ";BUY"), 0);
            EXPECT_EQ(form.Text(f.box), f.before);
            EXPECT_TRUE(form.posted.empty());
            // Comparing the whole list also proves that the stop is reported once. The token is
            // repeated as typed, without the BUY behind it.
            EXPECT_EQ(form.status, std::vector<std::string>{"Hot key stopped at " + token + ": " + f.why});
        }
    }
}

// Covers two different limits. A count that fits 64 bits but is above 2147483647 is reported as
// too many shares, while one that doesn't fit 64 bits is no number at all and is reported as
// invalid.
TEST(HotkeyInterpreter, NumbersPastTheFieldStopTheLineWithoutOverflow)
{
    // The first row adds the largest signed 64-bit value to the 300 in the box, a sum that would
    // itself overflow if it were formed before the limit is checked.
    const struct
    {
        const char* line;
        FormBox box;
        const char* why;
    } cases[] = {
        {"SHARE=SHARE+9223372036854775807", FormBox::Shares, "Error:Too many shares! An order carries at most 2147483647."},
        {"SHARE=SHARE+99999999999999999999", FormBox::Shares, "Error:Invalid Shares!"},
        {"SHARE=99999999999", FormBox::Shares, "Error:Too many shares! An order carries at most 2147483647."},
        {"PRICE=99999999999", FormBox::Limit, "Price format is wrong!"},
        {"PRICE=PRICE+99999999999", FormBox::Limit, "Price format is wrong!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        FakeHotkeyForm form = MakeForm();
        form.texts[FormBox::Shares] = "300";
        HotkeyInterpreter interpreter;
        EXPECT_EQ(interpreter.ExecuteCommand(form, std::string(c.line) + ";BUY"), 0);
        // A refused number leaves its box alone: 300 is set just above, 9.5 comes from MakeForm.
        EXPECT_EQ(form.Text(c.box), c.box == FormBox::Shares ? "300" : "9.5");
        EXPECT_TRUE(form.posted.empty());
        EXPECT_EQ(form.status, std::vector<std::string>{std::string("Hot key stopped at ") + c.line + ": " + c.why});
    }
    // A step far below 0 gives 0, as every step below 0 does.
    FakeHotkeyForm form = MakeForm();
    form.texts[FormBox::Shares] = "300";
    HotkeyInterpreter interpreter;
    // 300 less the largest 64-bit value still fits 64 bits and is negative, so the line goes on
    // and returns 1 instead of stopping.
    EXPECT_EQ(interpreter.ExecuteCommand(form, "SHARE=SHARE-9223372036854775807"), 1);
    EXPECT_EQ(form.Text(FormBox::Shares), "0");
}

// Binary doubles can't hold most decimal prices exactly: 10.05 - 10.04 comes out slightly off
// 0.01. The box must show the decimal result, with as many places as the operands need, so 10.05 +
// 0.001 gives 10.051 and isn't cut to cents.
TEST(HotkeyInterpreter, PriceSumsKeepTheDecimalsOfTheirOperands)
{
    const struct
    {
        const char* line;
        const char* text;
    } cases[] = {
        {"PRICE=PRICE-10.04", "0.01"},
        {"PRICE=BID-10", "0.05"},
        {"PRICE=LAST-0.35", "0.05"},
        {"PRICE=ASK+0.001", "10.051"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        FakeHotkeyForm form = MakeForm();
        form.texts[FormBox::Limit] = "10.05";
        form.prices = {{1, 10.05}, {2, 10.05}};
        form.last = 0.4;
        HotkeyInterpreter interpreter;
        EXPECT_EQ(interpreter.ExecuteCommand(form, c.line), 1);
        EXPECT_EQ(form.Text(FormBox::Limit), c.text);
    }
    // The stepping of UPDATEBID too.
    FakeHotkeyForm form = MakeForm();
    // The first run writes the bid, 0.011, and the second takes 0.01 off it. The 0.001 left shows
    // that the remembered value keeps its third decimal between runs.
    form.prices[1] = 0.011;
    HotkeyInterpreter interpreter;
    ASSERT_EQ(interpreter.ExecuteCommand(form, "TRIGGERPRICE=UPDATEBID-0.01"), 1);
    ASSERT_EQ(interpreter.ExecuteCommand(form, "TRIGGERPRICE=UPDATEBID-0.01"), 1);
    EXPECT_EQ(form.Text(FormBox::Stop), "0.001");
}

// The third token fails because the form has no prices. SHARE=100 has already been written by
// then, BUY is still waiting for the end of the line and is dropped, and SHARE=200 is never
// reached.
TEST(HotkeyInterpreter, AFailingTokenStopsTheLineAndSaysWhichOnTheStatusLine)
{
    FakeHotkeyForm form = MakeForm();
    HotkeyInterpreter interpreter;
    EXPECT_EQ(interpreter.ExecuteCommand(form, "SHARE=100;BUY;Price=Bid+0.01;SHARE=200"), 0);
    EXPECT_EQ(form.Text(FormBox::Shares), "100"); // effects before the failure stay
    EXPECT_TRUE(form.posted.empty());
    // Must end the test when the count is wrong, since the next line reads the first entry.
    ASSERT_EQ(form.status.size(), 1u);
    EXPECT_EQ(form.status[0], "Hot key stopped at Price=Bid+0.01: no market price");
}

// The two entry points differ on an empty text: ExecuteLine answers 0, so the key counts as
// unused, while ExecuteCommand has nothing that could fail and answers 1.
TEST(HotkeyInterpreter, KeyLinesWithoutTokensAreNotUsed)
{
    FakeHotkeyForm form = MakeForm();
    HotkeyInterpreter interpreter;
    EXPECT_EQ(interpreter.ExecuteLine(form, ""), 0);
    EXPECT_EQ(interpreter.ExecuteCommand(form, ""), 1);
}

// The first run writes the bid without the offset, and each later run adds 0.01 to the value
// written before: 10.25, 10.26, 10.27. The bid itself never changes here, so the steps can come
// only from what the interpreter remembers. That is why one interpreter serves the whole test.
TEST(HotkeyInterpreter, UpdateBidStepsForTheSameSymbolAndOrderType)
{
    FakeHotkeyForm form = MakeForm();
    form.prices[1] = 10.25;
    HotkeyInterpreter interpreter;
    ASSERT_EQ(interpreter.ExecuteCommand(form, "TRIGGERPRICE=UPDATEBID+0.01"), 1);
    EXPECT_EQ(form.Text(FormBox::Stop), "10.25");
    ASSERT_EQ(interpreter.ExecuteCommand(form, "TRIGGERPRICE=UPDATEBID+0.01"), 1);
    EXPECT_EQ(form.Text(FormBox::Stop), "10.26");
    ASSERT_EQ(interpreter.ExecuteCommand(form, "TRIGGERPRICE=UPDATEBID+0.01"), 1);
    EXPECT_EQ(form.Text(FormBox::Stop), "10.27");
    // Another symbol starts again from the bid.
    form.symbol = "IBM";
    ASSERT_EQ(interpreter.ExecuteCommand(form, "TRIGGERPRICE=UPDATEBID+0.01"), 1);
    EXPECT_EQ(form.Text(FormBox::Stop), "10.25");
    // PRICE never steps.
    ASSERT_EQ(interpreter.ExecuteCommand(form, "PRICE=UPDATEBID+0.01"), 1);
    ASSERT_EQ(interpreter.ExecuteCommand(form, "PRICE=UPDATEBID+0.01"), 1);
    // Both runs write the bare bid; the 0.01 isn't added even once.
    EXPECT_EQ(form.Text(FormBox::Limit), "10.25");
    // The trailing steps: the first character first, then the rest added.
    ASSERT_EQ(interpreter.ExecuteCommand(form, "TRAILING(%)=5+1"), 1);
    EXPECT_EQ(form.Text(FormBox::Trailing), "5");
    ASSERT_EQ(interpreter.ExecuteCommand(form, "TRAILING(%)=5+1"), 1);
    EXPECT_EQ(form.Text(FormBox::Trailing), "6");
}

// Checks the verbs that hand a step to the form instead of filling a box, and the way to add a
// verb from outside. IMPRAN and IMPLEMENTRANGE are two spellings of the same step, so "range" is
// recorded twice.
TEST(HotkeyInterpreter, WindowVerbsAndAddedVerbs)
{
    FakeHotkeyForm form = MakeForm();
    HotkeyInterpreter interpreter;
    EXPECT_EQ(interpreter.ExecuteCommand(form, "DEFAULT;SWITCHPREFROUTE;SWITCHTWND;IMPRAN;IMPLEMENTRANGE"), 1);
    EXPECT_EQ(form.steps, (std::vector<std::string>{"default", "preferred", "switch", "range", "range"}));
    EXPECT_FALSE(form.IsChecked(FormCheck::ImplementRange));
    std::vector<std::string> seen;
    // Set on the class and not on an interpreter, so the one created above sees it as well. Verb
    // and value are matched without regard to case: "seamverb=limit" finds the handler and passes
    // it "LIMIT".
    HotkeyInterpreter::SetVerb("SEAMVERB", [&seen](IHotkeyForm&, const std::string& value) {
        seen.push_back(value);
        return true;
    });
    EXPECT_EQ(interpreter.ExecuteCommand(form, "seamverb=limit;BUY"), 1);
    EXPECT_EQ(seen, std::vector<std::string>{"LIMIT"});
    // The handler holds a reference to the local vector, so it must be taken out before the test
    // returns.
    HotkeyInterpreter::SetVerb("SEAMVERB", nullptr);
}

} // namespace
