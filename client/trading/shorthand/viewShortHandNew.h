#pragma once

#include "net/quote/CQuoteInfoWatcher.h"
#include "records/Notifier.h"
#include "records/itemOrder.h"

#include <QWidget>

#include <functional>
#include <memory>

class AccountCombo;
class CTradeSpinButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
struct itemAcctLink;
struct itemOrderEvent;

// The short-hand screen: a whole order typed on one line ("B 100 XYZ 25.50") and sent
// with Enter, "C" or "CANCEL" cancelling the last order sent from here; account and
// route from two boxes, an optional confirmation, and a status line that follows the
// order's life.
class viewShortHandNew : public QWidget
{
public:
    static constexpr int kStatus = 1006, kFormat = 1689, kCommand = 1597, kSend = 1598, kAccount = 1599,
                         kRoute = 1029, kConfirm = 1600;
    static constexpr int kRetries = 10;
    static constexpr int kRetryMs = 50;

    explicit viewShortHandNew(QWidget* parent = nullptr);
    ~viewShortHandNew() override;

    void OnSend();
    // The retry timer fired: the send step runs again.
    void OnTimer();
    void OnLinkChanged(const itemAcctLink& link);
    // The route box from the regular route table in force: each route with its limit
    // letter and plain (market); the typed route stays when the table has it, else the
    // first entry is chosen. Without a table the box keeps what it has.
    void FillRoutes();
    void OnOrderUpdate(const itemOrder& order, uint32_t mask);
    void OnOrderEvent(const itemOrderEvent& event);

    bool IsConfirmOn() const;
    void SetConfirm(bool on);

    CTradeSpinButton* StatusLine() const { return m_status; }
    QLineEdit* CommandLine() const { return m_command; }
    const itemOrder& LastOrder() const { return m_last; }
    static int RetryCount();

    // Starts the 50 ms wait for a market record (tests run the timer themselves).
    static std::function<void(viewShortHandNew&)>& RetryScheduler();

    // "\n%s %d shares of %s at %s %s%s, DAY, for Account:%s\t\t\n\n" for the order.
    static std::string BuildConfirmText(const itemOrder& order, const std::string& account);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SendOrder();
    void CancelLastOrder();
    void PrepareOrder(itemOrder& order) const;
    void Status(const QString& text);
    void InputFailed(const char* english);

    CTradeSpinButton* m_status;
    QLineEdit* m_command;
    QPushButton* m_send;
    QComboBox* m_account;
    std::unique_ptr<AccountCombo> m_accounts;
    QComboBox* m_route;
    QCheckBox* m_confirm;
    itemOrder m_working;
    itemOrder m_last;
    ListenerScope<const itemOrder&, uint32_t> m_orderListener;
    ListenerScope<const itemOrderEvent&> m_eventListener;
    ListenerScope<const itemAcctLink&, int> m_linkListener;
    ListenerScope<> m_linksClearedListener;
    ListenerScope<> m_downloadListener;
    ListenerScope<> m_displayOrderListener;
    ListenerScope<int> m_routeListener;
    // The symbols sent without a market record, subscribed once each until the form goes.
    CQuoteInfoWatcher m_quotes;
};
