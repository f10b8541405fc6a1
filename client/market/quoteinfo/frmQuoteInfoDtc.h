#pragma once

#include "client/shell/frame/CDetachFrame.h"

class IssueInfo;
class QuoteInfoGrid;
class frmQuoteInfo;

// The detached twin of a quote information window: its own grid and look; the
// subscriptions and the link group stay with the hidden MDI window.
class frmQuoteInfoDtc : public CDetachFrame
{
public:
    frmQuoteInfoDtc() = default;

    QuoteInfoGrid* Grid() const { return m_grid; }
    const QString& Symbol() const { return m_symbol; }

    void UpdateQuote(const IssueInfo& record, int mask);
    void Configure();

    int SetSymbol(const QString& symbol, int initiated) override;
    void AttachBack() override;

protected:
    void OnCreateClient() override;

private:
    frmQuoteInfo* Frame() const;

    QuoteInfoGrid* m_grid = nullptr;
    QString m_symbol;
};
