/*
 * Turns text into a moment and back by one format, and gives the line edit that shows and takes
 * such text. Tokens cuts the format into fields and separators, and reading, writing, sizing and
 * key handling all walk that same list, so a new field letter has to be handled in each of them.
 * The box keeps the last moment it was given, which supplies the fields its format does not show
 * when the text is read. Typing is not checked; ReadTimeBox reads the text as a whole and shows
 * the refusal.
 */
#include "ui/controls/TimeBox.h"

#include "core/IUserNotify.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <vector>

namespace {

// One piece of a format: a field (its letter and how many times it stands) or text that
// stands as it is ('\0' letter): one character, or a run of blanks.
struct Token
{
    char16_t letter = 0;
    int count = 0;
    QString literal;
};

bool IsFieldLetter(QChar c)
{
    return c == u'y' || c == u'M' || c == u'd' || c == u'H' || c == u'h' || c == u'm' || c == u's';
}

// Cuts the format from left to right, each pass taking one run: "MM/dd HH" gives M twice, "/", d
// twice, a blank, H twice. An A without a P after it stands as text.
std::vector<Token> Tokens(const QString& format)
{
    std::vector<Token> tokens;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        qsizetype run = 1;
        if (IsFieldLetter(c)) {
            while (i + run < format.size() && format[i + run] == c)
                ++run;
            tokens.push_back({c.unicode(), static_cast<int>(run), {}});
        } else if (c == u'A' && i + 1 < format.size() && format[i + 1] == u'P') {
            run = 2;
            tokens.push_back({u'A', 2, {}});
        } else {
            if (c == u' ')
                while (i + run < format.size() && format[i + run] == u' ')
                    ++run;
            tokens.push_back({0, 0, format.mid(i, run)});
        }
        i += run;
    }
    return tokens;
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool HasAmPm(const std::vector<Token>& tokens)
{
    return std::any_of(tokens.begin(), tokens.end(), [](const Token& t) { return t.letter == u'A'; });
}

// The digits a number field takes: a four-letter year exactly four, a two-letter year
// exactly two, another field one or two.
int FewestDigits(const Token& token)
{
    return token.letter == u'y' ? token.count : 1;
}

// Characters of a text that stand between fields: those that stand as they are in the
// format.
bool IsSeparator(const std::vector<Token>& tokens, QChar c)
{
    // Field tokens are passed over, so a digit or an AM counts as a separator only if the format
    // itself holds its characters as text.
    return std::any_of(tokens.begin(), tokens.end(), [c](const Token& t) { return !t.letter && t.literal.contains(c); });
}

} // namespace

std::optional<QDateTime> TimeOfText(const QString& typed, const QString& format, const QDateTime& rest)
{
    const QString text = typed.trimmed();
    const std::vector<Token> tokens = Tokens(format);
    // Start from the rest's fields; the format's fields then overwrite their own, and the others
    // go into the result unchanged.
    const QDate restDate = rest.isValid() ? rest.date() : QDate(2000, 1, 1);
    const QTime restTime = rest.isValid() ? rest.time() : QTime(0, 0);
    int year = restDate.year(), month = restDate.month(), day = restDate.day();
    int hour = restTime.hour(), minute = restTime.minute(), second = restTime.second();
    int pm = -1; // -1 without AP
    qsizetype at = 0;
    for (const Token& token : tokens) {
        if (!token.letter) {
            // The first character is enough: a literal is either a single character or a run of
            // blanks.
            if (at >= text.size() || text[at] != token.literal[0])
                return std::nullopt;
            ++at;
            if (token.literal[0] == u' ') // a run of blanks takes one or more
                while (at < text.size() && text[at] == u' ')
                    ++at;
            continue;
        }
        if (token.letter == u'A') {
            const QString word = text.mid(at, 2).toUpper();
            if (word != QLatin1String("AM") && word != QLatin1String("PM"))
                return std::nullopt;
            pm = word == QLatin1String("PM") ? 1 : 0;
            at += 2;
            continue;
        }
        int value = 0, digits = 0;
        // Stops at the field's width, so "109" in HH reads 10 and leaves the 9 to fail against the
        // next separator or the end check. The width also keeps the value small.
        while (digits < token.count && at < text.size() && IsDigit(text[at])) {
            value = value * 10 + (text[at].unicode() - u'0');
            ++digits;
            ++at;
        }
        if (digits < FewestDigits(token))
            return std::nullopt;
        switch (token.letter) {
        case u'y':
            // Two digits as strptime's %y reads them: 69-99 in the 1900s, 00-68 in the 2000s.
            year = token.count != 2 ? value : value >= 69 ? 1900 + value : 2000 + value;
            break;
        case u'M':
            month = value;
            break;
        case u'd':
            day = value;
            break;
        case u'H':
        case u'h':
            hour = value;
            break;
        case u'm':
            minute = value;
            break;
        case u's':
            second = value;
            break;
        }
    }
    // Text left over after the last field refuses the whole: "12/31/251" in MM/dd/yy stops before
    // the final 1.
    if (at != text.size())
        return std::nullopt;
    if (pm >= 0) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // The remainder turns 12 into 0 before the afternoon is added: 12 AM gives 0, 12 PM gives
        // 12, 2 PM gives 14.
        hour = hour % 12 + (pm ? 12 : 0);
    }
    // Checked only once all fields are in, since whether a day exists depends on the month and
    // year, which may come later in the format.
    if (!QDate::isValid(year, month, day) || !QTime::isValid(hour, minute, second))
        return std::nullopt;
    // UTC has no daylight-saving gap, so a wall time that local clocks skip still stands as typed.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
}

QString TimeText(const QDateTime& moment, const QString& format)
{
    if (!moment.isValid())
        return {};
    const std::vector<Token> tokens = Tokens(format);
    const QDate date = moment.date();
    const QTime time = moment.time();
    const bool amPm = HasAmPm(tokens);
    QString text;
    // Pads with zeros on the left up to the width, and never cuts a longer number.
    const auto number = [&](int value, int width) { text += QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); };
    for (const Token& token : tokens) {
        switch (token.letter) {
        case 0:
            text += token.literal;
            break;
        case u'A':
            text += time.hour() < 12 ? QLatin1String("AM") : QLatin1String("PM");
            break;
        case u'y':
            number(token.count == 2 ? date.year() % 100 : date.year(), token.count);
            break;
        case u'M':
            number(date.month(), 2);
            break;
        case u'd':
            number(date.day(), 2);
            break;
        case u'H':
        case u'h':
            // With AP the hour runs 12, 1 to 11: hour 0 gives 11 % 12 + 1 = 12, and hour 13 gives
            // 24 % 12 + 1 = 1.
            number(amPm ? (time.hour() + 11) % 12 + 1 : time.hour(), 2);
            break;
        case u'm':
            number(time.minute(), 2);
            break;
        case u's':
            number(time.second(), 2);
            break;
        }
    }
    return text;
}

TimeBox::TimeBox(const QString& format, QWidget* parent) : QLineEdit(parent), m_format(format) {}

void TimeBox::SetMoment(const QDateTime& moment)
{
    m_moment = moment;
    // No key has been typed into the new text, so the next digit may replace a full field.
    m_typedEnd = -1;
    setText(TimeText(moment, m_format));
}

std::optional<QDateTime> TimeBox::Typed() const
{
    return TimeOfText(text(), m_format, m_moment);
}

QSize TimeBox::sizeHint() const
{
    // The style may set the font when it polishes the widget, so this comes before measuring.
    ensurePolished();
    const QFontMetrics metrics(font());
    // Every digit as the widest digit, AP as the wider of AM and PM.
    QChar widestDigit = u'0';
    for (char16_t d = u'1'; d <= u'9'; ++d)
        if (metrics.horizontalAdvance(QChar(d)) > metrics.horizontalAdvance(widestDigit))
            widestDigit = QChar(d);
    const QString widestAmPm =
        metrics.horizontalAdvance(QStringLiteral("AM")) >= metrics.horizontalAdvance(QStringLiteral("PM")) ? QStringLiteral("AM")
                                                                                                           : QStringLiteral("PM");
    QString widest;
    for (const Token& token : Tokens(m_format))
        widest += !token.letter ? token.literal
                  : token.letter == u'A' ? widestAmPm
                                         : QString(std::max(token.count, 2), widestDigit);
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QMargins margins = textMargins();
    // The edit keeps 2 px on each side of its text, and one for the caret.
    const QSize contents(metrics.horizontalAdvance(widest) + margins.left() + margins.right() + 4 + 1,
                         QLineEdit::sizeHint().height());
    // The style adds its frame to the contents; only the width is taken from here, and the height
    // stays the plain line edit's.
    const QSize framed = style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, this);
    return {framed.width(), QLineEdit::sizeHint().height()};
}

QSize TimeBox::minimumSizeHint() const
{
    // The full width is the minimum too, so a layout that respects it does not cut the text off.
    return {sizeHint().width(), QLineEdit::minimumSizeHint().height()};
}

void TimeBox::keyPressEvent(QKeyEvent* event)
{
    const QString key = event->text();
    // A selection is left to the line edit, which replaces it anyway. A caret still at m_typedEnd
    // means that the digit continues the keys just typed.
    if (key.size() == 1 && IsDigit(key[0]) && !hasSelectedText() && cursorPosition() != m_typedEnd) {
        // The field the caret is in or at the end of, found by its place among the
        // fields; one full of digits is replaced by the digit (one holding anything else
        // keeps it, and the digit goes in beside it).
        const std::vector<Token> tokens = Tokens(m_format);
        // The digits that make a field full, in format order; AP has an entry too, so that later
        // fields keep their place.
        std::vector<int> widths;
        for (const Token& token : tokens)
            if (token.letter)
                widths.push_back(std::max(token.count, 2));
        const QString shown = text();
        const int caret = cursorPosition();
        size_t field = 0;
        // Walks the shown text between separators. In "12/31/25" with the caret at 5, the first
        // stretch is 0 to 2 and the second 3 to 5, so "31" is selected and the digit replaces it.
        for (qsizetype start = 0; start <= shown.size() && field < widths.size();) {
            qsizetype end = start;
            while (end < shown.size() && !IsSeparator(tokens, shown[end]))
                ++end;
            if (caret >= start && caret <= end) {
                const QString run = shown.mid(start, end - start);
                if (run.size() == widths[field] && std::all_of(run.begin(), run.end(), IsDigit))
                    setSelection(static_cast<int>(start), static_cast<int>(end - start));
                break;
            }
            // An empty stretch, as between two blanks, is not counted as a field.
            if (end > start)
                ++field;
            start = end + 1;
        }
    }
    QLineEdit::keyPressEvent(event);
    // Taken after the line edit has handled the key, so it is the new caret. A key that prints
    // nothing, such as an arrow or Backspace, clears it, and the next digit may start a full field
    // afresh.
    m_typedEnd = key.size() == 1 && key[0].isPrint() ? cursorPosition() : -1;
}

std::optional<QDateTime> ReadTimeBox(const TimeBox& box, const std::string& label)
{
    std::optional<QDateTime> typed = box.Typed();
    if (!typed) {
        const QString format = box.Format();
        // Case matters here: M is a month, m a minute.
        const bool date = format.contains(u'y') || format.contains(u'M') || format.contains(u'd');
        const bool time = format.contains(u'H') || format.contains(u'h') || format.contains(u'm') || format.contains(u's');
        const char* kind = date && time ? "a date and time" : date ? "a date" : "a time";
        ShowMessage(label + " must be " + kind + " written " + format.toStdString() + ".");
    }
    return typed;
}
