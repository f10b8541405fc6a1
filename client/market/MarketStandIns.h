/*
 * Gives the market pane interfaces plain widgets to stand behind them: a frame holds the interface
 * and reaches the QWidget through Widget(). The list-based panes share ListStandIn::AddLine, which
 * puts new lines on top and trims the old ones, while the news detail pane keeps a text editor
 * instead. Several calls with nothing to show only pass their name to Record, and the inline
 * layout calls neither write nor take a byte.
 */
#pragma once

#include "client/market/MarketPanes.h"
#include "client/shell/frame/StandInPane.h"

class QListWidget;
class QPlainTextEdit;

// Stand-ins of the market-data views until their screens land: each records the calls
// made on it and shows what it was given as plain lines under its name, so the
// frames show live data.
class ListStandIn : public StandInPane
{
public:
    ListStandIn(const QString& paneName, QWidget* parent);
    QListWidget* List() const { return m_list; }

protected:
    // Puts `text` at the top (newest first), keeping at most `limit` lines.
    void AddLine(const QString& text, int limit = 500);

private:
    QListWidget* m_list;
};

class NewsViewStandIn : public ListStandIn, public INewsViewPane
{
public:
    explicit NewsViewStandIn(QWidget* parent);

    QWidget* Widget() override { return this; }
    void SetDetached(int detached) override;
    // Holds one callback, and a later call replaces it. An empty function can be stored as well,
    // and calling an empty std::function throws, so test m_open before using it.
    void SetOpenStory(std::function<void(uint32_t)> open) override { m_open = std::move(open); }
    uint32_t LastStoryId() const override { return m_lastStory; }
    void SetLastStoryId(uint32_t id) override { m_lastStory = id; }
    uint32_t RequestSerial() const override { return m_serial; }
    void SetSymbol(const QString& symbol) override;
    void ShowStory(const NewsObj& story) override;
    void AddHeadlines(const std::vector<uint32_t>& ids) override;
    void AddHeadline(const NewsObj& story) override;
    // The int& keeps its value and the buffer is not touched, so this pane takes no room in a
    // layout.
    void SaveLayout(int&, uint8_t*) override {}
    void LoadLayout(int&, const uint8_t*, int) override {}

    // What picking the headline of `storyId` does.
    void Pick(uint32_t storyId);

private:
    std::function<void(uint32_t)> m_open;
    uint32_t m_lastStory = 0;
    uint32_t m_serial = 0;
};

class NewsDetailStandIn : public StandInPane, public INewsDetailPane
{
public:
    explicit NewsDetailStandIn(QWidget* parent);
    QWidget* Widget() override { return this; }
    void SetText(const QString& text) override;
    QString Text() const override;

private:
    QPlainTextEdit* m_text;
};

class TimeSellStandIn : public ListStandIn, public ITimeSellPane
{
public:
    explicit TimeSellStandIn(QWidget* parent);
    QWidget* Widget() override { return this; }
    void SetSymbol(const QString& symbol) override;
    void AddPrint(const IssueInfo& record, const TradePrint& print) override;
    void ApplySettings() override { Record("ApplySettings"); }
    // A length of 0 both ways: nothing is written to the buffer and nothing is taken from it.
    int SaveLayout(uint8_t*) override { return 0; }
    int LoadLayout(const uint8_t*, int) override { return 0; }
};

class MarketMinderStandIn : public ListStandIn, public IMarketMinderPane
{
public:
    explicit MarketMinderStandIn(QWidget* parent);
    QWidget* Widget() override { return this; }
    void Init(int section) override;
    int Section() const override { return m_section; }
    void SetDetached(bool detached) override;
    void SaveColumns() override { Record("SaveColumns"); }
    void SaveSymbols() override { Record("SaveSymbols"); }
    void AddChartSymbols(const std::vector<std::string>& symbols) override;
    void Reload() override { Record("Reload"); }
    void ReloadColumns() override { Record("ReloadColumns"); }
    void InsertRowIfEmpty() override { Record("InsertRowIfEmpty"); }
    void ReleaseRows() override { Record("ReleaseRows"); }

private:
    // -1 marks a pane that has been given no section yet; Section() returns it as it stands.
    int m_section = -1;
};
