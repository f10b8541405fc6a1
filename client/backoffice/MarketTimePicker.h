#pragma once

#include <QDateTime>

#include <ctime>
#include <optional>
#include <string>

class TimeBox;
class QWidget;

// Date-time boxes of the back-office screens: they show and take the market clock's
// wall time, whatever this computer's time zone.

inline constexpr const char* kMarketTimeFormat = "MM/dd/yy HH:mm:ss";

// A box named `id` in the format (by default "MM/dd/yy HH:mm:ss"), read whole.
TimeBox* MakeMarketTimePicker(QWidget* parent, const char* id, const char* format = kMarketTimeFormat);
// The market clock's wall time at time value t, as the boxes show it (invalid when the
// clock cannot break t down).
QDateTime ShownMarketTime(std::time_t t);
// The time value of a shown wall-clock moment.
std::time_t PickedMarketTime(const QDateTime& shown);
void SetPickerTime(TimeBox& picker, std::time_t t);
// The time value typed into the box; nothing once its refusal, naming the box by
// `label`, has been shown.
std::optional<std::time_t> ReadPickerTime(const TimeBox& picker, const std::string& label);
