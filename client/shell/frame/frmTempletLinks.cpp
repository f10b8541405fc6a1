// The frame list and the link colour groups.
#include "client/shell/frame/frmTemplet.h"

#include "client/shell/frame/CDetachFrame.h"
#include "client/shell/frame/FrameCommands.h"
#include "core/ActionLog.h"

#include <QRegularExpression>

#include <cassert>

frmTemplet* FrameList = nullptr;
std::array<QString, 8> LinkGroupSymbols;

namespace {

bool IsColour(int group)
{
    return group >= 1 && group <= 6;
}

} // namespace

// Pushes the frame at the head of the list. Adding a listed frame again would overwrite its links
// and break the chain, hence the assert.
void frmTemplet::AddToFrameList()
{
    assert(!IsListed());
    m_prev = nullptr;
    m_next = FrameList;
    if (FrameList)
        FrameList->m_prev = this;
    FrameList = this;
}

// Does nothing for a frame that is not listed, so a repeated call is harmless. Both links are
// cleared because IsListed reads m_prev.
void frmTemplet::RemoveFromFrameList()
{
    if (!IsListed())
        return;
    if (m_prev)
        m_prev->m_next = m_next;
    else
        FrameList = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
    m_next = nullptr;
    m_prev = nullptr;
}

bool frmTemplet::IsListed() const
{
    // The head has no predecessor, so it is recognised by FrameList itself.
    return FrameList == this || m_prev != nullptr;
}

void frmTemplet::SetLinkID(int group)
{
    // A number outside the range falls back to 0.
    m_linkGroup = group >= 0 && group < kLinkGroupCount ? group : 0;
}

// A frame joining a colour takes over the symbol that group holds. If the group has none yet, the
// frame's own symbol becomes the group's and LinkSymbol passes it to the other members.
void frmTemplet::OnSetLinkID(int group)
{
    SetLinkID(group);
    const QString text = WindowText();
    // Leading blanks are left out of the log entry. indexOf gives -1 for a text of blanks only,
    // and mid() from the end then yields an empty string.
    const qsizetype blanks = text.indexOf(QRegularExpression("\\S"));
    GetActionLog().Write(0, "%s: set link id %d", text.mid(blanks < 0 ? text.size() : blanks).toStdString().c_str(), group);
    if (IsColour(m_linkGroup)) {
        const QString symbol = LinkGroupSymbols[size_t(m_linkGroup)];
        if (!symbol.isEmpty()) {
            SetSymbol(symbol, 0);
            if (m_detached && m_detachFrame)
                m_detachFrame->SetSymbol(symbol, 0);
        } else if (!m_curSymbol.isEmpty()) {
            LinkGroupSymbols[size_t(m_linkGroup)] = m_curSymbol;
            LinkSymbol(m_curSymbol);
        }
    }
    RepaintCaption();
    if (m_detachFrame)
        m_detachFrame->RepaintCaption();
}

void frmTemplet::SetLinkGroup(int group)
{
    if (group == kLinkNone)
        return;
    if (IsColour(group)) {
        OnSetLinkID(group);
        return;
    }
    RepaintCaption();
}

// Runs the action on the other frames this one is linked to. A frame in group 2 reaches only
// frames in group 2, while one in kLinkAll reaches every frame that has a link. The next pointer
// is read after the action, so the action must not take its frame off the list.
template <class Action>
void frmTemplet::ForEachLinked(Action action)
{
    const int group = m_linkGroup;
    for (frmTemplet* frame = FrameList; frame; frame = frame->m_next) {
        if (frame == this || frame->m_linkGroup == kLinkNone)
            continue;
        if (group != kLinkAll && frame->m_linkGroup != group)
            continue;
        action(*frame);
    }
}

// Stores the symbol for the group, so that frames joining later find it, then sets it on the
// linked frames and their twins. This frame's own symbol is left to the caller. Returns 0 only
// when the frame has no link, and 1 even if no other frame was reached.
int frmTemplet::LinkSymbol(const QString& symbol)
{
    if (m_linkGroup == kLinkNone)
        return 0;
    if (m_linkGroup == kLinkAll) {
        for (int group = 1; group <= 6; ++group)
            LinkGroupSymbols[size_t(group)] = symbol;
    } else {
        LinkGroupSymbols[size_t(m_linkGroup)] = symbol;
    }
    ForEachLinked([&symbol](frmTemplet& frame) {
        frame.SetSymbol(symbol, 0);
        if (frame.m_detached && frame.m_detachFrame)
            frame.m_detachFrame->SetSymbol(symbol, 0);
    });
    return 1;
}

// Unlike a symbol, the account is not stored for the group: a frame that joins later does not
// receive it from here.
int frmTemplet::LinkAccount(uint32_t accountId)
{
    if (m_linkGroup == kLinkNone)
        return 0;
    ForEachLinked([accountId](frmTemplet& frame) {
        frame.SetAccount(accountId);
        if (frame.m_detached && frame.m_detachFrame)
            frame.m_detachFrame->SetAccount(accountId);
    });
    return 1;
}
