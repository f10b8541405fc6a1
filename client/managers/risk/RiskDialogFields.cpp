#include "client/managers/risk/RiskDialogFields.h"

#include "core/IUserNotify.h"
#include "net/order/CSocketOrderServer.h"
#include "records/itemTrader.h"

#include <QLineEdit>

#include <cmath>
#include <cstdio>

namespace riskfields {

namespace {

std::optional<double> Check(QLineEdit* edit, double low, double high, bool whole)
{
    bool ok = false;
    const double value = edit->text().trimmed().toDouble(&ok);
    const double tested = whole ? std::trunc(value) : value;
    if (ok && std::isfinite(value) && tested >= low && tested <= high)
        return value;
    char text[128];
    if (!ok)
        std::snprintf(text, sizeof text, "Please enter a number.");
    else
        std::snprintf(text, sizeof text, "Please enter a number between %.10g and %.10g.", low, high);
    ShowMessage(text);
    edit->setFocus();
    edit->selectAll();
    return std::nullopt;
}

} // namespace

std::optional<double> Checked(QLineEdit* edit, double low, double high)
{
    return Check(edit, low, high, false);
}

std::optional<double> CheckedWhole(QLineEdit* edit, double low, double high)
{
    return Check(edit, low, high, true);
}

QString Text(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", value);
    return QString::fromLatin1(text);
}

bool IsReadOnlyUser()
{
    return CurrentTrader.IsTrader() || CurrentTrader.IsMgrViewOnly();
}

bool IsFirmSuperAdmin()
{
    return CurrentTrader.IsAdmin() && CurrentTrader.branchId == 0 && CurrentTrader.HasSuperControl();
}

bool OrderLinkUp()
{
    if (g_OrderServer.IsLoggedOn())
        return true;
    ShowMessage("Order Server Disconnect!");
    return false;
}

} // namespace riskfields
