/*
 * Reads the number fields of the risk dialogs and answers who may act and whether the order link
 * is up. Each checked reader prepares its refusal text first, hands text and range to the shared
 * box reader, and returns the value or, after moving the focus, nothing. A caller therefore just
 * stops on an empty result, and has to check every field before it sends anything.
 */
#include "client/managers/risk/RiskDialogFields.h"

#include "core/IUserNotify.h"
#include "core/text/TypedNumber.h"
#include "net/order/CSocketOrderServer.h"
#include "records/itemTrader.h"
#include "ui/controls/NumberBox.h"
#include "ui/controls/NumberBoxText.h"

#include <QLineEdit>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace riskfields {

namespace {

// The framework's messages: one for a text that is no number of the field's kind, one
// for a number outside the range.
std::string Refusal(const char* kind, bool isNumber, double low, double high)
{
    char text[128];
    if (isNumber)
        std::snprintf(text, sizeof text, "Please enter %s between %.10g and %.10g.", kind, low, high);
    else
        std::snprintf(text, sizeof text, "Please enter %s.", kind);
    return text;
}

template <class T>
std::optional<T> Refocused(QLineEdit* edit, std::optional<T> value)
{
    // Selecting the whole text lets the next keystroke replace the refused entry.
    if (!value) {
        edit->setFocus();
        edit->selectAll();
    }
    return value;
}

std::optional<double> Check(QLineEdit* edit, double low, double high, bool wholePart)
{
    const QString text = edit->text();
    // The text is parsed once here just to choose the wording: "abc" gets the message without a
    // range, 2000000 in a field up to 1000000 the one with it.
    const std::string refusal = Refusal("a number", TypedDecimal(text.toStdString()).has_value(), low, high);
    // Over the whole part: every value whose truncation lies in the range.
    const double min = wholePart ? std::nextafter(low - 1, low) : low;
    // For 0 to 1000000 the bounds become the doubles just above -1 and just below 1000001, so
    // 1000000.5 lies inside. The value is returned with its decimals, not truncated.
    const double max = wholePart ? std::nextafter(high + 1, high) : high;
    return Refocused(edit, ReadDecimalBox(text, DecimalBox{edit->objectName().toStdString(), min, max, std::nullopt,
                                                           refusal}));
}

} // namespace

std::optional<double> Checked(QLineEdit* edit, double low, double high)
{
    return Check(edit, low, high, false);
}

std::optional<double> CheckedOnWholePart(QLineEdit* edit, double low, double high)
{
    return Check(edit, low, high, true);
}

std::optional<int64_t> CheckedInteger(QLineEdit* edit, int64_t low, int64_t high)
{
    const QString text = edit->text();
    // The limits become doubles for the message alone; the check itself runs on the 64-bit
    // integers.
    const std::string refusal = Refusal("an integer", TypedWhole(text.toStdString()).has_value(),
                                        static_cast<double>(low), static_cast<double>(high));
    return Refocused(edit, ReadWholeBox(text, WholeBox{edit->objectName().toStdString(), low, high, std::nullopt,
                                                       false, refusal}));
}

QString Text(double value)
{
    char text[64];
    // Ten significant digits turn 12.50 into "12.5", while 10000000000 comes out as "1e+10" and
    // goes to NumberBoxText instead. to_chars writes no terminating zero, so the length is taken
    // from its end pointer.
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 10);
    const std::string_view written(text, static_cast<size_t>(result.ptr - text));
    if (written.find('e') != std::string_view::npos)
        return NumberBoxText(value);
    return QString::fromLatin1(written.data(), static_cast<qsizetype>(written.size()));
}

bool IsReadOnlyUser()
{
    return CurrentTrader.IsTrader() || CurrentTrader.IsMgrViewOnly();
}

bool IsFirmSuperAdmin()
{
    // All three conditions are needed: an administrator of a branch (branchId other than 0) does
    // not qualify.
    return CurrentTrader.IsAdmin() && CurrentTrader.branchId == 0 && CurrentTrader.HasSuperControl();
}

// Tells the user itself, so callers return without a message of their own.
bool OrderLinkUp()
{
    if (g_OrderServer.IsLoggedOn())
        return true;
    ShowMessage("Order Server Disconnect!");
    return false;
}

} // namespace riskfields
