/*
 * Runs one option window: an information pane on top, an order panel beside the level-2 grid, and
 * the option chain below. An underlying enters through SetSymbol, which drops the old
 * subscriptions, requests the chain and starts a timer; when that fires, SelectOption takes the
 * chain's most active option and fills the panel and the grid. Listeners bring later quotes in,
 * filtered by m_underlying and m_selected, and a repeating timer does the redrawing. ApplySettings
 * pushes the look and settings into the children, so it follows each change to them, whether from
 * the dialog or from a loaded layout.
 */
#include "client/market/options/frmOptions.h"

#include "client/market/options/OptViewer.h"
#include "client/market/options/OptionLayout.h"
#include "client/market/options/OptionDescription.h"
#include "client/market/options/dlgCfgOptions.h"
#include "client/market/options/viewOptInfo.h"
#include "client/shell/frame/LayoutBytes.h"
#include "client/trading/tradewnd/TradeWnd.h"
#include "client/trading/window/ITradePanel.h"
#include "client/trading/window/TradeDefaults.h"
#include "client/trading/window/TradePanelStandIn.h"
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/Globalization.h"
#include "core/text/strfuncs.h"
#include "net/codec/CPkgBuff.h"
#include "net/quote/CSocketQuoteServer.h"
#include "records/IssueInfo.h"
#include "records/MarketScreens.h"
#include "records/OptInfo.h"
#include "records/OptionDecoders.h"
#include "ui/GdiQt.h"
#include "ui/controls/IScrollBarHost.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"
#include "ui/grid/GridHeaderFont.h"
#include "ui/grid/GridLangText.h"
#include "ui/grid/GridText.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {

std::string Latin(const QString& text)
{
    // The result is UTF-8, which for ASCII symbols is byte for byte what the records hold, so the
    // listeners can compare the two directly.
    return text.toStdString();
}

struct BookHeader
{
    int column;
    const char* text;
    const char* key;
};

// The text is the built-in heading; a key also registers the cell for translated text, and a null
// key leaves the heading as it is.
constexpr BookHeader kBookHeaders[] = {
    {1, " BID ", "bid"},   {2, " Price   ", "price"}, {3, " Size  ", "share"}, {4, " ", nullptr},
    {5, " ASK ", "ask"},   {6, " Price   ", "price"}, {7, " Size  ", "share"},
};

QFont FontOf(const std::string& text)
{
    LogFont font;
    if (!text.empty() && ParseFontText(font, text))
        return ToQFont(font);
    // A second LogFont is used so that nothing a failed parse may have left in the first reaches
    // the default font.
    LogFont fallback;
    ParseFontText(fallback, kDefaultFontText);
    return ToQFont(fallback);
}

} // namespace

std::array<frmOptions*, frmOptions::kSlots>& frmOptions::OptionWindowSlots()
{
    // A null entry is a free slot. The index doubles as the window number from which the key of
    // its default orders is made.
    static std::array<frmOptions*, kSlots> slots{};
    return slots;
}

int frmOptions::OpenCount()
{
    // Counts occupied slots, not frames: a window that found no free slot is left out, and so is
    // one whose close was accepted but which is not yet destroyed.
    int count = 0;
    for (frmOptions* window : OptionWindowSlots())
        count += window ? 1 : 0;
    return count;
}

std::function<int(QDialog&)>& frmOptions::DialogRunner()
{
    // Returned by reference so that a caller can replace how dialogs are run; OnConfig expects the
    // result to be a QDialog code.
    static std::function<int(QDialog&)> runner = [](QDialog& dialog) { return dialog.exec(); };
    return runner;
}

frmOptions::frmOptions(const ScreenDef& def, QMdiArea* mdi) : ScreenFrame(def, mdi, new QSplitter(Qt::Vertical))
{
    m_look = OptionLook::Read();
    // The cast holds because the initialiser above hands the base class a QSplitter as its view.
    m_main = static_cast<QSplitter*>(View());
    m_main->setObjectName(QStringLiteral("splitter"));
    m_main->setChildrenCollapsible(false);
    m_top = new viewOptInfo(m_main);
    m_main->addWidget(m_top);
    m_inner = new QSplitter(Qt::Horizontal, m_main);
    m_inner->setObjectName(QStringLiteral("innerSplitter"));
    m_inner->setChildrenCollapsible(false);
    m_main->addWidget(m_inner);
    m_panel = TradePanels::Create(m_inner);
    m_panel->Widget()->setObjectName(QStringLiteral("tradeWnd"));
    m_panel->SetOwnerFrame(this);
    if (auto* form = dynamic_cast<TradeWnd*>(m_panel))
        form->SetOptionMode(true);
    // The panel keeps index -1 unless a free slot is found below.
    m_panel->SetWindowIndex(-1);
    m_inner->addWidget(m_panel->Widget());
    m_book = new CGridCtrl(1, kBookColumns, 1, 0, m_inner);
    m_book->setObjectName(QStringLiteral("level2"));
    m_inner->addWidget(m_book);
    m_chain = new OptViewer(m_main);
    m_main->addWidget(m_chain);

    // The lowest free slot is taken, so with 0 and 2 in use this window becomes 1; the break stops
    // it from claiming a second one.
    auto& slots = OptionWindowSlots();
    for (int slot = 0; slot < kSlots; ++slot) {
        if (!slots[static_cast<size_t>(slot)]) {
            slots[static_cast<size_t>(slot)] = this;
            m_slot = slot;
            break;
        }
    }
    if (m_slot < 0)
        GetActionLog().Write(0, "Every option window slot is in use; this window has no default orders of its own..");
    else {
        m_panel->SetWindowIndex(m_slot);
        const std::string key = TradeWindowKey(m_slot);
        LoadDefaultFlags(*m_panel, key);
        // The flags are loaded first, then asked about: a window without stored defaults of its
        // own takes its orders from the "Global" key.
        LoadDefaultOrders(*m_panel, m_panel->DefaultsNotStored() ? "Global" : key);
        m_panel->OnDefaultsLoaded();
    }

    // The form's size gives the rows: the top pane, the panel down to its separator,
    // and the chain below them; it is wide enough for the book's columns beside the panel.
    SetUpBook();
    const QSize top = m_top->size();
    const QRect line = m_panel->SeparatorRect();
    const int frame = QApplication::style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth);
    // Border and scroll bar are added to the column widths so that a vertical scroll bar does not
    // cover the last column.
    const int book = m_book->GetVirtualWidth() + 2 * m_book->frameWidth() +
                     QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int width = std::max(top.width(), line.width() + m_inner->handleWidth() + book);
    // QRect::bottom() is inclusive, hence the + 1 for a height. With a top pane of 100, a
    // separator bottom of 199 and a frame of 4, the height is 300 + 400 + 16 = 716, which the
    // split below divides into 100, 200 and 416 for the chain.
    const QSize client(width + 4 * frame, 3 * top.height() + 2 * (line.bottom() + 1) + 4 * frame);
    // The subwindow's own margins are added because the size so far covers only its contents.
    m_initialSize = client + (SubWindow()->size() - SubWindow()->contentsRect().size());
    m_main->resize(client);
    m_main->setSizes({top.height(), line.bottom() + 1, std::max(1, client.height() - top.height() - line.bottom() - 1)});
    m_inner->setSizes({line.width(), std::max(1, client.width() - line.width())});

    // These callbacks capture this and call into the panel, the grid and the chain, so they are
    // set once all the children exist.
    m_chain->onSelect = [this](const std::string& symbol) { SelectOption(QString::fromStdString(symbol)); };
    m_chain->onConfig = [this] { OnConfig(); };
    m_top->onSymbolChosen = [this](const QString& symbol) { SetSymbol(symbol, 1); };
    m_top->onExpiryTypeChanged = [this] { ApplySettings(); };
    // Return reaches the box or, sent to it directly, its edit line.
    m_top->SymbolBox()->installEventFilter(this);
    m_top->SymbolBox()->lineEdit()->installEventFilter(this);
    // A new window waits for its underlying.
    QMetaObject::invokeMethod(
        this, [this] { m_top->SymbolBox()->setFocus(); }, Qt::QueuedConnection);
    connect(m_book, &CGridCtrl::notification, this, [this](int code, int row, int col) {
        if (code == NM_CLICK)
            OnBookClick(row, col);
        else if (code == NM_RCLICK) {
            QMenu menu(this);
            const std::string config = GetLangText("config");
            const std::string fit = GetLangText("auto_fit_level2");
            // An empty translation falls back to the English label, so the menu does not show a
            // blank entry.
            menu.addAction(config.empty() ? QStringLiteral("Config") : QString::fromStdString(config), this,
                           [this] { OnConfig(); });
            menu.addAction(fit.empty() ? QStringLiteral("Auto Fit L2") : QString::fromStdString(fit), this, [this] {
                m_book->ExpandColumnsToFit(true);
                m_book->Refresh();
            });
            menu.exec(QCursor::pos());
        }
    });

    // The signal carries options of other underlyings too; the empty check keeps a window without
    // an underlying from matching a record with an empty name.
    m_quoteListener = ListenerScope<const OptInfo&, int>(GetOptionScreens().chainQuote,
                                                         [this](const OptInfo& record, int mask) {
                                                             if (!m_underlying.isEmpty() && Latin(m_underlying) == record.underlying)
                                                                 OnOptionQuote(record, mask);
                                                         });
    // The level-2 grid follows the selected option alone, while the chain takes every option of
    // the underlying.
    m_bookListener = ListenerScope<const OptInfo&>(GetOptionScreens().exchangeQuotes, [this](const OptInfo& record) {
        if (!m_selected.isEmpty() && Latin(m_selected) == record.symbol)
            ShowOptionBook(&record);
    });
    m_level1Listener = ListenerScope<const IssueInfo&, int>(GetMarketScreens().optionLevel1,
                                                            [this](const IssueInfo& record, int mask) {
                                                                if (!m_underlying.isEmpty() && Latin(m_underlying) == record.symbol)
                                                                    OnLevel1(record, mask);
                                                            });
    // Gives the children their first fonts, colours and grid lines. It can run before the timers
    // exist because it uses neither; SetSymbol, which starts m_pick, cannot.
    ApplySettings();
    SetCaptionText(QStringLiteral("Options"));
    m_repaint = new QTimer(this);
    m_repaint->setInterval(kRepaintTimerMs);
    connect(m_repaint, &QTimer::timeout, this, [this] { OnRepaintTimer(); });
    m_repaint->start();
    m_pick = new QTimer(this);
    // Single shot: each SetSymbol call restarts the wait, so several symbols in quick succession
    // lead to one pick, made for the last of them.
    m_pick->setSingleShot(true);
    m_pick->setInterval(kPickTimerMs);
    connect(m_pick, &QTimer::timeout, this, [this] { OnPickTimer(); });
}

frmOptions::~frmOptions()
{
    // The listeners go first, so that no quote can call into a frame that is being torn down.
    m_quoteListener.Reset();
    m_bookListener.Reset();
    m_level1Listener.Reset();
    FreeSlot();
    GetActionLog().Write(0, "Close option trading window %d %s..", m_slot, Latin(m_underlying).c_str());
    UnsubscribeAll();
}

void frmOptions::FreeSlot()
{
    auto& slots = OptionWindowSlots();
    // The slot is compared with this because closeEvent may already have freed it and a newer
    // window may have taken it before the destructor runs; clearing it blindly would evict that
    // window.
    if (m_slot >= 0 && slots[static_cast<size_t>(m_slot)] == this)
        slots[static_cast<size_t>(m_slot)] = nullptr;
}

void frmOptions::closeEvent(QCloseEvent* event)
{
    // The base class decides first: a refused close must keep the slot, and an accepted one frees
    // it at once instead of waiting for the destructor.
    ScreenFrame::closeEvent(event);
    if (event->isAccepted())
        FreeSlot();
}

void frmOptions::SetUpBook()
{
    m_book->SetEditable(false);
    m_book->EnableTitleTips(false);
    for (const BookHeader& header : kBookHeaders) {
        m_book->SetItemText(0, header.column, QString::fromLatin1(header.text));
        if (header.key)
            SetGridLangText(m_book, 0, header.column, header.key);
    }
    SetGridHeaderFont(*m_book, 0, kAskSize, true);
    // Sizing comes after the texts and the bold header font, since both affect the widths; the
    // constructor then reads the total to size the window.
    m_book->AutoSizeColumns();
}

bool frmOptions::eventFilter(QObject* watched, QEvent* event)
{
    // Both widgets are watched, and returning true consumes the key, so one press handled at the
    // edit line does not reach the box and enter the symbol again.
    const bool box = watched == m_top->SymbolBox() || watched == m_top->SymbolBox()->lineEdit();
    if (box && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OnSymbolEntered(m_top->GetSymbolText());
            return true;
        }
    }
    return ScreenFrame::eventFilter(watched, event);
}

void frmOptions::OnSymbolEntered(const QString& symbol)
{
    SetSymbol(symbol, 1);
}

int frmOptions::SetSymbol(const QString& text, int publish)
{
    // The '+' prefix is what SelectOption puts before an option symbol when subscribing, so such
    // text is not taken as an underlying.
    if (text.startsWith('+'))
        return 0;
    const QString symbol = text.trimmed().left(kSymbolMax);
    // An unchanged symbol skips the reload but still resets the chain's view and restarts the pick
    // below. An empty one goes through the branch as well and leaves the window cleared.
    if (symbol != m_underlying) {
        UnsubscribeAll();
        m_underlying.clear();
        const std::string name = Latin(symbol);
        // Stays null for an empty symbol and may be null after the lookup, so the calls below that
        // receive it have to cope with that.
        IssueInfo* record = nullptr;
        if (!symbol.isEmpty()) {
            record = GetIssueInfo(name, 1);
            if (record)
                record->RequestDetail();
            RequestChain(name);
            m_underlying = symbol;
            Subscribe(symbol, 0);
            Subscribe(symbol, 5);
        }
        SetCurSymbol(m_underlying);
        ShowCaption(record);
        m_settings.expiryType = m_top->ExpiryTypeIndex();
        m_top->ShowSymbol(symbol);
        m_top->SetRecord(record);
        // Only the expiry type is changed in the chain's current settings. Passing m_settings
        // instead would lose the colours, which ApplySettings adds to a copy and not to
        // m_settings.
        ChainSettings settings = m_chain->Settings();
        settings.expiryType = m_settings.expiryType;
        m_chain->SetSettings(settings);
        m_chain->SetSymbol(name);
        // One row is the header alone; the old option's quotes go with the rest.
        m_book->SetRowCount(1);
        m_panel->ClearLevel1();
        // No option of the old underlying stays in the order panel.
        m_panel->SetSymbolText(QString());
        ShowOptionDescription(*m_top, nullptr);
        // The option's book subscription went with the frame's own above; dropping it
        // once more would take a reference another window holds.
        m_selected.clear();
        // Publishing happens only on a change, so a symbol that comes back from a linked window
        // ends here instead of circulating.
        if (publish == 1)
            LinkSymbol(symbol);
    }
    // Sends the chain its own side letter, which leaves the side as it is but scrolls left and
    // refits the columns.
    OnPanelCommand(kSideLetterMessage, m_chain->SideLetter());
    m_pick->start();
    return 0;
}

void frmOptions::RequestChain(const std::string& underlying)
{
    // A series that is already known needs no request, and without a login none can be sent; the
    // caller subscribes in either case.
    if (IsSeriesKnown(underlying) || !g_QuoteServer.IsLoggedOn())
        return;
    uint8_t buffer[CPkgBuff::kMaxPacket];
    CPkgBuff request;
    request.Init(buffer, CPkgBuff::kMaxPacket);
    request.PutByte(35);
    request.PutByte(0);
    request.PutByte(0);
    request.PutString(underlying.c_str());
    if (const uint8_t* packet = request.Finish())
        g_QuoteServer.SendPackage(packet);
}

void frmOptions::ShowCaption(const IssueInfo* record)
{
    if (!record) {
        SetCaptionText(QStringLiteral("Options"));
        return;
    }
    // The starting caption, built from the values the record already holds; OnLevel1 replaces it
    // with the next level-1 update.
    const QString caption = QString::fromStdString("Options:" + std::string(record->symbol) + "        " +
                                                   FormatNumber(record->bid) + "    " + FormatNumber(record->ask));
    SetFrameText(caption, true);
    SetFrameTitle(caption, true);
}

void frmOptions::OnOptionQuote(const OptInfo& record, int mask)
{
    m_chain->AddOption(record, mask);
    // The chain has taken the record by now; the panel shows one option, so it gets only the
    // selected one. The exchange quotes arrive through their own listener.
    if (!m_selected.isEmpty() && Latin(m_selected) == record.symbol) {
        m_panel->ShowOptionLevel1(record, mask);
    }
}

int frmOptions::OnLevel1(const IssueInfo& record, int)
{
    const std::string symbol = record.symbol;
    // Market code 'I' shows the last price and its change, so 4500 after a previous close of 4480
    // has 20 in brackets; other codes show bid and ask.
    const std::string caption =
        record.marketCode == 'I'
            ? "    " + symbol + " " + FormatNumber(record.last) + "[" + FormatNumber(record.last - record.prevClose) + "]"
            : "    " + symbol + "        " + FormatNumber(record.bid) + "    " + FormatNumber(record.ask);
    SetFrameText(QString::fromStdString(caption), true);
    SetFrameTitle(QString::fromStdString(caption), true);
    m_top->SetRecord(&record);
    m_chain->SetUnderlyingPrice(&record);
    return 1;
}

int frmOptions::OnPanelCommand(int wParam, int lParam)
{
    if (wParam != kSideLetterMessage)
        return 0;
    // The grid is scrolled left before the side changes and the columns are refitted afterwards,
    // for the new content. The side letter travels as an int in lParam.
    m_chain->Grid()->OnHScroll(SB_PAGELEFT, 0);
    m_chain->SetSideLetter(static_cast<char>(lParam));
    m_chain->AutoFit();
    return 0;
}

void frmOptions::ShowPanelOptionDescription(const OptInfo* option)
{
    ShowOptionDescription(*m_top, option);
}

void frmOptions::SelectOption(const QString& symbol)
{
    // Reselecting the same option stops here; otherwise it would be subscribed again and its book
    // rebuilt for nothing.
    if (symbol.size() < 2 || symbol == m_selected)
        return;
    // Prefix and level must match those of the Subscribe below, or the old option's subscription
    // would stay open.
    if (!m_selected.isEmpty())
        Unsubscribe(QStringLiteral("+") + m_selected, 1);
    m_book->SetRowCount(1);
    Subscribe(QStringLiteral("+") + symbol, 1);
    // Set before the record lookup: even if no record is found yet, the listeners will accept this
    // option's quotes once they come.
    m_selected = symbol;
    m_book->Refresh();
    OptInfo* option = GetOptInfo(Latin(symbol), 1);
    if (!option)
        return;
    m_panel->ShowOptionLevel1(*option, ITradePanel::kAllLevel1Fields);
    // With no quotes on either side the grid stays at its header until the exchange listener
    // delivers some.
    if (!option->quotes[0].empty() || !option->quotes[1].empty())
        ShowOptionBook(option);
}

void frmOptions::FillBookRow(int row, int firstColumn, char exchange, double price, int32_t size)
{
    // A firstColumn of 0 means the bid half, any other value the ask half; price and size follow
    // the exchange in the next two columns.
    const int exchangeColumn = firstColumn == 0 ? kBidExchange : kAskExchange;
    const int letterColumn = firstColumn == 0 ? kBidLetter : kAskExchange;
    // The raw letter is kept as item data because the visible text may be a translated name. The
    // unsigned cast keeps letters above 127 from turning negative.
    m_book->SetItemData(row, letterColumn, static_cast<unsigned char>(exchange));
    const QString name = (m_settings.flags & ChainSettings::kTranslateExchange)
                             ? QString::fromStdString(ClientConfig::GetOptionExchangeName(exchange))
                             : QString(QChar::fromLatin1(exchange));
    m_book->SetItemText(row, exchangeColumn, name);
    m_book->SetItemText(row, exchangeColumn + 1, OptionNumberText(price));
    m_book->SetItemText(row, exchangeColumn + 2, QString::number(size));
}

void frmOptions::ShowOptionBook(const OptInfo* record)
{
    if (!record)
        return;
    // Index 1 holds the bids and index 0 the asks.
    const std::list<OptExchQuote>& bids = record->quotes[1];
    const std::list<OptExchQuote>& asks = record->quotes[0];
    auto bid = bids.begin();
    auto ask = asks.begin();
    // Both lists advance together until the longer one ends: 3 bids and 5 asks fill rows 1 to 5,
    // the last two with an ask only.
    for (int row = 1; bid != bids.end() || ask != asks.end(); ++row) {
        if (row >= m_book->GetRowCount()) {
            m_book->InsertRow(QString(), -1);
            // The text colour is set only when a row is inserted, so a new colour needs the rows
            // to be created again.
            for (int col = 0; col < kBookColumns; ++col)
                m_book->SetItemFgColour(row, col, m_look.level2FontColour);
        }
        if (bid != bids.end()) {
            FillBookRow(row, 0, bid->exchange, bid->price, bid->size);
            ++bid;
        }
        if (ask != asks.end()) {
            FillBookRow(row, kAskExchange, ask->exchange, ask->price, ask->size);
            ++ask;
        }
    }
    // Refreshing is left to OnRepaintTimer, so a burst of quotes costs one redraw per tick.
    m_bookDirty = true;
}

void frmOptions::OnBookClick(int row, int col)
{
    // Row 0 is the header, which carries no quote.
    if (row < 1 || row >= m_book->GetRowCount())
        return;
    if (col == kBidExchange || col == kAskExchange) {
        // The route is chosen by the text shown, which is the translated name when exchange
        // translation is on. The price beside it is taken over too, unless that cell is empty.
        m_panel->SelectSubRoute(m_book->GetItemText(row, col));
        const QString price = m_book->GetItemText(row, col + 1);
        if (!price.isEmpty())
            m_panel->SetLimitPrice(CellTextDouble(price));
    } else if (col == kBidPrice || col == kAskPrice) {
        m_panel->SetLimitPrice(CellTextDouble(m_book->GetItemText(row, col)));
    }
}

void frmOptions::OnRepaintTimer()
{
    if (m_bookDirty) {
        m_book->Refresh();
        m_bookDirty = false;
    }
    m_chain->FlushRedraws();
}

void frmOptions::OnPickTimer()
{
    m_pick->stop();
    // The chain may have no option to offer, for example while its series has not arrived; the
    // selection then stays as it was.
    if (const OptInfo* option = m_chain->PickMostActive())
        SelectOption(QString::fromLatin1(option->symbol));
}

bool frmOptions::PickPending() const
{
    return m_pick->isActive();
}

void frmOptions::OnConfig()
{
    // The dialog edits copies, so cancelling leaves both members untouched.
    dlgCfgOptions dialog(m_look, m_settings, this);
    if (DialogRunner()(dialog) != QDialog::Accepted)
        return;
    m_look = dialog.Look();
    m_settings = dialog.Settings();
    // Only the look is written out; the grouping and filter settings stay in this frame.
    m_look.Write();
    ApplySettings();
}

void frmOptions::ApplyPanelSteps()
{
    // Each step is read and put back as text, which changes its format but not the setting. The
    // share step is cut to a whole number, so 10.0 becomes "10".
    m_panel->SetStepText(ITradePanel::kPriceStep1, OptionNumberText(m_panel->GetStep(ITradePanel::kPriceStep1)));
    m_panel->SetStepText(ITradePanel::kPriceStep2, OptionNumberText(m_panel->GetStep(ITradePanel::kPriceStep2)));
    m_panel->SetStepText(ITradePanel::kPriceStep3, OptionNumberText(m_panel->GetStep(ITradePanel::kPriceStep3)));
    m_panel->SetStepText(ITradePanel::kShareStep,
                         QString::number(static_cast<int>(m_panel->GetStep(ITradePanel::kShareStep))));
}

void frmOptions::ApplySettings()
{
    m_book->setFont(FontOf(m_look.level2Font));
    m_chain->Grid()->setFont(FontOf(m_look.level1Font));
    m_chain->Grid()->SetGridLines((m_look.level1Horizontal ? GVL_HORZ : 0) | (m_look.level1Vertical ? GVL_VERT : 0));
    // The information pane owns the expiry type, so its choice overrides whatever the dialog or an
    // earlier call left here.
    m_settings.expiryType = m_top->ExpiryTypeIndex();
    // The colours live in m_look, and the chain expects them within its settings, so they are
    // merged in a copy.
    ChainSettings chain = m_settings;
    chain.background = m_look.background;
    chain.shade = m_look.shade;
    chain.strike = m_look.strike;
    chain.level1FontColour = m_look.level1FontColour;
    m_chain->SetSettings(chain);
    // Regrouping comes after SetSettings because it works on the settings the chain holds.
    m_chain->Regroup();
    ApplyPanelSteps();
    m_book->SetGridLines((m_look.level2Horizontal ? GVL_HORZ : 0) | (m_look.level2Vertical ? GVL_VERT : 0));
    // Cutting the grid to its header makes ShowOptionBook insert the rows afresh, which gives them
    // the current font colour and exchange names.
    m_book->SetRowCount(1);
    if (!m_selected.isEmpty())
        ShowOptionBook(GetOptInfo(Latin(m_selected), 1));
}

void frmOptions::ShowTitleMenu(QPoint point)
{
    QMenu menu;
    QAction* detach = menu.addAction(QStringLiteral("Detach Window"));
    QAction* attach = menu.addAction(QStringLiteral("Attach Window"));
    detach->setEnabled(false);
    attach->setEnabled(false);
    menu.exec(point);
}

// --- layout part ---

int frmOptions::SaveLayout(uint8_t* buffer, int reserved)
{
    // Write gets no buffer length, so the room for the largest part is checked here; 0 means
    // nothing was written.
    if (reserved < OptionLayout::kMaxSize)
        return 0;
    OptionLayout part;
    const QRect rect = FrameRect();
    // The stored right and bottom lie one past the frame, since QRect's are inclusive: left 10 and
    // width 300 give right() 309, stored as 310. LoadLayout takes the 1 off again.
    part.rect = {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
    part.number = GetWindowSerial();
    part.link = GetLinkID();
    const QList<int> rows = m_main->sizes();
    // A missing pane is saved as 0. LoadLayout uses only the first number of each pair.
    for (int row = 0; row < 3; ++row)
        part.rows[static_cast<size_t>(row)] = {row < rows.size() ? rows[row] : 0, 0};
    const QList<int> columns = m_inner->sizes();
    part.column = {columns.isEmpty() ? 0 : columns[0], 0};
    part.side = m_chain->SideLetter();
    part.symbol = Latin(m_underlying);
    part.level1Font = m_look.level1Font;
    part.level2Font = m_look.level2Font;
    part.bigStep = m_panel->GetStep(ITradePanel::kPriceStep1);
    part.smallStep = m_panel->GetStep(ITradePanel::kPriceStep2);
    // LoadLayout reads this list by position: 0 to 2 background, shade and strike, 3 to 6 the
    // brands, 7 to 10 the grid lines. Both places must change together.
    part.colours = {static_cast<int32_t>(m_look.background), static_cast<int32_t>(m_look.shade),
                    static_cast<int32_t>(m_look.strike),     static_cast<int32_t>(m_look.brands[0]),
                    static_cast<int32_t>(m_look.brands[1]),  static_cast<int32_t>(m_look.brands[2]),
                    static_cast<int32_t>(m_look.brands[3]),  m_look.level1Horizontal,
                    m_look.level1Vertical,                   m_look.level2Horizontal,
                    m_look.level2Vertical};
    part.fineStep = m_panel->GetStep(ITradePanel::kPriceStep3);
    part.shareStep = static_cast<int32_t>(m_panel->GetStep(ITradePanel::kShareStep));
    return part.Write(buffer);
}

int frmOptions::LoadLayout(const uint8_t* buffer, int length)
{
    OptionLayout part;
    // Returns the bytes consumed, which is also this function's result; 0 leaves the window as it
    // was.
    const int used = part.Read(buffer, length);
    if (used == 0) {
        GetActionLog().Write(0, "Screen layout: an option window part of %d bytes is too short; skipped", length);
        return 0;
    }
    // The corners may lie anywhere in the int range: the order is checked before the
    // inclusive corner is taken, so that right - 1 cannot overflow.
    if (part.rect[2] > part.rect[0] && part.rect[3] > part.rect[1]) {
        const QRect rect(QPoint(part.rect[0], part.rect[1]), QPoint(part.rect[2] - 1, part.rect[3] - 1));
        // A rectangle that fails the check leaves the frame where it is, but the rest of the part
        // is still applied.
        if (IsPlausibleFrameRect(rect) && !OpenAsIcon(rect))
            PlaceFrame(rect);
    }
    // Serial and link are set before SetSymbol below, because that call publishes the symbol to
    // linked windows.
    SetWindowSerial(part.number);
    SetLinkID(part.link);
    m_main->setSizes({std::max(0, part.rows[0][0]), std::max(0, part.rows[1][0]), std::max(0, part.rows[2][0])});
    const QList<int> columns = m_inner->sizes();
    const int column = std::max(0, part.column[0]);
    // The second pane gets what is left of the current width: 400 + 200 with a stored 450 becomes
    // 450 and 150, and a stored 700 leaves it the minimum of 1.
    const int total = columns.size() > 1 ? columns[0] + columns[1] : column + 1;
    m_inner->setSizes({column, std::max(1, total - column)});
    // Must precede SetSymbol, which sends the chain's current side letter back through
    // OnPanelCommand.
    m_chain->SetSideLetter(part.side);
    SetSymbol(QString::fromLatin1(part.symbol.c_str()), 1);
    // From here on the fields are optional, and an absent one keeps the window's present value.
    if (part.level1Font)
        m_look.level1Font = *part.level1Font;
    if (part.level2Font)
        m_look.level2Font = *part.level2Font;
    if (part.bigStep)
        m_panel->SetStepText(ITradePanel::kPriceStep1, OptionNumberText(*part.bigStep));
    if (part.smallStep)
        m_panel->SetStepText(ITradePanel::kPriceStep2, OptionNumberText(*part.smallStep));
    if (part.colours) {
        const auto& c = *part.colours;
        m_look.background = static_cast<COLORREF>(c[0]);
        m_look.shade = static_cast<COLORREF>(c[1]);
        m_look.strike = static_cast<COLORREF>(c[2]);
        for (size_t i = 0; i < 4; ++i)
            m_look.brands[i] = static_cast<COLORREF>(c[3 + i]);
        m_look.level1Horizontal = c[7];
        m_look.level1Vertical = c[8];
        m_look.level2Horizontal = c[9];
        m_look.level2Vertical = c[10];
    }
    if (part.fineStep)
        m_panel->SetStepText(ITradePanel::kPriceStep3, OptionNumberText(*part.fineStep));
    if (part.shareStep)
        m_panel->SetStepText(ITradePanel::kShareStep, QString::number(*part.shareStep));
    // The loaded look reaches the grids only through this call, which also reformats the step
    // texts set above. It is not written out, so it stays with this window.
    ApplySettings();
    return used;
}
