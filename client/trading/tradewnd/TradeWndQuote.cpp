// The order form's level-1 quote panel and the price trigger.
#include "client/trading/tradewnd/TradeWnd.h"

#include "client/trading/tradewnd/CTradeSpinButton.h"
#include "client/trading/window/ITradePanelHost.h"
#include "client/trading/tradewnd/TradeOrderButton.h"
#include "client/trading/tradewnd/TradeWndRules.h"
#include "core/ClientConfig.h"
#include "core/DefOrderRule.h"
#include "core/Globalization.h"
#include "core/text/TypedNumber.h"
#include "core/text/strfuncs.h"
#include "records/IssueInfo.h"
#include "records/OptInfo.h"
#include "ui/CImageList.h"
#include "ui/UIResources.h"
#include "ui/controls/CFontPickStatic.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>

using namespace tradewnd;

namespace {

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

// The language words are used only when both exist, so one missing translation turns the whole
// line to the plain H and L form rather than mixing the two.
QString HighLowText(double high, double low)
{
    const std::string highWord = GetLangText("high");
    const std::string lowWord = GetLangText("low");
    if (!highWord.empty() && !lowWord.empty())
        return Text(highWord + " " + FormatNumber(high) + " - " + lowWord + " " + FormatNumber(low));
    return Text("H " + FormatNumber(high) + " - L " + FormatNumber(low));
}

} // namespace

void TradeWnd::ShowLevel1(const IssueInfo& record, int)
{
    // A new symbol is recognised by the address of its record, not by its text, so a repeated call
    // with the same record only refreshes the figures. The other record pointer is dropped before
    // the change handler runs, because that handler and the buttons it presses may read the quote.
    if (&record != m_quoteRecord) {
        m_quoteRecord = &record;
        m_optionRecord = nullptr;
        m_quoteSymbol = QString::fromUtf8(record.symbol);
        OnQuoteSymbolChanged(true);
    } else if (m_defaultPending && record.marketCode) {
        // The symbol's first quote came without its market letter: its default order
        // applies once the letter is known.
        m_defaultPending = false;
        OnDefaultButton();
    }
    // The labels are filled after the symbol change has been handled, since that step blanks them.
    Label(kHighLow)->setText(HighLowText(record.high, record.low));
    Label(kPrevClose)->setText(Text(FormatNumber(record.prevClose)));
    Label(kLast)->setText(Text(FormatNumberG(record.last)));
    const ChangeDisplay change = Level1Change(record.last, record.prevClose);
    m_change->SetTextColor(change.colour);
    m_change->setText(Text(change.text));
    Label(kVolume)->setText(Text(FormatIntGrouped(record.volume)));
    Label(kSpread)->setText(Text(FormatNumber(record.ask - record.bid)));
    // The market letter carries its flags as suffixes: letter Q with statusFlags 6 shows "QRS".
    // Without a letter the flags are left out and only "?" is shown.
    QString market = record.marketCode ? QString(QChar(record.marketCode)) : QStringLiteral("?");
    if (record.marketCode) {
        if (record.statusFlags & 2)
            market += 'R';
        if (record.statusFlags & 4)
            market += 'S';
    }
    Label(kMarket)->setText(market);
    m_tickDirection = record.GetTickDirection();
    DrawTickMark();
    // The trigger comes last because it may press an order button, which reads the record, symbol
    // and prices set above.
    CheckPriceTrigger();
}

void TradeWnd::ShowOptionLevel1(const OptInfo& record, int)
{
    ShowOptionDescription(&record);
    if (&record != m_optionRecord) {
        m_optionRecord = &record;
        // The stock record must go here: GetQuotePrice and OptionRecord prefer it, and would go on
        // answering for the stock while an option is shown.
        m_quoteRecord = nullptr;
        m_quoteSymbol = QStringLiteral("+") + QString::fromUtf8(record.symbol);
        OnQuoteSymbolChanged(false);
        // The chain beside an option-mode form turns to the side of the new option.
        if (m_optionMode)
            if (auto* host = dynamic_cast<ITradePanelHost*>(m_host))
                host->OnPanelRequest(ITradePanelHost::kSideLetter, record.IsCall() ? 'C' : 'P');
    }
    Label(kHighLow)->setText(HighLowText(record.high, record.low));
    Label(kPrevClose)->setText(Text(FormatNumber(record.prevClose)));
    Label(kLast)->setText(Text(FormatNumberG(record.last)));
    const ChangeDisplay change = Level1Change(record.last, record.prevClose);
    m_change->SetTextColor(change.colour);
    m_change->setText(Text(change.text));
    QString volume = Text(FormatIntGrouped(record.volume));
    // A contract size other than 100 is put before the volume: size 10 with volume 250 shows
    // "10x250".
    if (record.contractSize != 100 && !volume.isEmpty())
        volume = QStringLiteral("%1x%2").arg(record.contractSize).arg(volume);
    Label(kVolume)->setText(volume);
    const char exchange = record.bidExchange ? record.bidExchange : record.askExchange;
    Label(kMarket)->setText(exchange ? QString(QChar(exchange)) + 'O' : QStringLiteral("?O"));
    // Options have no tick direction here, so the redraw below removes any mark left by a stock.
    m_tickDirection = 0;
    DrawTickMark();
    CheckPriceTrigger();
}

void TradeWnd::ShowOptionDescription(const OptInfo* record)
{
    // Only an option-mode form's host (the option chain) has a description line.
    if (!m_optionMode)
        return;
    if (auto* host = dynamic_cast<ITradePanelHost*>(m_host))
        host->ShowPanelOptionDescription(record);
}

void TradeWnd::OnQuoteSymbolChanged(bool stock)
{
    ClearLevel1Fields();
    if (m_status)
        m_status->Clear(false);
    QComboBox* symbol = Combo(kSymbolBox);
    symbol->setEditText(m_quoteSymbol);
    symbol->lineEdit()->selectAll();
    // Stays set only for a stock that has no default order yet; ShowLevel1 then presses the
    // default button once more when the market letter arrives.
    m_defaultPending = stock && !GetDefaultOrder();
    if (stock) {
        OnDefaultButton();
        Control(kShortButton)->setProperty("text", Text(GetLangTextDef("short", "SHORT")));
    } else {
        Control(kShortButton)->setProperty("text", QStringLiteral("STO"));
    }
    // This runs after the default order so that an open position has the last word on the form's
    // contents.
    if ((GetClientConfig().defOrderFlags & OrderHandleFlags::kDefaultToPosition) && GetPositionShares() != 0)
        OnPositionButton();
}

void TradeWnd::ClearLevel1()
{
    // The quote goes with its fields: an order pressed before the next symbol's quote
    // arrives must not take the symbol that was shown before.
    m_quoteRecord = nullptr;
    m_optionRecord = nullptr;
    m_quoteSymbol.clear();
    m_tickDirection = 0;
    ClearLevel1Fields();
}

void TradeWnd::ClearLevel1Fields()
{
    Label(kHighLow)->setText(QStringLiteral("H  - L "));
    for (int id : {kPrevClose, kLast, kVolume, kSpread})
        Label(id)->clear();
    m_change->clear();
}

// Stocks answer for their own kinds, while an option has one bid for kinds 1 and 3 and one ask for
// 2 and 4. With nothing loaded the result is 0, which FillOrder and the trigger take as no quote.
double TradeWnd::GetQuotePrice(int kind) const
{
    if (m_quoteRecord)
        return m_quoteRecord->GetPrice(kind);
    if (m_optionRecord) {
        if (kind == 1 || kind == 3)
            return m_optionRecord->bid;
        if (kind == 2 || kind == 4)
            return m_optionRecord->ask;
    }
    return 0;
}

void TradeWnd::DrawTickMark()
{
    QLabel* place = Label(kTickMark);
    if (!place)
        return;
    // Indexed by tick direction less one: directions 1 to 4 draw images 0, 1, 6 and 7. The range
    // test below keeps the index inside this table.
    static constexpr int kImages[] = {0, 1, 6, 7};
    const CImageList* images = GetUIImageList();
    if (!m_quoteRecord || m_tickDirection < 1 || m_tickDirection > 4 || !images || images->IsEmpty()) {
        place->clear();
        return;
    }
    QPixmap pixmap(place->size());
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    images->Draw(painter, kImages[m_tickDirection - 1], QPoint(0, 0));
    // Painting has to end before the pixmap is handed to the label, as the painter is still bound
    // to it until then.
    painter.end();
    place->setPixmap(pixmap);
}

// --- the price trigger ---

void TradeWnd::CheckPriceTrigger()
{
    // The low two bits choose the watched side, the high four the action to run. Until both are
    // set there is nothing to fire.
    const int mode = m_priceSideMode & 3;
    const int armed = m_priceSideMode & 0xF0;
    if (!mode || !armed)
        return;
    const QString text = Edit(kTriggerPrice)->text();
    // An empty box reads as 0 and leaves quietly at the test below, still armed, so the user can
    // choose the side and action before typing a price. Only text that is no number disarms.
    const std::optional<double> read = text.trimmed().isEmpty() ? 0.0 : TypedDecimal(text.toStdString());
    if (!read) {
        // A trigger that can never fire is taken off where the user sees it, not kept
        // armed in silence.
        OnTriggerReset();
        ShowStatus(QStringLiteral("Trigger price \"%1\" is no price: the trigger is off.").arg(text));
        return;
    }
    const double trigger = *read;
    if (trigger <= 0.00001)
        return;
    bool fire = false;
    if (mode & 1) {
        const double bid = GetQuotePrice(1);
        // The bid must be below the trigger, not merely at it: with a trigger of 10, a bid of 9.99
        // fires and 10.00 does not. A bid of 0 means no quote and must not count as a fall.
        fire = bid >= 0.0001 && bid <= trigger - 0.0001;
    } else if (mode & 2) {
        const double ask = GetQuotePrice(2);
        fire = ask >= 0.0001 && ask >= trigger + 0.0001;
    }
    if (!fire)
        return;
    // Disarm before acting, so that a quote arriving while the order is handled cannot fire it a
    // second time. The action survives the reset because it was copied into a local.
    OnTriggerReset();
    if (armed & 0x10)
        OnOrderButton(kBuyButton);
    else if (armed & 0x20)
        OnOrderButton(kSellButton);
    else if (armed & 0x40)
        OnOrderButton(kShortButton);
    else if (armed & 0x80)
        OnCancelOrder();
}

void TradeWnd::OnTriggerReset()
{
    for (int id : {kBidSide, kAskSide})
        if (auto* radio = ControlAs<QRadioButton>(id)) {
            // Qt keeps one button of an auto-exclusive group checked, so exclusivity is lifted
            // while the button is cleared and then restored.
            radio->setAutoExclusive(false);
            radio->setChecked(false);
            radio->setAutoExclusive(true);
        }
    Edit(kTriggerPrice)->clear();
    m_priceSideMode = 0;
    RedrawOrderButtons();
}
