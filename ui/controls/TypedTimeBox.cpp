/*
 * Words and shows the refusal for a typed time box.
 */
#include "ui/controls/TypedTimeBox.h"

#include "core/IUserNotify.h"

void RefuseTimeBox(const std::string& label, const QString& format)
{
    ShowMessage(label + " must be written " + format.toStdString() + ".");
}
