/*
 * Turns one typed line into an order, sends it and follows what becomes of it. OnSend has the line
 * parsed into m_working, SendOrder confirms it, waits for the symbol's market record where needed,
 * fills in the remaining fields and sends it. A sent order is copied to m_last, which the order
 * listeners keep current and CancelLastOrder acts on. Until m_last has an order id, incoming
 * updates and events are matched to it by its contents; afterwards the id alone decides.
 */
#include "client/trading/shorthand/viewShortHandNew.h"

#include "client/trading/AccountCombo.h"
#include "client/trading/TradingLangText.h"
#include "client/trading/shorthand/ShortHandParser.h"
#include "client/trading/tradewnd/CTradeSpinButton.h"
#include "core/ClientConfig.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "core/text/TypedNumber.h"
#include "core/text/strfuncs.h"
#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"
#include "records/ISessionScreens.h"
#include "records/IssueInfo.h"
#include "records/RouteCfg.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemOrderEvent.h"
#include "records/itemTrader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>

namespace {

// One counter shared by all short-hand views: SendOrder raises it for each wait and sets it back
// to 0 when the record is found or the waits run out.
int g_retries = 0;

// Uses the translated words only when all five exist; a single missing one gives the whole English
// hint, so the languages are not mixed.
QString FormatHint()
{
    const char* keys[] = {"format", "share", "symbol", "price", "cancel"};
    std::string texts[5];
    for (int i = 0; i < 5; ++i) {
        texts[i] = GetLangText(keys[i]);
        if (texts[i].empty())
            return QStringLiteral("Format: {B,S,SS}{QTY}{Symbol}{ }[Price]{ }[A,O] ; C Cancel ");
    }
    return QString::asprintf("%s: {B,S,SS}{%s}{%s}[ ][%s]{ }[A,O] ; C %s", texts[0].c_str(), texts[1].c_str(),
                             texts[2].c_str(), texts[3].c_str(), texts[4].c_str());
}

// Falls back to the text itself when there is no translation, so the result is empty only for an
// empty text or one without content.
QString Translated(const std::string& text)
{
    const std::string translated = TranslateStatusText(text);
    return QString::fromStdString(translated.empty() ? text : translated);
}

} // namespace

int viewShortHandNew::RetryCount()
{
    return g_retries;
}

std::function<void(viewShortHandNew&)>& viewShortHandNew::RetryScheduler()
{
    // The view is also the timer's context object, so Qt drops the shot when the view is destroyed
    // and the captured reference is not used after that. The function is returned by reference so
    // that a caller can replace it.
    static std::function<void(viewShortHandNew&)> schedule = [](viewShortHandNew& view) {
        QTimer::singleShot(kRetryMs, &view, [&view] { view.OnTimer(); });
    };
    return schedule;
}

viewShortHandNew::viewShortHandNew(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("viewShortHandNew"));
    m_status = new CTradeSpinButton(this);
    m_status->setObjectName(QString::number(kStatus));
    m_status->setMinimumHeight(20);
    auto* hint = new QLabel(FormatHint(), this);
    hint->setObjectName(QString::number(kFormat));
    hint->setAlignment(Qt::AlignCenter);
    m_command = new QLineEdit(this);
    m_command->setObjectName(QString::number(kCommand));
    // textEdited fires for the user's edits but not for setText, so the handler does not call
    // itself. setText moves the cursor to the end, hence the saved position: without it, typing in
    // the middle of the line would jump.
    connect(m_command, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int at = m_command->cursorPosition();
        m_command->setText(text.toUpper());
        m_command->setCursorPosition(at);
    });
    connect(m_command, &QLineEdit::returnPressed, this, [this] { OnSend(); });
    m_send = new QPushButton(LangText("send", "Send"), this);
    m_send->setObjectName(QString::number(kSend));
    m_send->setDefault(true);
    connect(m_send, &QPushButton::clicked, this, [this] { OnSend(); });
    m_account = new QComboBox(this);
    m_account->setObjectName(QString::number(kAccount));
    m_account->setEditable(true);
    m_account->setCompleter(nullptr);
    m_route = new QComboBox(this);
    m_route->setObjectName(QString::number(kRoute));
    m_route->setEditable(true);
    // A typed route is taken as typed: "ARCA" must not become "ARCAL" by completion.
    m_route->setCompleter(nullptr);
    // Starting entries, kept until FillRoutes finds a route table with routes in it.
    m_route->addItems({QStringLiteral("ISLD"), QString(), QStringLiteral("ARCAL")});
    m_route->setCurrentIndex(0);
    m_confirm = new QCheckBox(LangText("confirm_order", "Confirm For Sending Order"), this);
    m_confirm->setObjectName(QString::number(kConfirm));
    m_confirm->setChecked(true);

    auto label = [this](int id, const char* english, const char* key) {
        auto* l = new QLabel(LangText(key, english), this);
        l->setObjectName(QString::number(id));
        return l;
    };
    auto* grid = new QGridLayout;
    grid->addWidget(label(1157, "Short Hand:", "short_hand"), 0, 0);
    grid->addWidget(m_command, 0, 1);
    grid->addWidget(m_send, 0, 2);
    grid->addWidget(label(1158, "Account:", "account"), 1, 0);
    grid->addWidget(m_account, 1, 1);
    grid->addWidget(label(1159, "Route:", "route"), 2, 0);
    grid->addWidget(m_route, 2, 1);
    grid->addWidget(m_confirm, 3, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(hint);
    layout->addLayout(grid);
    layout->addStretch();

    m_accounts = std::make_unique<AccountCombo>(m_account);
    // Runs after the child widgets are made, because findChildren sees only those that exist now;
    // a child added later would need its own filter to ignore Escape and Tab.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    m_orderListener = {OrderChanged(), [this](const itemOrder& order, uint32_t mask) { OnOrderUpdate(order, mask); }};
    m_eventListener = {OrderEventReceived(), [this](const itemOrderEvent& event) { OnOrderEvent(event); }};
    m_linkListener = {AcctLinkChanged(), [this](const itemAcctLink& link, int) { OnLinkChanged(link); }};
    // Across a new logon the box shows the record it showed, or the user's default.
    m_linksClearedListener = {AcctLinksCleared(), [this] { m_accounts->Clear(); }};
    m_downloadListener = {DownloadCompleted(), [this] { m_accounts->Settle(); }};
    m_displayOrderListener = {AcctTraderOrderSwitched(), [this] { m_accounts->Refill(); }};
    m_routeListener = {RouteFilesLoaded(), [this](int) { FillRoutes(); }};
    FillRoutes();
    setFocusProxy(m_command);
}

viewShortHandNew::~viewShortHandNew() = default;

bool viewShortHandNew::eventFilter(QObject* watched, QEvent* event)
{
    // Accepting the ShortcutOverride keeps the key from being used as a shortcut; Qt then delivers
    // it as a plain key press, which is swallowed here as well.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Neither closes the form nor moves the focus.
        if (key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            event->accept();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool viewShortHandNew::IsConfirmOn() const
{
    return m_confirm->isChecked();
}

void viewShortHandNew::SetConfirm(bool on)
{
    m_confirm->setChecked(on);
}

void viewShortHandNew::Status(const QString& text)
{
    m_status->SetText(text);
}

// Shows the general failure box; callers put the specific reason on the status line first.
void viewShortHandNew::InputFailed(const char* english)
{
    ShowMessage(GetLangTextDef("input_fail", english));
}

void viewShortHandNew::OnLinkChanged(const itemAcctLink&)
{
    m_accounts->Refill();
}

void viewShortHandNew::FillRoutes()
{
    const RouteCfg::Choices table = GetClientConfig().GetRouteCfg(0).FillRouteCombos('E');
    if (table.routes.empty())
        return;
    // Saved before clear(), which also empties the edit text of the box.
    const QString typed = m_route->currentText().trimmed();
    QStringList codes;
    // A route "ARCA" gives the entries "ARCAL" and "ARCA", in that order, so the default row 0 is
    // the first route with its limit letter.
    for (const std::string& route : table.routes)
        codes << QString::fromStdString(route) + QLatin1Char('L') << QString::fromStdString(route);
    m_route->clear();
    m_route->addItems(codes);
    // MatchFixedString ignores case, so a typed "arcal" selects "ARCAL". An empty or unknown text
    // gives -1 and falls to row 0.
    const int row = typed.isEmpty() ? -1 : m_route->findText(typed, Qt::MatchFixedString);
    m_route->setCurrentIndex(row >= 0 ? row : 0);
}

void viewShortHandNew::OnSend()
{
    const QString text = m_command->text().trimmed();
    Status(text);
    // Tested before parsing, so these words never reach the order parser. The comparison is in
    // capitals, which the textEdited handler has already made of typed input.
    if (text == QLatin1String("C") || text == QLatin1String("CANCEL")) {
        CancelLastOrder();
        m_command->setFocus();
        return;
    }
    std::string message;
    const bool parsed = ShortHandParser::Parse(text.toUpper().toStdString(), m_account->currentText().toStdString(),
                                               m_route->currentText().toStdString(), m_working, message);
    // Looked at before the parse result: Parse clears m_working first, so a symbol found here
    // belongs to this line, and its subscription starts even when a later part of the line was
    // refused.
    const std::string symbol(TextOf(m_working.secsym));
    if (!symbol.empty() && !GetIssueInfo(symbol, 0))
        m_quotes.Watch(symbol, 0);
    if (!parsed) {
        Status(QString::fromStdString(message));
        InputFailed("Input failed, please check the error message!");
        m_command->setFocus();
        return;
    }
    SendOrder();
}

// Sends m_working as it stands; the command line is not parsed again, so text edited during the
// wait does not change the order by itself.
void viewShortHandNew::OnTimer()
{
    SendOrder();
}

// Reached from OnSend and again from each retry. With confirmation on, the market record is looked
// up only after a Yes, and a missing one refuses the order at once. With it off, a missing record
// is waited for.
void viewShortHandNew::SendOrder()
{
    const std::string symbol(TextOf(m_working.secsym));
    if (m_confirm->isChecked()) {
        const std::string text = BuildConfirmText(m_working, m_account->currentText().toStdString()) + "\t\t\tAre you sure?";
        if (UserNotify().Prompt(text, "Order Confirmation", PromptButtons::YesNo) != PromptAnswer::Yes)
            return;
        if (!GetIssueInfo(symbol, 0)) {
            Status(QStringLiteral("Short hand::Invalid Symbol!"));
            InputFailed("Input failed, please check error message!");
            return;
        }
    } else if (!GetIssueInfo(symbol, 0)) {
        // Ten waits of 50 ms give about half a second: the first look raises the counter from 0 to
        // 1, the tenth from 9 to 10, and the eleventh finds 10, resets it and refuses the order.
        if (g_retries < kRetries) {
            ++g_retries;
            // An empty scheduler is allowed; OnTimer must then be called by other means for the
            // order to go on.
            if (RetryScheduler())
                RetryScheduler()(*this);
            return;
        }
        g_retries = 0;
        Status(QStringLiteral("Short hand::Invalid Symbol!"));
        InputFailed("Input failed, please check error message!");
        return;
    }
    g_retries = 0;
    PrepareOrder(m_working);
    if (m_working.SendNew()) {
        Status(QStringLiteral("Short hand: order send pending!"));
        // Copied before Init() wipes the working order; the copy carries the origoid by which the
        // first replies are recognised. When sending fails, the typed line stays in the box for
        // another try.
        m_last = m_working;
        m_working.Init();
        m_command->clear();
    } else {
        Status(QStringLiteral("Short hand::order server is not connected"));
        InputFailed("Input failed, please check error message!");
    }
    m_command->setFocus();
}

// Adds what the line and the boxes do not supply: quote prices and market, the entering trader,
// account details and an own order number. A missing quote or account leaves its fields alone.
void viewShortHandNew::PrepareOrder(itemOrder& order) const
{
    const IssueInfo* quote = GetIssueInfo(TextOf(order.secsym), 0);
    if (quote) {
        order.askprice = quote->ask;
        order.bidprice = quote->bid;
        order.exchange = static_cast<uint8_t>(quote->marketCode);
    }
    order.entrid = CurrentTrader.id;
    // Cash is the starting value, and it stands when the account is not found. A margin account
    // turns it off, except when the quote's market code is 'U' or 'P'.
    order.SetCash(true);
    if (const itemAccount* account = FindAccount(order.accid)) {
        order.brid = account->main.branchId;
        CopyText(order.rrno, TextOf(account->main.rrno));
        order.SetCFD(account->IsCFD());
        if (account->IsMargin() && !(quote && (quote->marketCode == 'U' || quote->marketCode == 'P')))
            order.SetCash(false);
        order.SetStatusBit(16, !account->IsProprietary());
    }
    const int number = GetClientConfig().NewBasketOrderID();
    // The low 24 bits hold the configured number and bit 24 is set on top: 5 becomes 0x01000005.
    // The result is therefore never 0, which OnOrderUpdate and OnOrderEvent read as "no own
    // number".
    order.origoid = (static_cast<uint32_t>(number) & 0xFFFFFF) | (1u << 24);
}

void viewShortHandNew::CancelLastOrder()
{
    const char* refusal = nullptr;
    // The id is still 0 between sending and the first matching reply, so an order sent a moment
    // ago is refused here too. The other two checks rely on the state that OnOrderUpdate copies
    // in.
    if (!m_last.orderid)
        refusal = "No Order to cancel!";
    else if (!m_last.IsActive())
        refusal = "Order is closed!";
    else if (m_last.lvsqty == 0)
        refusal = "No shares left to cancel!";
    if (refusal) {
        Status(QString::fromLatin1(refusal));
        ShowMessage(GetLangTextDef("cant_send_o", "Can not send cancel order!"));
        return;
    }
    m_last.SendCancel(0);
    m_command->clear();
}

// Keeps m_last current. Once the id is known, updates for other orders are dropped by id alone.
void viewShortHandNew::OnOrderUpdate(const itemOrder& order, uint32_t mask)
{
    if (m_last.orderid) {
        if (order.orderid != m_last.orderid)
            return;
    } else {
        // Both numbers are 0 when nothing has been sent from here, so no foreign order can be
        // adopted by chance.
        if (!m_last.origtkn && !m_last.origoid)
            return;
        // Without an id, each compared field must agree, the price exactly, and so must status
        // bits 6 to 12 (0x1FC0). An update with a bit of 0x10006 in its mask is not accepted as
        // the first match.
        if ((mask & 0x10006) || (m_last.origoid && order.origoid != m_last.origoid) || order.accid != m_last.accid ||
            order.trid != m_last.trid || TextOf(order.secsym) != TextOf(m_last.secsym) || order.price != m_last.price ||
            order.qty != m_last.qty || (order.status & 0x1FC0) != (m_last.status & 0x1FC0))
            return;
    }
    m_last.Copy(order, mask);
}

// Puts an event of the last order on the status line, matching it the way OnOrderUpdate does but
// without status bits, which are not compared here.
void viewShortHandNew::OnOrderEvent(const itemOrderEvent& event)
{
    if (m_last.orderid) {
        if (event.orderid != m_last.orderid)
            return;
    } else {
        if (!m_last.origtkn && !m_last.origoid)
            return;
        if (event.accid != m_last.accid || event.trid != m_last.trid ||
            std::string_view(TextOf(event.secsym)) != TextOf(m_last.secsym) || event.price != m_last.price ||
            static_cast<int32_t>(event.qty) != m_last.qty || (m_last.origoid && event.origoid != m_last.origoid))
            return;
        // Adopting the id ends the matching by contents and lets CancelLastOrder get past its
        // first check.
        m_last.orderid = event.orderid;
    }
    const std::string eventText = event.GetText();
    const std::string translated = TranslateStatusText(eventText);
    const std::string note(TextOf(event.note));
    const QString what = translated.empty() ? QString::fromStdString(eventText) : QString::fromStdString(translated);
    // The note is translated only when the event text was, so an untranslated event shows its note
    // as received.
    const QString noteText = translated.empty() ? QString::fromStdString(note) : Translated(note);
    const std::string time = GetMarketTimer().FormatTime(static_cast<std::time_t>(event.logtime));
    // The last five texts go in with a single arg() call, which replaces in one pass, so a "%5"
    // inside a note is not taken for a placeholder.
    Status(QStringLiteral("%1 %2 %3 %4 --%5--%6--%7")
               .arg(what)
               .arg(event.qty)
               .arg(QString::fromStdString(std::string(TextOf(event.secsym))),
                    QString::fromStdString(FormatNumber(event.price)), QString::fromStdString(time), noteText,
                    QString::fromStdString(std::string(TextOf(event.route)))));
}

// A market order has no price and no AON or ANY part, so it reads "at  Market, DAY"; a limit order
// reads "at", the price, "LIMIT, ANY, DAY" or "LIMIT, AON, DAY".
std::string viewShortHandNew::BuildConfirmText(const itemOrder& order, const std::string& account)
{
    const char* side = order.IsBuy() ? "Buy" : order.IsShort() ? "Short" : "Sell";
    char price[64] = "";
    if (!order.IsMarket()) {
        // A price within 1e-9 of zero is written as a plain "0" instead of going through
        // DecimalText.
        if (std::fabs(order.price) < 1e-9)
            std::snprintf(price, sizeof price, "0");
        else
            std::snprintf(price, sizeof price, "%s", DecimalText(order.price, kBoxDigits).c_str());
    }
    const char* aon = order.IsMarket() ? "" : order.IsAON() ? ", AON" : ", ANY";
    char text[400];
    // The account is cut to 100 characters, and snprintf ends the text at the buffer's size
    // whatever the fields hold.
    std::snprintf(text, sizeof text, "\n%s %d shares of %s at %s %s%s, DAY, for Account:%s\t\t\n\n", side, int(order.qty),
                  std::string(TextOf(order.secsym)).c_str(), price, order.IsMarket() ? "Market" : "LIMIT", aon,
                  account.substr(0, 100).c_str());
    return text;
}
