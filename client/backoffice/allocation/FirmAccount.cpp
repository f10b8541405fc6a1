/*
 * Gives every caller the same values object, created with zeros at the first call.
 */
#include "client/backoffice/allocation/FirmAccount.h"

FirmAccountValues& FirmAccount()
{
    static FirmAccountValues values;
    return values;
}
