#pragma once

#include <QString>

#include <cstdint>
#include <limits>

class QLineEdit;
class QPushButton;
class QWidget;
struct itemAccount;

// Small pieces the allocation forms share.
namespace allocation {

// A button named by its control id.
QPushButton* MakeButton(QWidget* parent, int id, const char* caption);
// A read-only field named by its control id.
QLineEdit* MakeShownField(QWidget* parent, int id);
// A value as a whole number (its fraction cut off), held at the type's limits; NaN reads 0.
inline long long WholeNumber(double value)
{
    constexpr double kLimit = 9223372036854775808.0; // 2^63, the first value past the type
    if (!(value > -kLimit))
        return value < 0 ? std::numeric_limits<long long>::min() : 0;
    return value >= kLimit ? std::numeric_limits<long long>::max() : static_cast<long long>(value);
}
// A cell's number text as a whole number; 0 for an empty or unreadable text.
long long WholeNumberOf(const QString& text);
// The firm account of the buying-power and position screens; null when none is set.
const itemAccount* FindFirmAccount();
// The checks before a share-out is sent: the Admin role ("No Authority!") and a firm
// account (refused while none is set). False after the message.
bool MayShareOut();

} // namespace allocation
