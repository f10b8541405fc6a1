/*
 * Creates the MDI frames of the screens and tracks them in one list plus slot tables of guarded
 * pointers. Create hooks the frame's onGone to Forget, which takes a closing frame out of the list
 * and out of the slots that hold it. Callers fill the market-watch and ticker slots through the
 * reference accessors; the Free functions only look for a gap and reserve nothing.
 */
#include "client/shell/ScreenManager.h"

#include "client/shell/MdiPlacement.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenFrame.h"
#include "client/shell/ScreenRegistry.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <cstring>

int ScreenFileVersion = 1;

ScreenManager::~ScreenManager()
{
    // The callbacks capture this manager, so they are cut here for frames that close after it is
    // gone.
    for (ScreenFrame* frame : m_frames)
        frame->onGone = nullptr;
}

ScreenFrame* ScreenManager::Create(const ScreenDef& def)
{
    ScreenFrame* frame = MakeScreenFrame(def, m_area);
    QMdiSubWindow* sub = frame->SubWindow();
    // The frame's own size wins over the definition. A definition with a width but a negative x
    // gives the size alone and leaves the position to the area.
    if (const QSize own = frame->InitialSize(); own.isValid())
        sub->resize(own);
    else if (def.width > 0 && def.x >= 0)
        sub->setGeometry(def.x, def.y, def.width, def.height);
    else if (def.width > 0)
        sub->resize(def.width, def.height);
    else
        frame->PlaceFrame(QRect()); // the frames' default size, 650 x 320
    frame->OnPlaced();
    frame->onGone = [this](ScreenFrame* gone) { Forget(gone); };
    m_frames.insert(m_frames.begin(), frame);
    if (def.listed)
        frame->AddToFrameList();
    if (def.instances == ScreenInstances::Single)
        m_single[&def] = frame;
    sub->show();
    // Never smaller than its controls need (known once the window shows), nor than a
    // useful list unless it opens smaller than that.
    frame->SetDefaultSize(sub->size());
    sub->resize(sub->size().expandedTo(sub->minimumSizeHint()));
    frame->SetDefaultSize(sub->size());
    // The area places a window it was given no position for when it shows; either way
    // a new window opens where all of it can be seen.
    KeepNewWindowInside(*sub);
    return frame;
}

void ScreenManager::Forget(ScreenFrame* frame)
{
    m_frames.erase(std::remove(m_frames.begin(), m_frames.end(), frame), m_frames.end());
    auto clear = [frame](QPointer<ScreenFrame>& slot) {
        if (slot == frame)
            slot = nullptr;
    };
    // The map entry itself stays with a null pointer, so Single returns null for a closed screen
    // just as for one never opened.
    for (auto& [def, slot] : m_single)
        clear(slot);
    std::for_each(m_marketWatch.begin(), m_marketWatch.end(), clear);
    std::for_each(m_l1.begin(), m_l1.end(), clear);
    std::for_each(m_hiLow.begin(), m_hiLow.end(), clear);
}

ScreenFrame* ScreenManager::Single(const ScreenDef& def) const
{
    const auto it = m_single.find(&def);
    return it != m_single.end() ? it->second.data() : nullptr;
}

void ScreenManager::SetSingle(const ScreenDef& def, ScreenFrame* frame)
{
    m_single[&def] = frame;
}

int ScreenManager::FreeL1Slot(int limit) const
{
    // The array size caps the caller's limit: 12 still searches slots 0 to 9, and 0 finds none.
    for (int i = 0; i < std::min(limit, kL1TickerSlots); ++i)
        if (!m_l1[static_cast<size_t>(i)])
            return i;
    return -1;
}

int ScreenManager::FreeHiLowSlot(int limit) const
{
    for (int i = 0; i < std::min(limit, kHiLowTickerSlots); ++i)
        if (!m_hiLow[static_cast<size_t>(i)])
            return i;
    return -1;
}

int ScreenManager::FreeTradeSlot() const
{
    // Trading windows have no slot array; the index lives in each frame's slotIndex. With 0, 1 and
    // 3 in use this returns 2.
    std::vector<ScreenFrame*> trades = Frames("frmTrade");
    for (int i = 0; i < kTradeWindowSlots; ++i)
        if (std::none_of(trades.begin(), trades.end(), [i](ScreenFrame* f) { return f->slotIndex == i; }))
            return i;
    return -1;
}

std::vector<ScreenFrame*> ScreenManager::Frames(const char* frameClass) const
{
    std::vector<ScreenFrame*> frames;
    // Frames of unlisted screens are left out even when their class is asked for, whereas Count
    // includes them.
    for (ScreenFrame* frame : m_frames)
        if (frame->Def().listed && (!frameClass || std::strcmp(frame->Def().frameClass, frameClass) == 0))
            frames.push_back(frame);
    return frames;
}

int ScreenManager::Count(const char* frameClass) const
{
    return static_cast<int>(std::count_if(m_frames.begin(), m_frames.end(), [frameClass](ScreenFrame* f) {
        return std::strcmp(f->Def().frameClass, frameClass) == 0;
    }));
}

void ScreenManager::SeenWindowSerial(int serial)
{
    // With the counter at 4, a stored serial of 7 moves it to 8, and NextWindowSerial then hands
    // out 9. A lower serial changes nothing.
    if (serial >= m_windowSerial)
        m_windowSerial = serial + 1;
}

void ScreenManager::CloseInOrder(const std::vector<ScreenFrame*>& order)
{
    // Closing one frame may delete others in the list; the guarded pointers turn null then and are
    // skipped.
    std::vector<QPointer<ScreenFrame>> snapshot(order.begin(), order.end());
    for (const QPointer<ScreenFrame>& frame : snapshot)
        if (frame)
            frame->SubWindow()->close();
}

void ScreenManager::CloseEverything()
{
    std::vector<ScreenFrame*> all = m_frames;
    CloseInOrder(all);
}

ScreenFrame* ScreenManager::Active() const
{
    QMdiSubWindow* sub = m_area->activeSubWindow();
    return sub ? dynamic_cast<ScreenFrame*>(sub->widget()) : nullptr;
}
