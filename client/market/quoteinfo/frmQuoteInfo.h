#pragma once

#include "client/shell/ScreenFrame.h"
#include "records/Notifier.h"

class IssueInfo;
class QuoteInfoGrid;
class frmQuoteInfoDtc;

// The quote information screen: chosen figures of one symbol's market record as name
// and value pairs, refreshed on every level-1 and fundamentals notice of the symbol.
// It follows its link group; a right click on the grid opens the configuration
// dialog. While detached it stays hidden, keeps the subscriptions and passes every
// notice to its twin. Kind 26 in layout files.
class frmQuoteInfo : public ScreenFrame
{
public:
    static constexpr int kMaxSymbol = 25;

    frmQuoteInfo(const ScreenDef& def, QMdiArea* mdi);
    ~frmQuoteInfo() override;

    QuoteInfoGrid* Grid() const { return m_grid; }
    frmQuoteInfoDtc* Twin() const;

    // A notice about `record` (the twin first while detached); a record of the
    // window's symbol is shown. The mask is not used: every figure is refreshed.
    void UpdateQuote(const IssueInfo& record, int mask);
    // Section QInfo and the field table again, then a grid build with resizing.
    void ReloadSettings();
    // The right click: the configuration dialog over the window's look.
    void Configure();

    int SetSymbol(const QString& symbol, int initiated) override;
    void Detach() override;
    int SaveLayout(uint8_t* buffer, int reserved) override;
    int LoadLayout(const uint8_t* buffer, int length) override;
    // 335 x 270; a one-pair layout keeps the tall, narrow size of its build.
    QSize InitialSize() const override;

private:
    // Builds the grid (resizing the window when asked) and shows the symbol's record.
    void Rebuild(bool resize);
    void ShowRecord(const IssueInfo& record);

    QuoteInfoGrid* m_grid;
    bool m_laidOut = false; // placed by a screen layout
    ListenerScope<const IssueInfo&, int> m_level1;
    ListenerScope<const IssueInfo&, int> m_issueRecord;
};

// The market record of `symbol`, null when none exists (or the symbol is empty).
const IssueInfo* QuoteInfoRecord(const QString& symbol);
// Whether `record` is the record of `symbol`.
bool IsRecordOf(const IssueInfo& record, const QString& symbol);
