/*
 * Frames the order confirmation grid and carries its window rectangle and column widths from one
 * opening to the next through the settings store. OnPlaced reads both back, and an accepted close
 * or the destructor writes them. The view is told to stop receiving on close, because it lives on
 * until the window is deleted.
 */
#include "client/backoffice/confirm/frmAdmConfirmOrders.h"

#include "client/backoffice/confirm/viewAdmConfirmOrders.h"
#include "core/DBHelper.h"
#include "core/SettingNumber.h"
#include "ui/grid/CGridCtrl.h"

#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <string>

frmAdmConfirmOrders::frmAdmConfirmOrders(const ScreenDef& def, QMdiArea* mdi)
    : TraderManagerFrame(def, mdi, [] { return new viewAdmConfirmOrders; }, Tail::Own)
{
}

frmAdmConfirmOrders::~frmAdmConfirmOrders()
{
    // Covers a window that goes away without an accepted close; after one, m_stored makes this
    // call do nothing.
    StoreGeometry();
}

viewAdmConfirmOrders* frmAdmConfirmOrders::Confirmations() const
{
    return static_cast<viewAdmConfirmOrders*>(ManagerView());
}

void frmAdmConfirmOrders::OnPlaced()
{
    RestoreGeometry();
}

void frmAdmConfirmOrders::closeEvent(QCloseEvent* event)
{
    TraderManagerFrame::closeEvent(event);
    // When the base class refuses the close, the view goes on receiving and nothing is stored yet.
    if (!event->isAccepted())
        return;
    // The window is deleted later: its rows stop taking order changes and events now.
    Confirmations()->SetReceiving(false);
    StoreGeometry();
}

void frmAdmConfirmOrders::RestoreGeometry()
{
    DBHelper& db = DBHelper::GetInstance();
    // Bottom and right are stored one past the last pixel, while the corners of a QRect are
    // inclusive. "10, 110, 20, 220" gives the corners (20, 10) and (219, 109), a window 200 wide
    // and 100 high.
    const std::string pos = db.GetValue(kSection, "POS").substr(0, kStoredTextMax);
    // "top, bottom, left, right"
    if (const auto edges = StoredWholeList(pos); edges && edges->size() == 4)
        SubWindow()->setGeometry(QRect(QPoint((*edges)[2], (*edges)[0]), QPoint((*edges)[3] - 1, (*edges)[1] - 1)));
    CGridCtrl* grid = Confirmations()->Grid();
    const QStringList widths =
        QString::fromStdString(db.GetValue(kSection, "COL").substr(0, kStoredTextMax)).split(QLatin1Char(','));
    if (!grid || widths.join(QString()).trimmed().isEmpty())
        return;
    // A width that does not read keeps the column's own (the log names it).
    const std::string setting = std::string(kSection) + "/COL";
    // The shorter of the two lists sets the end, so a stored text with fewer or more widths than
    // the grid has columns still applies. A negative width becomes 0.
    for (int col = 0; col < std::min<int>(widths.size(), grid->GetColumnCount()); ++col)
        grid->SetColumnWidth(col, std::max(SettingWhole(widths[col].toStdString(), setting, grid->GetColumnWidth(col)), 0));
    grid->Refresh();
}

void frmAdmConfirmOrders::StoreGeometry()
{
    if (m_stored)
        return;
    m_stored = true;
    const QRect r = FrameRect();
    DBHelper& db = DBHelper::GetInstance();
    db.SetValue(kSection, "POS",
                QString::asprintf("%d, %d, %d, %d", r.top(), r.bottom() + 1, r.left(), r.right() + 1).toStdString());
    std::string widths;
    if (const CGridCtrl* grid = Confirmations()->Grid())
        for (int col = 0; col < grid->GetColumnCount(); ++col) {
            if (col > 0)
                widths += ',';
            widths += std::to_string(std::max(grid->GetColumnWidth(col), 0));
        }
    db.SetValue(kSection, "COL", widths);
}
