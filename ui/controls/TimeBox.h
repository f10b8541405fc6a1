#pragma once

#include <QDateTime>
#include <QLineEdit>

#include <optional>
#include <string>

// A box of a date, time or date-time field: a line edit that shows its moment in a
// fixed format and keeps every key typed into it, a letter too ("1O" in the hour stays
// "1O"), the way the number boxes do. The form reads it whole through ReadTimeBox when it
// uses it: a text that is not a moment of the format is refused naming the box, never
// taken as the digits around a stray key.
//
// A format is made of the fields yyyy, yy (1969-2068), MM, dd, HH, hh (1-12, with AP),
// mm, ss and AP (AM or PM); any other character stands as it is, and a run of blanks
// takes one or more blanks. A two-letter number field takes one or two digits. A digit
// typed into a field that is full of digits (a click left the caret in it) starts the
// field afresh, as a date picker does: "25" typed into the year gives 25, not 2625. A
// digit that follows the keys just typed goes in beside them: "109" typed into the hour
// stays "109", refused when read.
//
// Use:
//     auto* box = new TimeBox(QStringLiteral("MM/dd/yy HH:mm:ss"), parent);
//     box->SetMoment(shown);
//     ...
//     const std::optional<QDateTime> typed = ReadTimeBox(*box, "Fill Time");
//     if (!typed)
//         return; // the refusal is shown
class TimeBox : public QLineEdit
{
    Q_OBJECT

public:
    explicit TimeBox(const QString& format, QWidget* parent = nullptr);

    const QString& Format() const { return m_format; }
    // Shows the moment's wall time in the format; an invalid moment empties the box. The
    // fields the format does not show (a date box's time of day) stay the moment's.
    void SetMoment(const QDateTime& moment);
    // The moment the text writes, read as TimeOfText reads it (the fields the format does
    // not show those of the last moment shown); nothing, and no word, when it is none.
    std::optional<QDateTime> Typed() const;

    // Wide enough for the format's widest text, whatever the layout gives the boxes
    // beside it.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString m_format;
    QDateTime m_moment; // the last one shown
    int m_typedEnd = -1; // the caret after the last key typed, while it stays there
};

// The moment a text writes in the format, read whole (blanks around it aside), as a wall
// time (Qt::UTC); the fields the format lacks are those of `rest` (of 01/01/2000
// 00:00:00 when it is not valid). Nothing for a text that is not a moment of the format:
// a stray character, a missing field, a date that does not exist (02/31), a field past
// its range.
std::optional<QDateTime> TimeOfText(const QString& text, const QString& format, const QDateTime& rest = {});
// The moment's text in the format, as TimeBox::SetMoment shows it.
QString TimeText(const QDateTime& moment, const QString& format);

// The moment typed into the box (the fields it does not show those of its last moment
// shown); nothing once the refusal naming the box has been shown ("Fill Time must be a
// date and time written MM/dd/yy HH:mm:ss.").
std::optional<QDateTime> ReadTimeBox(const TimeBox& box, const std::string& label);
