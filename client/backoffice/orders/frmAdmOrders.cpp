/*
 * Keeps the order manager's window state for the next opening: the status text travels in the tail
 * of the layout blob, the rectangle and column widths go to DBHelper. StoreGeometry runs from an
 * accepted close or, failing that, from the destructor, and m_stored lets only the first of them
 * write.
 */
#include "client/backoffice/orders/frmAdmOrders.h"

#include "client/backoffice/orders/viewAdmOrders.h"
#include "core/DBHelper.h"
#include "ui/grid/CGridCtrl.h"

#include <QCloseEvent>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr size_t kColumnsTextMax = 50;

} // namespace

frmAdmOrders::frmAdmOrders(const ScreenDef& def, QMdiArea* mdi)
    : TraderManagerFrame(def, mdi, [] { return new viewAdmOrders; }, Tail::Own)
{
}

frmAdmOrders::~frmAdmOrders()
{
    StoreGeometry();
}

viewAdmOrders* frmAdmOrders::Orders() const
{
    return static_cast<viewAdmOrders*>(ManagerView());
}

int frmAdmOrders::SaveTail(uint8_t* at, int capacity)
{
    if (capacity < viewAdmOrders::kStatusTextBytes)
        return 0;
    const QByteArray text = Orders()->StatusText().toLatin1();
    std::memset(at, 0, viewAdmOrders::kStatusTextBytes);
    // The field was zeroed and one byte is held back, so the text ends in a NUL: 25 characters
    // keep their first 19.
    std::memcpy(at, text.constData(), std::min<size_t>(text.size(), viewAdmOrders::kStatusTextBytes - 1));
    return viewAdmOrders::kStatusTextBytes;
}

int frmAdmOrders::LoadTail(const uint8_t* at, int length)
{
    if (length < viewAdmOrders::kStatusTextBytes)
        return 0;
    const char* text = reinterpret_cast<const char*>(at);
    Orders()->SetStatusText(QString::fromLatin1(text, static_cast<qsizetype>(
                                                          strnlen(text, viewAdmOrders::kStatusTextBytes))));
    return viewAdmOrders::kStatusTextBytes;
}

void frmAdmOrders::closeEvent(QCloseEvent* event)
{
    TraderManagerFrame::closeEvent(event);
    // A refused close leaves the window in use, so its rows must go on receiving.
    if (!event->isAccepted())
        return;
    // The window is deleted later: its rows stop taking order changes and events now.
    Orders()->SetReceiving(false);
    StoreGeometry();
}

void frmAdmOrders::StoreGeometry()
{
    if (m_stored)
        return;
    m_stored = true;
    const QRect r = FrameRect();
    DBHelper& db = DBHelper::GetInstance();
    // QRect's bottom() and right() lie inside the rectangle, hence the + 1: top 10 and height 200
    // store 210 as bottom.
    db.SetValue("AdmOrder", "POS",
                QString::asprintf("%d, %d, %d, %d", r.top(), r.bottom() + 1, r.left(), r.right() + 1).toStdString());
    std::string widths;
    if (const CGridCtrl* grid = Orders()->Grid())
        for (int col = 0; col < grid->GetColumnCount(); ++col) {
            const std::string width = std::to_string(std::max(grid->GetColumnWidth(col), 0));
            const std::string next = widths.empty() ? width : widths + "," + width;
            // Only whole widths are kept: twelve of three digits make 47 characters, a thirteenth
            // would make 51 and ends the list.
            if (next.size() > kColumnsTextMax)
                break;
            widths = next;
        }
    db.SetValue("AdmOrder", "COL", widths);
}
