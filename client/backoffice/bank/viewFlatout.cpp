/*
 * Shows one check box that switches flat-out for all accounts on the server. OnInitialUpdate asks
 * for the state and sets the box from m_state; an administrator's click asks first, sends on Ok
 * and then records the box in m_state. Asking and setting share one request, told apart by its
 * first byte.
 */
#include "client/backoffice/bank/viewFlatout.h"

#include "client/managers/trade/DialogButton.h"
#include "core/IUserNotify.h"
#include "records/OrderRequest.h"
#include "records/itemTrader.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace viewflatout {
namespace {

constexpr uint8_t kSetFlatOut = 6, kAskFlatOut = 7;

void SendSwitch(uint8_t kind, uint8_t value)
{
    SendOrderRequest(21, [&](CPkgBuff& b) {
        b.PutByte(kind);
        b.PutByte(value);
    });
}

} // namespace
} // namespace viewflatout


viewFlatout::viewFlatout(QWidget* parent) : QWidget(parent), m_check(new QCheckBox(QStringLiteral("Enable Flatout"), this))
{
    setObjectName(QStringLiteral("viewFlatout"));
    m_check->setObjectName(QStringLiteral("2135"));
    // The template's Ok and Cancel do nothing.
    QPushButton* ok = MakeDialogButton("1018", "Ok", {}, this);
    QPushButton* cancel = MakeDialogButton("1024", "Cancel", {}, this);
    connect(m_check, &QCheckBox::clicked, this, &viewFlatout::OnCheckClicked);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_check);
    layout->addStretch();
    layout->addLayout(buttons);
}

void viewFlatout::OnInitialUpdate()
{
    viewflatout::SendSwitch(viewflatout::kAskFlatOut, 0);
    m_check->setChecked(m_state == 1);
    m_check->setEnabled(CurrentTrader.IsAdmin());
}

// Qt has already toggled the box when this runs, while m_state still holds the value before the
// click. From state 0, Ok sends 6 and 1 and the box stays checked; Cancel clears it again.
// setChecked does not emit clicked, so putting the box back does not call this method again.
void viewFlatout::OnCheckClicked()
{
    if (!CurrentTrader.IsAdmin()) {
        m_check->setChecked(m_state == 1);
        return;
    }
    if (m_state == 1) {
        if (ShowMessage("Do you want to disable FlatOut for all accounts on the server?", PromptButtons::OkCancel) ==
            PromptAnswer::Ok)
            viewflatout::SendSwitch(viewflatout::kSetFlatOut, 0);
        else
            m_check->setChecked(true);
    } else {
        if (ShowMessage("Do you want to enable FlatOut for all accounts on the server?", PromptButtons::OkCancel) ==
            PromptAnswer::Ok)
            viewflatout::SendSwitch(viewflatout::kSetFlatOut, 1);
        else
            m_check->setChecked(false);
    }
    // The box now shows the outcome of either answer, so one assignment serves both Ok and Cancel.
    m_state = m_check->isChecked() ? 1 : 0;
}
