#pragma once

#include "client/market/MarketPanes.h"
#include "client/market/news/NewsColumns.h"
#include "client/market/news/NewsFilter.h"
#include "client/market/news/NewsKeywords.h"
#include "client/market/news/NewsLook.h"

#include <QTimer>
#include <QWidget>

#include <atomic>

class CGridCtrlEx;

// The request ids of every news list: one counter for the process.
extern std::atomic<int> NewsRequestCounter;
// The symbol group the news lists show (NEWS/DEFAULT); empty for all symbols.
QString& NewsDefaultGroup();

// The news screen's headline list: newest on top, filtered by the typed symbols or
// the default group, read headlines and those holding a keyword in their own colours.
// A double click opens a story, a right click on a symbol links it, a right click
// elsewhere opens the news settings.
class viewNewsView : public QWidget, public INewsViewPane
{
public:
    static constexpr int kMaxRows = 103; // header included
    static constexpr int kRowsDropped = 10;
    static constexpr int kControlId = 0xE900;
    static constexpr int kCaptionTimerMs = 200; // timer 122

    explicit viewNewsView(QWidget* parent);
    ~viewNewsView() override;

    // --- INewsViewPane ---
    QWidget* Widget() override { return this; }
    void SetDetached(int detached) override { m_detached = detached; }
    void SetOpenStory(std::function<void(uint32_t)> open) override { m_open = std::move(open); }
    uint32_t LastStoryId() const override { return m_lastStory; }
    void SetLastStoryId(uint32_t id) override { m_lastStory = id; }
    uint32_t RequestSerial() const override { return m_requestId; }
    void SetSymbol(const QString& symbol) override;
    // The story's text goes to the story window through the frame.
    void ShowStory(const NewsObj&) override {}
    void AddHeadlines(const std::vector<uint32_t>& ids) override;
    void AddHeadline(const NewsObj& story) override;
    void SaveLayout(int& position, uint8_t* buffer) override;
    void LoadLayout(int& position, const uint8_t* buffer, int length) override;

    CGridCtrlEx& Grid() const { return *m_grid; }
    const NewsFilter& Filter() const { return m_filter; }
    const NewsLook& Look() const { return m_look; }
    const NewsKeywords& Keywords() const { return m_keywords; }
    int32_t Category() const { return m_category; }
    // The row of a story id, -1 when none shows it.
    int FindRowById(uint32_t storyId) const;
    uint32_t StoryIdAt(int row) const;

    // Timer 122: the caption goes to the frame.
    void OnCaptionTimer();
    bool CaptionTimerActive() const { return m_captionTimer.isActive(); }

    // The mouse on the grid, as the grid reports it.
    void OnGridDblClick(int row, int col);
    void OnGridRClick(int row, int col);

private:
    void SetupColumns();
    void SetColumnWidths(const NewsWidths& widths);
    NewsWidths ColumnWidths() const;
    void LoadFilterGroup();
    void RequestNews();
    void FillRow(int row, const NewsObj& story);
    // The symbols column widens (never narrows) once, at the first headlines of a new list
    // and again after a screen layout gave the widths, to its title, the headlines shown
    // and three symbols of a day's stories.
    void FitSymbolsOnce();
    void ApplyFontsAndColours();
    void Configure();

    CGridCtrlEx* m_grid;
    NewsLook m_look;
    NewsFilter m_filter;
    NewsKeywords m_keywords;
    int32_t m_category = 0;
    uint32_t m_requestId = 0;
    uint32_t m_lastStory = 0;
    int m_detached = 0;
    bool m_fitSymbols = true;
    std::function<void(uint32_t)> m_open;
    QTimer m_captionTimer;
};
