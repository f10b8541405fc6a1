/*
 * Asks for the time a client called in an order and returns it as seconds since the epoch, or 0
 * when none is taken. The picker opens on the market timer's present time, OnChangeTime stores a
 * time only after it has passed the range check, and RunCallingTimeDialog reads it back once the
 * dialog was accepted.
 */
#include "client/trading/orderroad/dlgCallingTime.h"

#include "client/trading/tradewnd/TradeWnd.h"
#include "core/IUserNotify.h"
#include "core/time/TimeHelper.h"
#include "ui/controls/TimeBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr std::time_t kOneDay = 24 * 60 * 60;

QDateTime ClockTime(std::time_t time)
{
    return QDateTime::fromSecsSinceEpoch(time);
}

} // namespace

dlgCallingTime::dlgCallingTime(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("359"));
    setWindowTitle(QStringLiteral("Calling Time for OATS "));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Please Enter Client Original Calling Time"), this));
    picker = new TimeBox(QStringLiteral("hh:mm:ss AP    MM/dd/yyyy"), this);
    picker->SetMoment(ClockTime(GetMarketTimer().Now()));
    layout->addWidget(picker);
    auto* buttons = new QHBoxLayout;
    changeButton = new QPushButton(QStringLiteral("Change Time"), this);
    changeButton->setObjectName(QStringLiteral("1"));
    keepButton = new QPushButton(QStringLiteral("No change"), this);
    keepButton->setObjectName(QStringLiteral("2"));
    buttons->addWidget(changeButton);
    buttons->addWidget(keepButton);
    layout->addLayout(buttons);
    connect(changeButton, &QPushButton::clicked, this, &dlgCallingTime::OnChangeTime);
    connect(keepButton, &QPushButton::clicked, this, &dlgCallingTime::reject);
}

void dlgCallingTime::OnChangeTime()
{
    // Read at the click and not at opening, so the 24-hour range moves along while the dialog
    // stays open.
    const std::time_t now = GetMarketTimer().Now();
    const std::optional<QDateTime> typed = ReadTimeBox(*picker, "Calling Time");
    if (!typed)
        return;
    // The wall time shown is this computer's.
    const std::time_t chosen = QDateTime(typed->date(), typed->time()).toSecsSinceEpoch();
    // Both ends are allowed: with now at 200000, a choice of 113600 passes and 113599 does not.
    if (chosen < now - kOneDay || chosen > now) {
        ShowMessage("Out of time range, onlu can delay in 24 hours!");
        return;
    }
    m_chosen = chosen;
    accept();
}

std::time_t dlgCallingTime::RunCallingTimeDialog()
{
    dlgCallingTime dialog;
    if (TradeWnd::DialogRunner()(dialog) != QDialog::Accepted)
        return 0;
    return dialog.Chosen();
}
