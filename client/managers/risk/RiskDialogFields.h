#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class QLineEdit;
class QWidget;

// The number fields of the risk dialogs: read and range-checked before anything is
// sent. A failure shows the framework's range message and puts the focus on the field.
namespace riskfields {

// The value of `edit` when its whole text is a number from `low` to `high`; else the
// message, focus on the field, nothing.
std::optional<double> Checked(QLineEdit* edit, double low, double high);
// The same with the range checked over the value's whole part.
std::optional<double> CheckedOnWholePart(QLineEdit* edit, double low, double high);
// The same for a whole-number field: a decimal is refused like a word.
std::optional<int64_t> CheckedInteger(QLineEdit* edit, int64_t low, int64_t high);
// A number for an edit: up to ten significant digits, no trailing zeros, and no
// exponent (a value that would need one is written out in full).
QString Text(double value);
// True for a plain trader or a manager with the view-only right.
bool IsReadOnlyUser();
// True for an administrator at firm level with the Super Control right.
bool IsFirmSuperAdmin();
// True while the order connection is logged on; else "Order Server Disconnect!".
bool OrderLinkUp();

} // namespace riskfields
