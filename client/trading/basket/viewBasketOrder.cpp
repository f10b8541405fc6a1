/*
 * Keeps a list of order records in step with a grid whose row 0 is the header. Buttons and the
 * context menu meet in OnCommand, which runs one handler per command. A line starts in EDIT;
 * SubmitLine completes and checks its record, sends it and marks the line SEND; the notifier
 * callbacks later find the line and show what was reported. A line's state is held only as the
 * text of grid column 2, so whatever writes that cell also decides whether the line can be edited,
 * submitted or matched to a report.
 */
#include "client/trading/basket/viewBasketOrder.h"

#include "client/shell/FileDialogs.h"
#include "client/trading/OrderPrice.h"
#include "client/trading/OrderShares.h"
#include "client/trading/TradingLangText.h"
#include "client/trading/basket/BasketFile.h"
#include "client/trading/basket/dlgBasketEnter.h"
#include "client/trading/basket/dlgCfgBasket.h"
#include "client/trading/orderroad/OrderAccountRules.h"
#include "client/trading/orderroad/SellPosition.h"
#include "core/ClientConfig.h"
#include "core/FileReplace.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "core/WholeFile.h"
#include "core/RegularFile.h"
#include "core/text/strfuncs.h"
#include "records/IssueInfo.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemOrderEvent.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"
#include "ui/GdiQt.h"
#include "ui/UIResources.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"
#include "ui/grid/GridHeaderFont.h"
#include "ui/grid/GridLangText.h"

#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

struct Column
{
    const char* title;
    const char* key; // null: the title stays
};
// Column 0 has no title and takes no order data. The others must stay in the order of
// BasketFile::Cells, because ShowLine and WriteFile pair column col with cells[col - 1]: "Symbol"
// is column 3 and cell 2.
constexpr Column kColumnTable[] = {{"", nullptr},           {"Ord Stat", "order_status"}, {"Edit Stat", "edit_status"},
                                   {"Symbol", "symbol"},    {"B/S", "buy_sell"},          {"Qty", "share"},
                                   {"Open", "open"},        {"Price", "price"},           {"Router", "route"},
                                   {"L/M", nullptr},        {"TIF", "time_force"},        {"Broker", "broker"},
                                   {"Account", "account"},  {"Time", "time"},             {"Token", "token"},
                                   {"HiRange", nullptr},    {"LoRange", nullptr}};
// The constructor indexes the table up to kColumns, so a column added in only one of the two
// places stops the build.
static_assert(std::size(kColumnTable) == viewBasketOrder::kColumns);

struct Button
{
    int id;
    const char* caption;
    const char* key;
};
constexpr Button kButtons[] = {{viewBasketOrder::kAddButton, "&Add", "add"},
                               {viewBasketOrder::kSubmitAllButton, "&Submit All", "submit_all"},
                               {viewBasketOrder::kCancelAllButton, "&Cancel All", "cancel_all"},
                               {viewBasketOrder::kSubmitButton, "Submit", "submit"},
                               {viewBasketOrder::kCancelOrderButton, "Cancel order", "cancel_order"},
                               {viewBasketOrder::kReadFileButton, "Read File", nullptr},
                               {viewBasketOrder::kWriteFileButton, "Write File", nullptr}};

struct MenuItem
{
    viewBasketOrder::Command command;
    const char* caption;
    const char* key;
    bool separatorAfter;
};
using C = viewBasketOrder::Command;
constexpr MenuItem kMenu[] = {{C::Add, "Add", "add", false},
                              {C::Edit, "Edit", "edit", false},
                              {C::Remove, "Remove", "delete", false},
                              {C::RemoveAll, "Remove All", "delete_all", true},
                              {C::Submit, "Submit", "submit", false},
                              {C::SubmitAll, "Submit All", "submit_all", false},
                              {C::CancelOrder, "Cancel order", "cancel_order", false},
                              {C::CancelAll, "Cancel All", "cancel_all", true},
                              {C::Color, "Color", "color", true},
                              {C::ReadFile, "Read File", "read_file", false},
                              {C::WriteFile, "Write File", "write_file", false}};

void Say(const std::string& text)
{
    ShowMessage(text);
}

void Say(const QString& text)
{
    ShowMessage(text.toStdString());
}

// True when the top byte is exactly 1: 0x01000005 shifts down to 1 and passes, while 0x02000005
// gives 2 and a plain 5 gives 0.
bool IsBasketOrder(uint32_t origoid)
{
    return (static_cast<int32_t>(origoid) >> 24) == 1;
}

} // namespace

const QString viewBasketOrder::kEdit = QStringLiteral("EDIT");
const QString viewBasketOrder::kSend = QStringLiteral("SEND");
// Four blanks, equal to neither EDIT nor SEND. A reported line can therefore no longer be edited
// or submitted, yet FindSentLine still considers it, since that skips only EDIT lines.
const QString viewBasketOrder::kReported = QStringLiteral("    ");

// Returns a reference to one function shared by all views, so assigning to it changes how each of
// them runs its dialogs from then on.
std::function<int(QDialog&)>& viewBasketOrder::DialogRunner()
{
    static std::function<int(QDialog&)> run = [](QDialog& dialog) { return dialog.exec(); };
    return run;
}

std::function<QString(bool)>& viewBasketOrder::FileChooser()
{
    static std::function<QString(bool)> choose = [](bool save) {
        return save ? filedialogs::SaveFileName(nullptr) : filedialogs::OpenFileName(nullptr);
    };
    return choose;
}

std::function<int()>& viewBasketOrder::NumberSource()
{
    static std::function<int()> next = [] { return GetClientConfig().NewBasketOrderID(); };
    return next;
}

viewBasketOrder::viewBasketOrder(QWidget* parent)
    : QWidget(parent), m_grid(new CGridCtrl(1, kColumns, 1, 1, this)), m_settings(BasketSettings::Read())
{
    setObjectName(QStringLiteral("viewBasketOrder"));
    auto* buttons = new QHBoxLayout;
    for (const Button& b : kButtons) {
        auto* button = new QPushButton(b.key ? LangText(b.key, b.caption) : QString::fromLatin1(b.caption), this);
        button->setObjectName(QString::number(b.id));
        button->setAutoDefault(false);
        buttons->addWidget(button);
        const int id = b.id;
        connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    }
    buttons->addStretch();

    m_grid->Create(QRect(), this, kGridId);
    m_grid->setObjectName(QString::number(kGridId));
    for (int col = 0; col < kColumns; ++col)
        m_grid->SetItemText(0, col, QString::fromLatin1(kColumnTable[col].title));
    SetGridHeaderFont(*m_grid, 0, 14, true);
    // Columns without a key keep the English title set above. The widths are measured after this,
    // when the header font and the final titles are in place.
    for (int col = 0; col < kColumns; ++col)
        if (kColumnTable[col].key)
            SetGridLangText(m_grid, 0, col, kColumnTable[col].key);
    m_grid->AutoSizeColumns();
    m_grid->SetEditable(false);
    m_grid->EnableTitleTips(false);
    SetGridDarkColors(m_grid);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(buttons);
    layout->addWidget(m_grid, 1);

    // The clicked cell is not passed on: commands for a single line act on the grid's focus row.
    connect(m_grid, &CGridCtrl::notification, this, [this](int code, int, int) {
        if (code == NM_RCLICK)
            ShowMenu(QCursor::pos());
    });
    m_orderListener = {OrderChanged(), [this](const itemOrder& order, uint32_t mask) { OnOrderUpdate(order, mask); }};
    m_eventListener = {OrderEventReceived(), [this](const itemOrderEvent& event) { OnOrderEvent(event); }};
    ForEachOrder([this](itemOrder& order) { OnOrderUpdate(order, 0xFFFFFFFF); });
}

// Drops the quotes of all lines in one call, so the lines need no ReleaseQuote of their own here.
viewBasketOrder::~viewBasketOrder()
{
    m_lineQuotes.UnsubscribeAll();
}

void viewBasketOrder::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(192, 192, 192));
}

void viewBasketOrder::OnCommand(int id)
{
    // Button ids are turned into command ids first, for example 1587 into 33182 (SubmitAll); ids
    // from the menu are commands already and pass through unchanged.
    switch (id) {
    case kAddButton:
        id = static_cast<int>(Command::Add);
        break;
    case kSubmitAllButton:
        id = static_cast<int>(Command::SubmitAll);
        break;
    case kCancelAllButton:
        id = static_cast<int>(Command::CancelAll);
        break;
    case kSubmitButton:
        id = static_cast<int>(Command::Submit);
        break;
    case kCancelOrderButton:
        id = static_cast<int>(Command::CancelOrder);
        break;
    case kReadFileButton:
        id = static_cast<int>(Command::ReadFile);
        break;
    case kWriteFileButton:
        id = static_cast<int>(Command::WriteFile);
        break;
    }
    // One range test is enough to make the cast valid because the command values run without gaps
    // from 33177 to 33187. A command added outside that range, or past WriteFile, would be dropped
    // here.
    if (id < static_cast<int>(Command::Add) || id > static_cast<int>(Command::WriteFile))
        return;
    switch (static_cast<Command>(id)) {
    case Command::Add: return OnAdd();
    case Command::Edit: return OnEdit();
    case Command::Remove: return OnRemove();
    case Command::RemoveAll: return OnRemoveAll();
    case Command::Submit: return OnSubmit();
    case Command::SubmitAll: return OnSubmitAll();
    case Command::CancelOrder: return OnCancelOrder();
    case Command::CancelAll: return OnCancelAll();
    case Command::Color: return OnColor();
    case Command::ReadFile: return ReadFile();
    case Command::WriteFile: return WriteFile();
    }
}

void viewBasketOrder::ShowMenu(const QPoint& at)
{
    QMenu menu(this);
    for (const MenuItem& item : kMenu) {
        const int id = static_cast<int>(item.command);
        QAction* action = menu.addAction(LangText(item.key, item.caption));
        action->setData(id);
        if (item.separatorAfter)
            menu.addSeparator();
    }
    // A menu closed without a choice gives null and nothing runs.
    if (QAction* chosen = menu.exec(at))
        OnCommand(chosen->data().toInt());
}

// --- lines ---

itemOrder* viewBasketOrder::Record(int row) const
{
    // Row 0 is the header, so it gives null like a row past the last line. OnCancelOrder relies on
    // this when it passes on the 0 that FocusRow returns for "no line".
    if (row < 1 || row > LineCount())
        return nullptr;
    return m_lines[static_cast<size_t>(row - 1)].order.get();
}

const itemOrder* viewBasketOrder::Line(int row) const
{
    return Record(row);
}

QString viewBasketOrder::State(int row) const
{
    return m_grid->GetItemText(row, 2);
}

int viewBasketOrder::FocusRow() const
{
    const int row = m_grid->GetFocusCell().row;
    return row >= 1 && row <= LineCount() ? row : 0;
}

void viewBasketOrder::AddLine(const itemOrder& order)
{
    // The record must be in m_lines before ShowLine runs, since Record() gives null for a row
    // beyond LineCount() and the new row would stay blank.
    m_lines.push_back({std::make_unique<itemOrder>(order), {}});
    HoldQuote(m_lines.back());
    itemOrder& line = *m_lines.back().order;
    const int row = m_grid->InsertRow(QString());
    ShowLine(row, kEdit, true);
    // The day's basket ids are shared with the short-hand screen, so that no two orders
    // of this program carry the same tag; without the day's counter the view counts.
    int number = NumberSource() ? NumberSource()() : 0;
    if (number <= 0)
        number = m_nextLine;
    // Kept one past the last number used, whichever source gave it: if the source returns 41 and
    // then 0, the second line gets 42.
    m_nextLine = number + 1;
    // The mask keeps the number out of the marker byte, so line number 5 is tagged 0x01000005.
    // This tag is what ties the first report of an order to its line.
    line.origoid = (static_cast<uint32_t>(number) & 0xFFFFFF) | kMarker;
}

// Submitting reads the line's quote, so each line keeps its symbol subscribed while it
// lives; the symbol is released when its last line goes.
void viewBasketOrder::HoldQuote(BasketLine& line)
{
    // A line whose symbol did not change keeps the subscription it has, so an edit of price or
    // quantity does not count the line twice. A line without a symbol holds nothing.
    const std::string symbol(TextOf(line.order->secsym));
    if (symbol == line.quoted)
        return;
    if (!symbol.empty())
        m_lineQuotes.Subscribe(symbol, 0);
    // ReleaseQuote unsubscribes whatever line.quoted names and clears it, so the new symbol is
    // stored only afterwards. Stored earlier, the new subscription would be dropped and the old
    // one would stay held.
    ReleaseQuote(line);
    line.quoted = symbol;
}

void viewBasketOrder::ReleaseQuote(BasketLine& line)
{
    if (!line.quoted.empty())
        m_lineQuotes.Unsubscribe(line.quoted, 0);
    // Clearing the name makes a second release of the same line do nothing, which keeps the
    // subscription count right.
    line.quoted.clear();
}

void viewBasketOrder::ApplyFont()
{
    LogFont font;
    // A missing or unreadable font text leaves the grid's current font and margin alone.
    if (m_settings.font.empty() || !ParseFontText(font, m_settings.font))
        return;
    m_grid->setFont(ToQFont(font));
    m_grid->SetDefCellMargin(2);
}

// Rewrites the row from its record, with the state supplied by the caller because the record does
// not hold it. Passing the wrong state here changes what the line may do next, as State() reads it
// back from the grid.
void viewBasketOrder::ShowLine(int row, const QString& state, bool redraw)
{
    const itemOrder* order = Record(row);
    if (!order)
        return;
    ApplyFont();
    const BasketFile::Cells cells = BasketFile::LineTexts(*order, state.toStdString());
    for (int col = 1; col < kColumns; ++col)
        m_grid->SetItemText(row, col, QString::fromStdString(cells[static_cast<size_t>(col - 1)]));
    // SEND and reported lines share the sent colour; only EDIT lines get the edit colour.
    const COLORREF text = state == kEdit ? m_settings.editColour : m_settings.sentColour;
    for (int col = 1; col < kColumns; ++col) {
        m_grid->SetItemBkColour(row, col, m_settings.backColour);
        m_grid->SetItemFgColour(row, col, text);
    }
    if (redraw)
        m_grid->RedrawRow(row);
}

// Recolours the rows without rewriting their texts, so each line keeps the state shown in its
// cell.
void viewBasketOrder::ApplyColours()
{
    ApplyFont();
    for (int row = 1; row <= LineCount(); ++row) {
        const bool edit = State(row).compare(kEdit, Qt::CaseInsensitive) == 0;
        for (int col = 1; col < kColumns; ++col) {
            m_grid->SetItemFgColour(row, col, edit ? m_settings.editColour : m_settings.sentColour);
            m_grid->SetItemBkColour(row, col, m_settings.backColour);
        }
    }
    m_grid->Refresh();
}

// --- commands ---

void viewBasketOrder::OnAdd()
{
    dlgBasketEnter dialog(QStringLiteral("Add Order"), this, nullptr, this);
    if (DialogRunner()(dialog) == QDialog::Accepted)
        AddLine(dialog.Order());
    m_grid->AutoSizeColumns();
}

void viewBasketOrder::OnEdit()
{
    const int row = FocusRow();
    if (!row || State(row) != kEdit)
        return;
    itemOrder* order = Record(row);
    if (!order)
        return Say(LangText("empty_order", "This order was empty!"));
    dlgBasketEnter dialog(QStringLiteral("Edit Order"), nullptr, order, this);
    if (DialogRunner()(dialog) != QDialog::Accepted)
        return;
    // The dialog's order replaces the whole record, so the tag given by AddLine is put back
    // afterwards; the reports are matched by it. The quote is then moved, as the symbol may have
    // changed.
    const uint32_t tag = order->origoid;
    order->Copy(dialog.Order(), 0xFFFFFFFF);
    order->origoid = tag;
    HoldQuote(m_lines[static_cast<size_t>(row - 1)]);
    ShowLine(row, kEdit, true);
}

// Takes the line out of the view only: no cancel goes out for an order already submitted, and
// later reports that match no remaining line are ignored.
void viewBasketOrder::OnRemove()
{
    const int row = FocusRow();
    if (!row)
        return;
    m_grid->DeleteRow(row);
    // Released before the erase, because the name of the held symbol goes away with the line. Grid
    // row and vector element must both go, or the rows below would show one record and act on
    // another.
    ReleaseQuote(m_lines[static_cast<size_t>(row - 1)]);
    m_lines.erase(m_lines.begin() + (row - 1));
    m_grid->Refresh();
}

void viewBasketOrder::OnRemoveAll()
{
    for (BasketLine& line : m_lines)
        ReleaseQuote(line);
    m_lines.clear();
    // One row remains, the header.
    m_grid->SetRowCount(1);
    m_grid->Refresh();
}

void viewBasketOrder::OnSubmit()
{
    const int row = FocusRow();
    if (!row)
        return;
    if (State(row) != kEdit)
        return Say(LangText("cant_submit_o", "Can not submit This Order!"));
    if (CheckSellPosition(row))
        SubmitLine(row);
}

// The limit counts the EDIT lines tried, refused ones included. With 1200 such lines the first
// loop stops with row at 1001, and the second finds an EDIT line there and asks for another click.
// Lines refused within the first part do not cause that message, because the second loop starts
// where the first ended.
void viewBasketOrder::OnSubmitAll()
{
    int visited = 0;
    int row = 1;
    for (; row <= LineCount() && visited < kSubmitAllLimit; ++row) {
        if (State(row) != kEdit)
            continue;
        ++visited;
        if (CheckSellPosition(row))
            SubmitLine(row);
    }
    for (; row <= LineCount(); ++row) {
        if (State(row) == kEdit) {
            Say(QStringLiteral("You still have edit order, please click \"Submit All\" again"));
            break;
        }
    }
    m_grid->Refresh();
}

void viewBasketOrder::OnCancelOrder()
{
    const int row = FocusRow();
    const itemOrder* order = Record(row);
    if (!order)
        return;
    if (State(row) == kEdit)
        return Say(QStringLiteral("The order didn't submit."));
    // Compares the displayed status text in column 1, so this test depends on the exact wording
    // BasketFile::LineTexts produces.
    if (m_grid->GetItemText(row, 1) == QLatin1String("Canceled"))
        return Say(QStringLiteral("The order already be canceled."));
    // An order that has no order id yet gets no cancel, and neither does one that is no longer
    // active; in both cases the command ends without a message.
    if (order->IsActive() && order->orderid)
        order->SendCancel(0);
}

// Here the limit counts cancels sent, not rows visited, so inactive lines cost nothing. With 250
// open orders, 100 cancels go out, and the second loop stops at the next open order to ask for
// another click.
void viewBasketOrder::OnCancelAll()
{
    int sent = 0;
    int row = 1;
    for (; row <= LineCount() && sent < kCancelAllLimit; ++row) {
        const itemOrder* order = Record(row);
        if (order->IsActive() && order->orderid) {
            order->SendCancel(0);
            ++sent;
        }
    }
    for (; row <= LineCount(); ++row) {
        const itemOrder* order = Record(row);
        if (order->IsActive() && order->orderid) {
            Say(QStringLiteral("You still have open order, please click \"Cancel All\" again"));
            break;
        }
    }
}

void viewBasketOrder::OnColor()
{
    dlgCfgBasket dialog(m_settings, this);
    if (DialogRunner()(dialog) != QDialog::Accepted)
        return;
    // The dialog has already saved the settings; the view takes them over for lines added later
    // and recolours the present ones.
    m_settings = dialog.Result();
    ApplyColours();
}

// --- submitting ---

void viewBasketOrder::PrepareOrder(itemOrder& order) const
{
    // OnOrderUpdate and OnOrderEvent drop anything whose entrid is not the current trader's, so
    // the order has to carry it before it is sent.
    order.entrid = CurrentTrader.id;
    const IssueInfo* quote = GetIssueInfo(TextOf(order.secsym), 0);
    // Without a quote the prices and exchange already in the record stay as they are; CheckQuote
    // decides later whether the order may go without one.
    if (quote) {
        order.askprice = quote->ask;
        order.bidprice = quote->bid;
        order.exchange = static_cast<uint8_t>(quote->marketCode);
    }
    // Cash is the starting point on each attempt, so a line submitted again after an edit does not
    // keep an earlier margin setting. It is switched off only for a margin account with a quote
    // whose market code is neither 'U' nor 'P'; with no quote the order stays cash.
    order.SetCash(true);
    if (const itemAccount* account = FindAccount(order.accid)) {
        order.brid = account->main.branchId;
        CopyText(order.rrno, TextOf(account->main.rrno));
        order.SetCFD(account->IsCFD());
        if (account->IsMargin() && quote && quote->marketCode != 'U' && quote->marketCode != 'P')
            order.SetCash(false);
        order.SetStatusBit(16, !account->IsProprietary());
    }
}

bool viewBasketOrder::CheckQuote(const itemOrder& order) const
{
    // Market orders pass without a quote, and so do orders whose account is unknown or has the low
    // byte of flags2 at zero.
    if (order.IsMarket())
        return true;
    const itemAccount* account = FindAccount(order.accid);
    if (!account || (account->main.flags2 & 0xFF) == 0)
        return true;
    const std::string symbol(TextOf(order.secsym));
    const IssueInfo* quote = GetIssueInfo(symbol, 0);
    if (!quote) {
        char text[128];
        std::snprintf(text, sizeof text, "No quote Info for the symbol %s . \n", symbol.c_str());
        Say(std::string(text));
        return false;
    }
    // A buy needs an ask and a sell needs a bid: with ask 0 and a bid above zero, a buy is refused
    // and a sell passes. Stop orders skip this test but still need the quote record.
    const bool zero = order.IsBuy() ? quote->ask == 0 : quote->bid == 0;
    if (!order.IsStop() && zero) {
        char text[128];
        std::snprintf(text, sizeof text, "Cannot place order when symbol %s bid/ask price is zero.", symbol.c_str());
        Say(std::string(text));
        return false;
    }
    return true;
}

// Only plain sells are checked; buys and short sells pass at once. SubmitLine does not repeat this
// check, so a caller has to make it first, as OnSubmit and OnSubmitAll do.
bool viewBasketOrder::CheckSellPosition(int row) const
{
    const itemOrder* order = Record(row);
    if (!order || order->IsBuy() || order->IsShort())
        return true;
    const std::string symbol(TextOf(order->secsym));
    const itemTrader* trader = FindTrader(order->trid);
    if (!trader) {
        Say(symbol + ": " + GetLangTextDef("msg_no_trader", "Error:Can't find the Trader's information!"));
        return false;
    }
    // The leading :: picks the free function; without it the name would find this method, which
    // takes a row.
    switch (::CheckSellPosition(*order, trader->ChecksPosition())) {
    case SellPosition::Fits:
        return true;
    case SellPosition::NoPosition:
        Say(symbol + ": No Position to sell! ");
        return false;
    case SellPosition::OpenOrdersTake:
        Say(symbol + ": Please check the open orders!");
        return false;
    case SellPosition::ExceedsHeld:
        Say(symbol + ": The order qty exceeds position held!");
        return false;
    }
    return false;
}

void viewBasketOrder::SubmitLine(int row)
{
    itemOrder* order = Record(row);
    if (!order)
        return;
    // Runs before the checks so that they judge the order as it will be sent, with its account
    // fields and quote prices filled in. Each refusal below returns before ShowLine, which leaves
    // the line in EDIT to be corrected and submitted again.
    PrepareOrder(*order);
    const std::string refusal = CheckOrderAccountRules(*order);
    if (!refusal.empty())
        return Say(std::string(TextOf(order->secsym)) + ": " + refusal);
    if (const std::string shares = OrderShares::Refusal(order->qty, order->accid, GetLangTextDef("input_share", "Please input Quantity!"));
        !shares.empty())
        return Say(std::string(TextOf(order->secsym)) + ": " + shares);
    // The prices as the entry dialog checks them, whichever road made the line.
    if (const std::string prices = OrderPrice::Refusal(*order); !prices.empty())
        return Say(std::string(TextOf(order->secsym)) + ": " + prices);
    if (!CheckQuote(*order))
        return;
    if (!order->SendNew()) {
        // Nothing went: the line stays ready to be sent again.
        Say(std::string("Sending Fail!"));
        return;
    }
    // The row is not redrawn here; OnSubmitAll refreshes the grid once after its loop.
    ShowLine(row, kSend, false);
}

// --- the order server's reports ---

int viewBasketOrder::FindSentLine(uint32_t orderid, uint32_t token, uint32_t tag) const
{
    // An id or token match anywhere in the basket wins over a tag match, hence a full pass for it
    // first. Zero ids and tokens are not compared, or a report without one would match the first
    // line that has none either.
    for (int row = 1; row <= LineCount(); ++row) {
        const itemOrder* line = Record(row);
        if (State(row) == kEdit)
            continue;
        if ((orderid && line->orderid == orderid) || (token && line->origtkn == token))
            return row;
    }
    // Catches the first report of an order: if id 700 arrives with tag 0x01000005 and no line
    // knows 700 or the token, the submitted line with that tag and no order id takes it. A line
    // that already has an order id is not matched by tag, so a different order with the same tag
    // cannot overwrite it.
    for (int row = 1; row <= LineCount(); ++row) {
        const itemOrder* line = Record(row);
        if (State(row) != kEdit && line->origoid == tag && !line->orderid)
            return row;
    }
    return 0;
}

void viewBasketOrder::OnOrderUpdate(const itemOrder& order, uint32_t)
{
    // The notifier delivers other orders too; those without an id, without the basket marker or
    // entered by another trader are left alone.
    if (!order.orderid || !IsBasketOrder(order.origoid) || order.entrid != CurrentTrader.id)
        return;
    const int row = FindSentLine(order.orderid, order.origtkn, order.origoid);
    if (!row)
        return;
    Record(row)->Copy(order, 0xFFFFFFFF);
    ShowLine(row, kReported, true);
}

void viewBasketOrder::OnOrderEvent(const itemOrderEvent& event)
{
    // Takes only events with code 3 that have a tag but no order id, so the line can be found by
    // token or tag alone.
    if (event.orderid || !event.origoid || event.GetCode() != 3 || !IsBasketOrder(event.origoid) ||
        event.entrid != CurrentTrader.id)
        return;
    const int row = FindSentLine(0, event.origtkn, event.origoid);
    if (!row)
        return;
    // Set before ShowLine, which builds the row from the record. The line then leaves SEND but
    // does not return to EDIT, so it cannot be submitted again.
    Record(row)->SetStatusBit(3, true);
    ShowLine(row, kReported, true);
}

// --- files ---

void viewBasketOrder::ReadFile()
{
    // An unset chooser counts as a cancelled dialog, as an empty path does.
    const QString path = FileChooser() ? FileChooser()(false) : QString();
    if (path.isEmpty())
        return;
    // A basket of the largest size the reader takes; more is not a basket file's.
    std::string bytes, error;
    FinishInterruptedSaves(QFile::encodeName(path).toStdString());
    if (!ReadRegularTextFile(QFile::encodeName(path).toStdString(), 64 * 1024 * 1024, bytes, &error)) {
        Say(QStringLiteral("Can not open the file %1.").arg(path));
        return;
    }
    const BasketFile::ReadResult result = BasketFile::Read(bytes, QFileInfo(path).fileName().toStdString());
    if (!result.isBasket)
        return Say(QStringLiteral("The file is NOT Basket Order file."));
    // One save of the settings file per block of ids, not one per line.
    const ClientConfig::BasketIdBatch ids(GetClientConfig());
    // The orders are added below the lines already in the basket, each in EDIT. Orders that were
    // read are kept even when the result also carries errors, which are shown once at the end.
    for (const itemOrder& order : result.orders)
        AddLine(order);
    m_grid->AutoSizeColumns();
    if (!result.errors.empty())
        Say(result.errors);
}

void viewBasketOrder::WriteFile()
{
    const QString path = FileChooser() ? FileChooser()(true) : QString();
    if (path.isEmpty())
        return;
    std::string text = BasketFile::Header() + "\r\n";
    // Writes the cells as the grid shows them, state column included, rather than the records.
    // Column 0 is left out, so columns 1 to 16 fill cells 0 to 15.
    for (int row = 1; row <= LineCount(); ++row) {
        BasketFile::Cells cells;
        for (int col = 1; col < kColumns; ++col)
            cells[static_cast<size_t>(col - 1)] = m_grid->GetItemText(row, col).toStdString();
        text += BasketFile::DataLine(cells) + "\r\n";
    }
    QString reason;
    // The whole text is ready before the file is touched; on failure the message shows the reason
    // and the basket is unchanged.
    if (!WriteWholeFile(
            path, [&text](QIODevice& file) { file.write(text.data(), static_cast<qint64>(text.size())); }, &reason))
        Say(QStringLiteral("Can not write the file %1: %2").arg(path, reason));
}
