/*
 * Builds the basket's order form, fills its combos from the route configuration and turns the
 * typed text into an itemOrder. Choices cascade: the account refills the route combos, a route or
 * sub route refills the combos below it, and the order type decides which price boxes are open.
 * Validate carries the form into m_order, after which Enter passes the record to the owner basket
 * or OK closes the dialog. LoadOrder goes the other way and spreads an existing record over the
 * boxes, relying on the same change handlers to open the right ones.
 */
#include "client/trading/basket/dlgBasketEnter.h"

#include "client/trading/AccountCombo.h"
#include "client/trading/ComboText.h"
#include "client/trading/OrderPrice.h"
#include "client/trading/OrderShares.h"
#include "client/trading/TradingLangText.h"
#include "client/trading/basket/BasketFile.h"
#include "client/trading/basket/viewBasketOrder.h"
#include "core/ClientConfig.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "core/text/TypedNumber.h"
#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"
#include "records/IssueInfo.h"
#include "records/RouteCfg.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemTrader.h"
#include "ui/controls/NumberBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace {

constexpr int kMaxText = 99;
// The most shares a basket line carries: its file reads no more.
constexpr auto kMostShares = static_cast<int64_t>(RuleOf(OrderField::BasketShares).max);

// The numeric id becomes the object name, which is how TypedPrice finds a label again to name its
// box in a message. A null key keeps the English text untranslated.
QLabel* Label(int id, const char* english, const char* key, QWidget* parent)
{
    auto* label = new QLabel(key ? LangText(key, english) : QString::fromLatin1(english), parent);
    label->setObjectName(QString::number(id));
    return label;
}

// Stores the id as the object name, so that Refuse can find the box to focus from its number
// alone.
template <class W>
W* Named(W* widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// A price an arrow wrote: two decimals.
QString SteppedPrice(double value)
{
    return QString::asprintf("%.2f", value);
}

// A price the dialog shows from a record or a quote: every decimal, as the box reads it back.
QString Price(double value)
{
    return QString::fromStdString(DecimalText(value, kBoxDigits));
}

// What an arrow steps from: the box's whole text as a number, an empty box 0; nothing
// for a text that is no number, which the arrow leaves as it is.
std::optional<double> StepBase(const QLineEdit* box)
{
    const QString text = box->text();
    return text.trimmed().isEmpty() ? 0 : TypedDecimal(text.toStdString());
}

std::string Trimmed(const QComboBox* box)
{
    return QString::fromStdString(ComboText(box, kMaxText)).trimmed().toStdString();
}

} // namespace

// The caption, compared without regard to case, chooses edit mode; `editing` only decides whether
// m_order starts as a copy or as a cleared record. The comparison uses the caller's caption, so
// the translated window title set further down has no effect on the mode.
dlgBasketEnter::dlgBasketEnter(const QString& caption, viewBasketOrder* owner, const itemOrder* editing, QWidget* parent)
    : QDialog(parent), m_owner(owner), m_edit(caption.compare(QLatin1String("Edit Order"), Qt::CaseInsensitive) == 0)
{
    setObjectName(QStringLiteral("dlgBasketEnter"));
    if (editing)
        m_order = *editing;
    else
        ClearOrder();
    const QString title = LangText("enter_order", "");
    setWindowTitle(title.isEmpty() ? caption : title);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildBasic());
    layout->addWidget(BuildRoute());
    layout->addWidget(BuildPrices());
    layout->addWidget(BuildRange());
    auto* buttons = new QHBoxLayout;
    m_enter = Named(new QPushButton(LangText("enter", "Enter"), this), kEnter);
    m_ok = Named(new QPushButton(LangText("ok", "OK"), this), kOk);
    auto* cancel = Named(new QPushButton(LangText("cancel", "Cancel"), this), kCancel);
    // A dialog's push button can become the default one when it takes focus. Switching that off
    // keeps the Return key from adding a line that way.
    m_enter->setAutoDefault(false);
    m_ok->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(m_enter);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(m_enter, &QPushButton::clicked, this, [this] { OnEnter(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    // Add mode hides OK (Enter adds); edit mode hides Enter and OK takes its place.
    m_ok->setVisible(m_edit);
    m_enter->setVisible(!m_edit);

    // The account list is attached only after the Build functions have run, because a change of
    // m_account calls OnAccountChange, which writes to combos that BuildRoute creates. The direct
    // call then fills those combos even if no change was signalled. LoadOrder comes last, as it
    // selects among the entries filled here.
    m_accounts = std::make_unique<AccountCombo>(m_account);
    OnAccountChange();
    if (m_edit)
        LoadOrder();
}

// Defined here, where AccountCombo is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
dlgBasketEnter::~dlgBasketEnter() = default;

QWidget* dlgBasketEnter::BuildBasic()
{
    auto* group = new QGroupBox(QStringLiteral("Basic Config"), this);
    auto* grid = new QGridLayout(group);
    m_symbol = Named(new QLineEdit(group), kSymbol);
    m_symbol->setMaxLength(9);
    // Lets eventFilter see the box lose focus, the moment at which the symbol is looked up.
    m_symbol->installEventFilter(this);
    // textEdited reports only the user's typing, so the setText inside doesn't call this handler
    // again. setText also moves the cursor to the end, hence the saved position: without it,
    // typing in the middle of a symbol would jump to its end.
    connect(m_symbol, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int at = m_symbol->cursorPosition();
        m_symbol->setText(text.toUpper());
        m_symbol->setCursorPosition(at);
    });
    m_account = Named(new QComboBox(group), kAccount);
    m_side = Named(new QComboBox(group), kSide);
    m_side->addItems({QStringLiteral("BUY"), QStringLiteral("SELL"), QStringLiteral("SHORTSELL")});
    m_qty = Named(new QLineEdit(group), kQty);
    m_broker = Named(new QLineEdit(group), kBroker);
    m_broker->setMaxLength(4);
    grid->addWidget(Label(1157, "Symbol:", "symbol", group), 0, 0);
    grid->addWidget(m_symbol, 0, 1);
    grid->addWidget(Label(1693, "Account:", "account", group), 0, 2);
    grid->addWidget(m_account, 0, 3);
    grid->addWidget(Label(1158, "B/S:", "buy_sell", group), 1, 0);
    grid->addWidget(m_side, 1, 1);
    grid->addWidget(Label(1159, "QTY:", "share", group), 1, 2);
    auto* qty = new QHBoxLayout;
    qty->addWidget(m_qty);
    qty->addWidget(UpDown(kQtySpin, kQty));
    grid->addLayout(qty, 1, 3);
    grid->addWidget(Label(1692, "Broker:", "broker", group), 2, 0);
    grid->addWidget(m_broker, 2, 1);
    // Connected before the route combos exist, so nothing may change the account's index until
    // BuildRoute has run.
    connect(m_account, &QComboBox::currentIndexChanged, this, [this] { OnAccountChange(); });
    return group;
}

QWidget* dlgBasketEnter::BuildRoute()
{
    auto* group = new QGroupBox(QStringLiteral("Route && Type"), this);
    auto* grid = new QGridLayout(group);
    m_route = Named(new QComboBox(group), kRoute);
    m_subRoute = Named(new QComboBox(group), kSubRoute);
    m_type = Named(new QComboBox(group), kType);
    m_timeForce = Named(new QComboBox(group), kTimeForce);
    m_strategy = Named(new QComboBox(group), kStrategy);
    grid->addWidget(Label(1690, "Route:", "route", group), 0, 0);
    grid->addWidget(m_route, 0, 1);
    grid->addWidget(Label(1691, "Sub Route:", "sub_route", group), 0, 2);
    grid->addWidget(m_subRoute, 0, 3);
    grid->addWidget(Label(1694, "Type:", "type", group), 1, 0);
    grid->addWidget(m_type, 1, 1);
    grid->addWidget(Label(1695, "Time In Force:", "time_force", group), 1, 2);
    grid->addWidget(m_timeForce, 1, 3);
    grid->addWidget(Label(1857, "ANY/AON:", "aon_any", group), 2, 0);
    grid->addWidget(m_strategy, 2, 1);
    // activated fires for a user's pick and not for an index set in code. The type combo listens
    // to currentIndexChanged instead, so that a type set by LoadOrder opens and closes the price
    // boxes as well.
    connect(m_route, &QComboBox::activated, this, [this] { OnRouteChange(); });
    connect(m_subRoute, &QComboBox::activated, this, [this] { OnSubRouteChange(); });
    connect(m_type, &QComboBox::currentIndexChanged, this, [this] { OnTypeChange(); });
    return group;
}

QWidget* dlgBasketEnter::BuildPrices()
{
    auto* group = new QGroupBox(QStringLiteral("Price && Other"), this);
    auto* grid = new QGridLayout(group);
    m_limit = Named(new QLineEdit(group), kLimit);
    m_stop = Named(new QLineEdit(group), kStop);
    m_trailing = Named(new QLineEdit(group), kTrailing);
    m_limitSpins = {UpDown(kLimitSpin, kLimit), UpDown(kLimitFineSpin, kLimit)};
    m_stopSpins = {UpDown(kStopSpin, kStop), UpDown(kStopFineSpin, kStop)};
    m_trailSpins = {UpDown(kTrailSpin, kTrailing), UpDown(kTrailFineSpin, kTrailing)};
    // Ties a price box to its label and its two up-downs, the 0.1 steps in column 2 and the 0.01
    // steps in column 3. Validate passes the same label ids to TypedPrice, so the two places must
    // agree.
    const struct
    {
        int label;
        const char* english;
        const char* key;
        QLineEdit* box;
        std::vector<QWidget*>* spins;
    } rows[] = {{1696, "Limit Price:", "limit_price", m_limit, &m_limitSpins},
                {1697, "Stop Price:", "stop_price", m_stop, &m_stopSpins},
                {1592, "Trailing:", "trailing", m_trailing, &m_trailSpins}};
    int row = 0;
    for (const auto& r : rows) {
        grid->addWidget(Label(r.label, r.english, r.key, group), row, 0);
        grid->addWidget(r.box, row, 1);
        grid->addWidget((*r.spins)[0], row, 2);
        grid->addWidget((*r.spins)[1], row, 3);
        ++row;
    }
    // The trailing box and its arrows stay closed until OnTypeChange meets one of the two TRAILING
    // types.
    m_trailing->setEnabled(false);
    for (QWidget* spin : m_trailSpins)
        spin->setEnabled(false);
    return group;
}

QWidget* dlgBasketEnter::BuildRange()
{
    auto* group = new QGroupBox(QStringLiteral("Range Order"), this);
    auto* grid = new QGridLayout(group);
    m_range = Named(new QCheckBox(QStringLiteral("RangeOrder"), group), kRange);
    m_high = Named(new QLineEdit(group), kHigh);
    m_low = Named(new QLineEdit(group), kLow);
    m_high->setEnabled(false);
    m_low->setEnabled(false);
    grid->addWidget(m_range, 0, 0);
    grid->addWidget(Label(2091, "High Range:", nullptr, group), 0, 1);
    grid->addWidget(m_high, 0, 2);
    grid->addWidget(Label(2092, "Low Range:", nullptr, group), 0, 3);
    grid->addWidget(m_low, 0, 4);
    connect(m_range, &QCheckBox::toggled, this, [this] { OnRangeOrder(); });
    return group;
}

// Stacks an up and a down arrow in one holder widget. The arrows hand Step the holder's id and a
// direction, and Step works out the box from that id. Disabling the holder disables both arrows
// with it, which is how OnTypeChange closes a pair.
QWidget* dlgBasketEnter::UpDown(int id, int box)
{
    auto* holder = Named(new QWidget(this), id);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int direction : {1, -1}) {
        auto* arrow = new QToolButton(holder);
        arrow->setArrowType(direction > 0 ? Qt::UpArrow : Qt::DownArrow);
        arrow->setObjectName(QStringLiteral("%1%2").arg(id).arg(direction > 0 ? "up" : "down"));
        arrow->setFixedSize(16, 10);
        layout->addWidget(arrow);
        connect(arrow, &QToolButton::clicked, this, [this, id, direction] { Step(id, direction); });
    }
    (void)box;
    return holder;
}

// Quantities move by 100 shares and prices by 0.1 or 0.01. A step that would leave the allowed
// range is dropped and not clamped: from a count of 50, the down arrow gives -50, so the box keeps
// its text.
void dlgBasketEnter::Step(int spin, int direction)
{
    if (spin == kQtySpin) {
        // A step from the count the line would take; a text that is no count stays as typed.
        const std::optional<int64_t> count = OrderShares::StepBase(m_qty->text().toStdString());
        if (!count)
            return;
        const int64_t value = *count + 100 * direction;
        if (value >= 0 && value <= kMostShares)
            m_qty->setText(QString::number(value));
        return;
    }
    // Any id that belongs to neither the limit nor the stop box falls through to the trailing box,
    // so a new up-down needs its own case here.
    QLineEdit* box = spin == kLimitSpin || spin == kLimitFineSpin ? m_limit
                     : spin == kStopSpin || spin == kStopFineSpin ? m_stop
                                                                    : m_trailing;
    const double step = spin == kLimitSpin || spin == kStopSpin || spin == kTrailSpin ? 0.1 : 0.01;
    const std::optional<double> base = StepBase(box);
    if (!base)
        return;
    const double value = *base + step * direction;
    // A result within 1e-9 below zero counts as rounding noise and is written as 0, since the
    // format would otherwise show -0.00. A real step below zero, such as 0.05 down by 0.1, leaves
    // the box alone. From 5, the coarse up arrow writes 5.10.
    if (value >= -1e-9 && value <= 100000000)
        box->setText(SteppedPrice(value < 0 ? 0 : value));
}

bool dlgBasketEnter::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed: it still goes on to the base class, so the box handles its loss
    // of focus as usual.
    if (watched == m_symbol && event->type() == QEvent::FocusOut)
        OnSymbolKillFocus();
    return QDialog::eventFilter(watched, event);
}

// Gives add mode a fresh record at the start and after each added line, so that no field of one
// order is carried into the next. The boxes on screen are not touched.
void dlgBasketEnter::ClearOrder()
{
    m_order.Init();
    m_order.status |= itemOrder::kOpen;
    m_order.tmforce = -1;
}

// --- change handlers ---

void dlgBasketEnter::OnAccountChange()
{
    // An id of 0 or an account that isn't found leaves m_cfd at its last value. The flag picks
    // route configuration 1 for a CFD account and 0 otherwise, and the route, sub route and type
    // handlers reuse it, so it must be set before they run.
    const uint32_t id = ParseAccountText(m_account->currentText().toStdString());
    if (const itemAccount* account = id ? FindAccount(id) : nullptr)
        m_cfd = account->IsCFD();
    const RouteCfg::Choices c = GetClientConfig().GetRouteCfg(m_cfd ? 1 : 0).FillRouteCombos('E');
    FillComboTexts(m_route, c.routes, c.route);
    FillComboTexts(m_subRoute, c.subRoutes, c.subRoute);
    FillComboTexts(m_type, c.types, c.type);
    FillComboTexts(m_timeForce, c.timesInForce, c.timeInForce);
    FillComboTexts(m_strategy, c.strategies, c.strategy);
}

void dlgBasketEnter::OnRouteChange()
{
    // Refills what depends on the route and leaves the route combo itself alone, so the user's
    // pick stands.
    const RouteCfg::Choices c =
        GetClientConfig().GetRouteCfg(m_cfd ? 1 : 0).OnRouteSelected(ComboText(m_route, kMaxText), 'E');
    FillComboTexts(m_subRoute, c.subRoutes, c.subRoute);
    FillComboTexts(m_type, c.types, c.type);
    FillComboTexts(m_timeForce, c.timesInForce, c.timeInForce);
    FillComboTexts(m_strategy, c.strategies, c.strategy);
}

// Builds the key by which the route configuration finds a route and sub route. A single blank in
// the sub route combo means none, but the comma stays: route ABC with a blank sub route gives
// "ABC,".
std::string dlgBasketEnter::RouteKey() const
{
    std::string sub = ComboText(m_subRoute, kMaxText);
    if (sub == " ")
        sub.clear();
    return ComboText(m_route, kMaxText) + "," + sub;
}

void dlgBasketEnter::OnSubRouteChange()
{
    const RouteCfg::Choices c = GetClientConfig().GetRouteCfg(m_cfd ? 1 : 0).OnSubRouteSelected(RouteKey(), 'E');
    FillComboTexts(m_type, c.types, c.type);
    FillComboTexts(m_timeForce, c.timesInForce, c.timeInForce);
    FillComboTexts(m_strategy, c.strategies, c.strategy);
}

// Opens the boxes the chosen type needs and closes the others, then refills time in force and
// strategy for that type. A text that matches no type, such as an empty one, leaves the boxes as
// they were.
void dlgBasketEnter::OnTypeChange()
{
    const QString type = m_type->currentText().trimmed();
    const IssueInfo* quote = nullptr;
    const QString symbol = m_symbol->text().trimmed();
    // The quote is looked up only in add mode. In edit mode it stays null, so the prices LoadOrder
    // has put in the boxes are not overwritten by the last price.
    if (!symbol.isEmpty() && !m_edit)
        quote = GetIssueInfo(symbol.toStdString(), 0);
    // The quote's last at its tick: a price pre-filled from it carries no float noise.
    const QString last = quote ? Price(RoundToPriceTick(quote->last)) : QString();
    auto enable = [](QLineEdit* box, std::vector<QWidget*>& spins, bool on) {
        box->setEnabled(on);
        for (QWidget* spin : spins)
            spin->setEnabled(on);
    };
    auto set = [&](bool limit, bool stop, bool trail) {
        enable(m_limit, m_limitSpins, limit);
        enable(m_stop, m_stopSpins, stop);
        enable(m_trailing, m_trailSpins, trail);
    };
    if (type == QLatin1String("MARKET")) {
        set(false, false, false);
    } else if (type == QLatin1String("LIMIT")) {
        set(true, false, false);
        if (quote)
            m_limit->setText(last);
    } else if (type == QLatin1String("STOP")) {
        set(false, true, false);
        if (quote)
            m_stop->setText(last);
    } else if (type == QLatin1String("STOP LIMIT")) {
        set(true, true, false);
        if (quote) {
            m_limit->setText(last);
            m_stop->setText(last);
        }
    } else if (type == QLatin1String("TRAILING(%)")) {
        set(false, false, true);
        if (quote)
            m_trailing->setText(QStringLiteral("100"));
    } else if (type == QLatin1String("TRAILING($)")) {
        set(false, false, true);
        if (quote)
            m_trailing->setText(last);
    }
    // The type is appended as a third part of the key, so route ABC without a sub route and type
    // LIMIT asks for "ABC,,LIMIT". Both combos then go to their first entry, or to no selection if
    // their list is empty.
    const RouteCfg::Choices c = GetClientConfig().GetRouteCfg(m_cfd ? 1 : 0).FillTimeForceAndStrategy(
        RouteKey() + "," + ComboText(m_type, kMaxText), 'E');
    FillComboTexts(m_timeForce, c.timesInForce, c.timesInForce.empty() ? -1 : 0);
    FillComboTexts(m_strategy, c.strategies, c.strategies.empty() ? -1 : 0);
}

void dlgBasketEnter::OnSymbolKillFocus()
{
    const std::string symbol = m_symbol->text().trimmed().toStdString();
    // An empty symbol needs no lookup, and one whose record is already at hand needs no new watch.
    if (symbol.empty() || GetIssueInfo(symbol, 0))
        return;
    m_quotes.Watch(symbol, 0);
    // The limit and stop texts may belong to the symbol typed before, so add mode drops them. An
    // edited line keeps its own prices.
    if (!m_edit) {
        m_limit->clear();
        m_stop->clear();
    }
}

void dlgBasketEnter::OnRangeOrder()
{
    // Ticking the box overwrites both prices with 0, so code that wants to show a stored range
    // must fill them after the tick, as LoadOrder does. Unticking only closes the boxes; their
    // text stays, and Validate doesn't read it.
    const bool on = m_range->isChecked();
    m_high->setEnabled(on);
    m_low->setEnabled(on);
    if (on) {
        m_high->setText(QStringLiteral("0"));
        m_low->setText(QStringLiteral("0"));
    }
}

// --- the record ---

void dlgBasketEnter::SetTypeFromText(const QString& type)
{
    // A type is spelled by three bits: STOP is a market order with the stop bit, STOP LIMIT has
    // the stop bit alone, and trailing orders set all three. Both TRAILING types share the same
    // bits and differ only in the price field Validate fills. LoadOrder decodes these
    // combinations, so a change here needs one there. An unknown text leaves the bits as they are.
    auto bits = [this](bool market, bool stop, bool trailing) {
        m_order.SetStatusBit(9, market);
        m_order.SetStatusBit(10, stop);
        m_order.SetStatusBit(11, trailing);
    };
    if (type == QLatin1String("LIMIT"))
        bits(false, false, false);
    else if (type == QLatin1String("MARKET"))
        bits(true, false, false);
    else if (type == QLatin1String("STOP"))
        bits(true, true, false);
    else if (type == QLatin1String("STOP LIMIT"))
        bits(false, true, false);
    else if (type == QLatin1String("TRAILING(%)") || type == QLatin1String("TRAILING($)"))
        bits(true, true, true);
}

// Returns false in every case, so that a check can show its message and leave Validate in one
// statement. A null key shows the English text as it stands, and a focus of 0 leaves the focus
// where it is.
bool dlgBasketEnter::Refuse(const char* key, const char* english, int focus)
{
    ShowMessage(key ? GetLangTextDef(key, english) : std::string(english));
    if (QWidget* box = focus ? findChild<QWidget*>(QString::number(focus)) : nullptr)
        box->setFocus();
    return false;
}

// The message takes its name from the label on screen, translated or not, with the closing colon
// removed: "Limit Price:" becomes "Limit Price must be a number". The lower bound is left open, so
// a negative number gets through here and is judged by the caller's own range check.
std::optional<double> dlgBasketEnter::TypedPrice(QLineEdit* box, int labelId, double max)
{
    const QLabel* label = findChild<QLabel*>(QString::number(labelId));
    QString name = label ? label->text().trimmed() : QString();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    const std::string shown = name.trimmed().toStdString();
    // The message mentions an upper bound only if the caller gave one; the default maximum stands
    // for no bound.
    const std::string bound = max < std::numeric_limits<double>::max() ? " of at most " + DecimalText(max) : "";
    const std::optional<double> value = ReadDecimalBox(
        box->text(),
        DecimalBox{shown, std::numeric_limits<double>::lowest(), max, 0.0, shown + " must be a number" + bound + "."});
    if (!value)
        box->setFocus();
    return value;
}

// Writes m_order field by field while the checks run, so after a false return the record mixes new
// and old values. Use it only after a true return. The order of the checks matters: the type bits
// must be set before the prices are read, and the account must be known before the second share
// check.
bool dlgBasketEnter::Validate()
{
    const QString symbol = m_symbol->text().trimmed();
    if (symbol.isEmpty())
        return Refuse("input_symbol", "Please input the security Symbol!", kSymbol);
    if (symbol.startsWith(QLatin1Char('+')))
        return Refuse("no_option", "Doesn't support option!", kSymbol);
    // A saved basket would split the symbol there.
    if (symbol.toStdString().find_first_of(BasketFile::kSeparators) != std::string::npos)
        return Refuse(nullptr, "The Symbol cannot hold , ; | or a tab: they separate the fields of a basket file.",
                      kSymbol);
    // Nine characters is also the limit of the symbol box, so nothing the user can see is cut off
    // here.
    CopyText(m_order.secsym, symbol.left(9).toStdString());

    // Bit 6 alone marks a buy, bit 7 alone a short sale, and neither a plain sale. Both bits are
    // written in each case because the record may still hold the side of an edited line or of an
    // earlier attempt.
    const QString side = m_side->currentText().trimmed();
    if (side == QLatin1String("BUY")) {
        m_order.SetStatusBit(6, true);
        m_order.SetStatusBit(7, false);
    } else if (side == QLatin1String("SELL")) {
        m_order.SetStatusBit(6, false);
        m_order.SetStatusBit(7, false);
    } else if (side == QLatin1String("SHORTSELL")) {
        m_order.SetStatusBit(6, false);
        m_order.SetStatusBit(7, true);
    } else {
        return Refuse("input_bs", "Please input B/S!", kSide);
    }

    // The count is checked against kMostShares while it is still 64 bits wide, before the cast to
    // the 32-bit field. No account has been read yet, so 0 is passed here and the check is
    // repeated with the real account further down.
    const int64_t shares = OrderShares::Read(m_qty->text().toStdString());
    if (const std::string refusal =
            OrderShares::Refusal(shares, 0, GetLangTextDef("input_share", "Please input Quantity!"), kMostShares);
        !refusal.empty())
        return Refuse(nullptr, refusal.c_str(), kQty);
    m_order.qty = static_cast<int32_t>(shares);

    const std::string route = ComboText(m_route, kMaxText);
    if (route.empty())
        return Refuse("select_route", "Please select a route!", kRoute);
    CopyText(m_order.route, route);

    // The record holds at most four characters of the sub route, and bit 25 says that none was
    // chosen. A combo entry made of a blank counts as none once trimmed.
    const std::string sub = Trimmed(m_subRoute);
    CopyText(m_order.bkrsym, sub.substr(0, 4));
    m_order.SetStatusBit(25, sub.empty());

    const QString type = m_type->currentText().trimmed();
    if (type.isEmpty())
        return Refuse(nullptr, "Error: Please select an order type!", 0);
    // The price checks below ask IsMarket, IsStop and IsTrailing, which must reflect the type
    // chosen now and not the one the record had before.
    SetTypeFromText(type);

    if (!m_order.IsMarket()) {
        const std::optional<double> typed = TypedPrice(m_limit, 1696, RuleOf(OrderField::Price).max);
        if (!typed)
            return false;
        const double limit = *typed;
        if (!InRange(OrderField::Price, limit))
            return Refuse("msg_zero", "Price can not be zero for limited orders!", 0);
        m_order.price = limit;
    } else {
        // STOP and the TRAILING types carry the market bit too and pass through here. Clearing the
        // three prices first means that the branches below only fill in the one the type uses.
        m_order.price = m_order.stopprice = m_order.trailprice = 0;
    }
    // Trailing orders also have the stop bit but leave the stop box closed, so they are kept out
    // and handled below.
    if (m_order.IsStop() && !m_order.IsTrailing()) {
        const std::optional<double> typed = TypedPrice(m_stop, 1697, RuleOf(OrderField::Stop).max);
        if (!typed)
            return false;
        const double stop = *typed;
        if (!InRange(OrderField::Stop, stop))
            return Refuse("input_price", "Please input stop price!", kStop);
        m_order.stopprice = stop;
    }
    if (type == QLatin1String("TRAILING(%)")) {
        const std::optional<double> percent = TypedPrice(m_trailing, 1592);
        if (!percent)
            return false;
        if (!InRange(OrderField::TrailPercent, *percent))
            return Refuse(nullptr, "Trailing (%) is invalid, should be between 0.01 to 99.99", 0);
        // The percentage is kept as a fraction in stopprice: 5 typed becomes 0.05. The zero in
        // trailprice is what tells LoadOrder that this is a percentage and not an amount.
        m_order.stopprice = *percent / 100;
        m_order.price = m_order.trailprice = 0;
    } else if (type == QLatin1String("TRAILING($)")) {
        const std::optional<double> amount = TypedPrice(m_trailing, 1592, RuleOf(OrderField::TrailAmount).max);
        if (!amount)
            return false;
        if (!InRange(OrderField::TrailAmount, *amount))
            return Refuse(nullptr, "Trailing ($) is invalid!", 0);
        // A trailing amount goes into trailprice unscaled, and stopprice stays 0.
        m_order.trailprice = *amount;
        m_order.price = m_order.stopprice = 0;
    }

    if (!m_order.SetTIFText(Trimmed(m_timeForce)))
        return Refuse("msg_inv_tif", "Error:Time Force is invalid!", 0);
    const std::string strategy = Trimmed(m_strategy);
    if (strategy.empty())
        return Refuse(nullptr, "Error: Strategy is invalid!", 0);
    m_order.SetInstructionText(strategy);

    // One combo text yields both the account and the trader it is linked to, and both records must
    // be found before the order is accepted.
    const itemAcctLink* link = ParseAcctLinkText(m_account->currentText().toStdString());
    if (!link)
        return Refuse("msg_acct", "Error:Please Select an account!", 0);
    m_order.accid = link->accountId;
    m_order.trid = link->traderId;
    const itemAccount* account = FindAccount(link->accountId);
    if (!account)
        return Refuse("msg_no_acct", "Error:Can't find the Account information!", 0);
    const itemTrader* trader = FindTrader(link->traderId);
    if (!trader)
        return Refuse("msg_no_trader", "Error:Can't find the Trader's information!", 0);
    if (!account->IsOpen())
        return Refuse("msg_acct_close", "Error:Account Closed!", 0);
    // Repeats the share check now that the account is known, so that a refusal which depends on
    // the account can be raised.
    if (const std::string refusal = OrderShares::Refusal(m_order.qty, m_order.accid, {}); !refusal.empty())
        return Refuse(nullptr, refusal.c_str(), kQty);
    // The branch comes from the trader linked to the account, while entrid is the user at this
    // client. The two traders differ when an order is entered for somebody else.
    m_order.brid = trader->branchId;
    m_order.entrid = CurrentTrader.id;
    CopyText(m_order.rrno, TextOf(account->main.rrno));
    if (m_order.entrid != m_order.trid) {
        const itemTrader* entering = FindTrader(m_order.entrid);
        if (!entering)
            return false;
        // Only reached when the order is for another trader's account; a user with view-only
        // rights may not enter it.
        if (entering->IsMgrViewOnly())
            return Refuse(nullptr, "Can't Trade customer's Account!", 0);
    }
    // The symbol must have a record by now. Leaving the symbol box started a watch for an unknown
    // one, so a symbol refused at first can pass on a later try.
    if (!GetIssueInfo(TextOf(m_order.secsym), 0))
        return Refuse("symbol_no_exist", "This Symbol doesn't exist!", kSymbol);

    m_order.c_date = m_order.m_date = static_cast<uint32_t>(GetMarketTimer().Now());
    if (m_range->isChecked()) {
        // Both prices must be readable before they are compared, and neither is stored until the
        // pair has passed.
        m_order.SetImplementRange(true);
        const std::optional<double> high = OrderPrice::Read(m_high->text().toStdString());
        if (!high)
            return Refuse(nullptr, "Format of Range High Price is wrong!", 0);
        const std::optional<double> low = OrderPrice::Read(m_low->text().toStdString());
        if (!low)
            return Refuse(nullptr, "Format of Range Low Price is wrong!", 0);
        // The same range the trading window and the Modify Range dialog take.
        if (const std::string refusal = OrderPrice::RangeRefusal(*high, *low); !refusal.empty())
            return Refuse(nullptr, refusal.c_str(), 0);
        m_order.highPrice = *high;
        m_order.lowPrice = *low;
    } else {
        // Removes a range that an edited line brought along, so that unticking the box really
        // takes it off the order.
        m_order.SetImplementRange(false);
        m_order.highPrice = m_order.lowPrice = 0;
    }
    return true;
}

void dlgBasketEnter::OnEnter()
{
    // The checks run first, so their messages appear even without an owner; only the adding needs
    // one.
    if (!Validate() || !m_owner)
        return;
    m_owner->AddLine(m_order);
    // The record is reset after AddLine has received it. The boxes keep their text, so a similar
    // line can be added by changing a box or two.
    ClearOrder();
}

// Overrides the dialog's own accept, so that OK can't close it while a check fails. The caller can
// then take the checked record from Order().
void dlgBasketEnter::accept()
{
    if (Validate())
        QDialog::accept();
}

// The order of steps matters. Selecting the account refills the route combos, so it comes before
// the route and type are chosen, and the type comes after the route.
void dlgBasketEnter::LoadOrder()
{
    m_symbol->setText(QString::fromStdString(std::string(TextOf(m_order.secsym))));
    const itemAccount* account = FindAccount(m_order.accid);
    if (account) {
        QString text = QString::fromStdString(std::string(TextOf(account->main.name)));
        std::string login;
        // An account held for another trader is looked up with that trader's login in front, so
        // login T1 and account ACC search for "T1:ACC". The first entry that starts with the text
        // is taken; if none does, the current account stays selected.
        if (m_order.trid != CurrentTrader.id && GetTraderLoginText(m_order.trid, login))
            text = QString::fromStdString(login) + QLatin1Char(':') + text;
        for (int i = 0; i < m_account->count(); ++i)
            if (m_account->itemText(i).startsWith(text)) {
                m_account->setCurrentIndex(i);
                break;
            }
    }
    // The indexes follow the order in which BuildBasic added the sides: 0 BUY, 1 SELL, 2
    // SHORTSELL.
    m_side->setCurrentIndex(m_order.IsBuy() ? 0 : m_order.IsShort() ? 2 : 1);
    m_qty->setText(QString::number(m_order.qty));
    QString type;
    QLineEdit* trailBox = nullptr;
    double trail = 0;
    // The order of these tests matters: a trailing order also carries the market and stop bits, so
    // it must be caught before STOP, and STOP before MARKET.
    if (m_order.IsMarket() && m_order.IsStop() && m_order.IsTrailing()) {
        trailBox = m_trailing;
        // Both trailing types have the same bits, so a trailprice above 1e-6 marks an amount.
        // Otherwise the fraction in stopprice is turned back into a percentage: 0.05 gives 5.
        if (m_order.trailprice > 1e-6) {
            type = QStringLiteral("TRAILING($)");
            trail = m_order.trailprice;
        } else {
            type = QStringLiteral("TRAILING(%)");
            trail = m_order.stopprice * 100;
        }
    } else if (m_order.IsMarket() && m_order.IsStop()) {
        type = QStringLiteral("STOP");
        m_stop->setText(Price(m_order.stopprice));
    } else if (m_order.IsMarket()) {
        type = QStringLiteral("MARKET");
    } else if (m_order.IsStop()) {
        type = QStringLiteral("STOP LIMIT");
        m_limit->setText(Price(m_order.price));
        m_stop->setText(Price(m_order.stopprice));
    } else {
        type = QStringLiteral("LIMIT");
        m_limit->setText(Price(m_order.price));
    }
    if (trailBox)
        trailBox->setText(Price(trail));
    {
        QSignalBlocker block(m_route);
        // A route the combo doesn't list gives index -1, which leaves no route selected.
        m_route->setCurrentIndex(m_route->findText(QString::fromStdString(std::string(TextOf(m_order.route)))));
    }
    const int typeIndex = m_type->findText(type);
    // Setting an index that is already current sends no signal, so OnTypeChange is called directly
    // in that case; without it, the price boxes might not match the type.
    if (typeIndex >= 0 && typeIndex != m_type->currentIndex())
        m_type->setCurrentIndex(typeIndex);
    else
        OnTypeChange();
    // If the type isn't offered, the selection is cleared so that the dialog doesn't show a
    // different type as the order's own. Validate then asks the user to choose one.
    if (m_type->findText(type) < 0)
        m_type->setCurrentIndex(-1);
    const bool range = m_order.IsImplementRange();
    // Ticking the box runs OnRangeOrder, which writes 0 into both prices, so the stored range has
    // to be filled in afterwards.
    m_range->setChecked(range);
    m_high->setEnabled(range);
    m_low->setEnabled(range);
    if (range) {
        m_high->setText(Price(m_order.highPrice));
        m_low->setText(Price(m_order.lowPrice));
    }
}
