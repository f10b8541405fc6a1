#include "client/backoffice/reconcile/dlgUpdateStockInfor.h"

#include "client/backoffice/reconcile/dlgUpdateStockInforEdit.h"
#include "client/shell/FileDialogs.h"
#include "core/ActionLog.h"
#include "core/IUserNotify.h"
#include "core/StoredTextNumber.h"
#include "records/backoffice/PositionFileText.h"
#include "records/backoffice/StockChange.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr const char* kStockChangeTitles[] = {"Orig Sym", "New Sym", "Orig Shr", "New Shr"};

// The integer a share cell starts with; 0 when none.
int StockSharesIn(const QString& text)
{
    return StoredTextInt(text.toStdString()).value_or(0);
}
} // namespace

dlgUpdateStockInfor::dlgUpdateStockInfor(QWidget* parent)
    : QDialog(parent), m_grid(new CGridCtrl(1, dlgUpdateStockInfor::ColumnCount, 1, 0, this))
{
    setWindowTitle(QStringLiteral("Update Stock Information"));
    m_grid->Create(QRect(0, 0, 400, 240), this, 1888);
    m_grid->setObjectName(QStringLiteral("1888"));
    m_grid->setMinimumSize(300, 200);
    for (int col = 0; col < ColumnCount; ++col)
        m_grid->SetItemText(0, col, QString::fromLatin1(kStockChangeTitles[col]));
    m_grid->SetEditable(false);
    m_grid->SetHeaderSort(true);
    m_grid->SetListMode(true);
    m_grid->AutoSizeColumns();
    connect(m_grid, &CGridCtrl::notification, this, [this](int code, int row, int) {
        if (code == NM_DBLCLK)
            OnEditRow(row);
    });

    auto* box = new QGroupBox(QStringLiteral("Double Click To Add Or Modify"), this);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(m_grid);

    auto button = [this](int id, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::number(id));
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* import = button(1887, "Import");
    QPushButton* commit = button(1885, "Commit");
    QPushButton* quit = button(1314, "Quit");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(import);
    buttons->addStretch();
    buttons->addWidget(commit);
    buttons->addWidget(quit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box, 1);
    layout->addLayout(buttons);
    resize(480, 360);

    connect(import, &QPushButton::clicked, this, &dlgUpdateStockInfor::OnImport);
    connect(commit, &QPushButton::clicked, this, &dlgUpdateStockInfor::OnCommit);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

void dlgUpdateStockInfor::OnEditRow(int row)
{
    if (!CurrentTrader.IsAdmin())
        return;
    dlgUpdateStockInforEdit editor(this);
    const bool existing = row > 0 && row < m_grid->GetRowCount();
    if (existing)
        editor.SetValues(m_grid->GetItemText(row, OrigSym), m_grid->GetItemText(row, NewSym),
                         StockSharesIn(m_grid->GetItemText(row, OrigShr)), StockSharesIn(m_grid->GetItemText(row, NewShr)));
    const bool committed = runEditor ? runEditor(editor) : editor.exec() == QDialog::Accepted;
    if (!committed)
        return;
    if (!existing)
        row = m_grid->InsertRow(QString());
    m_grid->SetItemText(row, OrigSym, editor.oldSymbol);
    m_grid->SetItemText(row, NewSym, editor.newSymbol);
    m_grid->SetItemText(row, OrigShr, QString::number(editor.oldShares));
    m_grid->SetItemText(row, NewShr, QString::number(editor.newShares));
    m_grid->Refresh();
}

void dlgUpdateStockInfor::ImportLine(std::string_view line, int& wrongFormat, int& refused)
{
    const StockChangeLine read = ReadStockChangeLine(line);
    if (read.tooLong) {
        ++refused;
        GetActionLog().Write(1, "Stock change import: line refused, a field over its limit: %.*s",
                             static_cast<int>(line.size()), line.data());
        return;
    }
    const int row = m_grid->InsertRow(QString());
    for (size_t col = 0; col < read.fields.size(); ++col)
        m_grid->SetItemText(row, static_cast<int>(col), QString::fromStdString(read.fields[col]));
    if (read.wrongFormat)
        ++wrongFormat;
}

void dlgUpdateStockInfor::OnImport()
{
    const QString path = pickImportFile ? pickImportFile()
                                        : filedialogs::OpenFileName(this, QStringLiteral("Open Position File"),
                                                                  QStringLiteral("position File(*.txt);;*.*(*.*)"));
    if (path.isEmpty())
        return;
    PositionFileText text;
    const PositionFileText::Status status = text.Read(path.toStdString());
    if (status == PositionFileText::Status::CannotOpen) {
        ShowMessage("Open File Error!");
        return;
    }
    if (status != PositionFileText::Status::Read) {
        ShowMessage(PositionFileText::MessageOf(status));
        return;
    }
    int wrongFormat = 0, refused = 0;
    for (std::string_view line : text.Lines()) {
        const int before = wrongFormat;
        ImportLine(line, wrongFormat, refused);
        if (wrongFormat != before)
            ShowMessage("Wrong Format!");
    }
    if (refused)
        ShowMessage(std::to_string(refused) + " lines refused: a symbol over 25 or a share count over 19 characters.");
    m_grid->Refresh();
}

void dlgUpdateStockInfor::OnCommit()
{
    if (m_grid->GetRowCount() <= 1) {
        ShowMessage("Orignal Symbol and import data are all empty! ");
        return;
    }
    for (int row = 1; row < m_grid->GetRowCount(); ++row) {
        StockChange change;
        change.oldSymbol = m_grid->GetItemText(row, OrigSym).toStdString();
        change.newSymbol = m_grid->GetItemText(row, NewSym).toStdString();
        change.oldShares = StockSharesIn(m_grid->GetItemText(row, OrigShr));
        change.newShares = StockSharesIn(m_grid->GetItemText(row, NewShr));
        for (const PositionRequest& request : StockChangeRequests(change))
            request.position.SendUpdate(request.mask);
    }
    accept();
}
