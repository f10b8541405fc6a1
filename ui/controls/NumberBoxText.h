#pragma once

#include <QString>

// The text a form fills into a number box that it reads back: a plain decimal with as
// many digits as the value needs to read back equal (100.1234, 12345.67, 1234567.5,
// 0.00005), with no exponent and no thousands groups, so the box's reader takes its
// own pre-fill and gets the value that was filled in.
QString NumberBoxText(double value);
