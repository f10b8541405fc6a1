/*
 * Shows the quote grid in a window of its own while the MDI window is hidden. Notices arrive
 * through UpdateQuote from that window, and symbol changes go to it first, so it keeps the
 * matching subscriptions. OnCreateClient has to run before anything can be shown, as it makes the
 * grid.
 */
#include "client/market/quoteinfo/frmQuoteInfoDtc.h"

#include "client/market/quoteinfo/QuoteInfoGrid.h"
#include "client/market/quoteinfo/dlgcfgQuoteInfo.h"
#include "client/market/quoteinfo/frmQuoteInfo.h"
#include "core/ActionLog.h"
#include "records/IssueInfo.h"
#include "ui/grid/GridDefs.h"

frmQuoteInfo* frmQuoteInfoDtc::Frame() const
{
    return dynamic_cast<frmQuoteInfo*>(GetMDIFrame());
}

void frmQuoteInfoDtc::OnCreateClient()
{
    quoteinfo::LoadFieldPositions();
    m_grid = new QuoteInfoGrid;
    m_grid->look = QuoteInfoLook::Read();
    SetView(m_grid);
    EnableSymbolTyping(true);
    if (const QSize size = m_grid->Build(true); size.isValid())
        resize(size);
    connect(m_grid, &CGridCtrl::notification, this, [this](int code, int, int) {
        if (code == NM_RCLICK)
            Configure();
    });
}

void frmQuoteInfoDtc::UpdateQuote(const IssueInfo& record, int)
{
    // Without a grid, or for another symbol's record, the notice is dropped.
    if (!m_grid || !IsRecordOf(record, m_symbol))
        return;
    const QString caption = m_grid->Fill(record);
    SetCaption(caption);
    SetFrameTitle(caption);
}

void frmQuoteInfoDtc::Configure()
{
    if (!m_grid || !RunQuoteInfoConfig(this, m_grid->look))
        return;
    if (const QSize size = m_grid->Build(true); size.isValid())
        resize(size);
    if (const IssueInfo* record = QuoteInfoRecord(m_symbol))
        UpdateQuote(*record, 255);
}

int frmQuoteInfoDtc::SetSymbol(const QString& typed, int initiated)
{
    // The MDI window holds the subscriptions and publishes to the link group.
    if (frmQuoteInfo* frame = Frame())
        frame->SetSymbol(typed, initiated);
    // The frame may already have sent the new record here, but m_symbol was still the old one and
    // UpdateQuote dropped it, so the record is looked up again below.
    const QString symbol = typed.left(frmQuoteInfo::kMaxSymbol);
    if (symbol == m_symbol)
        return 0;
    m_symbol = symbol;
    if (const IssueInfo* record = QuoteInfoRecord(symbol))
        UpdateQuote(*record, 255);
    return 0;
}

void frmQuoteInfoDtc::AttachBack()
{
    GetActionLog().Write(0, "Attach %s quote info..", m_symbol.toUtf8().constData());
    // The MDI window takes over the symbol and rereads the settings, which this window's dialog
    // may have changed, before the base class attaches.
    if (frmQuoteInfo* frame = Frame()) {
        frame->SetSymbol(m_symbol, 0);
        frame->ReloadSettings();
    }
    CDetachFrame::AttachBack();
}
