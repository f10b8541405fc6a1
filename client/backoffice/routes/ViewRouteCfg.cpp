/*
 * Edits one of two route tables in a grid, then writes it to a file or sends it to the order
 * server, updating the client's live table in both cases. OnInitialUpdate must run after the
 * constructor: it creates the list and the grid, fills them and enables layout on resize. Choosing
 * a table in the list refills the grid from the live configuration, so edits not yet saved are
 * dropped. Both save paths read the grid with GridRows, refuse bad rows through CheckRows and
 * build a scratch RouteCfg before the live table is touched.
 */
#include "client/backoffice/routes/ViewRouteCfg.h"

#include "client/managers/trade/DialogButton.h"
#include "client/shell/FileDialogs.h"
#include "core/ClientConfig.h"
#include "core/IUserNotify.h"
#include "core/WholeFile.h"
#include "net/CFileHelper.h"
#include "net/order/CSocketOrderServer.h"
#include "records/itemOrder.h"
#include "records/itemTrader.h"
#include "ui/GdiQt.h"
#include "ui/controls/CKWListBox.h"
#include "ui/grid/CGridCtrl.h"

#include <QFileInfo>
#include <QLabel>

#include <algorithm>
#include <iterator>

// File-local helpers in a namespace of their own: unity batches put other screens' beside them.
namespace viewroutecfg {
namespace {

constexpr const char* kHeaders[] = {"id", "Equity/Option", "Route", "SubRoute", "Type", "TimeForce", "Strategy"};
// The headers are indexed by Column, both for the title row and in the messages of RowProblem, so
// the two lists must stay equal in length and order.
static_assert(std::size(kHeaders) == ViewRouteCfg::kColumns);

std::string CellText(const CGridCtrl& grid, int row, int col)
{
    return grid.GetItemText(row, col).toStdString();
}

QLabel* MakeLabel(const char* text, QWidget* parent)
{
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->adjustSize();
    return label;
}

} // namespace
} // namespace viewroutecfg


ViewRouteCfg::ViewRouteCfg(QWidget* parent)
    : QWidget(parent), m_list(new CKWListBox(this)), m_grid(new CGridCtrl(1, kColumns, 1, 1, this))
{
    setObjectName(QStringLiteral("ViewRouteCfg"));
    viewroutecfg::MakeLabel("Route Config Type:", this)->move(10, 8);
    viewroutecfg::MakeLabel("Route List:", this)->move(190, 8);
    const struct
    {
        Command id;
        const char* text;
    } buttons[] = {{Command::SaveAs, "Save As"}, {Command::SaveToServer, "Save To Server"}, {Command::Cancel, "Cancel"}};
    // m_buttons has exactly three places, so another entry above needs a larger array in the
    // header.
    for (size_t i = 0; i < std::size(buttons); ++i) {
        const int id = static_cast<int>(buttons[i].id);
        // The command id in decimal becomes the object name, which Button turns back into a number
        // to find the button.
        m_buttons[i] = MakeDialogButton(QByteArray::number(id).constData(), buttons[i].text, {}, this);
        connect(m_buttons[i], &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    }
    resize(760, 420);
    // The controls keep their places below this size.
    setMinimumSize(size());
}

// Gives null when no button carries the id.
QPushButton* ViewRouteCfg::Button(Command id) const
{
    for (QPushButton* button : m_buttons) {
        if (button->objectName().toInt() == static_cast<int>(id))
            return button;
    }
    return nullptr;
}

void ViewRouteCfg::OnInitialUpdate()
{
    m_list->Create(QRect(10, 28, 170, 120), this, kListId);
    m_list->setObjectName(QString::number(kListId));
    LogFont font;
    font.faceName = "Tahoma";
    font.height = 20;
    font.weight = 100;
    m_list->setFont(ToQFont(font));
    m_list->AddString(QStringLiteral("Regular Route"));
    m_list->AddString(QStringLiteral("CFD Route"));

    m_grid->Create(QRect(190, 28, 460, 380), this, kGridId);
    m_grid->setObjectName(QString::number(kGridId));
    m_grid->SetEditable(true);
    m_grid->EnableTitleTips(false);
    for (int col = 0; col < kColumns; ++col)
        m_grid->SetItemText(0, col, QString::fromLatin1(viewroutecfg::kHeaders[col]));
    connect(m_grid, &CGridCtrl::notification, this, [this](int code, int row, int col) {
        if (code == LVN_ENDLABELEDIT)
            OnEndEdit(row, col);
    });
    Fill(GetClientConfig().GetRouteCfg(0));
    m_list->setCurrentRow(0);
    // Connected after the first Fill and setCurrentRow, so selecting row 0 above does not fill the
    // grid a second time. The list reports -1 when no row is current, which is passed over.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            OnSelectTable(row);
    });

    // PlaceControls aligns the buttons by their width, so they need their final size first.
    for (QPushButton* button : m_buttons)
        button->adjustSize();
    // From here on resizeEvent may lay out the controls.
    m_initialised = true;
    PlaceControls();
    // Hiding affects the display alone: OnCommand still carries out both ids.
    Button(Command::SaveToServer)->hide();
    Button(Command::Cancel)->hide();
}

void ViewRouteCfg::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_initialised)
        PlaceControls();
}

// In a view of 760 x 420 with a list 170 wide, the list covers x 10 to 179 and the grid starts at
// 179 + 1 + 10 = 190. The grid is then 750 - 110 - 190 = 450 wide, and both are 420 - 28 - 10 =
// 382 high.
void ViewRouteCfg::PlaceControls()
{
    constexpr int kTop = 28, kMargin = 10, kButtonColumn = 110;
    const int right = width() - kMargin;
    m_list->setGeometry(kMargin, kTop, m_list->width(), std::max(40, height() - kTop - kMargin));
    const int gridLeft = m_list->geometry().right() + 1 + kMargin;
    // The lower bound of 40 keeps the width and height from reaching zero or below in a very small
    // view.
    m_grid->setGeometry(gridLeft, kTop, std::max(40, right - kButtonColumn - gridLeft),
                        std::max(40, height() - kTop - kMargin));
    int y = kTop;
    for (QPushButton* button : m_buttons) {
        button->move(right - button->width(), y);
        y += button->height() + 6;
    }
}

void ViewRouteCfg::OnCommand(int id)
{
    switch (static_cast<Command>(id)) {
    case Command::SaveAs:
        OnSaveAs();
        return;
    case Command::SaveToServer:
        OnSaveToServer();
        return;
    case Command::Cancel:
        // Without a callback from the owner, Cancel does nothing.
        if (closeRequested)
            closeRequested();
        return;
    }
}

void ViewRouteCfg::OnSelectTable(int table)
{
    // Any value other than 1 selects the regular table, so m_table stays 0 or 1.
    m_table = table == 1 ? 1 : 0;
    Fill(GetClientConfig().GetRouteCfg(m_table));
}

void ViewRouteCfg::Fill(const RouteCfg& table)
{
    // The title row is fixed and stays.
    m_grid->DeleteNonFixedRows();
    for (const RouteCfg::Row& cells : table.GetRows()) {
        // The index of the new row also serves as its id, so ids start at 1 below the title row.
        const int row = m_grid->InsertRow(QString());
        m_grid->SetItemTextFmt(row, kId, "%d", row);
        // The order must follow Column from kSection on: kSection reads texts[0] and kStrategy
        // texts[5]. RowProblem relies on the same order.
        const std::string* texts[] = {&cells.section, &cells.route, &cells.subRoute, &cells.type, &cells.timeInForce,
                                      &cells.strategy};
        for (int col = kSection; col < kColumns; ++col)
            m_grid->SetItemText(row, col, QString::fromStdString(*texts[col - kSection]));
    }
    AppendEmptyRow();
    m_grid->AutoSizeColumns();
    m_grid->Refresh();
}

// GridRows leaves out the last row whatever it holds, so a filled grid needs this extra row, or
// its last real route would be lost on saving.
void ViewRouteCfg::AppendEmptyRow()
{
    const int row = m_grid->InsertRow(QString());
    m_grid->SetItemTextFmt(row, kId, "%d", row);
}

void ViewRouteCfg::OnEndEdit(int row, int col)
{
    // The title row and the id column are not the user's to edit.
    if (row < 1 || row >= m_grid->GetRowCount() || col <= kId)
        return;
    // Normalised before the check, so the check and a later save see the same text.
    m_grid->SetItemText(row, col, m_grid->GetItemText(row, col).trimmed().toUpper());
    const std::vector<RouteCfg::Row> rows = GridRows();
    // Grid row n is rows[n - 1]. With a title and three rows, GridRows returns two entries, so an
    // edit in row 3 has no entry and is not checked yet; saving checks it once it is no longer the
    // last row.
    const std::string problem =
        row - 1 < static_cast<int>(rows.size()) ? RowProblem(row, rows[static_cast<size_t>(row - 1)]) : std::string();
    if (!problem.empty()) {
        // The typed text stays, so that a row being corrected cell by cell keeps each
        // correction; Save As refuses the row until it fits.
        m_grid->RedrawCell(row, col);
        ShowMessage(problem);
        return;
    }
    // Strategy is the last column. Ending its edit adds an empty row below, so a route typed in
    // the bottom row is now counted by GridRows.
    if (col == kStrategy) {
        AppendEmptyRow();
        m_grid->Refresh();
    }
    m_grid->RedrawCell(row, col);
}

std::vector<RouteCfg::Row> ViewRouteCfg::GridRows() const
{
    std::vector<RouteCfg::Row> rows;
    // Row 0 is the title. A grid holding nothing but the title, or the title and the empty row,
    // gives an empty vector.
    for (int row = 1; row < m_grid->GetRowCount() - 1; ++row) {
        rows.push_back({viewroutecfg::CellText(*m_grid, row, kSection), viewroutecfg::CellText(*m_grid, row, kRoute),
                        viewroutecfg::CellText(*m_grid, row, kSubRoute), viewroutecfg::CellText(*m_grid, row, kType),
                        viewroutecfg::CellText(*m_grid, row, kTimeForce), viewroutecfg::CellText(*m_grid, row, kStrategy)});
    }
    return rows;
}

// The checks run in a fixed order and the first failure is returned, so a row with several
// problems reports them one at a time as they are corrected.
std::string ViewRouteCfg::RowProblem(int row, const RouteCfg::Row& cells)
{
    const std::string at = "Row " + std::to_string(row) + ", ";
    // The file's records are "E:route,subroute,type:timeforce,strategy;": a cell holding
    // one of these separators would read back as other records.
    const std::string* texts[] = {&cells.section, &cells.route,       &cells.subRoute,
                                  &cells.type,    &cells.timeInForce, &cells.strategy};
    for (int col = kSection; col < kColumns; ++col) {
        const std::string& text = *texts[col - kSection];
        const size_t separator = text.find_first_of(",;:");
        if (separator != std::string::npos)
            return at + viewroutecfg::kHeaders[col] + ": \"" + text + "\" holds '" + text[separator] +
                   "', which separates a route configuration's fields; it cannot hold , ; or :.";
    }
    // An empty section passes. Lower case is accepted too, for rows that were not typed in the
    // grid and so not raised to upper case.
    if (!cells.section.empty() && cells.section != "E" && cells.section != "O" && cells.section != "e" &&
        cells.section != "o")
        return at + "Equity/Option: \"" + cells.section + "\" is neither E (equity) nor O (option).";
    // The order windows send the time in force they offer as the order reads it.
    if (itemOrder order; !cells.timeInForce.empty() && !order.SetTIFText(cells.timeInForce))
        return at + "TimeForce: \"" + cells.timeInForce +
               "\" is no time in force: DAY, GTC, FOK, IOC, MOO, MOC, LOO, LOC, ALL, minutes (30 or 30MIN) or "
               "seconds (120SEC).";
    // The 2 stands for the commas joining the three parts. Parts of 4, 3 and 3 bytes make a key of
    // 12; with the limit of 29 the parts may have 27 together. Sizes count UTF-8 bytes, not
    // letters.
    const size_t key = cells.route.size() + cells.subRoute.size() + cells.type.size() + 2;
    if (key > static_cast<size_t>(kMaxKey))
        return "Row " + std::to_string(row) + ": the key Route,SubRoute,Type has " + std::to_string(key) +
               " characters, at most " + std::to_string(kMaxKey) + " are allowed.";
    for (const std::string* value : {&cells.timeInForce, &cells.strategy}) {
        if (value->size() > static_cast<size_t>(kMaxValue))
            return "Row " + std::to_string(row) + ": \"" + *value + "\" has " + std::to_string(value->size()) +
                   " characters, at most " + std::to_string(kMaxValue) + " are allowed.";
    }
    return {};
}

// Stops at the first bad row, so the user gets one message per attempt. Index i is grid row i + 1.
bool ViewRouteCfg::CheckRows(const std::vector<RouteCfg::Row>& rows) const
{
    for (size_t i = 0; i < rows.size(); ++i) {
        const std::string problem = RowProblem(static_cast<int>(i) + 1, rows[i]);
        if (!problem.empty()) {
            ShowMessage(problem);
            return false;
        }
    }
    return true;
}

void ViewRouteCfg::OnSaveAs()
{
    if (m_grid->GetRowCount() <= 1) {
        ShowMessage("Please input the Route Config.");
        return;
    }
    const std::vector<RouteCfg::Row> rows = GridRows();
    if (!CheckRows(rows))
        return;
    QString path = pickFile ? pickFile()
                            : filedialogs::SaveFileName(this, QStringLiteral("Save Route Config"),
                                                        QStringLiteral("Route Config File(*.bin)"));
    // An empty path means that no file was chosen, so nothing is written or changed.
    if (path.isEmpty())
        return;
    // Only the file name is searched for a dot, not its folders: "routes" becomes "routes.bin",
    // while "routes.cfg" stays.
    if (!QFileInfo(path).fileName().contains(u'.'))
        path += QStringLiteral(".bin");
    RouteCfg edited;
    // The rows pass through a separate table, so a failed write leaves the live one as it was.
    edited.ReadRows(rows);
    // The live table changes only once the whole file is written.
    QString reason;
    if (!WriteWholeFile(path, [&edited](QIODevice& file) { edited.SaveToFile(file); }, &reason)) {
        ShowMessage(WriteFailureText("Open File Error!", reason));
        return;
    }
    GetClientConfig().GetRouteCfg(m_table).ReadRows(rows);
}

void ViewRouteCfg::OnSaveToServer()
{
    if (!CurrentTrader.IsAdmin()) {
        ShowMessage("No authority!");
        return;
    }
    const std::vector<RouteCfg::Row> rows = GridRows();
    if (!CheckRows(rows))
        return;
    RouteCfg edited;
    edited.ReadRows(rows);
    const std::string text = edited.Write();
    // Checked on the finished text, before the live table changes and before the length is
    // narrowed to int.
    if (text.size() > static_cast<size_t>(CFileHelper::kMaxFileLength)) {
        ShowMessage("The route table is " + std::to_string(text.size()) + " bytes long; the server takes at most " +
                    std::to_string(CFileHelper::kMaxFileLength) + ".");
        return;
    }
    // The live table takes the rows before the upload is sent, without waiting for an answer.
    GetClientConfig().GetRouteCfg(m_table).ReadRows(rows);
    // The server call numbers the tables from 1: regular is 1 and CFD is 2.
    SendRouteConfig(g_OrderServer, reinterpret_cast<const uint8_t*>(text.data()), static_cast<int>(text.size()),
                    m_table + 1);
}
