// Trade Modify: the controls read into a trade, and Commit.
#include "client/backoffice/trades/dlgAdmTradeModify.h"

#include "client/backoffice/MarketTimePicker.h"
#include "client/backoffice/trades/AdmTradeColumns.h"
#include "client/backoffice/trades/TradeCapacity.h"
#include "client/managers/trade/OrderCommands.h"
#include "client/trading/OrderPrice.h"
#include "core/IUserNotify.h"
#include "records/OrderFieldRules.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemTrader.h"
#include "ui/controls/NumberBox.h"
#include "ui/controls/NumberBoxText.h"
#include "ui/controls/TimeBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <limits>
#include <string>

namespace {

constexpr const char* kNoPrice = "Is this Security broken?";

// Trimming makes a box with nothing but spaces count as empty in the checks and lookups of
// ReadControls.
std::string FormField(const QLineEdit& edit)
{
    return edit.text().trimmed().toStdString();
}

// Touches one bit and leaves the others: status 0x8001 with bit 0x8000 switched off gives 0x0001.
uint32_t WithStatusBit(uint32_t status, uint32_t bit, bool on)
{
    return on ? status | bit : status & ~bit;
}

// The status word's side bits of a B/S entry; false for another text.
bool SideBitsOf(const QString& text, uint32_t& bits)
{
    // SELL has neither bit set, so a value of 0 cannot mean "not found". That is why the match is
    // reported by the bool and not by the bits.
    const struct
    {
        const char* text;
        uint32_t bits;
    } sides[] = {
        {"BUY", itemTrade::kBuy},
        {"SELL", 0},
        {"SHORT", itemTrade::kShort},
        {"BTC", itemTrade::kBuy | itemTrade::kShort},
    };
    for (const auto& side : sides)
        if (text == QLatin1String(side.text)) {
            bits = side.bits;
            return true;
        }
    return false;
}

// The id of a trader login or account name; 0 when it names none.
uint32_t TraderIdOf(const QLineEdit& edit)
{
    const itemTrader* trader = FindTraderByLogin(FormField(edit));
    return trader ? trader->id : 0;
}

uint32_t AccountIdOf(const QLineEdit& edit)
{
    const itemAccount* account = FindAccountByName(FormField(edit));
    return account ? account->Id() : 0;
}

} // namespace

// The result is the constant false, so a check in ReadControls can refuse with a single return
// statement.
bool dlgAdmTradeModify::Refuse(const char* text, QWidget* control)
{
    if (text)
        ShowMessage(text);
    if (control)
        control->setFocus();
    return false;
}

// Fields are written as they are read, so after a false result the trade is half filled and has to
// be dropped, as OnCommit does with its copy. The order matters: the cash check needs the side
// bits, and the original ids fall back on the account and trader read before them. Status bits and
// fields without a control are carried over from the trade passed in.
bool dlgAdmTradeModify::ReadControls(itemTrade& t)
{
    uint32_t side = 0;
    if (!SideBitsOf(m_side->currentText(), side))
        return Refuse("How can I know this trade is Buy or Sell?", m_side);
    // Both side bits are cleared first; a SHORT corrected to SELL would otherwise keep its short
    // bit.
    t.status = (t.status & ~(itemTrade::kBuy | itemTrade::kShort)) | side;
    t.SetOpen(m_status->currentText() == QLatin1String("Open"));

    // The upper bound is the largest int32_t, 2147483647, so the cast below keeps the value. Zero
    // gets its own refusal after it.
    const std::optional<int64_t> qty =
        ReadWholeBox(m_qty->text(), WholeBox{"QTY", 0, std::numeric_limits<int32_t>::max(), 0, false, "How many shares?"});
    if (!qty)
        return Refuse(nullptr, m_qty);
    t.qty = static_cast<int32_t>(*qty);
    if (t.qty == 0)
        return Refuse("How many shares?", m_qty);
    const std::string symbol = FormField(*m_symbol);
    if (symbol.empty())
        return Refuse("Give the Security Symbol!", m_symbol);
    CopyText(t.secsym, symbol);
    // A typed price follows the order price rule (above 0, in the form and length an
    // order takes); the stored price, left as filled in, stays as it is.
    const bool asFilled = m_loaded.price > 0 && m_price->text() == NumberBoxText(m_loaded.price);
    // Taking the stored number instead of its text keeps digits that the box rounds away. An
    // untouched price could otherwise reach Compare as a change.
    const std::optional<double> price =
        asFilled ? std::optional<double>(m_loaded.price) : OrderPrice::ReadAboveZero(m_price->text().toStdString());
    if (!price)
        return Refuse(kNoPrice, m_price);
    t.price = *price;
    const std::string route = m_route->currentText().trimmed().toStdString();
    if (route.empty())
        return Refuse("Please select an Route!", m_route);
    CopyText(t.route, route);
    CopyText(t.bkrsym, FormField(*m_broker));

    const QString type = m_type->currentText();
    if (type == QLatin1String("CASH")) {
        // The short bit was set from the B/S entry above, so CASH is refused for SHORT and for
        // BTC.
        if (t.IsShort())
            return Refuse("I think the Short can't be cash trade, am I right?", nullptr);
        t.status |= itemTrade::kCash;
    } else if (type == QLatin1String("MARGIN")) {
        t.status &= ~itemTrade::kCash;
    } else {
        return Refuse("CASH ? MARGIN", m_type);
    }

    // A correction keeps the trade's creation time; a new trade is created when it
    // was executed.
    const std::optional<QDateTime> date = ReadTimeBox(*m_date, "Date");
    if (!date)
        return Refuse(nullptr, m_date);
    const std::optional<QDateTime> time = ReadTimeBox(*m_time, "Time");
    if (!time)
        return Refuse(nullptr, m_time);
    // The two boxes are joined as a UTC value, so the workstation's time zone and daylight shifts
    // cannot alter the picked figures before PickedMarketTime converts them.
    t.e_date = static_cast<uint32_t>(PickedMarketTime(QDateTime(date->date(), time->time(), Qt::UTC)));
    if (!t.tradeid)
        t.c_date = t.e_date;

    CopyText(t.rrno, FormField(*m_rrno));
    const bool discretionary = m_solicit->currentText() == QLatin1String("Discretionary");
    t.status = WithStatusBit(t.status, admtrades::kSolicitedBit, discretionary);
    // The capacity shown when the trade was loaded keeps all its bits.
    const int capacity = m_capacity->currentIndex();
    // A loaded status with bits 16 and 17 both set shows as entry 1. Left at 1, both bits stay,
    // while WithIndex with 1 would drop bit 17.
    if (capacity != tradecapacity::IndexOf(m_loaded.status))
        t.status = tradecapacity::WithIndex(t.status, capacity);

    // The id test is needed after New Copy: m_shownComm still holds the old trade's text, but the
    // commission in the blank trade is no longer the one shown, so the box has to be read.
    if (!(m_loaded.tradeid && m_comm->text() == m_shownComm)) {
        const QString comm = m_comm->text().trimmed();
        const std::optional<double> commission =
            ReadDecimalBox(comm, DecimalBox{"Comm", RuleOf(OrderField::Fee).min, RuleOf(OrderField::Fee).max, 0.0,
                                            "Commision should be number!"});
        if (!commission)
            return Refuse(nullptr, m_comm);
        t.commision = *commission;
        // An empty box may leave the commission at 0, but a typed text that reads as 0 is refused.
        if (t.commision == 0 && !comm.isEmpty())
            return Refuse("Commision should be number!", m_comm);
    }

    t.accid = AccountIdOf(*m_account);
    if (!t.accid)
        return Refuse("TheAccount is not exist!", m_account);
    const itemTrader* trader = FindTraderByLogin(FormField(*m_trader));
    if (!trader)
        return Refuse("The Trader Does Not Exist!", m_trader);
    t.trid = trader->id;
    // The branch has no control of its own: it follows the trader, so naming another trader moves
    // the trade to that trader's branch.
    t.brid = trader->branchId;
    // An empty or unknown original account is not refused but replaced by the trade's account. The
    // original and the entering trader fall back on the trade's trader in the same way.
    const uint32_t origAccount = AccountIdOf(*m_origAccount);
    t.origacc = origAccount ? origAccount : t.accid;
    const uint32_t origTrader = TraderIdOf(*m_origTrader);
    t.origtrid = origTrader ? origTrader : t.trid;
    const uint32_t enterTrader = TraderIdOf(*m_enterTrader);
    t.entrid = enterTrader ? enterTrader : t.trid;

    t.status = WithStatusBit(t.status, admtrades::kPhoneBit, m_phone->currentText() == QLatin1String("YES"));
    CopyText(t.conftxt, FormField(*m_confirm));
    t.status = WithStatusBit(t.status, itemTrade::kAddsLiquidity, m_liquidity->isChecked());
    const std::optional<int64_t> orderId =
        ReadWholeBox(m_orderId->text(), WholeBox{"Order ID", 0, std::numeric_limits<uint32_t>::max(), 0});
    if (!orderId)
        return Refuse(nullptr, m_orderId);
    t.orderid = static_cast<uint32_t>(*orderId);
    CopyText(t.token, FormField(*m_token));
    const QString exchange = m_exchange->text();
    // toLatin1 gives 0 for a character outside Latin-1, which is stored just like an empty box.
    t.exchange = exchange.isEmpty() ? 0 : static_cast<uint8_t>(exchange.at(0).toLatin1());

    // A new trade's original executed shares.
    if (!t.tradeid)
        t.origExecQty = static_cast<uint32_t>(t.qty);
    return true;
}

int dlgAdmTradeModify::TradesOfOrder(uint32_t orderId)
{
    int count = 0;
    if (orderId)
        ForEachTrade([&](itemTrade& trade) { count += trade.orderid == orderId ? 1 : 0; });
    return count;
}

void dlgAdmTradeModify::OnCommit()
{
    if (!CurrentTrader.IsAdmin())
        return;
    itemTrade edited = m_loaded;
    if (!ReadControls(edited))
        return;
    // The comparison comes before the id bit is added below; with that bit in the mask, a
    // correction without changes would never get the "no change!" answer.
    uint32_t mask = m_loaded.Compare(edited);
    if (mask == 0) {
        ShowMessage("no change!");
        done(QDialog::Rejected);
        return;
    }
    // Returning without done() keeps the dialog and the typed values for another try.
    if (!ordercommands::OrderLinkUp())
        return;
    // A correction names its trade; a new trade (id 0) gets its id from the server.
    if (edited.tradeid)
        mask |= itemTrade::kBitTradeId;
    edited.SendUpdate(mask);
    // This counts the trades in the store, which a new trade joins only with the server's answer.
    // The warning starts at two trades.
    const int fills = TradesOfOrder(edited.orderid);
    if (fills > 1)
        ShowMessage(
            QString::asprintf("This Order have %d trades, please make sure all of their commission same !", fills)
                .toStdString());
    done(QDialog::Accepted);
}
