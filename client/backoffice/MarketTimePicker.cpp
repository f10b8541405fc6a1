#include "client/backoffice/MarketTimePicker.h"

#include "core/time/TimeHelper.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

bool IsDigitKey(const QKeyEvent& key)
{
    return key.text().size() == 1 && key.text().at(0).isDigit();
}

// A date-time box that takes typed digits as a date picker does: a digit typed into a
// field that is full (a click or the arrows left the caret in it) replaces the field,
// so typing "25" over the year gives 25 rather than a refused "2526"; the next digit
// follows it. Every field of the format is two digits wide.
class MarketTimeEdit : public QDateTimeEdit
{
public:
    using QDateTimeEdit::QDateTimeEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (IsDigitKey(*event) && !lineEdit()->hasSelectedText() && sectionText(currentSection()).size() >= 2)
            setSelectedSection(currentSection());
        QDateTimeEdit::keyPressEvent(event);
    }
};

} // namespace

QDateTimeEdit* MakeMarketTimePicker(QWidget* parent, const char* id)
{
    auto* picker = new MarketTimeEdit(parent);
    picker->setObjectName(QLatin1String(id));
    picker->setTimeSpec(Qt::UTC);
    picker->setMinimumDateTime(QDateTime(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC));
    picker->setDisplayFormat(QStringLiteral("MM/dd/yy HH:mm:ss"));
    return picker;
}

QDateTime ShownMarketTime(std::time_t t)
{
    const std::optional<std::tm> tm = GetMarketTimer().LocalTime(t);
    if (!tm)
        return {};
    // UTC only so that no local daylight-saving gap can move the shown wall time.
    return QDateTime(QDate(tm->tm_year + 1900, tm->tm_mon + 1, tm->tm_mday), QTime(tm->tm_hour, tm->tm_min, tm->tm_sec),
                     Qt::UTC);
}

std::time_t PickedMarketTime(const QDateTime& shown)
{
    const QDate date = shown.date();
    const QTime time = shown.time();
    return GetMarketTimer().MakeTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

void SetPickerTime(QDateTimeEdit& picker, std::time_t t)
{
    picker.setDateTime(ShownMarketTime(t));
}

std::time_t PickerTime(const QDateTimeEdit& picker)
{
    return PickedMarketTime(picker.dateTime());
}
