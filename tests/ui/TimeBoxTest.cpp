// Date and time boxes: the whole text read in the box's format or a refusal naming the
// box, the text written for a moment, and keys typed into the box kept as typed.
#include "ui/controls/TimeBox.h"

#include "tests/support/RecordingUserNotify.h"

#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace timeboxtest {
namespace {

constexpr const char* kMarket = "MM/dd/yy HH:mm:ss";
constexpr const char* kCalling = "hh:mm:ss AP    MM/dd/yyyy";

QDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

TEST(TimeBox, ATextIsReadWholeInItsFormatOrNotAtAll)
{
    const struct
    {
        const char* format;
        const char* text;
        std::optional<QDateTime> moment;
    } cases[] = {
        {kMarket, "06/02/26 09:31:05", At(2026, 6, 2, 9, 31, 5)},
        {kMarket, " 6/2/26 9:31:05 ", At(2026, 6, 2, 9, 31, 5)},
        {kMarket, "12/31/68 23:59:59", At(2068, 12, 31, 23, 59, 59)},
        {kMarket, "01/01/69 00:00:00", At(1969, 1, 1)},
        {kMarket, "01/01/70 00:00:00", At(1970, 1, 1)},
        {kMarket, "06/02/26 1O:31:05", std::nullopt},
        {kMarket, "06/02/26 10:31:05x", std::nullopt},
        {kMarket, "06/02/26 109:31:05", std::nullopt},
        {kMarket, "02/31/26 09:31:05", std::nullopt},
        {kMarket, "02/29/25 09:31:05", std::nullopt},
        {kMarket, "02/29/28 09:31:05", At(2028, 2, 29, 9, 31, 5)},
        {kMarket, "13/01/26 09:31:05", std::nullopt},
        {kMarket, "06/02/26 24:00:00", std::nullopt},
        {kMarket, "06/02/26 09:60:00", std::nullopt},
        {kMarket, "06/02/2026 09:31:05", std::nullopt},
        {kMarket, "06/02/26 09:31", std::nullopt},
        {kMarket, "06/02/26", std::nullopt},
        {kMarket, "", std::nullopt},
        {kMarket, "06-02-26 09:31:05", std::nullopt},
        {kMarket, "06/02/26 \u0660\u0669:31:05", std::nullopt},
        {"yyyy/MM/dd", "2026/06/02", At(2026, 6, 2)},
        {"yyyy/MM/dd", "26/06/02", std::nullopt},
        {"HH:mm:ss", "09:30:15", At(2000, 1, 1, 9, 30, 15)},
        {"HH:mm:ss", "-9:30:15", std::nullopt},
        {"HH:mm:ss", "+9:30:15", std::nullopt},
        {kCalling, "09:31:05 AM    06/02/2026", At(2026, 6, 2, 9, 31, 5)},
        {kCalling, "09:31:05 pm 06/02/2026", At(2026, 6, 2, 21, 31, 5)},
        {kCalling, "12:00:00 AM    06/02/2026", At(2026, 6, 2, 0, 0, 0)},
        {kCalling, "12:00:00 PM    06/02/2026", At(2026, 6, 2, 12, 0, 0)},
        {kCalling, "00:00:00 AM    06/02/2026", std::nullopt},
        {kCalling, "13:00:00 PM    06/02/2026", std::nullopt},
        {kCalling, "09:31:05 AX    06/02/2026", std::nullopt},
        {kCalling, "09:31:05AM    06/02/2026", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " '" + c.text + "'");
        EXPECT_EQ(TimeOfText(QString::fromUtf8(c.text), QLatin1String(c.format)), c.moment);
    }
}

TEST(TimeBox, AMomentIsWrittenInTheFormatAndReadsBackAsItself)
{
    const struct
    {
        const char* format;
        QDateTime moment;
        const char* text;
    } cases[] = {
        {kMarket, At(2026, 6, 2, 9, 31, 5), "06/02/26 09:31:05"},
        {kMarket, At(1970, 1, 1), "01/01/70 00:00:00"},
        {"yyyy/MM/dd", At(2026, 12, 31, 16, 0, 0), "2026/12/31"},
        {"HH:mm:ss", At(2026, 6, 2, 23, 59, 59), "23:59:59"},
        {kCalling, At(2026, 6, 2, 0, 30, 0), "12:30:00 AM    06/02/2026"},
        {kCalling, At(2026, 6, 2, 12, 5, 0), "12:05:00 PM    06/02/2026"},
        {kCalling, At(2026, 6, 2, 23, 59, 59), "11:59:59 PM    06/02/2026"},
        {kMarket, QDateTime(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = TimeText(c.moment, QLatin1String(c.format));
        EXPECT_EQ(text, QLatin1String(c.text));
        TimeBox box(QLatin1String(c.format));
        box.SetMoment(c.moment);
        EXPECT_EQ(box.text(), text);
        // A box keeps the fields it does not show: a date box its moment's time of day.
        if (c.moment.isValid()) {
            EXPECT_EQ(box.Typed(), c.moment);
        }
    }
}

// Keys typed into a box stay as typed, letters too; a digit typed into a field full of
// digits starts the field afresh, unless it follows the digits just typed there.
TEST(TimeBox, EveryKeyTypedStays)
{
    const struct
    {
        const char* format;
        int caret;
        const char* keys;
        const char* text;
    } cases[] = {
        {kMarket, 11, "1O", "06/02/26 1O:31:05"},   // the hour started afresh, then a letter
        {kMarket, 9, "1O", "06/02/26 1O:31:05"},    // at the hour's start too
        {kMarket, 14, "O6", "06/02/26 09:31O6:05"}, // a letter first: the field keeps it
        {kMarket, 7, "25", "06/02/25 09:31:05"},    // inside the year
        {kMarket, 9, "109", "06/02/26 109:31:05"},  // a third digit goes in beside the two typed
        {kMarket, 6, "2025", "06/02/2025 09:31:05"}, // a whole year in a two-digit year
        {kMarket, 17, "9", "06/02/26 09:31:9"},
        {kMarket, 8, "x", "06/02/26x 09:31:05"},
        {kMarket, 0, "l", "l06/02/26 09:31:05"},
        {kCalling, 2, "1O", "1O:31:05 AM    06/02/2026"},
        {kCalling, 11, "P", "09:31:05 AMP    06/02/2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.keys);
        TimeBox box(QLatin1String(c.format));
        box.SetMoment(At(2026, 6, 2, 9, 31, 5));
        box.setFocus();
        box.setCursorPosition(c.caret);
        QTest::keyClicks(&box, QLatin1String(c.keys));
        EXPECT_EQ(box.text(), QLatin1String(c.text));
    }
}

TEST(TimeBox, ABoxThatDoesNotReadIsRefusedNamingItOnce)
{
    const struct
    {
        const char* format;
        const char* text;
        std::string refusal; // empty: read
    } cases[] = {
        {kMarket, "06/02/26 1O:31:05", "Fill Time must be a date and time written MM/dd/yy HH:mm:ss."},
        {"MM/dd/yyyy", "O6/02/2026", "Fill Time must be a date written MM/dd/yyyy."},
        {"HH:mm:ss", "09:3l:05", "Fill Time must be a time written HH:mm:ss."},
        {kMarket, "06/02/26 10:31:05", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        RecordingUserNotify notify;
        TimeBox box(QLatin1String(c.format));
        box.setText(QLatin1String(c.text));
        EXPECT_EQ(ReadTimeBox(box, "Fill Time").has_value(), c.refusal.empty());
        EXPECT_EQ(notify.Texts(), c.refusal.empty() ? std::vector<std::string>{} : std::vector{c.refusal});
        EXPECT_EQ(box.text(), QLatin1String(c.text));
    }
}

} // namespace
} // namespace timeboxtest
