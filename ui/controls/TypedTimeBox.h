#pragma once

#include <QDateTime>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QValidator>

#include <optional>
#include <string>

// A date, time or date-time box (Box: QDateTimeEdit, QDateEdit or QTimeEdit) that keeps
// what the user typed, as the number boxes do: a key its display format has no place
// for ("1O" in the hour) is not dropped, and leaving the box does not put the last
// value back over the text. The form reads the text whole when it uses the box
// (ReadTimeBox): a text that is not a moment of the format is refused naming the box,
// never taken as the digits around the letter.
template <class Box>
class TypedTimeBox : public Box
{
public:
    using Box::Box;

    // The moment the box's text shows, read whole in its display format; nothing when
    // the text is not one.
    std::optional<QDateTime> Typed() const
    {
        QString text = this->text();
        int pos = 0;
        if (Box::validate(text, pos) != QValidator::Acceptable)
            return std::nullopt;
        return this->dateTimeFromText(text);
    }

protected:
    QValidator::State validate(QString& input, int& pos) const override
    {
        QString text = input;
        int at = pos;
        const QValidator::State state = Box::validate(text, at);
        if (state == QValidator::Invalid)
            return QValidator::Intermediate; // kept as typed, refused when read
        input = text;
        pos = at;
        return state;
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        const QString typed = this->lineEdit()->text();
        const bool moment = Typed().has_value();
        Box::focusOutEvent(event);
        if (!moment)
            this->lineEdit()->setText(typed);
    }
};

// Shows the refusal of a box whose text is not a moment of its format: "<label> must be
// written <format>." ("Fill Time must be written MM/dd/yy HH:mm:ss.").
void RefuseTimeBox(const std::string& label, const QString& format);

// The moment typed into the box; nothing once its refusal has been shown.
template <class Box>
std::optional<QDateTime> ReadTimeBox(const TypedTimeBox<Box>& box, const std::string& label)
{
    std::optional<QDateTime> typed = box.Typed();
    if (!typed)
        RefuseTimeBox(label, box.displayFormat());
    return typed;
}
