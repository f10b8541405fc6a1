/*
 * Gives one table-described screen its window frame, whose table entry selects the texts, the
 * detaching and the shape of the saved layout. The frame wraps either a view passed up by a
 * derived class or a label with the screen's name, and the detached twin shows the same kind of
 * label. SaveLayout and LoadLayout are mirror images that switch on the same blob kind, so a
 * change to one side's field order needs the same change on the other. Closing and destruction
 * both end in Gone, which does its work once.
 */
#include "client/shell/ScreenFrame.h"

#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/frame/CDetachFrame.h"
#include "client/shell/frame/LayoutBytes.h"
#include "core/ActionLog.h"
#include "core/DBHelper.h"
#include "core/ScreenLayoutFile.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/UsefulListSize.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The twin of a detachable screen: the same empty view.
class ScreenTwin : public CDetachFrame
{
public:
    explicit ScreenTwin(const ScreenDef& def) : m_def(def) {}

    void AttachBack() override
    {
        if (m_def.attachText)
            GetActionLog().Write(0, "%s", m_def.attachText);
        CDetachFrame::AttachBack();
    }

protected:
    void OnCreateClient() override
    {
        auto* view = new QLabel(QString::fromUtf8(m_def.name), this);
        view->setAlignment(Qt::AlignCenter);
        SetView(view);
    }

private:
    // Held by reference, not copied, so the table entry must outlive the twin.
    const ScreenDef& m_def;
};

// A column-width list at `pos`; false, `pos` unchanged, when it does not fit the blob.
bool ReadColumns(const uint8_t* b, int length, int& pos, std::vector<int32_t>& widths)
{
    if (length - pos < 4)
        return false;
    const int32_t count = GetInt32LE(b + pos);
    // Dividing the remaining bytes, rather than multiplying count by 4, keeps a huge count from
    // overflowing. With length 40 and pos 16, (40 - 16 - 4) / 4 allows at most 5 widths.
    if (count < 0 || count > (length - pos - 4) / 4)
        return false;
    pos += 4;
    widths.clear();
    int32_t previous = 0;
    for (int32_t i = 0; i < count; ++i, pos += 4) {
        const int32_t width = GetInt32LE(b + pos);
        // Stored 80, -1, -1, 60 becomes 80, 80, 80, 60; a negative first entry becomes 0.
        previous = width < 0 ? previous : width; // a negative width repeats the one before
        widths.push_back(previous);
    }
    return true;
}

} // namespace

ScreenFrame::ScreenFrame(const ScreenDef& def, QMdiArea* mdi) : ScreenFrame(def, mdi, nullptr) {}

ScreenFrame::ScreenFrame(const ScreenDef& def, QMdiArea* mdi, QWidget* view) : frmTemplet(mdi), m_def(def)
{
    setObjectName(QString::fromUtf8(def.frameClass));
    if (!view) {
        m_standIn = new QLabel(QString::fromUtf8(def.name), this);
        m_standIn->setAlignment(Qt::AlignCenter);
        m_standIn->setAutoFillBackground(true);
        view = m_standIn;
    }
    m_view = view;
    m_view->setParent(this);
    m_view->setObjectName(QStringLiteral("view"));
    SetView(m_view);
    SetFrameText(QString::fromUtf8(def.name), false);
    SetFrameTitle(QString::fromUtf8(def.name), false);
    // The text goes through "%s" so that a percent sign in it is not taken as a format.
    if (def.openText)
        GetActionLog().Write(0, "%s", def.openText);
}

ScreenFrame::~ScreenFrame()
{
    // Covers a frame deleted without an accepted close. The derived part is already destroyed
    // here, so onGone must treat the pointer as a plain ScreenFrame.
    Gone();
}

void ScreenFrame::Gone()
{
    if (m_gone)
        return;
    // Set before the callback, so that a close or deletion it sets off does not log and notify a
    // second time.
    m_gone = true;
    if (std::strcmp(m_def.frameClass, "frmRiskCtrlNew") == 0) {
        // The risk-control window opens where it was closed: top, bottom, left, right.
        const QRect r = FrameRect();
        char text[64];
        // QRect's bottom and right are the last pixel inside, hence the + 1: top 100 with height
        // 50 is stored as 100 and 150. Four integers of up to 11 characters, the separators and
        // the terminator need 51 bytes of the 64.
        std::snprintf(text, sizeof text, "%d, %d, %d, %d", r.top(), r.bottom() + 1, r.left(), r.right() + 1);
        DBHelper::GetInstance().SetValue("RISKCTRL", "SCREEN", text);
    }
    if (m_def.closeText)
        GetActionLog().Write(0, "%s", m_def.closeText);
    if (onGone)
        onGone(this);
}

void ScreenFrame::closeEvent(QCloseEvent* event)
{
    frmTemplet::closeEvent(event);
    // A refused close leaves the frame open, so neither the activation nor the close log may
    // happen.
    if (!event->isAccepted())
        return;
    BringBackPrevious();
    Gone();
}

void ScreenFrame::BringBackPrevious()
{
    // Left alone, the focus would pass to the next window in the focus chain, whichever
    // screen that is.
    QMdiArea* area = SubWindow()->mdiArea();
    // Closing a background screen must not change which one is active.
    if (!area || area->activeSubWindow() != SubWindow())
        return;
    const QList<QMdiSubWindow*> history = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    // The history ends with the latest activation, so it is walked backwards. For A, hidden B, and
    // this frame last, A comes forward; with no visible candidate nothing is activated.
    for (auto it = history.crbegin(); it != history.crend(); ++it) {
        if (*it != SubWindow() && (*it)->isVisible()) {
            area->setActiveSubWindow(*it);
            return;
        }
    }
}

void ScreenFrame::MdiActivate()
{
    if (QMdiArea* area = SubWindow()->mdiArea())
        area->setActiveSubWindow(SubWindow());
}

void ScreenFrame::MdiActivateRestore()
{
    if (SubWindow()->isMinimized())
        SubWindow()->showNormal();
    MdiActivate();
}

void ScreenFrame::SetDefaultSize(QSize size)
{
    m_defaultSize = size;
    // minimumSizeHint depends on the default size, so layouts must be told to ask for it again.
    updateGeometry();
}

QSize ScreenFrame::minimumSizeHint() const
{
    const QSize controls = frmTemplet::minimumSizeHint();
    if (IsIconic())
        return controls;
    // The list grows and shrinks with the frame while the room around it (borders,
    // panels, rows of buttons) stays: the frame needs that room and a useful list.
    // A screen without a list (a clock, a form) needs its controls and a list's width.
    const CGridCtrl* grid = PrintableGrid();
    if (!grid)
        return controls.expandedTo(QSize(UsefulListSize(fontMetrics()).width(), 0));
    QSize useful = UsefulListSize(grid->fontMetrics());
    // A 600x400 frame around a 580x300 grid adds 20x100 to the useful list. Before the grid is
    // shown its size means nothing yet, so borders and caption stand in for the surroundings.
    if (grid->isVisible() && !grid->size().isEmpty())
        useful += size() - grid->size();
    else if (!IsBare())
        useful += QSize(2 * kBorder, kCaptionHeight + kBorder);
    // Width and height are capped separately, and the controls' need is applied last so it wins.
    // Useful 400x300 with default 350x500 gives 350x300; controls of 360x100 then raise it to
    // 360x300.
    if (m_defaultSize.isValid())
        useful = useful.boundedTo(m_defaultSize);
    return controls.expandedTo(useful);
}

void ScreenFrame::SetStandInText(const QString& text)
{
    if (m_standIn)
        m_standIn->setText(text);
}

void ScreenFrame::AddChartSymbols(const std::vector<std::string>& symbols)
{
    if (!m_standIn || symbols.empty())
        return;
    QStringList list;
    for (const std::string& symbol : symbols)
        list << QString::fromStdString(symbol);
    // Appends a line, so repeated calls accumulate; SetSymbol later replaces the whole text,
    // symbol lists included.
    SetStandInText(m_standIn->text() + QLatin1Char('\n') + list.join(QLatin1Char(' ')));
}

int ScreenFrame::SetSymbol(const QString& symbol, int initiated)
{
    SetCurSymbol(symbol);
    SetStandInText(QStringLiteral("%1: %2").arg(QString::fromUtf8(m_def.name), symbol));
    // Other values of initiated show the symbol in this frame without calling LinkSymbol.
    if (initiated == 1)
        LinkSymbol(symbol);
    return 0;
}

void ScreenFrame::Detach()
{
    if (IsDetached() || !m_def.detachable)
        return;
    if (m_def.detachText)
        GetActionLog().Write(0, "%s", m_def.detachText);
    CreateDetachFrame<ScreenTwin>(FrameScreenRect(), m_def);
    ShowDetachFrame();
}

int ScreenFrame::GetIconID() const
{
    // The screens with a caption icon of their own.
    static constexpr struct
    {
        const char* frameClass;
        int icon;
    } kIcons[] = {{"frmAccount", 196}, {"frmAdmSecInfo", 602}, {"frmRouteCfg", 592}, {"frmTimeSell", 593}};
    for (const auto& entry : kIcons)
        if (std::strcmp(entry.frameClass, m_def.frameClass) == 0)
            return entry.icon;
    return 0;
}

int ScreenFrame::SaveLayout(uint8_t* b, int)
{
    constexpr size_t kCapacity = screenfile::kRecordBufferSize;
    int pos = 0;
    auto put = [&](int32_t value) {
        PutInt32LE(b + pos, value);
        pos += 4;
    };
    auto rect = [&] {
        // Writes at the start of the buffer whatever pos is, so it has to come before any put.
        PutRectLE(b, FrameRect());
        pos = 16;
    };
    switch (m_def.blob) {
    case LayoutBlob::None:
    case LayoutBlob::Own:
        return 0;
    case LayoutBlob::Standard:
        rect();
        put(GetWindowSerial());
        put(GetLinkID());
        // The rectangle fills bytes 0 to 15, the serial starts at 16, the link id at 20 and the
        // detach part at 24.
        return pos + SaveDetachLayout(b + pos);
    case LayoutBlob::Account:
        // Checked before anything is written: the rectangle, both width lists, four more integers
        // (two counts, tab, link id) and 20 bytes for the detach part. Lists of 10 and 12 widths
        // need 16 + 4 * 26 + 20 = 140. Too many columns return 0, with the buffer untouched.
        if (16 + 4 * (columnWidths[0].size() + columnWidths[1].size() + 4) + 20 > kCapacity)
            return 0;
        rect();
        for (const auto& list : columnWidths) {
            put(static_cast<int32_t>(list.size()));
            for (int32_t width : list)
                put(width);
        }
        put(accountTab);
        put(GetLinkID());
        return pos + SaveDetachLayout(b + pos);
    case LayoutBlob::Basket:
        rect();
        put(GetWindowSerial());
        return pos;
    case LayoutBlob::ShortHand:
        rect();
        b[16] = confirmSending ? 1 : 0;
        return 17;
    case LayoutBlob::RiskCtrl:
        rect();
        put(0);
        put(GetLinkID());
        return pos;
    case LayoutBlob::Manager:
        // The empty view's part is the frame's rectangle.
        rect();
        put(GetLinkID());
        return pos + SaveDetachLayout(b + pos);
    }
    return 0;
}

int ScreenFrame::LoadLayout(const uint8_t* b, int length)
{
    const bool withLinks = ScreenFileVersion == 1;
    int pos = 0;
    auto rect = [&] {
        if (length < 16)
            return false;
        PlaceFromLayout(GetRectLE(b));
        pos = 16;
        return true;
    };
    // On a short blob both value and pos stay as they were, so the caller skips the setter and the
    // frame keeps its current setting.
    auto take = [&](int32_t& value) {
        if (length - pos < 4)
            return false;
        value = GetInt32LE(b + pos);
        pos += 4;
        return true;
    };
    auto detach = [&] { return pos + LoadDetachLayout(b + pos, pos, length); };
    int32_t value = 0;
    switch (m_def.blob) {
    case LayoutBlob::None:
    case LayoutBlob::Own:
        return 0;
    case LayoutBlob::Standard:
        if (!rect())
            return 0;
        if (take(value))
            SetWindowSerial(value);
        if (take(value))
            SetLinkID(value);
        return detach();
    case LayoutBlob::Account: {
        if (!rect())
            return 0;
        // The column lists and the tab are there when they, the link id (in files
        // with link ids) and a detach part fill the blob exactly; an older, shorter
        // blob goes on from the rectangle to the link id.
        int p = pos;
        std::vector<int32_t> lists[2];
        // p is a trial position; pos moves only once the whole shape is accepted, because an older
        // blob's link id could pass for a column count.
        if (ReadColumns(b, length, p, lists[0]) && ReadColumns(b, length, p, lists[1]) && length - p >= 4) {
            const int32_t tab = GetInt32LE(b + p);
            p += 4;
            const int link = withLinks ? 4 : 0;
            const int rest = length - p - link;
            // Lists of 3 and 2 widths end at 16 + 16 + 12 = 44 and the tab at 48. With a link id
            // the blob must then be 52, 56 or 72 bytes long, and at 72 the detach part has to
            // begin with 1.
            if (rest == 0 || rest == 4 || (rest == 20 && GetInt32LE(b + p + link) == 1)) {
                columnWidths[0] = std::move(lists[0]);
                columnWidths[1] = std::move(lists[1]);
                accountTab = tab;
                pos = p;
            }
        }
        if (withLinks && take(value))
            SetLinkID(value);
        return detach();
    }
    case LayoutBlob::Basket:
        if (!rect())
            return 0;
        if (take(value))
            SetWindowSerial(value);
        return 20;
    case LayoutBlob::ShortHand:
        if (!rect())
            return 0;
        // A blob that ends after the rectangle leaves confirmSending unchanged.
        if (length >= 17) {
            confirmSending = b[16] != 0;
            return 17;
        }
        return 16;
    case LayoutBlob::RiskCtrl:
        if (!rect())
            return 0;
        // Read only to step over bytes 16 to 19, so that the link id is taken from 20.
        take(value); // written as 0
        if (withLinks && take(value))
            SetLinkID(value);
        return pos;
    case LayoutBlob::Manager:
        if (!rect())
            return 0;
        if (withLinks && take(value))
            SetLinkID(value);
        return detach();
    }
    return 0;
}

CGridCtrl* ScreenFrame::PrintableGrid() const
{
    if (!m_view)
        return nullptr;
    // findChild searches descendants only, so a view that is itself the grid has to be tested
    // first.
    if (auto* grid = qobject_cast<CGridCtrl*>(m_view))
        return grid;
    return m_view->findChild<CGridCtrl*>();
}
