/*
 * Builds the dialog that writes the clearing upload and runs its Create step. The constructor
 * gives the check boxes and total labels control-id strings as object names, and Check and Total
 * find them again by those strings. OnCreate goes through its checks in order, reloads the
 * dummy-account map, and hands over to Dispatch, which picks a writer by firm name. The writer
 * gets the route table, the map and the option bits as they stand at that moment. OnCreate does
 * not close the dialog, so several files can be written in a row.
 */
#include "client/backoffice/uploads/DlgUploadFile.h"

#include "client/backoffice/audit/RouteReplaceGrid.h"
#include "client/shell/FileDialogs.h"
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/IUserNotify.h"
#include "core/ProgramDir.h"
#include "core/SystemClock.h"
#include "platform/FileOpener.h"
#include "records/StatusText.h"
#include "records/backoffice/ChargeSplitUploadWriter.h"
#include "records/backoffice/CommaUploadWriter.h"
#include "records/backoffice/FixedPositionUploadWriter.h"
#include "records/backoffice/TicketLineUploadWriter.h"
#include "records/itemOrder.h"
#include "records/itemTicket.h"
#include "records/itemTrader.h"
#include "ui/controls/PathText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace uploaddialog {
namespace {

// OnFirmChange and Dispatch both compare with this name, so it must match its entry in Firms(). If
// the two differ, the firm gets a dated .txt name and falls through to the last writer of
// Dispatch.
const QString kCommaFirm = QStringLiteral("NORTH");

// The local calendar date, broken down into the caller's own struct. The fields keep the C
// offsets: tm_year counts from 1900 and tm_mon from 0, which the name builders add back.
std::tm Today()
{
    const std::time_t now = SystemNow();
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// Being an administrator is not enough: the account must also belong to branch 0.
bool IsMasterAdmin()
{
    return CurrentTrader.IsAdmin() && CurrentTrader.branchId == 0;
}

// Active orders, leaving out the order kind's test symbols (over 3 characters ending
// in "ZZT").
int OpenOrderCount()
{
    int count = 0;
    ForEachOrder([&count](itemOrder& order) {
        const std::string_view symbol = TextOf(order.secsym);
        // The length test keeps a bare "ZZT" in the count: "ZZT" has 3 characters and counts when
        // active, "AZZT" has 4 and is left out.
        if (order.IsActive() && !(symbol.size() > 3 && symbol.ends_with("ZZT")))
            ++count;
    });
    return count;
}

QString LineNumbers(const std::vector<int>& lines)
{
    QStringList numbers;
    for (const int line : lines)
        numbers << QString::number(line);
    return numbers.join(QStringLiteral(", "));
}

} // namespace
} // namespace uploaddialog

DlgUploadFile::DlgUploadFile(QWidget* parent)
    : QDialog(parent), m_firm(new QComboBox(this)), m_file(new QLineEdit(this)), m_routes(new RouteReplaceGrid(this))
{
    setWindowTitle(QStringLiteral("Upload File"));
    m_firm->setObjectName(QStringLiteral("1687"));
    // The user can type any text here, which is why OnCreate checks the name against Firms()
    // before writing.
    m_firm->setEditable(true);
    m_firm->addItems(Firms());
    m_file->setObjectName(QStringLiteral("1234"));
    // Room for the proposed names whole, and some of a browsed path.
    m_file->setMinimumWidth(m_file->fontMetrics().horizontalAdvance(QStringLiteral("Upload00000000.txt")) * 3 / 2);

    auto* browse = new QPushButton(QStringLiteral("Browse"), this);
    browse->setObjectName(QStringLiteral("1235"));
    auto* files = new QGridLayout;
    files->addWidget(new QLabel(QStringLiteral("Clearance Firm"), this), 0, 0);
    files->addWidget(m_firm, 0, 1);
    files->addWidget(new QLabel(QStringLiteral("File Name"), this), 1, 0);
    files->addWidget(m_file, 1, 1);
    files->addWidget(browse, 1, 2);

    auto* totals = new QGridLayout;
    const struct
    {
        const char* id;
        const char* caption;
    } totalFields[] = {{"1236", "Total Tickets"}, {"1237", "Total Shares"}, {"1238", "Total Value"},
                       {"1239", "Total Commision"}};
    // Two caption and value pairs per row: i = 3 lands in row 1, with the caption in column 2 and
    // the value in column 3.
    for (int i = 0; i < 4; ++i) {
        totals->addWidget(new QLabel(QString::fromLatin1(totalFields[i].caption), this), i / 2, (i % 2) * 2);
        totals->addWidget(AddTotal(totalFields[i].id), i / 2, (i % 2) * 2 + 1);
    }

    auto* setting = new QPushButton(QStringLiteral("Setting"), this);
    setting->setObjectName(QStringLiteral("1384"));
    auto* checks = new QGridLayout;
    checks->addWidget(AddCheck("1339", "Training"), 0, 0);
    checks->addWidget(AddCheck("1338", "Test"), 0, 1);
    checks->addWidget(AddCheck("1383", "Dummy Account Replace"), 1, 0);
    checks->addWidget(setting, 1, 1, Qt::AlignLeft);
    checks->addWidget(AddCheck("1685", "To margin type when Px < 5"), 2, 0, 1, 2);

    auto* help = new QLabel(QStringLiteral("Type: \"I, Inside MM, no OATS; i, Inside MM, Special Upload; others, empty\""),
                            this);
    help->setWordWrap(true);

    auto* create = new QPushButton(QStringLiteral("Create"), this);
    create->setObjectName(QStringLiteral("1240"));
    create->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(create);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(files);
    layout->addLayout(totals);
    layout->addLayout(checks);
    layout->addWidget(m_routes, 1);
    layout->addWidget(help);
    layout->addLayout(buttons);

    // The first firm of the list is preselected and is not the comma firm, so the dated name fits
    // it without a call to OnFirmChange.
    m_file->setText(DatedName());
    // Has to follow the AddTotal calls above, because ShowTotals writes into the labels it finds
    // by id.
    ShowTotals();

    connect(create, &QPushButton::clicked, this, [this] { OnCreate(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, &DlgUploadFile::OnBrowse);
    connect(setting, &QPushButton::clicked, this, &DlgUploadFile::OnSetting);
    // textActivated fires only when the user picks an entry; a selection made from code leaves the
    // file name alone.
    connect(m_firm, &QComboBox::textActivated, this, &DlgUploadFile::OnFirmChange);
}

DlgUploadFile::~DlgUploadFile() = default;

// The first entry is the dialog's initial firm. A name added here also needs its branch in
// Dispatch, or it is written in the layout of the final return.
const QStringList& DlgUploadFile::Firms()
{
    static const QStringList firms{QStringLiteral("PENSON"), QStringLiteral("PERSING"), QStringLiteral("CCLS"),
                                   QStringLiteral("NORTH"), QStringLiteral("PENSON_LIQ")};
    return firms;
}

QCheckBox* DlgUploadFile::AddCheck(const char* id, const char* text)
{
    auto* box = new QCheckBox(QString::fromLatin1(text), this);
    box->setObjectName(QString::fromLatin1(id));
    return box;
}

QLabel* DlgUploadFile::AddTotal(const char* id)
{
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(id));
    return label;
}

// Null when no child carries the id. The callers in the dialog use the result untested, so an id
// renamed in the constructor must be renamed there too.
QCheckBox* DlgUploadFile::Check(const char* id) const
{
    return findChild<QCheckBox*>(QString::fromLatin1(id));
}

QLabel* DlgUploadFile::Total(const char* id) const
{
    return findChild<QLabel*>(QString::fromLatin1(id));
}

// 5 March 2024 gives "Upload20240305.txt".
QString DlgUploadFile::DatedName()
{
    const std::tm day = uploaddialog::Today();
    return QString::asprintf("Upload%04d%02d%02d.txt", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
}

// The order is month, day, two-digit year: for a firm name of ABC, 5 March 2024 gives
// "ABC-030524.csv".
QString DlgUploadFile::CommaName()
{
    const std::tm day = uploaddialog::Today();
    return QString::asprintf("%s-%02d%02d%02d.csv", GetClientConfig().firmName.c_str(), day.tm_mon + 1, day.tm_mday,
                             (day.tm_year + 1900) % 100);
}

void DlgUploadFile::ShowTotals()
{
    int tickets = 0;
    long long shares = 0;
    double value = 0, commission = 0;
    ForEachTicket([&](itemTicket& ticket) {
        // A ticket without shares is left out of all four totals, its commission included.
        if (ticket.qty == 0)
            return;
        ++tickets;
        shares += ticket.qty;
        value += ticket.qty * ticket.price;
        commission += ticket.GetCommission();
    });
    Total("1236")->setText(QString::asprintf("%d", tickets));
    Total("1237")->setText(QString::asprintf("%lld", shares));
    Total("1238")->setText(QString::asprintf("%g$", value));
    Total("1239")->setText(QString::asprintf("%g$", commission));
}

// Replaces whatever is in the file name box, a typed name or a browsed path included.
void DlgUploadFile::OnFirmChange(const QString& firm)
{
    m_file->setText(firm == uploaddialog::kCommaFirm ? CommaName() : DatedName());
}

void DlgUploadFile::OnBrowse()
{
    const QString path =
        filedialogs::SaveFileName(this, {}, QStringLiteral("Data Files(*.txt *.csv)"), m_file->text().left(300));
    // An empty answer leaves the name as it was.
    if (!path.isEmpty())
        SetPathText(*m_file, path);
}

void DlgUploadFile::OnSetting()
{
    const QString path = QString::fromStdString(DummyAccountMap::PathIn(ProgramDirectory()));
    // A failure to open goes to the action log only; the user gets no message.
    if (!CurrentFileOpener().OpenFile(path))
        GetActionLog().Write(1, "Upload dialog: %s not opened", qPrintable(path));
}

// Skipped lines are reported but do not stop the upload: OnCreate goes on with the accounts that
// were loaded.
void DlgUploadFile::LoadDummyAccounts()
{
    std::vector<int> skipped;
    m_dummies.Load(DummyAccountMap::PathIn(ProgramDirectory()), skipped);
    if (skipped.empty())
        return;
    const QString lines = uploaddialog::LineNumbers(skipped);
    GetActionLog().Write(1, "DummyAccount.txt: lines skipped: %s", qPrintable(lines));
    ShowMessage("DummyAccount.txt: lines skipped (an empty account or one over 29 characters, a comma or a byte "
                "that is no text): " +
                lines.toStdString());
}

// Each box sets its own bit, so any combination is possible. The dummy-account bit only tells the
// writer to use the map; OnCreate reads the same box to decide whether the map is loaded.
uint32_t DlgUploadFile::Options() const
{
    uint32_t options = 0;
    if (Check("1339")->isChecked())
        options |= UploadOption::kTraining;
    if (Check("1338")->isChecked())
        options |= UploadOption::kTest;
    if (Check("1383")->isChecked())
        options |= UploadOption::kDummyAccounts;
    if (Check("1685")->isChecked())
        options |= UploadOption::kMarginUnderFive;
    return options;
}

// Returns the writer's own result, which OnCreate takes as failure when it is 0. The comparisons
// are exact, so the firm has to arrive trimmed and in the spelling of Firms().
int DlgUploadFile::Dispatch(const QString& firm, const std::string& path)
{
    const RouteReplaceTable routes = m_routes->Table();
    const uint32_t options = Options();
    if (firm == QLatin1String("PENSON"))
        return TicketLineUploadWriter(routes, m_dummies, options).Write(path);
    if (firm == QLatin1String("PERSING") || firm == QLatin1String("CCLS"))
        return FixedPositionUploadWriter(routes, m_dummies, options).Write(path);
    if (firm == uploaddialog::kCommaFirm)
        return CommaUploadWriter(routes, m_dummies, options).Write(path);
    // Of the names in Firms(), only "PENSON_LIQ" gets this far; OnCreate has already refused
    // unknown ones.
    return ChargeSplitUploadWriter(routes, m_dummies, options).Write(path);
}

// Each refusal returns before a writer is started, so a false from one of the checks leaves the
// disk untouched.
bool DlgUploadFile::OnCreate()
{
    if (!uploaddialog::IsMasterAdmin()) {
        ShowMessage("Master Admin use only!");
        return false;
    }
    const int open = uploaddialog::OpenOrderCount();
    // The question appears only when orders are open, and any answer other than Yes stops the run.
    if (open > 0 && ShowMessage("You have " + std::to_string(open) + " open order(s)...\n\nDo you want to continue?",
                                PromptButtons::YesNo) != PromptAnswer::Yes)
        return false;
    const QString firm = m_firm->currentText().trimmed();
    const QString name = m_file->text().trimmed();
    if (firm.isEmpty() || name.isEmpty()) {
        ShowMessage("Wrong Firm name or File name!");
        return false;
    }
    // Without this test a mistyped firm would be written in the charge-split layout by Dispatch.
    // The match is case-sensitive: "penson" is refused.
    if (!Firms().contains(firm)) {
        ShowMessage("Wrong Clearance Firm!");
        return false;
    }
    // The map outlives a single Create. Emptying it first keeps accounts loaded by an earlier run
    // from reaching the writer once the box is unchecked.
    m_dummies.Clear();
    if (Check("1383")->isChecked())
        LoadDummyAccounts();
    const QString path = filedialogs::InProgramDirectory(name);
    if (!Dispatch(firm, path.toStdString()))
        return false;
    ShowMessage("Upload file Create Successful!");
    // The result of opening is ignored: the file is already written, so the method still returns
    // true.
    CurrentFileOpener().OpenFile(path);
    return true;
}
