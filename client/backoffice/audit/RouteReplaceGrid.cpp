/*
 * Shows the stored route replacements in an editable grid and writes them back. The constructor
 * loads a RouteReplaceTable and Fill copies it into the cells; from then on the grid holds the
 * working copy. Table builds a fresh table from the cells on each call, and Save goes through it
 * once every cell has been checked.
 */
#include "client/backoffice/audit/RouteReplaceGrid.h"

#include "core/IUserNotify.h"
#include "ui/grid/CGridCtrl.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
enum Column { kRoute, kReplace, kType, kColumns };
// Indexed by Column, so the order must follow the enum. A column added without a heading would
// leave a null pointer here, which Save's message appends to a std::string.
constexpr const char* kHeadings[kColumns] = {"Route", "Replace", "Type"};
} // namespace

RouteReplaceGrid::RouteReplaceGrid(QWidget* parent)
    : QGroupBox(QStringLiteral("Route Replace"), parent),
      m_grid(new CGridCtrl(RouteReplaceTable::kRows + 1, kColumns, 1, 0, this)),
      m_save(new QPushButton(QStringLiteral("Save"), this))
{
    m_grid->setObjectName(QStringLiteral("1502"));
    m_save->setObjectName(QStringLiteral("1503"));
    m_grid->SetEditable(true);
    for (int c = 0; c < kColumns; ++c)
        m_grid->SetItemText(0, c, QString::fromLatin1(kHeadings[c]));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_save, 0, Qt::AlignRight);
    connect(m_save, &QPushButton::clicked, this, &RouteReplaceGrid::Save);

    RouteReplaceTable table;
    table.Fill();
    Fill(table);
}

// Entry r goes to grid row r + 1, because row 0 holds the headings: entry 0 lands in row 1. Table
// makes the same shift in reverse, so the two must change together.
void RouteReplaceGrid::Fill(const RouteReplaceTable& table)
{
    for (int r = 0; r < RouteReplaceTable::kRows; ++r) {
        const RouteReplaceTable::Row& row = table.At(r);
        m_grid->SetItemText(r + 1, kRoute, QString::fromStdString(row.route));
        m_grid->SetItemText(r + 1, kReplace, QString::fromStdString(row.replace));
        m_grid->SetItemText(r + 1, kType, QString::fromStdString(row.type));
    }
    m_grid->AutoSizeColumns();
}

RouteReplaceTable RouteReplaceGrid::Table() const
{
    RouteReplaceTable table;
    for (int r = 0; r < RouteReplaceTable::kRows; ++r)
        table.At(r) = {m_grid->GetItemText(r + 1, kRoute).toStdString(),
                       m_grid->GetItemText(r + 1, kReplace).toStdString(),
                       m_grid->GetItemText(r + 1, kType).toStdString()};
    return table;
}

void RouteReplaceGrid::Save()
{
    // Each entry is stored as "route,replace,type": a cell holding a comma would read back
    // as other fields.
    for (int row = 1; row <= RouteReplaceTable::kRows; ++row) {
        for (int col = 0; col < kColumns; ++col) {
            const QString text = m_grid->GetItemText(row, col);
            if (text.contains(QLatin1Char(','))) {
                ShowMessage("Row " + std::to_string(row) + ", " + kHeadings[col] + ": \"" + text.toStdString() +
                            "\" holds a comma, which separates the stored fields of a route replacement; nothing "
                            "was saved.");
                return;
            }
        }
    }
    Table().Save();
}
