/*
 * Builds the order form and gives access to it by control id. The constructor runs CreateControls,
 * which places the controls and enters them in m_controls, then OnInitialUpdate, which puts spin
 * buttons and the status line in place of their placeholders, fills the accounts, the route
 * cascade and the default order, and connects the remaining signals last. The box readers and
 * setters find their control through that one map and cast it to the type they need. The form
 * stands in the shared list of trade windows from OnInitialUpdate until its destructor.
 */
#include "client/trading/tradewnd/TradeWnd.h"

#include "client/trading/AccountCombo.h"
#include "client/trading/OrderShares.h"
#include "client/trading/tradewnd/CTradeSpinButton.h"
#include "client/trading/tradewnd/ITradeHotkeys.h"
#include "client/trading/tradewnd/TradeOrderButton.h"
#include "client/trading/tradewnd/TradeWndList.h"
#include "client/trading/tradewnd/TradeWndRules.h"
#include "client/trading/window/TradePanelStandIn.h"
#include "core/DBHelper.h"
#include "core/Globalization.h"
#include "core/text/TypedNumber.h"
#include "core/text/strfuncs.h"
#include "records/WidestOptionSymbol.h"
#include "ui/controls/ComboTextWidth.h"
#include "ui/controls/CFontPickStatic.h"
#include "ui/controls/CSpinButton.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/MyEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>
#include <tuple>

using namespace tradewnd;

namespace {

// The spin buttons: the twelve of the boxes, then the trigger price's.
constexpr int kSpins[] = {kReserveSpin,   kShareSpin,       kLimitFineSpin,     kLimitSpin,   kStopFineSpin,
                          kStopSpin,      kTrailingFineSpin, kTrailingSpin,      kRangeHighSpin, kRangeHighFineSpin,
                          kRangeLowSpin,  kRangeLowFineSpin};

constexpr int kRowHeight = 20;
// The status line ends at 504 and the row of check boxes at 404 + 104 = 508, so the fixed columns
// fit in this width.
constexpr int kFormWidth = 510;

struct LangLabel
{
    int id;
    const char* key;
};
// Pairs a control with the key of its translated text. Implement Range and the two range labels
// are left out, so they keep the texts that CreateControls measured for their widths.
constexpr LangLabel kLangLabels[] = {
    {kPclLabel, "yes_close"},      {kLastLabel, "last"},          {kVolumeLabel, "volume"},
    {kShareLabel, "share"},        {kRouteLabel, "route"},        {kSubRouteLabel, "sub_route"},
    {kTypeLabel, "type"},          {kTifLabel, "time_force"},     {kStrategyLabel, "strategy"},
    {kStopLabel, "stop_price"},    {kCheckLevel1, "check_level1"}, {kReserveLabel, "reserve"},
    {kLeftUnitLabel, "l_arrow"},   {kRightUnitLabel, "r_arrow"},  {kHotKeyPlusLabel, "hotkey"},
    {kShareUnitLabel, "share_arrow_u"}, {kDisplayBox, "show_reserve"}, {kLockAccount, "lock_account"},
    {kRecvTime, "recv_time"},      {kConfirmSending, "confirm_order"}, {kShowEcnOnly, "show_ecn_only"},
    {kShortExempt, "short_exempt"}, {kConfigButton, "config"},     {kShortButton, "short"},
    {kSellButton, "sell"},         {kBuyButton, "buy"},           {kPositionButton, "position"},
    {kDefaultButton, "default"},   {kCancelButton, "cancel"},     {kLimitLabel, "limit_price"},
    {kTrailingLabel, "trailing"},
};

} // namespace

TradeWnd::TradeWnd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TradeWnd"));
    setFocusPolicy(Qt::ClickFocus);
    // This has to come first: OnInitialUpdate uses several controls without a null test.
    CreateControls();
    OnInitialUpdate();
}

TradeWnd::~TradeWnd()
{
    auto& list = TradeWndList();
    // A pointer left in the list would dangle at its next walk. For a form that is not in the list
    // this erases nothing.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TradeWnd::Register()
{
    TradePanels::Register([](QWidget* parent) -> ITradePanel* { return new TradeWnd(parent); });
}

QWidget* TradeWnd::Control(int id) const
{
    // Looks up without entering anything, so an unknown id leaves no null control behind in the
    // map.
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

QComboBox* TradeWnd::Combo(int id) const
{
    // Null both for an unknown id and for a control of another type, as in the three lookups that
    // follow. BoxText relies on this to tell a combo box from an edit box.
    return ControlAs<QComboBox>(id);
}

QLineEdit* TradeWnd::Edit(int id) const
{
    return ControlAs<QLineEdit>(id);
}

QLabel* TradeWnd::Label(int id) const
{
    return ControlAs<QLabel>(id);
}

QCheckBox* TradeWnd::Check(int id) const
{
    return ControlAs<QCheckBox>(id);
}

void TradeWnd::CreateControls()
{
    // Every control goes through here, which keeps the object name, the geometry and the map entry
    // in step. Placing a second widget under the same id would replace the first in the map.
    auto place = [this](QWidget* widget, int id, int x, int y, int w, int h = kRowHeight) {
        widget->setObjectName(QString::number(id));
        widget->setGeometry(x, y, w, h);
        m_controls[id] = widget;
        return widget;
    };
    auto label = [&](int id, const char* text, int x, int y, int w) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        place(l, id, x, y, w);
        return l;
    };
    auto value = [&](int id, int x, int y, int w) {
        auto* l = new QLabel(this);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        place(l, id, x, y, w);
        return l;
    };
    auto combo = [&](int id, int x, int y, int w) {
        auto* box = new MyComboBox(this);
        place(box, id, x, y, w, 22);
        return box;
    };
    auto edit = [&](int id, int x, int y, int w) {
        auto* box = new MyEdit(this);
        place(box, id, x, y, w, 22);
        return box;
    };
    // Only an empty widget that holds the id and the place; OnInitialUpdate creates the real spin
    // button and enters it under the same id.
    auto spin = [&](int id, int x, int y) { place(new QWidget(this), id, x, y, 12, 22); };
    auto check = [&](int id, const char* text, int x, int y, int w) {
        auto* box = new QCheckBox(QString::fromLatin1(text), this);
        place(box, id, x, y, w);
        return box;
    };
    auto button = [&](int id, const char* text, int x, int y, int w, int h = 22) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        place(b, id, x, y, w, h);
        return b;
    };

    // The symbol and the quote panel: the box wide enough for an option's symbol, the
    // quote fields beside it moved right by what it gained, within the status line.
    constexpr int kSymbolWidth = 96;
    // The distance from the right end of the spread field (416) to that of the status line (504):
    // 88 pixels, the most the quote fields can move.
    constexpr int kRoomRightOfSpread = (4 + 500) - (346 + 70);
    auto* symbol = combo(kSymbolBox, 4, 4, kSymbolWidth);
    // A box that needs 150 pixels gains 54 and moves the quote fields by as much. One that needs
    // 80 gains 0 and keeps its 96, and one that needs 200 is held at a gain of 88, so 184 wide.
    const int gained = std::clamp(ComboWidthForText(*symbol, QString::fromLatin1(kWidestOptionSymbol)) - kSymbolWidth, 0, kRoomRightOfSpread);
    symbol->resize(kSymbolWidth + gained, symbol->height());
    symbol->setEditable(true);
    // Enter adds nothing to the list by itself; AddSymbolToList enters symbols and keeps
    // duplicates out.
    symbol->setInsertPolicy(QComboBox::NoInsert);
    symbol->lineEdit()->setMaxLength(49);
    // textEdited comes from the user's typing and not from setText, so the upper-case text set
    // here does not call the handler again. setText puts the cursor at the end, hence the saved
    // position: without it, typing in the middle of a symbol would jump.
    connect(symbol->lineEdit(), &QLineEdit::textEdited, symbol, [symbol](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int at = symbol->lineEdit()->cursorPosition();
            symbol->lineEdit()->setText(upper);
            symbol->lineEdit()->setCursorPosition(at);
        }
    });
    label(kDragHandle, "", 102 + gained, 4, 18);
    value(kHighLow, 124 + gained, 4, 150)->setText(QStringLiteral("H  - L "));
    place(new QLabel(this), kTickMark, 278 + gained, 6, 16, 16);
    value(kMarket, 298 + gained, 4, 44);
    value(kSpread, 346 + gained, 4, 70);
    label(kPclLabel, "PCL", 4, 28, 30);
    value(kPrevClose, 36, 28, 64);
    label(kLastLabel, "Last Px.", 104, 28, 48);
    value(kLast, 154, 28, 64);
    m_change = new CFontPickStatic(this);
    m_change->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_change->SetBkColor(RGB(240, 240, 240));
    m_change->SetTextColor(RGB(0, 0, 0));
    place(m_change, kChange, 222, 28, 120);
    label(kVolumeLabel, "Volume", 346, 28, 46);
    value(kVolume, 394, 28, 110);
    place(new QLabel(this), kStatusLine, 4, 52, 500, 18);

    // The account row.
    auto* account = combo(kAccountBox, 4, 76, 150);
    account->setEditable(false);
    label(kShareLabel, "Share", 160, 76, 36);
    edit(kShareBox, 196, 76, 60);
    spin(kShareSpin, 258, 76);
    button(kPositionButton, "P", 274, 76, 22);
    button(kDefaultButton, "D", 298, 76, 22);
    place(new TradeStateButton(QStringLiteral("L"), 2, 3, this), kLockButton, 322, 76, 22, 22);
    place(new TradeStateButton(QStringLiteral("R"), 4, 5, this), kBidAskButton, 346, 76, 22, 22);
    auto* cash = combo(kCashMargin, 372, 76, 80);
    // The empty first item lets the box show neither Cash nor Margin.
    cash->addItems({QString(), QStringLiteral("Cash"), QStringLiteral("Margin")});

    // The route cascade.
    const int cascadeX[] = {4, 88, 172, 280, 364};
    const int cascadeW[] = {80, 80, 104, 80, 100};
    const int cascadeLabels[] = {kRouteLabel, kSubRouteLabel, kTypeLabel, kTifLabel, kStrategyLabel};
    const char* cascadeTexts[] = {"Route", "Sub", "Type", "Tif", "Strategy"};
    const int cascadeBoxes[] = {kRouteBox, kSubRouteBox, kTypeBox, kTifBox, kStrategyBox};
    // The five arrays run in parallel: entry i of each describes the same column, so a new column
    // needs an entry in all of them and a new loop bound.
    for (int i = 0; i < 5; ++i) {
        label(cascadeLabels[i], cascadeTexts[i], cascadeX[i], 98, cascadeW[i]);
        combo(cascadeBoxes[i], cascadeX[i], 118, cascadeW[i]);
    }

    // The price boxes, each with its coarse and fine spin.
    label(kLimitLabel, "Limit Px.", 4, 142, 100);
    edit(kLimitBox, 4, 162, 84);
    spin(kLimitSpin, 90, 162);
    spin(kLimitFineSpin, 104, 162);
    label(kStopLabel, "Stop Px.", 124, 142, 100);
    // The stop, trailing and reserve boxes start disabled, while the limit box starts enabled.
    edit(kStopBox, 124, 162, 84)->setEnabled(false);
    spin(kStopSpin, 210, 162);
    spin(kStopFineSpin, 224, 162);
    label(kTrailingLabel, "Trailing($)", 244, 142, 100);
    edit(kTrailingBox, 244, 162, 84)->setEnabled(false);
    spin(kTrailingSpin, 330, 162);
    spin(kTrailingFineSpin, 344, 162);
    label(kReserveLabel, "Reserve", 364, 142, 100);
    edit(kReserveBox, 364, 162, 84)->setEnabled(false);
    spin(kReserveSpin, 450, 162);

    // Implement Range: the check box and the two labels as wide as their texts in the
    // form's font (the labels at least their first widths), each box and its spins after
    // its label.
    auto* implement = check(kImplementRange, "Implement Range", 4, 190, 130);
    implement->resize(implement->sizeHint().width(), kRowHeight);
    const auto textWidth = [this](const char* text, int least) {
        return std::max(least, fontMetrics().horizontalAdvance(QString::fromLatin1(text)) + 4);
    };
    // right() is the last pixel inside the check box, so adding 3 leaves two pixels free before
    // the first label.
    int x = implement->geometry().right() + 3;
    for (const auto& [labelId, text, least, box, coarse, fine] :
         {std::tuple{kRangeHighLabel, "High Range", 60, kRangeHighBox, kRangeHighSpin, kRangeHighFineSpin},
          std::tuple{kRangeLowLabel, "Low Range", 66, kRangeLowBox, kRangeLowSpin, kRangeLowFineSpin}}) {
        // With a label 60 wide at x, the box stands at x + 60, its spins at x + 132 and x + 146,
        // and the next label at x + 164. A wider label moves all that follows it by the same
        // amount.
        const int width = textWidth(text, least);
        label(labelId, text, x, 190, width);
        edit(box, x + width, 188, 70);
        spin(coarse, x + width + 72, 188);
        spin(fine, x + width + 86, 188);
        x += width + 104;
    }

    // The order buttons.
    auto order = [&](int id, const char* caption, QColor face, QColor text, int x) {
        place(new TradeOrderButton(QString::fromLatin1(caption), face, text, this), id, x, 216, 80, 26);
    };
    const QColor buttonFace = palette().color(QPalette::Button);
    order(kBuyButton, "BUY", QColor(14, 116, 21), Qt::white, 4);
    order(kSellButton, "SELL", QColor(237, 71, 84), Qt::white, 88);
    order(kShortButton, "SHORT", buttonFace, Qt::black, 172);
    order(kCancelButton, "CANCEL", QColor(253, 159, 37), Qt::black, 256);
    order(kBtcButton, "BTC", buttonFace, Qt::black, 340);
    // BTC and SHORTEX share the same place at 340, 216 and both start hidden; shown together, one
    // would cover the other. SHORTEX is a plain push button without the painted face of the
    // others.
    Control(kBtcButton)->hide();
    button(kShortExButton, "SHORTEX", 340, 216, 80, 26)->hide();
    button(kConfigButton, "Config", 424, 216, 80, 26);
    place(new QFrame(this), kSeparator2, 0, 246, kFormWidth, 2);
    static_cast<QFrame*>(Control(kSeparator2))->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    // The check boxes.
    check(kLockAccount, "LockAcc", 4, 252, 76);
    check(kRecvTime, "Recv.Time", 80, 252, 84);
    check(kConfirmSending, "Confirm Sending", 164, 252, 120);
    check(kShowEcnOnly, "Show ECN only", 286, 252, 116);
    check(kCheckLevel1, "Check Level 1", 404, 252, 104);
    check(kShortExempt, "Short Exempt", 4, 274, 110)->hide();
    check(kDisplayBox, "Display", 118, 274, 70)->hide();

    // The arrow units.
    label(kLeftUnitLabel, "L Side Arrow Unit", 4, 298, 104);
    edit(kLeftUnitBox, 110, 296, 50);
    label(kRightUnitLabel, "R Side Arrow Unit", 168, 298, 106);
    edit(kRightUnitBox, 274, 296, 50);
    label(kShareUnitLabel, "Share Arrow Unit", 332, 298, 104);
    edit(kShareUnitBox, 438, 296, 60);
    label(kHotKeyPlusLabel, "HotKey_Plus", 4, 320, 80)->hide();
    edit(kHotKeyPlusBox, 86, 320, 50)->hide();

    // The hot buttons.
    for (int i = 0; i < 5; ++i)
        place(GetTradeHotkeys().MakeHotButton(*this, i), kHotButton1 + i, 4 + i * 100, 324, 96, 22);
    // The hot buttons end at 324 + 22 = 346, above this line at 352. Its top is the form's minimum
    // height, and the hidden trigger controls lie below it, at 360.
    place(new QFrame(this), kSeparator, 0, 352, kFormWidth, 2);
    static_cast<QFrame*>(Control(kSeparator))->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    // The price trigger, hidden: no control shows it.
    auto* bidSide = new QRadioButton(QStringLiteral("Bid <"), this);
    // The two sides are radio buttons with the same parent, so Qt lets one of them at most be
    // checked.
    place(bidSide, kBidSide, 4, 360, 60)->hide();
    auto* askSide = new QRadioButton(QStringLiteral("Ask >"), this);
    place(askSide, kAskSide, 66, 360, 60)->hide();
    edit(kTriggerPrice, 130, 360, 60)->hide();
    spin(kTriggerSpin, 192, 360);
    Control(kTriggerSpin)->hide();
    button(kTriggerMore, "More..", 208, 360, 50)->hide();
    button(kTriggerReset, "Reset", 260, 360, 50)->hide();
    label(kTriggerLabel, "", 312, 360, 50)->hide();
    button(kDefaultButtonHidden, "default", 364, 360, 50)->hide();
    edit(kUnusedEdit, 416, 360, 50)->hide();

    // The form is never cut above its hot buttons: every control that shows can be pressed.
    setMinimumSize(kFormWidth, Control(kSeparator)->geometry().top());
}

// The order matters: the accounts are filled before the route cascade that depends on the one
// selected, and the default order is applied once the cascade has its lists.
void TradeWnd::OnInitialUpdate()
{
    // 2. the twelve spin buttons over their placeholders.
    for (int id : kSpins) {
        auto* button = new CSpinButton(this);
        // When creation fails the placeholder stays in the map, so Control(id) still finds a
        // widget for this id, though one that does not step.
        if (!button->Create(QString::number(id), this, nullptr)) {
            delete button;
            continue;
        }
        m_controls[id] = button;
        // The lambda keeps its own copy of the id, which tells OnSpinButton which box to step.
        // With the form as context, Qt drops the connection when the form goes.
        connect(button, &CSpinButton::stepped, this, [this, id](int step) { OnSpinButton(step, id); });
    }
    // 3. Implement Range off: the range boxes and spins disabled, the chart not told.
    Check(kImplementRange)->setChecked(false);
    // Called directly because ConnectControls has not run yet, and because unchecking a box that
    // is already unchecked emits no signal.
    OnImplementRange();
    // 4. the trigger's spin, the status line and the change text.
    {
        // The trigger's spin is not in kSpins, so it is created here in the same way, with the
        // placeholder kept on failure.
        auto* button = new CSpinButton(this);
        if (button->Create(QString::number(kTriggerSpin), this, nullptr)) {
            m_controls[kTriggerSpin] = button;
            connect(button, &CSpinButton::stepped, this, [this](int step) { OnSpinButton(step, kTriggerSpin); });
        } else {
            delete button;
        }
    }
    m_status = CTradeSpinButton::Create(QString::number(kStatusLine), this);
    // The map entry now leads to the new status line instead of the label placed at first;
    // m_status keeps the typed pointer that ShowStatus uses.
    m_controls[kStatusLine] = m_status;
    // 5. the accounts.
    RefillAccounts();
    // 6. the window joins the list the notifiers walk.
    TradeWndList().push_back(this);
    ListenForTradeWindows();
    // 7. the route cascade and the default order.
    OnAccountSelChange();
    // 8. the arrow units.
    Edit(kLeftUnitBox)->setText(QString::fromStdString(DecimalText(m_leftUnit, kBoxDigits)));
    // The boxes take their texts from the members, which hold the steps in force: 0.1 left, 0.01
    // right, 0.001 for the hot key and 100 shares at the start.
    Edit(kRightUnitBox)->setText(QString::fromStdString(DecimalText(m_rightUnit, kBoxDigits)));
    Edit(kHotKeyPlusBox)->setText(QString::fromStdString(DecimalText(m_hotKeyPlus, kBoxDigits)));
    Edit(kShareUnitBox)->setText(QString::number(m_shareUnit));
    // 9. "Short Exempt" when the settings allow it.
    Check(kShortExempt)->setVisible(DBHelper::GetInstance().GetInt("SHORT", "EXEMPT") != 0);
    // 10. the language texts.
    ApplyLanguage();
    // 12. the default order.
    OnDefaultButton();
    // 13. the Tab order.
    m_tabOrder = {kShareBox, kLimitBox, kStopBox, kTrailingBox, kReserveBox, kRangeHighBox, kRangeLowBox};
    // Last, so that the texts and selections set above do not reach the handlers connected here.
    ConnectControls();
}

void TradeWnd::ApplyLanguage()
{
    for (const LangLabel& entry : kLangLabels) {
        const std::string text = GetLangText(entry.key);
        // A key without a text leaves the English caption from CreateControls in place.
        if (text.empty())
            continue;
        QWidget* control = Control(entry.id);
        // Labels and buttons share no text setter, so each is tried in turn; check boxes and the
        // painted order buttons are caught by QAbstractButton. A control of neither kind, or none
        // at all, is passed over. Widths stay as placed, whatever the length of the new text.
        if (auto* l = qobject_cast<QLabel*>(control))
            l->setText(QString::fromStdString(text));
        else if (auto* b = qobject_cast<QAbstractButton*>(control))
            b->setText(QString::fromStdString(text));
    }
}

void TradeWnd::HideDragHandle()
{
    if (QWidget* handle = Control(kDragHandle))
        handle->hide();
}

QRect TradeWnd::SeparatorRect() const
{
    const QWidget* line = Control(kSeparator);
    // The fallback repeats the geometry CreateControls gives the line, so the two must be changed
    // together.
    return line ? line->geometry() : QRect(0, 352, kFormWidth, 2);
}

// --- box readers ---

QString TradeWnd::BoxText(int id, int maxLength) const
{
    // left() returns the whole text for a negative length, which is how kWholeText works. With the
    // default limit, a text of 60 characters comes back as its first 49.
    if (auto* box = Combo(id))
        return box->currentText().left(maxLength);
    if (auto* box = Edit(id))
        return box->text().left(maxLength);
    // An id that is neither a combo box nor an edit box reads as empty text.
    return {};
}

int TradeWnd::EntryBox(Entry entry)
{
    switch (entry) {
    case Entry::Shares:
        return kShareBox;
    case Entry::Reserve:
        return kReserveBox;
    case Entry::Limit:
        return kLimitBox;
    case Entry::Stop:
        return kStopBox;
    case Entry::Trailing:
        return kTrailingBox;
    case Entry::RangeHigh:
        return kRangeHighBox;
    case Entry::RangeLow:
        // Leaves the switch for the return below it, so every path through the function returns an
        // id.
        break;
    }
    return kRangeLowBox;
}

std::optional<int64_t> TradeWnd::ReserveCount() const
{
    // Read whole, since a number cut at 49 characters could pass for a different one.
    const QString text = BoxText(kReserveBox, kWholeText);
    // Empty or blank text counts as 0, a valid answer, and must be told apart from text that is no
    // number, which gives no value.
    const std::optional<int64_t> reserve = text.trimmed().isEmpty() ? 0 : TypedWhole(text.toStdString());
    // Both ends of the range are accepted: 0 and kFieldLimit itself pass, while -5 or kFieldLimit
    // + 1 gives no value.
    if (!reserve || *reserve < 0 || *reserve > OrderShares::kFieldLimit)
        return std::nullopt;
    return reserve;
}

QString TradeWnd::GetSymbolText() const
{
    return BoxText(kSymbolBox);
}
QString TradeWnd::GetRoute() const
{
    return BoxText(kRouteBox);
}
QString TradeWnd::GetSubRoute() const
{
    return BoxText(kSubRouteBox);
}
QString TradeWnd::GetOrderType() const
{
    return BoxText(kTypeBox);
}
QString TradeWnd::GetTIF() const
{
    return BoxText(kTifBox);
}
QString TradeWnd::GetStrategy() const
{
    return BoxText(kStrategyBox);
}
QString TradeWnd::GetEntryText(Entry entry) const
{
    // Unlike the getters above, this returns the text at its full length, because a number must
    // not be cut.
    const QLineEdit* box = Edit(EntryBox(entry));
    return box ? box->text() : QString();
}

bool TradeWnd::IsImplementRange() const
{
    // In option mode the range counts as off even while the box is checked.
    return Check(kImplementRange)->isChecked() && !m_optionMode;
}

void TradeWnd::SetSymbolText(const QString& symbol)
{
    Combo(kSymbolBox)->setEditText(symbol);
}

void TradeWnd::AddSymbolToList(const QString& symbol)
{
    QComboBox* box = Combo(kSymbolBox);
    // MatchFixedString ignores case by default, so "abc" is not added beside "ABC".
    if (symbol.isEmpty() || box->findText(symbol, Qt::MatchFixedString) >= 0)
        return;
    // Inserting into an empty list can select the new item and so replace the text in the box; the
    // text shown before is put back afterwards. New symbols go to the top.
    const QString shown = box->currentText();
    box->insertItem(0, symbol);
    box->setEditText(shown);
}

void TradeWnd::SetEnabled(int id, bool on)
{
    if (QWidget* control = Control(id))
        control->setEnabled(on);
}

void TradeWnd::ShowPriceIn(int id, double price)
{
    QLineEdit* box = Edit(id);
    if (!box)
        return;
    // A price of 0 stands for no price and empties the box instead of showing a zero.
    box->setText(price == 0 ? QString() : QString::fromStdString(DecimalText(price, kBoxDigits)));
    box->setCursorPosition(box->text().size());
}

// --- what the frame's layout keeps ---

double TradeWnd::GetStep(StepBox box) const
{
    // Answers from the steps in force and not from the box texts, so text still being typed does
    // not count.
    switch (box) {
    case kPriceStep1:
        return m_leftUnit;
    case kPriceStep2:
        return m_rightUnit;
    case kPriceStep3:
        return m_hotKeyPlus;
    case kShareStep:
        return m_shareUnit;
    }
    return 0;
}

void TradeWnd::SetStepText(StepBox box, const QString& text)
{
    // The StepBox values serve directly as control ids. The check runs at once and in silence: a
    // refused text leaves the step as it was without a message in the status line.
    if (QLineEdit* edit = Edit(box)) {
        edit->setText(text);
        OnArrowUnitBox(box, false);
    }
}

bool TradeWnd::IsChecked(CheckBox box) const
{
    const QCheckBox* check = Check(box);
    return check && check->isChecked();
}

void TradeWnd::SetChecked(CheckBox box, bool on)
{
    if (QCheckBox* check = Check(box))
        check->setChecked(on);
}

bool TradeWnd::IsEnabled(CheckBox box) const
{
    const QCheckBox* check = Check(box);
    // This says whether the form offers the box, not whether Qt has it enabled. isHidden() is true
    // only for a box that is itself hidden, so Short Exempt is judged rightly even before the form
    // is on screen, when isVisible() would be false.
    return check && (box != ITradePanel::kShortExempt || !check->isHidden());
}

QString TradeWnd::GetAccountText() const
{
    return BoxText(kAccountBox);
}

void TradeWnd::SetAccountText(const QString& text)
{
    // Another account brings its own route table's lists.
    const int before = GetAccountId();
    SelectAccountText(text.toStdString());
    // The cascade is rebuilt only when the selection really moved to another account; the same
    // account keeps the route lists and choices it has.
    if (GetAccountId() != before)
        OnAccountSelChange();
}

void TradeWnd::ShowStatus(const QString& text)
{
    // The status line is created part-way through OnInitialUpdate; a text that comes earlier is
    // dropped.
    if (m_status)
        m_status->SetText(text);
}

void TradeWnd::FocusSymbol()
{
    // The form takes the focus first, so it stays with the form if there is no symbol box;
    // otherwise the box has it in the end.
    setFocus();
    if (QWidget* symbol = Control(kSymbolBox))
        symbol->setFocus();
}

bool TradeWnd::FocusIn(std::initializer_list<int> ids) const
{
    // focusWidget() is the child that last took the focus within the form, so the answer can be
    // true while another window is active.
    const QWidget* focus = focusWidget();
    // The test for a null focus matters: an unknown id gives a null control, which would otherwise
    // match a form without a focused child.
    for (int id : ids)
        if (focus && focus == Control(id))
            return true;
    return false;
}
