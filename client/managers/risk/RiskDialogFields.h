#pragma once

#include <QString>

#include <optional>

class QLineEdit;
class QWidget;

// The number fields of the risk dialogs: read and range-checked before anything is
// sent. A failure shows the framework's range message and puts the focus on the field.
namespace riskfields {

// The value of `edit` when it is a number from `low` to `high`; else the message, focus
// on the field, nothing.
std::optional<double> Checked(QLineEdit* edit, double low, double high);
// The same over the value's whole part.
std::optional<double> CheckedWhole(QLineEdit* edit, double low, double high);
// A number for an edit: up to ten significant digits, no trailing zeros.
QString Text(double value);
// True for a plain trader or a manager with the view-only right.
bool IsReadOnlyUser();
// True for an administrator at firm level with the Super Control right.
bool IsFirmSuperAdmin();
// True while the order connection is logged on; else "Order Server Disconnect!".
bool OrderLinkUp();

} // namespace riskfields
