#pragma once

#include <QDateTime>

#include <ctime>

class QDateTimeEdit;
class QWidget;

// Date-time pickers of the back-office screens: they show and take the market clock's
// wall time, whatever this computer's time zone.

// A picker named `id` with the format "MM/dd/yy HH:mm:ss"; a digit typed into a full
// field starts the field afresh.
QDateTimeEdit* MakeMarketTimePicker(QWidget* parent, const char* id);
// The market clock's wall time at time value t, as the pickers show it (invalid when
// the clock cannot break t down).
QDateTime ShownMarketTime(std::time_t t);
// The time value of a shown wall-clock moment.
std::time_t PickedMarketTime(const QDateTime& shown);
void SetPickerTime(QDateTimeEdit& picker, std::time_t t);
std::time_t PickerTime(const QDateTimeEdit& picker);
