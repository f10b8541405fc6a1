#pragma once

#include "client/shell/ScreenFrame.h"
#include "client/shell/frame/CDetachFrame.h"

class IMarketMinderPane;

// A market-watch section's frame: one of 25, bound to its section for its life. The
// view keeps the section's columns and symbols in the settings, which carry them
// across detaching and attaching.
class frmMKTMinderNew : public ScreenFrame
{
public:
    frmMKTMinderNew(const ScreenDef& def, QMdiArea* mdi);

    IMarketMinderPane& Pane() const { return *m_pane; }
    int Section() const { return slotIndex; }

    void SetSection(int section) override;
    void AddChartSymbols(const std::vector<std::string>& symbols) override;
    void ReapplySettings() override;
    void ReapplyColumns() override;
    void Detach() override;
    // The view's part (rectangle, window serial, link id: 24 bytes), then the detach part.
    int SaveLayout(uint8_t* buffer, int reserved) override;
    int LoadLayout(const uint8_t* buffer, int length) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // The no-link hint only for a right-click link (param 0), not for rows that
    // take a symbol.
    int OnLinkSymbolMessage(const QString& symbol, int64_t param) override;

private:
    frmMKTMinderNew(const ScreenDef& def, QMdiArea* mdi, IMarketMinderPane* pane);

    IMarketMinderPane* m_pane;
    bool m_closed = false;
};

// The detached section. Attaching back, its view stores what was changed in it and
// the MDI frame's view reads it again once shown.
class frmMKTMinderNewDtc : public CDetachFrame
{
public:
    IMarketMinderPane& Pane() const { return *m_pane; }
    void AttachBack() override;

protected:
    void OnCreateClient() override;
    void OnBeforeAttach() override;
    int OnLinkSymbolMessage(const QString& symbol, int64_t param) override;

private:
    IMarketMinderPane* m_pane = nullptr;
};
