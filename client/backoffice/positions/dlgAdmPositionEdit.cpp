/*
 * Edits m_record, a private copy of a position, through a form. The account, symbol and type
 * handlers write their part of the key into m_record at once and call ReloadStored, which
 * refreshes the value boxes. Typed initial shares and price stay in their boxes until OnCommit has
 * ReadControls merge them into a second copy, so a refused commit leaves m_record as it was. A key
 * change therefore discards values typed but not committed.
 */
#include "client/backoffice/positions/dlgAdmPositionEdit.h"

#include "client/backoffice/pickers/dlgSelectAccount.h"
#include "client/backoffice/positions/PositionChangeLog.h"
#include "core/IUserNotify.h"
#include "core/text/TypedNumber.h"
#include "core/time/TimeHelper.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemTrader.h"
#include "ui/controls/NumberBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <ctime>
#include <string>
#include <string_view>

namespace {

constexpr int kNamedAccountMax = 13, kUnknownAccountMax = 10, kAccountLookupMax = 19;
constexpr int kSymbolEditMax = 26;
// The fields whose change is worth a commit: initial shares and price, shares, average
// cost, and shortable.
constexpr uint32_t kEditedBits = 0xF0, kShortableBit = 0x8000;
constexpr uint32_t kNewPositionBits = 0xFFFF;
// The action-log record goes with sub-code 1 and all four of its fields.
constexpr uint8_t kActionLogSubCode = 1;
constexpr uint16_t kActionLogFields = 15;

QLineEdit* PositionEdit(QWidget* parent, const char* id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(id));
    return edit;
}

QPushButton* PositionButton(QWidget* parent, const char* id, const char* caption)
{
    auto* button = new QPushButton(QLatin1String(caption), parent);
    button->setObjectName(QLatin1String(id));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text box would
    // then press one of them.
    button->setAutoDefault(false);
    return button;
}

QString TextOfField(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Shares as the dialog shows them: empty for 0.
QString SharesBoxText(int32_t shares)
{
    return shares == 0 ? QString() : QString::number(shares);
}

QString TimeBoxText(uint32_t time)
{
    return time == 0 ? QString() : QString::fromStdString(GetMarketTimer().FormatDateTime(time));
}

// Used both to fill the price box and, in ReadControls, to tell whether the user changed it. The
// two must format alike, or an untouched price would count as typed.
QString PriceBoxText(double price)
{
    return QString::fromStdString(DecimalText(price, kBoxDigits));
}

std::string AccountNameOf(uint32_t accountId)
{
    const itemAccount* account = FindAccount(accountId);
    return account ? std::string(TextOf(account->main.name)) : std::string();
}

} // namespace

dlgAdmPositionEdit::dlgAdmPositionEdit(const itemPosition& record, QWidget* parent)
    : QDialog(parent), m_record(record)
{
    setObjectName(QStringLiteral("dlgAdmPositionEdit"));
    setWindowTitle(QStringLiteral("Position Edit"));

    m_account = PositionEdit(this, "1150");
    QPushButton* selectAccount = PositionButton(this, "1020", "...");
    m_symbol = PositionEdit(this, "1054");
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("1052"));
    m_initShares = PositionEdit(this, "1199");
    m_initPrice = PositionEdit(this, "1200");
    m_shares = PositionEdit(this, "1151");
    m_shares->setReadOnly(true);
    m_avgCost = PositionEdit(this, "1152");
    m_avgCost->setReadOnly(true);
    m_shortable = PositionEdit(this, "1201");
    m_shortable->setEnabled(false);
    m_created = new QLabel(this);
    m_created->setObjectName(QStringLiteral("1154"));
    m_modified = new QLabel(this);
    m_modified->setObjectName(QStringLiteral("1155"));
    QPushButton* commit = PositionButton(this, "1118", "Commit");
    QPushButton* fresh = PositionButton(this, "1045", "New");
    QPushButton* quit = PositionButton(this, "1314", "Quit");

    auto* fields = new QGridLayout;
    // An empty QGridLayout already reports one row, so the first field lands in row 1 and the rest
    // follow in call order.
    const auto row = [&](const char* label, QWidget* field, QWidget* extra = nullptr) {
        const int at = fields->rowCount();
        fields->addWidget(new QLabel(QLatin1String(label), this), at, 0);
        fields->addWidget(field, at, 1);
        if (extra)
            fields->addWidget(extra, at, 2);
    };
    row("Account", m_account, selectAccount);
    row("Secsym", m_symbol);
    row("Type", m_type);
    row("Init Shares", m_initShares);
    row("Init Price", m_initPrice);
    row("Shares", m_shares);
    row("AvgCost", m_avgCost);
    row("Shortable", m_shortable);
    row("Create", m_created);
    row("Modify", m_modified);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {commit, fresh, quit})
        buttons->addWidget(button);
    auto* column = new QVBoxLayout(this);
    column->addLayout(fields);
    column->addLayout(buttons);

    connect(selectAccount, &QPushButton::clicked, this, [this] { OnSelectAccount(); });
    // textEdited and activated fire for the user's input only, not for setText or setCurrentIndex,
    // so FillControls can write the controls without setting off these handlers.
    connect(m_account, &QLineEdit::textEdited, this, [this] { OnAccountChange(); });
    connect(m_symbol, &QLineEdit::textEdited, this, [this] { OnSymbolChange(); });
    connect(m_type, &QComboBox::activated, this, [this] { OnTypeChange(); });
    connect(m_initShares, &QLineEdit::textEdited, this, [this] { OnInitSharesChange(); });
    connect(commit, &QPushButton::clicked, this, [this] { OnCommit(); });
    connect(fresh, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    FillControls(true);
}

void dlgAdmPositionEdit::FillControls(bool full)
{
    if (full) {
        ShowAccountName();
        m_symbol->setMaxLength(kSymbolEditMax);
        m_symbol->setText(TextOfField(TextOf(m_record.secsym)));
        m_type->clear();
        m_type->addItems({QStringLiteral("Cash"), QStringLiteral("Margin"), QStringLiteral("Short")});
        // Filling an empty combo box selects its first entry, so the index is set afterwards. A
        // type text that is not in the list gives -1, which shows no choice instead of Cash.
        m_type->setCurrentIndex(m_type->findText(QLatin1String(m_record.GetTypeText())));
    }
    m_shares->setText(SharesBoxText(m_record.shares));
    m_initShares->setText(QString::number(m_record.initShares));
    m_initPrice->setText(PriceBoxText(m_record.initPrice));
    m_avgCost->setText(PriceBoxText(m_record.avgCost));
    m_created->setText(TimeBoxText(m_record.createTime));
    m_modified->setText(TimeBoxText(m_record.modifyTime));
    m_shortable->setEnabled(false);
}

void dlgAdmPositionEdit::ShowAccountName()
{
    const std::string name = AccountNameOf(m_record.accid);
    // The limit goes in before the text because QLineEdit cuts a text to the limit in force.
    m_account->setMaxLength(name.empty() ? kUnknownAccountMax : kNamedAccountMax);
    m_account->setText(TextOfField(name));
}

void dlgAdmPositionEdit::ReloadStored()
{
    m_record.LoadFromList();
    // The shortable count is not an edited field: it stays as stored, so that a commit
    // never sends it changed.
    const itemPosition* stored = FindPosition(m_record.accid, TextOf(m_record.secsym), m_record.type);
    // With no stored position the count becomes 0, so nothing of the former key's count is carried
    // to the new one.
    m_record.extraWord = stored ? stored->extraWord : 0;
    // The key controls are left alone: this runs at each keystroke in Account or Secsym, and
    // rewriting the box being typed in would move the cursor.
    FillControls(false);
}

void dlgAdmPositionEdit::OnSelectAccount()
{
    dlgSelectAccount picker(this);
    if (picker.exec() != QDialog::Accepted)
        return;
    m_record.accid = picker.AccountId();
    const std::string name = AccountNameOf(m_record.accid);
    m_account->setMaxLength(kNamedAccountMax);
    m_account->setText(TextOfField(name));
    // Setting the text above does not run OnAccountChange, so the reload has to be asked for here.
    ReloadStored();
}

void dlgAdmPositionEdit::OnAccountChange()
{
    if (m_inAccountChange)
        return;
    m_inAccountChange = true;
    const std::string name = m_account->text().trimmed().left(kAccountLookupMax).toStdString();
    const itemAccount* account = FindAccountByName(name);
    // A half-typed name usually matches no account; the id is then 0, which ReadControls refuses,
    // so the former account cannot be committed under a different text.
    m_record.accid = account ? account->Id() : 0;
    ReloadStored();
    m_inAccountChange = false;
}

void dlgAdmPositionEdit::OnSymbolChange()
{
    CopyText(m_record.secsym, m_symbol->text().trimmed().toStdString());
    ReloadStored();
}

void dlgAdmPositionEdit::OnTypeChange()
{
    m_record.type = static_cast<uint8_t>(ParsePositionType(m_type->currentText().toStdString()));
    ReloadStored();
}

void dlgAdmPositionEdit::OnInitSharesChange()
{
    // While the text is no whole number of the field, the Shares box keeps what it shows.
    const std::optional<int64_t> typed = TypedWhole(m_initShares->text().toStdString());
    if (!typed || *typed < std::numeric_limits<int32_t>::min() || *typed > std::numeric_limits<int32_t>::max())
        return;
    // Counted from the record each time, so successive keystrokes do not add up: with 300 shares
    // and 100 initial shares, typing 150 shows 350. The sum is made in 64 bits because it can
    // leave the 32-bit range. Only the box changes; m_record.shares does not.
    const int64_t shares = int64_t{m_record.shares} + (*typed - m_record.initShares);
    if (shares < std::numeric_limits<int32_t>::min() || shares > std::numeric_limits<int32_t>::max())
        return;
    m_shares->setText(SharesBoxText(static_cast<int32_t>(shares)));
}

void dlgAdmPositionEdit::OnNew()
{
    m_record = itemPosition();
    FillControls(true);
}

bool dlgAdmPositionEdit::ReadControls(itemPosition& read) const
{
    // Starting from the record brings the key and the fields this form does not edit; only the
    // branch, initial shares and initial price are replaced below.
    read = m_record;
    const itemAccount* account = read.accid ? FindAccount(read.accid) : nullptr;
    if (!account) {
        ShowMessage("Wrong Account!");
        return false;
    }
    // The branch follows the account, whatever branch the record held.
    read.brid = account->main.branchId;
    // Any negative count is refused with the form's own text; what is no count of the
    // field at all, with the field's range.
    const std::optional<int64_t> initShares =
        ReadWholeBox(m_initShares->text(),
                     WholeBox{"Init Shares", std::numeric_limits<int64_t>::min(), std::numeric_limits<int32_t>::max(),
                              std::nullopt, false, "Init Shares must be a whole number from 0 to 2147483647."});
    if (!initShares)
        return false;
    // The lower limit above lets a negative count through to this point: -5 gets this message, not
    // the range text.
    if (*initShares < 0) {
        ShowMessage("Share should be positive or 0");
        return false;
    }
    read.initShares = static_cast<int32_t>(*initShares);
    // A price left as shown keeps all of its own digits.
    const QString price = m_initPrice->text();
    // Comparing texts, not numbers, is what detects an edit. An untouched price is not parsed at
    // all, so digits the box does not show survive a commit.
    if (price != PriceBoxText(m_record.initPrice)) {
        const std::optional<double> typed =
            ReadDecimalBox(price, DecimalBox{"Init Price", 0, std::numeric_limits<double>::max(), std::nullopt});
        if (!typed)
            return false;
        read.initPrice = *typed;
    }
    return true;
}

void dlgAdmPositionEdit::OnCommit()
{
    if (!CurrentTrader.IsAdmin()) {
        ShowMessage("No authority!");
        return;
    }
    if (m_record.type == 0) {
        ShowMessage("Wrong Position Type!");
        return;
    }
    itemPosition read;
    if (!ReadControls(read))
        return;
    const auto now = static_cast<uint32_t>(std::time(nullptr));
    // Looked up at commit, not kept from the opening of the dialog: whether this is a new or a
    // changed position, and which fields differ, depends on what is stored now.
    const itemPosition* stored = FindPosition(read.accid, TextOf(read.secsym), read.type);
    uint32_t mask = kNewPositionBits;
    if (stored) {
        mask = read.Compare(*stored);
        // The test decides only whether to send. Once one of these bits is set, the whole mask
        // goes out, so a differing field outside them is sent along; alone, such a field sends
        // nothing.
        if (!(mask & (kEditedBits | kShortableBit)))
            return;
        // Logged before the position is sent, while stored still holds the values being replaced.
        PositionChangeLog('U', read, stored, now).Send(kActionLogSubCode, kActionLogFields);
    } else {
        PositionChangeLog('N', read, nullptr, now).Send(kActionLogSubCode, kActionLogFields);
    }
    read.SendUpdate(mask);
    // Reached only after a send. The earlier returns leave the dialog open with the typed text, so
    // the user can correct it and commit again.
    accept();
}
