#pragma once

#include "ui/controls/TypedTimeBox.h"

#include <QDateTime>

#include <ctime>
#include <optional>
#include <string>

class QWidget;

// Date-time pickers of the back-office screens: they show and take the market clock's
// wall time, whatever this computer's time zone, and keep what the user typed until
// the form reads it (TypedTimeBox).
using MarketTimeBox = TypedTimeBox<QDateTimeEdit>;

// A picker named `id` with the format "MM/dd/yy HH:mm:ss"; a digit typed into a full
// field starts the field afresh.
MarketTimeBox* MakeMarketTimePicker(QWidget* parent, const char* id);
// The market clock's wall time at time value t, as the pickers show it (invalid when
// the clock cannot break t down).
QDateTime ShownMarketTime(std::time_t t);
// The time value of a shown wall-clock moment.
std::time_t PickedMarketTime(const QDateTime& shown);
void SetPickerTime(QDateTimeEdit& picker, std::time_t t);
// The time value the picker's text shows, read whole; nothing once the refusal naming
// the box (`label`) has been shown.
std::optional<std::time_t> ReadPickerTime(const MarketTimeBox& picker, const std::string& label);
