/*
 * Shows the buying power warning and keeps at most one window registered per account. OpenBPAlert
 * registers a new window in the map behind OpenWindows, and each way of closing takes it out
 * again, so the next warning for that account can open a fresh one. Ignore and Deposit can also
 * set the account's ignore bit through SetIgnoreAlert before Finish hides the window and schedules
 * its deletion.
 */
#include "client/alerts/dlgBPAlert.h"

#include "client/shell/CClientApp.h"
#include "client/shell/CMainFrame.h"
#include "client/shell/LangUi.h"
#include "core/ActionLog.h"
#include "core/DBHelper.h"
#include "core/IUserNotify.h"
#include "platform/FileOpener.h"
#include "records/itemAccount.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <map>

namespace {

// Keyed by account id. QPointer turns null when its window is destroyed, for instance along with
// its parent, so a stale entry reads as no window rather than as a dangling pointer.
std::map<uint32_t, QPointer<dlgBPAlert>>& OpenWindows()
{
    static std::map<uint32_t, QPointer<dlgBPAlert>> windows;
    return windows;
}

// Returns the widget with its own type, so a control can be created and named inside the
// constructor's initializer list.
template <typename Widget>
Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

dlgBPAlert::dlgBPAlert(uint32_t accountId, QWidget* parent)
    : QDialog(parent)
    , m_accountId(accountId)
    , m_account(Named(new QLabel(this), "2052"))
    , m_dontNotify(Named(new QCheckBox(QStringLiteral("Don't notify me about this from now on"), this), "2054"))
    , m_deposit(Named(new QPushButton(QStringLiteral("Deposit"), this), "2055"))
    , m_ignore(Named(new QPushButton(QStringLiteral("Ignore"), this), "2053"))
{
    setObjectName(QStringLiteral("dlgBPAlert"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setWindowTitle(QStringLiteral("Alert Window"));

    std::string name;
    GetAccountNameText(accountId, name);
    m_account->setText(QString::fromStdString(name));

    auto* accountRow = new QHBoxLayout;
    accountRow->addWidget(new QLabel(QStringLiteral("Your Account :"), this));
    accountRow->addWidget(m_account, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_deposit);
    buttons->addWidget(m_ignore);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(accountRow);
    layout->addWidget(new QLabel(QStringLiteral("Buying Power over use."), this));
    layout->addWidget(new QLabel(QStringLiteral("Please adjust your positions or contact to your manager."), this));
    layout->addWidget(m_dontNotify);
    layout->addLayout(buttons);

    m_ignore->setDefault(true);
    // Without a deposit host there is no page to open.
    m_deposit->setEnabled(!DepositUrl().isEmpty());
    connect(m_ignore, &QPushButton::clicked, this, &dlgBPAlert::OnIgnore);
    connect(m_deposit, &QPushButton::clicked, this, &dlgBPAlert::OnDeposit);
}

dlgBPAlert::~dlgBPAlert()
{
    auto& windows = OpenWindows();
    const auto it = windows.find(m_accountId);
    // Finish removes the entry first and deletes later, so a new window for the same account may
    // be registered by the time this runs. That entry belongs to the other window and must stay.
    if (it != windows.end() && (it->second.isNull() || it->second == this))
        windows.erase(it);
}

void dlgBPAlert::OnIgnore()
{
    if (m_dontNotify->isChecked()) {
        if (ShowMessage("Are you sure you want to ignore this warning from now on?", PromptButtons::YesNo)
            != PromptAnswer::Yes)
            return;
        SetIgnoreAlert();
    }
    Finish();
}

void dlgBPAlert::OnDeposit()
{
    // The setting is read again at the click, as it may differ from what enabled the button in the
    // constructor.
    const QUrl url = DepositUrl();
    if (url.isEmpty())
        return;
    CurrentFileOpener().OpenWebPage(url);
    if (m_dontNotify->isChecked())
        SetIgnoreAlert();
    Finish();
}

void dlgBPAlert::SetIgnoreAlert()
{
    itemAccount* account = FindAccount(m_accountId);
    if (!account)
        return;
    account->UnsubscribePositionQuotes();
    // The account id is filled in before the copy is made, so both settings carry the same one and
    // Compare sees only the effect of the ignore bit. If the bit was already set, changed is 0 and
    // nothing is sent.
    RiskCtrlSetting before = account->risk;
    before.accountId = m_accountId;
    RiskCtrlSetting after = before;
    after.SetIgnoresLeverageAlert(true);
    const uint32_t changed = after.Compare(before);
    account->risk = after;
    if (changed)
        SendRiskCtrlUpdate(after, changed);
}

QUrl dlgBPAlert::DepositUrl()
{
    const QString host = QString::fromStdString(DBHelper::GetInstance().GetValue("ALERT", "DepositHost")).trimmed();
    if (host.isEmpty())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(host, QUrl::StrictMode);
    url.setPath(QStringLiteral("/deposit"));
    // Only a host: no user, port or path may ride in on the setting.
    if (!url.isValid() || url.host().isEmpty() || host.contains(QLatin1Char('/')) || host.contains(QLatin1Char('@'))
        || host.contains(QLatin1Char(':'))) {
        GetActionLog().Write(1, "ALERT/DepositHost is not a host name; the deposit page is not opened");
        return {};
    }
    return url;
}

void dlgBPAlert::closeEvent(QCloseEvent* event)
{
    // The base handler calls reject on a visible dialog, which runs Finish and erases the id a
    // second time; erasing a missing key does nothing.
    OpenWindows().erase(m_accountId);
    QDialog::closeEvent(event);
}

void dlgBPAlert::reject()
{
    Finish();
}

void dlgBPAlert::Finish()
{
    OpenWindows().erase(m_accountId);
    // hide sends no close event, so WA_DeleteOnClose does not act here and deleteLater has to free
    // the window. Deferring it lets the button's signal handler that led here return first.
    hide();
    deleteLater();
}

int OpenBPAlert(uint32_t accountId)
{
    if (IsBPAlertOpen(accountId))
        return 0;
    auto* window = new dlgBPAlert(accountId, theApp.MainFrame());
    OpenWindows()[accountId] = window;
    window->show();
    return 1;
}

bool IsBPAlertOpen(uint32_t accountId)
{
    return FindBPAlert(accountId) != nullptr;
}

dlgBPAlert* FindBPAlert(uint32_t accountId)
{
    const auto& windows = OpenWindows();
    const auto it = windows.find(accountId);
    return it == windows.end() ? nullptr : it->second.data();
}

int CloseAllBPAlerts()
{
    // The map is emptied before the loop, so nothing that a closing window does to the map can
    // disturb the iteration. The clear is needed because a moved-from map has no guaranteed
    // content.
    auto windows = std::move(OpenWindows());
    OpenWindows().clear();
    for (auto& [id, window] : windows) {
        if (!window)
            continue;
        window->hide();
        window->deleteLater();
    }
    return 1;
}
