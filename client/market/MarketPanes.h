#pragma once

#include "client/shell/frame/PaneFactory.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class IssueInfo;
class NewsObj;
class QWidget;
struct TradePrint;

// The market-data views the news, time-and-sales and market-watch frames host. The
// frames reach them only through these interfaces; the screens that implement them
// register their makers with the factories below.

// The news headline view.
class INewsViewPane
{
public:
    virtual ~INewsViewPane() = default;
    virtual QWidget* Widget() = 0;
    // 0 in the MDI frame's view, 1 in the twin's.
    virtual void SetDetached(int detached) = 0;
    // Called with the story id when the user picks a headline.
    virtual void SetOpenStory(std::function<void(uint32_t)> open) = 0;
    // The story the view last asked to show; 0 when none.
    virtual uint32_t LastStoryId() const = 0;
    virtual void SetLastStoryId(uint32_t id) = 0;
    // The request id of the view's last request to the quote server.
    virtual uint32_t RequestSerial() const = 0;
    virtual void SetSymbol(const QString& symbol) = 0;
    virtual void ShowStory(const NewsObj& story) = 0;
    virtual void AddHeadlines(const std::vector<uint32_t>& ids) = 0;
    virtual void AddHeadline(const NewsObj& story) = 0;
    // The view's part of the layout blob at `position`, which moves past it; a
    // reader never reads past `length`.
    virtual void SaveLayout(int& position, uint8_t* buffer) = 0;
    virtual void LoadLayout(int& position, const uint8_t* buffer, int length) = 0;
};

// The story view: shows a headline or a story's text.
class INewsDetailPane
{
public:
    virtual ~INewsDetailPane() = default;
    virtual QWidget* Widget() = 0;
    virtual void SetText(const QString& text) = 0;
    virtual QString Text() const = 0;
};

// The time-and-sales view.
class ITimeSellPane
{
public:
    virtual ~ITimeSellPane() = default;
    virtual QWidget* Widget() = 0;
    virtual void SetSymbol(const QString& symbol) = 0;
    virtual void AddPrint(const IssueInfo& record, const TradePrint& print) = 0;
    // The record's stored prints received again: they replace the rows of the times they
    // cover, so that each print shows once, in time order.
    virtual void ReplacePrints(const IssueInfo& record) = 0;
    virtual void ApplySettings() = 0;
    // The view's part of the layout blob: its length / the bytes used (never past
    // `length`).
    virtual int SaveLayout(uint8_t* buffer) = 0;
    virtual int LoadLayout(const uint8_t* buffer, int length) = 0;
};

// A market-watch section's grid.
class IMarketMinderPane
{
public:
    virtual ~IMarketMinderPane() = default;
    virtual QWidget* Widget() = 0;
    // Binds the view to section 0-24 and loads its columns and symbols from the settings.
    virtual void Init(int section) = 0;
    virtual int Section() const = 0;
    virtual void SetDetached(bool detached) = 0;
    virtual void SaveColumns() = 0;
    virtual void SaveSymbols() = 0;
    virtual void AddChartSymbols(const std::vector<std::string>& symbols) = 0;
    // Stores the symbols, then reads columns and symbols again.
    virtual void Reload() = 0;
    // Takes the shared column layout again.
    virtual void ReloadColumns() = 0;
    // A list left with only its header row gets a blank row to type into.
    virtual void InsertRowIfEmpty() = 0;
    // Gives back the rows' quote requests and empties the grid; nothing is stored
    // after it until the next Init (the other twin's view holds the list now).
    virtual void ReleaseRows() = 0;
};

// No stand-ins: a frame whose view was not registered does not open with a pane.
using NewsViewPanes = PaneFactory<INewsViewPane>;
using NewsDetailPanes = PaneFactory<INewsDetailPane>;
using TimeSellPanes = PaneFactory<ITimeSellPane>;
using MarketMinderPanes = PaneFactory<IMarketMinderPane>;
