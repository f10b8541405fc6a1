/*
 * Collects the identifiers, options and route map for an order-audit file and writes it. The
 * constructor builds the fields, names them by control id and fills in defaults and saved
 * settings. OnCreate checks the fields, then either starts reading the symbol list and returns,
 * with OnListRead continuing when the list arrives, or goes to WriteFile directly after a
 * confirmation. m_reading marks the time between start and arrival and keeps a second run out. A
 * refused check ends the run before WriteFile, the one place that calls onCreateDone.
 */
#include "client/backoffice/audit/DlgAuditReport.h"

#include "client/backoffice/audit/RouteReplaceGrid.h"
#include "client/shell/FileDialogs.h"
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/IUserNotify.h"
#include "core/SettingNumber.h"
#include "core/SystemClock.h"
#include "net/SymbolListSource.h"
#include "platform/FileOpener.h"
#include "records/backoffice/AuditFileWriter.h"
#include "records/backoffice/NonReportableSymbols.h"
#include "ui/controls/PathText.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {
constexpr const char* kSection = "OATS";
constexpr int kMaxForeId = 20;
constexpr qsizetype kMaxSource = 500, kMaxErrorText = 254;

std::tm Today()
{
    const std::time_t now = SystemNow();
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// The format has to take one string and then three integers, in the order prefix, year, month,
// day. struct tm counts years from 1900 and months from 0, so tm_year 124 and tm_mon 2 print as
// 2024 and 03. Text beyond 199 characters is cut.
QString Dated(const char* format, const std::string& prefix)
{
    const std::tm day = Today();
    char text[200];
    std::snprintf(text, sizeof text, format, prefix.c_str(), day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
    return QString::fromStdString(text);
}

bool BreaksRecord(const QString& text)
{
    return text.contains(QLatin1Char('|')) || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}
} // namespace

DlgAuditReport::DlgAuditReport(QWidget* parent)
    : QDialog(parent), m_routes(new RouteReplaceGrid(this)), m_source(new SymbolListSource(this)),
      m_create(new QPushButton(QStringLiteral("Create"), this))
{
    setWindowTitle(QStringLiteral("OATS report"));
    auto* ids = new QFormLayout;
    ids->addRow(QStringLiteral("FORE ID"), AddEdit("1367"));
    ids->addRow(QStringLiteral("Firm ID"), AddEdit("1368"));
    ids->addRow(QStringLiteral("Service Firm ID"), AddEdit("1370"));
    ids->addRow(QStringLiteral("OSO ID"), AddEdit("1365"));
    ids->addRow(QStringLiteral("User "), AddEdit("1366"));
    ids->addRow(QStringLiteral("Passwd"), AddEdit("1116"));
    Edit("1116")->setEchoMode(QLineEdit::Password);

    auto* files = new QGridLayout;
    auto browse = [this](const char* id) {
        auto* button = new QPushButton(QStringLiteral("Browse"), this);
        button->setObjectName(QString::fromLatin1(id));
        return button;
    };
    QPushButton* listBrowse = browse("1237");
    QPushButton* uploadBrowse = browse("1235");
    files->addWidget(new QLabel(QStringLiteral("OTCBB Reportable List"), this), 0, 0);
    files->addWidget(AddEdit("1236"), 0, 1);
    files->addWidget(listBrowse, 0, 2);
    files->addWidget(new QLabel(QStringLiteral("Upload File"), this), 1, 0);
    files->addWidget(AddEdit("1234"), 1, 1);
    files->addWidget(uploadBrowse, 1, 2);

    auto* checks = new QHBoxLayout;
    checks->addWidget(AddCheck("1339", "Training"));
    checks->addWidget(AddCheck("1338", "Test"));
    checks->addWidget(AddCheck("1380", "ReSubmit"));
    checks->addWidget(AddCheck("1381", "OATS III"));
    checks->addWidget(AddCheck("1382", "Market Maker"));
    checks->addWidget(AddCheck("1496", "Save User && Password"));

    auto* help = new QLabel(QStringLiteral("Type: others, empty\n     I and i, Inside MM,\n     no OATS"), this);
    auto* routeBox = new QHBoxLayout;
    routeBox->addWidget(m_routes, 1);
    routeBox->addWidget(help, 0, Qt::AlignTop);

    m_create->setObjectName(QStringLiteral("1240"));
    m_create->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("2"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_create);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(ids);
    layout->addLayout(files);
    layout->addLayout(checks);
    layout->addLayout(routeBox, 1);
    layout->addLayout(buttons);

    const std::string firm = GetClientConfig().firmName;
    Edit("1234")->setText(Dated("%sOATS%04d%02d%02d.txt", ""));
    // The proposed FORE ID is the firm name plus eight date digits: a firm of 4 characters gives
    // 12, within kMaxForeId, while one of 13 gives 21 and OnCreate refuses it until it is
    // shortened.
    Edit("1367")->setText(Dated("%s%04d%02d%02d", firm));
    Edit("1368")->setText(QString::fromStdString(firm));
    Edit("1370")->setText(QString::fromStdString(
        DBHelper::GetInstance().GetValueBuf(kSection, "SERVICE", 101).value_or(std::string())));
    // Needs the edits and check boxes to exist, as Edit() and Check() find them by object name and
    // their results are used without a null test.
    LoadUserSetting();
    // Starts checked at each opening; unlike the user fields it is not kept in the settings.
    Check("1381")->setChecked(true);
    SetPathText(*Edit("1236"), ProposedListAddress());

    connect(m_create, &QPushButton::clicked, this, &DlgAuditReport::OnCreate);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(uploadBrowse, &QPushButton::clicked, this, &DlgAuditReport::BrowseUpload);
    connect(listBrowse, &QPushButton::clicked, this, &DlgAuditReport::BrowseList);
    connect(m_source, &SymbolListSource::Finished, this, &DlgAuditReport::OnListRead);
}

DlgAuditReport::~DlgAuditReport() = default;

QLineEdit* DlgAuditReport::AddEdit(const char* id)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(id));
    return edit;
}

QCheckBox* DlgAuditReport::AddCheck(const char* id, const char* text)
{
    auto* box = new QCheckBox(QString::fromLatin1(text), this);
    box->setObjectName(QString::fromLatin1(id));
    return box;
}

QLineEdit* DlgAuditReport::Edit(const char* id) const
{
    return findChild<QLineEdit*>(QString::fromLatin1(id));
}

QCheckBox* DlgAuditReport::Check(const char* id) const
{
    return findChild<QCheckBox*>(QString::fromLatin1(id));
}

// An empty result leaves the list field empty, and OnCreate then asks for confirmation before
// writing without a list.
QString DlgAuditReport::ProposedListAddress()
{
    const QString host = QString::fromStdString(DBHelper::GetInstance().GetValue(kSection, "LISTHOST")).trimmed();
    if (host.isEmpty())
        return {};
    return QStringLiteral("ftp://") + host + QStringLiteral("/symboldirectory/allotcbb_otherotc.txt");
}

void DlgAuditReport::LoadUserSetting()
{
    // The stored text has the form WriteFile gives it: flag, OSO ID, user, password, parted by
    // commas. QStringList::value returns an empty string for an index past the end, so a missing
    // or short setting just gives empty parts.
    const QStringList parts = QString::fromStdString(
                                  DBHelper::GetInstance().GetValueBuf(kSection, "USER", 101).value_or(std::string()))
                                  .split(QLatin1Char(','));
    // The flag is read whole: one that does not read (the log names it) saves nothing.
    const bool saved = SettingWhole(parts.value(0).toStdString(), "OATS/USER", 0) & 1;
    // The test above takes the lowest bit alone, so 1 and 3 mean saved while 0 and 2 do not;
    // without it the three fields stay empty.
    Check("1496")->setChecked(saved);
    if (!saved)
        return;
    Edit("1365")->setText(parts.value(1));
    Edit("1366")->setText(parts.value(2));
    Edit("1116")->setText(parts.value(3));
}

void DlgAuditReport::BrowseUpload()
{
    // A cancelled dialog gives an empty path, which leaves the field alone.
    const QString path = filedialogs::SaveFileName(this, {}, QStringLiteral("Text(*.txt)"), Edit("1234")->text().left(300));
    if (!path.isEmpty())
        SetPathText(*Edit("1234"), path);
}

void DlgAuditReport::BrowseList()
{
    const QString path = filedialogs::OpenFileName(this);
    if (!path.isEmpty())
        SetPathText(*Edit("1236"), path);
}

// Each checked box sets its own flag in one word, which WriteFile passes to the writer.
uint32_t DlgAuditReport::Options() const
{
    uint32_t options = 0;
    if (Check("1339")->isChecked())
        options |= AuditOption::kTraining;
    if (Check("1338")->isChecked())
        options |= AuditOption::kTest;
    if (Check("1380")->isChecked())
        options |= AuditOption::kReSubmit;
    if (Check("1381")->isChecked())
        options |= AuditOption::kVersion3;
    if (Check("1382")->isChecked())
        options |= AuditOption::kMarketMaker;
    return options;
}

void DlgAuditReport::OnCreate()
{
    // The button is disabled during a read, but OnCreate is public and can be called directly, so
    // the flag is tested too.
    if (m_reading)
        return;
    // Stored ahead of the checks, so the service id is remembered even when Create is refused
    // below.
    DBHelper::GetInstance().SetValue(kSection, "SERVICE", Edit("1370")->text().toStdString());
    const QString foreId = Edit("1367")->text().trimmed();
    if (foreId.isEmpty() || foreId.size() > kMaxForeId)
        return void(ShowMessage("Invalid Fore ID"));
    if (Edit("1365")->text().trimmed().isEmpty())
        return void(ShowMessage("No OSO ID"));
    if (Edit("1366")->text().trimmed().isEmpty())
        return void(ShowMessage("NO USER ID"));
    if (Edit("1234")->text().trimmed().isEmpty())
        return void(ShowMessage("Wrong Firm name or File name!"));
    // These six fields all go into AuditFileIds; the firm ids and the password may be empty, but
    // none may hold a separator.
    for (const char* id : {"1367", "1368", "1370", "1365", "1366", "1116"}) {
        if (BreaksRecord(Edit(id)->text()))
            return void(ShowMessage("The identifiers may not hold '|' or a line break."));
    }

    // Cut to 500 characters and then trimmed, so a source of spaces counts as empty and leads to
    // the question below.
    const QString source = Edit("1236")->text().left(kMaxSource).trimmed();
    if (source.isEmpty()) {
        if (ShowMessage("Please make sure the OTCBB ftp file is corrected, Yes-continue, No- return?",
                        PromptButtons::YesNo) != PromptAnswer::Yes)
            return;
        // Drops the symbols of an earlier run, so that they play no part in this file.
        m_nonReportable.clear();
        WriteFile();
        return;
    }
    // Flag and button are set before Start: should Finished arrive during that call, OnListRead
    // resets both and nothing here sets them again.
    m_reading = true;
    m_create->setEnabled(false);
    m_source->Start(source);
}

void DlgAuditReport::OnListRead(const QStringList& lines, const QString& error)
{
    m_reading = false;
    m_create->setEnabled(true);
    if (!error.isEmpty()) {
        GetActionLog().Write(1, "Audit file: symbol list not read: %s", qPrintable(error));
        ShowMessage("CTCBB List: " + error.left(kMaxErrorText).toStdString());
    }
    std::vector<std::string> text;
    text.reserve(static_cast<size_t>(lines.size()));
    for (const QString& line : lines)
        text.push_back(line.toStdString());
    m_nonReportable = NonReportableSymbols(text);
    WriteFile();
}

void DlgAuditReport::WriteFile()
{
    const uint32_t options = Options();
    const QString osoId = Edit("1365")->text().trimmed(), user = Edit("1366")->text().trimmed(),
                  passwd = Edit("1116")->text().trimmed();
    // With the box checked, the entries A, B and C are stored as "1,A,B,C", the form
    // LoadUserSetting splits; unchecked, "0,,," overwrites what was saved before.
    DBHelper::GetInstance().SetValue(kSection, "USER",
                                     Check("1496")->isChecked()
                                         ? "1," + osoId.toStdString() + "," + user.toStdString() + "," +
                                               passwd.toStdString()
                                         : std::string("0,,,"));
    // Values are placed by position, so they have to follow the member order of AuditFileIds.
    const AuditFileIds ids{Edit("1367")->text().trimmed().toStdString(), Edit("1368")->text().toStdString(),
                           osoId.toStdString(), user.toStdString(), passwd.toStdString(),
                           Edit("1370")->text().toStdString()};
    const QString path = filedialogs::InProgramDirectory(Edit("1234")->text().trimmed());
    const RouteReplaceTable routes = m_routes->Table();
    AuditFileWriter writer(routes, m_nonReportable);
    const int written = writer.Write(path.toStdString(), ids, options);
    // Zero means nothing was written: onCreateDone gets an empty path, and neither the success
    // message nor the opening of the file follows.
    if (!written) {
        if (onCreateDone)
            onCreateDone(QString());
        return;
    }
    ShowMessage("Upload file Create Successed!");
    CurrentFileOpener().OpenFile(path);
    if (onCreateDone)
        onCreateDone(path);
}
