/*
 * Builds the filter dialog, moves the criteria between its controls and its public fields, and
 * tests orders and trades against those fields. exec fills the controls through InitDialog, and
 * accept checks the typed numbers and writes the fields back, so closing the dialog another way
 * leaves the old criteria in force. MatchesTrade and MatchesOrder read only the fields, never the
 * controls, and share PassesCommon and PassesValues. An empty text, a zero price, zero shares or
 * the category Both switches off its own test, and the tests that remain must all pass.
 */
#include "client/managers/grids/dlgOrderRequestNew.h"

#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "core/time/MarketTimer.h"
#include "core/time/TimeHelper.h"
#include "core/text/TypedNumber.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemOrder.h"
#include "records/itemTrade.h"

#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>
#include <optional>

namespace {

// 23:59:00 after the day start.
constexpr std::time_t kDayEnd = 86340;

// Typed text shows in upper case, as the template's edits do.
void UpperCase(QLineEdit* edit)
{
    // textEdited fires for the user's typing but not for setText, so the handler does not call
    // itself, and a list item such as "Open" keeps the mixed case that MatchesOrder compares with.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int at = edit->cursorPosition();
            edit->setText(upper);
            // setText moves the cursor to the end; putting it back lets the user type in the
            // middle of a text.
            edit->setCursorPosition(at);
        }
    });
}

QLabel* Label(QWidget* parent, const char* name, const char* text, const char* key)
{
    std::string shown = text;
    if (key)
        CopyLangText(shown, key);
    auto* label = new QLabel(QString::fromStdString(shown), parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

std::string Text(const QString& text)
{
    return text.toStdString();
}

} // namespace

dlgOrderRequestNew::dlgOrderRequestNew(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgOrderRequestNew"));
    setWindowTitle(QStringLiteral("Manage Filter"));
    const std::time_t dayStart = GetMarketTimer().GetDayStart();
    fromTime = dayStart;
    toTime = dayStart + kDayEnd;

    // The item positions double as the Category values: accept stores the current index and
    // InitDialog selects by it, so order and enum must change together.
    m_category = new QComboBox(this);
    m_category->setObjectName(QStringLiteral("1337"));
    // A sorted list: the three names come out in this order.
    m_category->addItems({QStringLiteral("Both"), QStringLiteral("Real"), QStringLiteral("Training")});
    m_status = new QComboBox(this);
    m_status->setObjectName(QStringLiteral("1034"));
    m_status->setEditable(true);
    m_status->addItems({QString(), QStringLiteral("Open"), QStringLiteral("Accepted"), QStringLiteral("Canceled"),
                        QStringLiteral("Rejected"), QStringLiteral("Executed"), QStringLiteral("Time out")});
    m_symbol = new QLineEdit(this);
    m_symbol->setObjectName(QStringLiteral("1026"));
    m_price = new QLineEdit(this);
    m_price->setObjectName(QStringLiteral("1031"));
    m_shares = new QLineEdit(this);
    m_shares->setObjectName(QStringLiteral("1028"));
    m_route = new QComboBox(this);
    m_route->setObjectName(QStringLiteral("1309"));
    m_route->setEditable(true);
    m_route->addItems({QString(), QStringLiteral("SMTG"), QStringLiteral("DOT"), QString(), QStringLiteral("ISLD"),
                       QStringLiteral("ARCA"), QStringLiteral("REDI"), QStringLiteral("BRUT"), QStringLiteral("NITE"),
                       QStringLiteral("KEP")});
    m_account = new QLineEdit(this);
    m_account->setObjectName(QStringLiteral("1027"));
    // A combo box has a line edit only once it is editable, so this loop must come after both
    // setEditable calls.
    for (QLineEdit* edit : {m_symbol, m_price, m_shares, m_account, m_route->lineEdit(), m_status->lineEdit()})
        UpperCase(edit);
    m_from = new QDateTimeEdit(this);
    m_from->setObjectName(QStringLiteral("1681"));
    m_to = new QDateTimeEdit(this);
    m_to->setObjectName(QStringLiteral("1682"));

    auto* grid = new QGridLayout;
    const auto row = [&](int at, QLabel* label, QWidget* field) {
        grid->addWidget(label, at, 0);
        grid->addWidget(field, at, 1);
    };
    row(0, Label(this, "1683", "Category:", "category"), m_category);
    row(1, Label(this, "1684", "Status:", "status"), m_status);
    row(2, Label(this, "1689", "Symbol:", "symbol"), m_symbol);
    row(3, Label(this, "1157", "Price:", "price"), m_price);
    row(4, Label(this, "1158", "Share:", "share"), m_shares);
    row(5, Label(this, "1159", "Route:", "route"), m_route);
    row(6, Label(this, "1160", "Account", nullptr), m_account);
    // The time range is kept but not offered.
    QLabel* from = Label(this, "1690", "From:", "from");
    QLabel* to = Label(this, "1691", "To:", "to");
    // The layout gives hidden widgets no room, so rows 7 and 8 leave no gap above the button.
    for (QWidget* hidden : std::initializer_list<QWidget*>{from, to, m_from, m_to}) {
        hidden->setEnabled(false);
        hidden->hide();
    }
    row(7, from, m_from);
    row(8, to, m_to);

    auto* filter = new QPushButton(QStringLiteral("Filter"), this);
    filter->setObjectName(QStringLiteral("IDOK"));
    filter->setDefault(true);
    connect(filter, &QPushButton::clicked, this, &dlgOrderRequestNew::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(filter, 0, Qt::AlignRight);
}

// Copies the criteria into the controls, except price and shares, whose boxes are emptied.
// Pressing Filter without typing them again therefore sets both back to 0, which means no
// criterion.
void dlgOrderRequestNew::InitDialog()
{
    m_initialised = true;
    for (QDateTimeEdit* picker : {m_from, m_to})
        picker->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    m_from->setDateTime(QDateTime::fromSecsSinceEpoch(static_cast<qint64>(fromTime)));
    m_to->setDateTime(QDateTime::fromSecsSinceEpoch(static_cast<qint64>(toTime)));
    const std::string request = GetLangText("request");
    if (!request.empty()) {
        setWindowTitle(QString::fromStdString(request));
        // The button is found by the object name the constructor gave it; without a language text
        // both the title and the button keep their English words.
        if (auto* filter = findChild<QPushButton*>(QStringLiteral("IDOK")))
            filter->setText(QString::fromStdString(request));
    }
    m_category->setCurrentIndex(category >= kBoth && category <= kTraining ? category : kBoth);
    m_status->setCurrentText(QString::fromStdString(status));
    m_symbol->setText(QString::fromStdString(symbol));
    m_route->setCurrentText(QString::fromStdString(route));
    m_account->setText(QString::fromStdString(account));
    m_price->clear();
    m_shares->clear();
}

int dlgOrderRequestNew::exec()
{
    // Controls already filled by an earlier InitDialog call are left alone, so text typed before
    // exec survives. The flag is cleared after closing, so the next opening shows the current
    // criteria again.
    if (!m_initialised)
        InitDialog();
    const int result = QDialog::exec();
    m_initialised = false;
    return result;
}

void dlgOrderRequestNew::accept()
{
    // An empty box is no criterion; any other text must be a number as a whole, or the
    // criteria stay as they were.
    const std::string priceText = m_price->text().trimmed().toStdString();
    // An empty box gives a present 0, while text that is no number gives an empty optional; the
    // check below refuses only the latter and negative values.
    const std::optional<double> typedPrice = priceText.empty() ? 0.0 : TypedDecimal(priceText);
    if (!typedPrice || *typedPrice < 0) {
        ShowMessage("Price must be a number.");
        m_price->setFocus();
        return;
    }
    const std::string sharesText = m_shares->text().trimmed().toStdString();
    const std::optional<int64_t> typedShares = sharesText.empty() ? 0 : TypedWhole(sharesText);
    // The range is checked in 64 bits before the cast to int32_t below: 2147483647 is taken,
    // 2147483648 is refused instead of wrapping.
    if (!typedShares || *typedShares < 0 || *typedShares > std::numeric_limits<int32_t>::max()) {
        ShowMessage("Share must be a whole number.");
        m_shares->setFocus();
        return;
    }
    // Fields are written only from here on, after both numbers have passed, so a refused entry
    // never leaves a half-changed filter.
    category = m_category->currentIndex() < 0 ? kBoth : m_category->currentIndex();
    route = Text(m_route->currentText());
    status = Text(m_status->currentText());
    symbol = Text(m_symbol->text());
    account = Text(m_account->text());
    price = *typedPrice;
    shares = static_cast<int32_t>(*typedShares);
    QDialog::accept();
}

// Only greys the controls: a status already set stays a criterion, and accept still reads the
// combo's text.
void dlgOrderRequestNew::DisableStatus()
{
    m_status->setEnabled(false);
    if (auto* label = findChild<QLabel*>(QStringLiteral("1684")))
        label->setEnabled(false);
}

bool dlgOrderRequestNew::PassesCommon(std::string_view recordSymbol, std::string_view recordRoute, bool training) const
{
    if (!symbol.empty() && recordSymbol != symbol)
        return false;
    // The route matches by its beginning: "ARCA" passes a record routed "ARCA-X" but not one
    // routed "ARC". A record route shorter than the criterion is simply compared whole and fails.
    if (!route.empty() && recordRoute.substr(0, route.size()) != route)
        return false;
    if (category == kReal && training)
        return false;
    if (category == kTraining && !training)
        return false;
    return true;
}

bool dlgOrderRequestNew::PassesValues(double recordPrice, int32_t recordShares, uint32_t accid) const
{
    // Prices are doubles, so they are compared within the tolerance: for 10.25 a record at
    // 10.25000005 passes and one at 10.26 does not. A criterion no larger than the tolerance
    // counts as none.
    if (price > kPriceTolerance && std::fabs(recordPrice - price) > kPriceTolerance)
        return false;
    if (shares != 0 && recordShares != shares)
        return false;
    if (!account.empty()) {
        const itemAccount* named = FindAccountByName(account);
        // A name that belongs to no known account passes no record, rather than dropping the
        // criterion.
        if (!named || named->main.id != accid)
            return false;
    }
    return true;
}

// The status criterion is not consulted for trades; the other criteria apply as they do for
// orders.
int dlgOrderRequestNew::MatchesTrade(const itemTrade& trade) const
{
    if (!PassesCommon(TextOf(trade.secsym), TextOf(trade.route), trade.IsTraining()))
        return 0;
    return PassesValues(trade.price, trade.qty, trade.accid) ? 1 : 0;
}

int dlgOrderRequestNew::MatchesOrder(const itemOrder& order) const
{
    if (!PassesCommon(TextOf(order.secsym), TextOf(order.route), order.IsTraining()))
        return 0;
    if (!status.empty()) {
        // "Open" stands for every active order, whatever its status text; any other status must
        // equal the order's status text exactly, including case.
        if (status == "Open") {
            if (!order.IsActive())
                return 0;
        } else if (status != order.GetStatusText()) {
            return 0;
        }
    }
    return PassesValues(order.price, order.qty, order.accid) ? 1 : 0;
}
