/*
 * Converts between time values and the market clock's wall time, and moves both in and out of the
 * date-time boxes. Setting a box goes through ShownMarketTime and reading one through
 * PickedMarketTime.
 */
#include "client/backoffice/MarketTimePicker.h"

#include "core/time/TimeHelper.h"
#include "ui/controls/TimeBox.h"

TimeBox* MakeMarketTimePicker(QWidget* parent, const char* id, const char* format)
{
    auto* picker = new TimeBox(QLatin1String(format), parent);
    picker->setObjectName(QLatin1String(id));
    return picker;
}

QDateTime ShownMarketTime(std::time_t t)
{
    // std::tm counts years from 1900 and months from 0, so 124 and 0 become January 2024.
    const std::optional<std::tm> tm = GetMarketTimer().LocalTime(t);
    if (!tm)
        return {};
    // UTC only so that no local daylight-saving gap can move the shown wall time.
    return QDateTime(QDate(tm->tm_year + 1900, tm->tm_mon + 1, tm->tm_mday), QTime(tm->tm_hour, tm->tm_min, tm->tm_sec),
                     Qt::UTC);
}

std::time_t PickedMarketTime(const QDateTime& shown)
{
    // Only the date and clock fields are used; the UTC label of the shown value plays no part.
    const QDate date = shown.date();
    const QTime time = shown.time();
    return GetMarketTimer().MakeTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

void SetPickerTime(TimeBox& picker, std::time_t t)
{
    picker.SetMoment(ShownMarketTime(t));
}

std::optional<std::time_t> ReadPickerTime(const TimeBox& picker, const std::string& label)
{
    const std::optional<QDateTime> typed = ReadTimeBox(picker, label);
    if (!typed)
        return std::nullopt;
    return PickedMarketTime(*typed);
}
