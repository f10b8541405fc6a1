#pragma once

#include "client/trading/window/BookSettings.h"

#include <cstdint>
#include <vector>

class IssueInfo;
class OptInfo;
class QWidget;

// A level-2 book pane of a trading window (bid on the left, ask on the right), as the
// trading frames use it. The market-data screens register the real pane with
// BookPanes; until then the frames host BookPaneStandIn.
class IBookPane
{
public:
    enum Side
    {
        kAsk = 0,
        kBid = 1,
    };

    virtual ~IBookPane() = default;
    virtual QWidget* Widget() = 0;

    // Binds the pane to its side and the frame that takes its picks.
    virtual void Init(Side side, QWidget* owner) = 0;
    // 1 in a detached trading window (the frame says so right after creating its panes).
    virtual void SetDetached(bool detached) = 0;
    virtual void SetOwnerFrame(QWidget* owner) = 0;
    virtual void ShowBook(const IssueInfo& record) = 0;
    virtual void ShowOptionBook(const OptInfo& record) = 0;
    virtual void ClearBook() = 0;
    // The header cell: "BID" or "ASK" by side.
    virtual void ResetHeader() = 0;

    virtual BookSettings& Settings() = 0;
    // Takes `other`'s settings.
    virtual void CopySettings(const IBookPane& other) = 0;
    virtual const BookSettings& Settings() const = 0;
    // Grid lines and font from the settings, refilled from the symbol's record.
    virtual void ApplySettings() = 0;

    // One width per grid column.
    virtual int ColumnCount() const = 0;
    virtual std::vector<int32_t> SaveColumnWidths() const = 0;
    virtual void LoadColumnWidths(const std::vector<int32_t>& widths) = 0;
};
