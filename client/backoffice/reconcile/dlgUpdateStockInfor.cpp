/*
 * Collects share and symbol changes in a grid and turns them into position updates on Commit. Rows
 * come from the editor, opened by a double click, or from an imported file, and both ways write
 * through SetRow. The grid is the only store: symbols are kept as cell texts and share counts as
 * cell data, which OnCommit reads back. Nothing is sent before Commit, so closing with Quit drops
 * the list.
 */
#include "client/backoffice/reconcile/dlgUpdateStockInfor.h"

#include "client/backoffice/reconcile/dlgUpdateStockInforEdit.h"
#include "client/shell/FileDialogs.h"
#include "core/ActionLog.h"
#include "core/IUserNotify.h"
#include "core/text/FileLineProblems.h"
#include "records/backoffice/PositionFileText.h"
#include "records/backoffice/StockChange.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

dlgUpdateStockInfor::dlgUpdateStockInfor(QWidget* parent)
    : QDialog(parent), m_grid(new CGridCtrl(1, dlgUpdateStockInfor::ColumnCount, 1, 0, this))
{
    setWindowTitle(QStringLiteral("Update Stock Information"));
    m_grid->Create(QRect(0, 0, 400, 240), this, 1888);
    m_grid->setObjectName(QStringLiteral("1888"));
    m_grid->setMinimumSize(300, 200);
    // The header texts are taken by column number, so kStockChangeColumns must keep the order of
    // the Column enum.
    for (int col = 0; col < ColumnCount; ++col)
        m_grid->SetItemText(0, col, QString::fromLatin1(kStockChangeColumns[col]));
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
        // Without this, Enter could press a focused button, Commit included.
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
    // Any other trader's double click is ignored without a message.
    if (!CurrentTrader.IsAdmin())
        return;
    dlgUpdateStockInforEdit editor(this);
    // With a header and two changes the row count is 3: rows 1 and 2 are edited, while 0, -1 or 3
    // lead to a new row.
    const bool existing = row > 0 && row < m_grid->GetRowCount();
    if (existing)
        editor.SetValues(m_grid->GetItemText(row, OrigSym), m_grid->GetItemText(row, NewSym),
                         m_grid->GetItemData(row, OrigShr), m_grid->GetItemData(row, NewShr));
    const bool committed = runEditor ? runEditor(editor) : editor.exec() == QDialog::Accepted;
    if (!committed)
        return;
    // The row is added only after the editor was accepted, so a cancelled entry leaves no empty
    // row for Commit to pick up.
    if (!existing)
        row = m_grid->InsertRow(QString());
    SetRow(row, {editor.oldSymbol.toStdString(), editor.newSymbol.toStdString(), editor.oldShares, editor.newShares});
    m_grid->Refresh();
}

void dlgUpdateStockInfor::SetRow(int row, const StockChange& change)
{
    m_grid->SetItemText(row, OrigSym, QString::fromStdString(change.oldSymbol));
    m_grid->SetItemText(row, NewSym, QString::fromStdString(change.newSymbol));
    // The counts travel with their cells as numbers; the texts only show them.
    const int shares[] = {change.oldShares, change.newShares};
    // OrigShr is 2 and NewShr is 3, so the subtraction gives index 0 and 1. The two columns must
    // stay next to each other in the enum.
    for (int col : {OrigShr, NewShr}) {
        m_grid->SetItemText(row, col, QString::number(shares[col - OrigShr]));
        m_grid->SetItemData(row, col, shares[col - OrigShr]);
    }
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
    // A file that cannot be opened has its own wording here; the other failures use the reader's
    // message.
    if (status == PositionFileText::Status::CannotOpen) {
        ShowMessage("Open File Error!");
        return;
    }
    if (status != PositionFileText::Status::Read) {
        ShowMessage(PositionFileText::MessageOf(status));
        return;
    }
    // A line that does not read gives no row: a row's counts are sent as they stand.
    FileLineProblems problems(QFileInfo(path).fileName().toStdString());
    // Good lines are added even when others fail, and they join the rows already in the list.
    // Importing the same file twice therefore gives its rows twice.
    for (size_t i = 0; i < text.Lines().size(); ++i) {
        const StockChangeLine read = ReadStockChangeLine(text.Lines()[i]);
        if (!read.why.empty()) {
            problems.Add(text.LineNumbers()[i], read.field, read.why);
            continue;
        }
        SetRow(m_grid->InsertRow(QString()), read.change);
    }
    // The log gets the refused lines one by one, while the user sees them together in a single
    // message.
    for (const std::string& entry : problems.Entries())
        GetActionLog().Write(1, "Stock change import: line refused: %s", entry.c_str());
    if (!problems.Empty())
        ShowMessage(problems.Text("Wrong Format! These lines were not imported:"));
    m_grid->Refresh();
}

void dlgUpdateStockInfor::OnCommit()
{
    // The header counts as a row, so a count of 1 means there is nothing to commit.
    if (m_grid->GetRowCount() <= 1) {
        ShowMessage("Orignal Symbol and import data are all empty! ");
        return;
    }
    for (int row = 1; row < m_grid->GetRowCount(); ++row) {
        StockChange change;
        change.oldSymbol = m_grid->GetItemText(row, OrigSym).toStdString();
        change.newSymbol = m_grid->GetItemText(row, NewSym).toStdString();
        // Read from the cell data and not parsed from the text, so the number sent is exactly the
        // one SetRow stored.
        change.oldShares = m_grid->GetItemData(row, OrigShr);
        change.newShares = m_grid->GetItemData(row, NewShr);
        // One change can lead to several requests, and each brings its own mask. A change that
        // yields none is passed over silently.
        for (const PositionRequest& request : StockChangeRequests(change))
            request.position.SendUpdate(request.mask);
    }
    // Closes the dialog once the requests of all rows have been handed over; no answer is awaited.
    accept();
}
