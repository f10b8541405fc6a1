/*
 * Lists the stored screens in a grid and opens the one selected. Each row carries its screen's
 * number as the item data of column 0, and SelectRow uses that number to look the record up again
 * and keep it in m_selected. OnOpen works on m_selected alone: it opens a loaded screen directly
 * and requests any other by number.
 */
#include "client/shell/dlgScreenSaver.h"

#include "records/itemScreenSaver.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/GridDefs.h"
#include "ui/grid/GridColumnWidths.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

dlgScreenSaver::dlgScreenSaver(QWidget* parent, bool saveMode) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Screen Saver"));
    const std::vector<const itemScreenSaver*> screens = GetServerScreens();
    // One row more than there are screens, for the fixed heading row: three screens give four
    // rows, with the records in rows 1 to 3.
    m_grid = new CGridCtrl(static_cast<int>(screens.size()) + 1, 4, 1, 0, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->SetListMode(true);
    m_grid->SetSingleRowSelection(true);
    m_grid->SetEditable(false);
    const char* headings[] = {" ", "No.", "File Name", "File Size"};
    for (int col = 0; col < 4; ++col)
        m_grid->SetItemText(0, col, QString::fromLatin1(headings[col]));
    int row = 1;
    for (const itemScreenSaver* screen : screens) {
        m_grid->SetItemText(row, 1, QString::number(screen->Number()));
        m_grid->SetItemText(row, 2, QString::fromStdString(screen->Name()));
        m_grid->SetItemText(row, 3, QStringLiteral("%1 Byte").arg(screen->GetLength()));
        // This number is the key SelectRow reads back, so it must stay in column 0 of the row that
        // shows the screen.
        m_grid->SetItemData(row, 0, screen->Number());
        ++row;
    }

    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("2047"));
    m_number->setReadOnly(true);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("1024"));
    m_name->setReadOnly(true);
    auto* open = new QPushButton(QStringLiteral("Open Standard Screen"), this);
    open->setObjectName(QStringLiteral("3"));
    auto* save = new QPushButton(QStringLiteral("Save Screen"), this);
    save->setObjectName(QStringLiteral("2046"));
    save->setVisible(saveMode);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("File No. :"), m_number);
    fields->addRow(QStringLiteral("File Name :"), m_name);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(open);
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    resize(420, 320);

    connect(open, &QPushButton::clicked, this, &dlgScreenSaver::OnOpen);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click opens whatever m_selected holds; its own row is not passed on.
    connect(m_grid, &CGridCtrl::notification, this, [this](int code, int row, int) {
        if (code == NM_CLICK)
            SelectRow(row);
        else if (code == NM_DBLCLK)
            OnOpen();
    });
}

void dlgScreenSaver::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Sized once the grid has its width: to the content, then to that width.
    if (m_columnsSized)
        return;
    // A dialog gets a show event each time it is shown. The flag limits the sizing to the first
    // one, so column widths changed later are kept.
    m_columnsSized = true;
    m_grid->AutoSizeColumns();
    WidenColumnsToFill(*m_grid);
}

void dlgScreenSaver::SelectRow(int row)
{
    // Row 0 holds the headings, and a click outside the rows may report a number out of range.
    // Both leave the present selection as it is.
    if (row < 1 || row >= m_grid->GetRowCount())
        return;
    // A number that is no longer found leaves m_selected null, and OnOpen then does nothing. The
    // record is only referred to here, and the dialog does not delete it.
    m_selected = FindServerScreen(m_grid->GetItemData(row, 0));
    if (!m_selected)
        return;
    m_number->setText(QString::number(m_selected->Number()));
    m_name->setText(QString::fromStdString(m_selected->Name()));
}

// Without a selection the dialog stays open. Otherwise it closes in both cases, after a request
// too, without checking whether the screen has arrived.
void dlgScreenSaver::OnOpen()
{
    if (!m_selected)
        return;
    if (m_selected->IsLoaded())
        m_selected->Open();
    else
        RequestServerScreen(m_selected->Number());
    accept();
}
