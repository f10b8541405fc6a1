/*
 * Shows one account's equity, keeps its computed figures live and sends an administrator's
 * changes. SetEquity must come before exec: it stores the record twice, as m_edited to work on and
 * as m_loaded to compare with. While the dialog runs, a timer rewrites the read-only figures and
 * leaves the editable boxes alone. OnCommit has ReadChecked move the boxes into m_edited, then
 * sends only if something differs from m_loaded. done() stops the timer and gives back the quote
 * subscription.
 */
#include "client/backoffice/accounts/dlgEquity.h"

#include "core/IUserNotify.h"
#include "core/text/TypedNumber.h"
#include "records/AccountFigures.h"
#include "records/itemBranch.h"
#include "records/itemTrader.h"
#include "ui/controls/NumberBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace equitydlg {
namespace {

// The two masks differ only in bit 0: the first decides whether a commit sends at all, the second
// which bits go with it.
constexpr uint32_t kSentFigures = 0x4A8;
constexpr uint32_t kWrittenFigures = 0x4A9;

QLineEdit* Figure(const char* id, bool editable)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(id));
    edit->setReadOnly(!editable);
    return edit;
}

QComboBox* Codes(const char* id, const char* const* texts, size_t count)
{
    auto* box = new QComboBox;
    box->setObjectName(QString::fromLatin1(id));
    for (size_t i = 0; i < count; ++i)
        box->addItem(QString::fromLatin1(texts[i]));
    return box;
}

// Ten significant digits: 1234567.891 shows in full, but 12345678901 shows as 1.23456789e+10.
// ReadFigure relies on this same formatting to recognise an untouched box.
QString Number(double value)
{
    return QString::asprintf("%.10g", value);
}

// A figure box's value: `shown` while the box still shows it as written (an exponent
// or digits the box does not show included), else the typed text.
std::optional<double> ReadFigure(const QLineEdit& box, const char* label, double shown)
{
    // Comparing texts keeps the digits the box cannot show. A stored 0.12345678912 shows as
    // 0.1234567891, and if left alone it comes back as the stored value, so it does not count as a
    // change.
    if (box.text() == Number(shown))
        return shown;
    return ReadDecimalBox(box.text(), DecimalBox{label, std::numeric_limits<double>::lowest(),
                                                 std::numeric_limits<double>::max(), std::nullopt});
}

// Selects the entry starting with the code, or " " when none does.
void SelectCode(QComboBox& box, uint8_t code)
{
    // The blank is selected first so that an unknown code does not leave the previous account's
    // choice standing. If the list has no blank, the index is -1 and the current text is empty,
    // which ReadChecked also takes as no choice.
    const int blank = box.findText(QStringLiteral(" "));
    box.setCurrentIndex(blank);
    if (code == 0 || code == ' ')
        return;
    for (int row = 0; row < box.count(); ++row)
        if (box.itemText(row).startsWith(QChar(code))) {
            box.setCurrentIndex(row);
            return;
        }
}

} // namespace
} // namespace equitydlg

// The boxes are created without a parent; the dialog takes ownership of them once their layout is
// installed on it. The object names are the control numbers by which the boxes can be found.
dlgEquity::dlgEquity(QWidget* parent)
    : QDialog(parent),
      m_name(equitydlg::Figure("1201", false)),
      m_marginText(new QLabel),
      m_openBp(equitydlg::Figure("1202", false)),
      m_bpLimit(equitydlg::Figure("1208", true)),
      m_held(equitydlg::Figure("1203", false)),
      m_unused(equitydlg::Figure("1204", false)),
      m_eodUnrealized(equitydlg::Figure("1146", false)),
      m_marketValue(equitydlg::Figure("1149", false)),
      m_initialMargin(equitydlg::Figure("1150", false)),
      m_openEquity(equitydlg::Figure("1145", true)),
      m_liveEquity(equitydlg::Figure("1148", false)),
      m_openLeverage(equitydlg::Figure("1151", true)),
      m_liveLeverage(equitydlg::Figure("1152", false)),
      m_zeroBp(equitydlg::Figure("2126", true)),
      m_accountCode(equitydlg::Codes("1134", kAccountCodes, std::size(kAccountCodes))),
      m_memberCode(equitydlg::Codes("1133", kMemberCodes, std::size(kMemberCodes)))
{
    setWindowTitle(QStringLiteral("Equity"));
    m_marginText->setObjectName("1431");

    auto* grid = new QGridLayout;
    const auto row = [grid](int r, int c, const char* caption, QWidget* field) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption)), r, c);
        grid->addWidget(field, r, c + 1);
    };
    row(0, 0, "Account", m_name);
    grid->addWidget(m_marginText, 0, 2);
    row(1, 0, "Open Buying Power", m_openBp);
    row(1, 2, "Buying Power Limitation", m_bpLimit);
    row(2, 0, "Holding Buying Power for Order", m_held);
    row(2, 2, "Unused Buying Power", m_unused);
    row(3, 0, "End of Day UnRealized", m_eodUnrealized);
    row(3, 2, "Total Position Market Value ", m_marketValue);
    row(4, 0, "Account Initial Margin", m_initialMargin);
    row(4, 2, "Zero Buying Power Equity", m_zeroBp);
    row(5, 0, "Equity Total / Open", m_openEquity);
    row(5, 2, "Equity Live", m_liveEquity);
    row(6, 0, "Leverage Current / Open", m_openLeverage);
    row(6, 2, "Leverage Live", m_liveLeverage);
    row(7, 0, "Account Code", m_accountCode);
    row(7, 2, "Member Code", m_memberCode);

    auto* commit = new QPushButton(QStringLiteral("Commit"));
    commit->setObjectName("1046");
    // In a QDialog, push buttons are auto-default unless told otherwise, and Enter in a figure box
    // would then press one of them.
    commit->setAutoDefault(false);
    auto* quit = new QPushButton(QStringLiteral("Quit"));
    quit->setObjectName("1169");
    quit->setAutoDefault(false);
    connect(commit, &QPushButton::clicked, this, &dlgEquity::OnCommit);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(commit);
    buttons->addWidget(quit);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // textChanged also fires for setText, not only for typing, so code that fills these two boxes
    // must hold m_loading.
    connect(m_openEquity, &QLineEdit::textChanged, this, &dlgEquity::OnOpenTermsEdited);
    connect(m_openLeverage, &QLineEdit::textChanged, this, &dlgEquity::OnOpenTermsEdited);
}

dlgEquity::~dlgEquity()
{
    // Repeats the release in done(), for a dialog destroyed without passing through it. SetEquity
    // can already have taken quotes before the dialog is ever run.
    ControlTimers().KillTimer(*this, kTimerId);
    TakeQuotes(nullptr);
}

// Moves the single quote subscription to another account, or drops it for null. The held account
// is kept by id and looked up again, so one that no longer exists is simply skipped. Releasing
// comes before taking, so calling it again for the same account still leaves one subscription.
void dlgEquity::TakeQuotes(const itemAccount* account)
{
    const uint32_t id = account ? account->Id() : 0;
    if (const itemAccount* held = m_quotesOf ? FindAccount(m_quotesOf) : nullptr)
        held->UnsubscribePositionQuotes();
    m_quotesOf = id;
    if (account)
        account->SubscribePositionQuotes();
}

void dlgEquity::SetEquity(const itemEquity& equity, bool refresh)
{
    // Both copies are replaced together, so the record just given becomes the new baseline for
    // OnCommit. Without refresh the boxes stay as they are until InitDialog fills them.
    m_edited = equity;
    m_loaded = equity;
    m_account = FindAccount(equity.accountId);
    // One reference per shown account: a refresh takes the account's symbols again.
    if (refresh || m_quotesOf != equity.accountId)
        TakeQuotes(m_account);
    if (refresh)
        FillControls();
}

int dlgEquity::exec()
{
    // The boxes are filled and the timer started before the base call, which does not return until
    // the dialog is closed.
    InitDialog();
    return QDialog::exec();
}

void dlgEquity::InitDialog()
{
    m_open = true;
    FillControls();
    ControlTimers().SetTimer(*this, kTimerId, kTimerMs);
}

// Accepting, rejecting and closing the window all end here. With m_quotesOf back at 0, the next
// SetEquity subscribes again even for the same account, and it must be called before another exec
// because m_account is cleared.
void dlgEquity::done(int result)
{
    ControlTimers().KillTimer(*this, kTimerId);
    TakeQuotes(nullptr);
    m_account = nullptr;
    m_open = false;
    QDialog::done(result);
}

void dlgEquity::OnTimer(int id)
{
    // Only the read-only figures are rewritten; refilling everything each tick would wipe out what
    // the user is typing.
    if (id == kTimerId && m_open)
        FillFigures();
}

void dlgEquity::FillControls()
{
    // Keeps OnOpenTermsEdited from taking the setText calls below for typing and overwriting the
    // stored open buying power with its preview.
    m_loading = true;
    std::string name;
    GetAccountNameText(m_edited.accountId, name);
    m_name->setText(QString::fromStdString(name));
    m_marginText->setText(QStringLiteral("Margin"));
    FillFigures();
    m_bpLimit->setText(equitydlg::Number(m_edited.buyingPowerLimit));
    m_openEquity->setText(equitydlg::Number(m_edited.openEquity));
    m_openLeverage->setText(equitydlg::Number(m_edited.leverage));
    m_zeroBp->setText(equitydlg::Number(m_edited.overnightBuyingPower));
    equitydlg::SelectCode(*m_accountCode, m_edited.accountCode);
    equitydlg::SelectCode(*m_memberCode, m_edited.memberCode);
    m_loading = false;
}

void dlgEquity::FillFigures()
{
    // The former value is put back at the end instead of false, because FillControls calls this in
    // the middle of its own loading and still has the open equity and leverage boxes to fill.
    const bool loading = m_loading;
    m_loading = true;
    RiskSummary summary;
    BPFigures figures;
    // Without an account the computed figures keep their initial values and the live leverage
    // shows -1.00.
    if (m_account) {
        m_account->GetRiskSummaryEx(true, summary);
        // The profit and market value just summed feed the buying power figures, so the summary
        // has to come first.
        figures = m_account->GetBPFiguresBrief(summary.pnl, summary.marketValue);
    }
    m_openBp->setText(equitydlg::Number(m_edited.openBuyingPower));
    m_openBp->setModified(false);
    m_held->setText(equitydlg::Number(m_edited.heldBuyingPower));
    // Buying power held for orders is taken off: 50000 unused with 12000 held shows 38000.
    m_unused->setText(equitydlg::Number(figures.unusedBuyingPower - m_edited.heldBuyingPower));
    m_eodUnrealized->setText(equitydlg::Number(m_edited.endOfDayUnrealized));
    m_marketValue->setText(equitydlg::Number(summary.marketValue));
    m_initialMargin->setText(equitydlg::Number(m_edited.initialMargin));
    m_liveEquity->setText(equitydlg::Number(figures.liveEquity));
    m_liveLeverage->setText(QString::asprintf("%.2f", m_account ? figures.liveLeverage : -1.0));
    m_loading = loading;
}

void dlgEquity::OnOpenTermsEdited()
{
    if (m_loading)
        return;
    // A preview only: the next second shows the stored open buying power again.
    // Until both boxes hold whole numbers the preview reads them as 0.
    const auto figure = [](const QLineEdit& box) { return TypedDecimal(box.text().toStdString()).value_or(0); };
    // An open equity of 25000 with a leverage of 4 previews 100000. Only the box changes; m_edited
    // keeps the stored figure.
    m_openBp->setText(equitydlg::Number(figure(*m_openEquity) * figure(*m_openLeverage)));
    // setText clears the modified mark, so it has to be set afterwards.
    m_openBp->setModified(true);
}

// Checks run in a fixed order: codes, branch limit, number format, then the sign of each figure.
// The first failure shows its message and stops the commit. The caller must have set m_account,
// which is used here without a test.
bool dlgEquity::ReadChecked()
{
    const auto code = [](const QComboBox& box) {
        const QString text = box.currentText();
        // An empty selection counts as the blank, so both are refused below.
        return text.isEmpty() ? uint8_t(' ') : static_cast<uint8_t>(text.at(0).toLatin1());
    };
    m_edited.accountCode = code(*m_accountCode);
    if (m_edited.accountCode == ' ') {
        ShowMessage("Please choose correct account code!");
        return false;
    }
    m_edited.memberCode = code(*m_memberCode);
    if (m_edited.memberCode == ' ') {
        ShowMessage("Please choose correct member code!");
        return false;
    }

    const itemBranch* branch = FindBranch(m_account->main.branchId);
    // A branch limit of 0 means no limit, and an unknown branch is not checked either.
    if (branch && branch->buyingPowerLimit != 0) {
        const double change = m_account->IsCFD() ? 0 : m_edited.openBuyingPower - m_loaded.openBuyingPower;
        const double sum = GetBranchBuyingPower(branch->id) + change;
        // The margin absorbs rounding in the sum: with a limit of 1000000, a sum of 1000000.00005
        // passes and 1000000.0002 is refused.
        if (sum - 0.0001 > branch->buyingPowerLimit) {
            ShowMessage(QString::asprintf("The limit BP of its branch is %g < new sum BP %g!", branch->buyingPowerLimit,
                                          sum)
                            .toStdString());
            return false;
        }
    }

    // Zero and above pass without a question. Any answer but Yes puts the cursor back in the box
    // and stops the commit.
    const auto askNegative = [](QLineEdit* box, double value, const char* question) {
        if (value >= 0 || ShowMessage(question, PromptButtons::YesNo) == PromptAnswer::Yes)
            return true;
        box->setFocus();
        return false;
    };
    // Each box whole or refused, before anything is asked or taken.
    const auto openEquity = equitydlg::ReadFigure(*m_openEquity, "Open Equity", m_edited.openEquity);
    if (!openEquity)
        return false;
    const auto leverage = equitydlg::ReadFigure(*m_openLeverage, "Open Leverage", m_edited.leverage);
    if (!leverage)
        return false;
    const auto bpLimit = equitydlg::ReadFigure(*m_bpLimit, "Buying Power Limitation", m_edited.buyingPowerLimit);
    if (!bpLimit)
        return false;
    const auto zeroBp = equitydlg::ReadFigure(*m_zeroBp, "Zero Buying Power Equity", m_edited.overnightBuyingPower);
    if (!zeroBp)
        return false;
    m_edited.openEquity = *openEquity;
    if (!askNegative(m_openEquity, m_edited.openEquity, "Open Equity is negative. Do you want to continue?"))
        return false;
    m_edited.leverage = *leverage;
    if (!askNegative(m_openLeverage, m_edited.leverage, "Open Leverage is negative. Do you want to continue?"))
        return false;
    m_edited.buyingPowerLimit = *bpLimit;
    // Unlike the other three figures, a negative limit cannot be confirmed by the user; 0 is
    // accepted.
    if (m_edited.buyingPowerLimit < 0) {
        ShowMessage("Buying Power limit could not be set negative! Please modify!");
        m_bpLimit->setFocus();
        return false;
    }
    m_edited.overnightBuyingPower = *zeroBp;
    return askNegative(m_zeroBp, m_edited.overnightBuyingPower, "Zero BP is negative. Do you want to continue?");
}

void dlgEquity::OnCommit()
{
    if (!CurrentTrader.IsAdmin()) {
        ShowMessage("No Authority!");
        return;
    }
    // Looked up afresh by id, since the pointer kept from SetEquity may be out of date by now. An
    // id of 0 is refused without a lookup.
    m_account = m_edited.accountId ? FindAccount(m_edited.accountId) : nullptr;
    if (!m_account) {
        ShowMessage("Account is invalid!");
        return;
    }
    if (!ReadChecked())
        return;
    const uint32_t changes = m_loaded.Compare(m_edited);
    // The codes are compared on their own, so a commit that changes only a code is still sent.
    const bool codesChanged =
        m_edited.accountCode != m_loaded.accountCode || m_edited.memberCode != m_loaded.memberCode;
    // With nothing to send, the commit ends quietly and the dialog stays open.
    if (!(changes & equitydlg::kSentFigures) && !codesChanged)
        return;
    // Bit 0 always goes along: changes of 0x8 are sent as 0x9, and a change of code with no figure
    // bit as 0x1. m_loaded is not moved forward here; the baseline changes at the next SetEquity.
    SendEquityUpdate(m_edited, (changes | 0x1) & equitydlg::kWrittenFigures);
}
