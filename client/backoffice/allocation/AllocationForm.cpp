/*
 * Provides the widgets, number reading and permission checks used by the allocation forms. The
 * functions keep no state of their own; MayShareOut builds on FindFirmAccount, which looks up the
 * configured firm account at each call.
 */
#include "client/backoffice/allocation/AllocationForm.h"

#include "client/backoffice/allocation/FirmAccount.h"
#include "core/IUserNotify.h"
#include "core/text/TypedNumber.h"
#include "records/itemAccount.h"
#include "records/itemTrader.h"

#include <QLineEdit>
#include <QPushButton>

namespace allocation {

QPushButton* MakeButton(QWidget* parent, int id, const char* caption)
{
    auto* button = new QPushButton(QLatin1String(caption), parent);
    button->setObjectName(QString::number(id));
    return button;
}

QLineEdit* MakeShownField(QWidget* parent, int id)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::number(id));
    field->setReadOnly(true);
    return field;
}

long long WholeNumberOf(const QString& text)
{
    return WholeNumber(TypedDecimal(text.toStdString()).value_or(0));
}

const itemAccount* FindFirmAccount()
{
    const uint32_t id = FirmAccount().accountId;
    // Id 0 means that no firm account is set and skips the lookup.
    return id ? FindAccount(id) : nullptr;
}

bool MayShareOut()
{
    // The role is checked first, so a user who fails both checks sees one message, the one about
    // authority.
    if (!CurrentTrader.IsAdmin()) {
        ShowMessage("No Authority!");
        return false;
    }
    if (!FindFirmAccount()) {
        ShowMessage(kNoFirmAccount);
        return false;
    }
    return true;
}

} // namespace allocation
