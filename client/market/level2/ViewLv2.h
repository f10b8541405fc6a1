#pragma once

#include "client/market/level2/Lv2Book.h"
#include "client/trading/window/IBookPane.h"
#include "records/Notifier.h"

#include <QWidget>

#include <string>
#include <vector>

class CGridCtrlEx;
class TradeWindowPanes;

// A level-2 book pane of a trading window: one side (bid or ask) of the window's symbol,
// market makers, order book and price levels merged by price in tier colours, or an
// option's per-exchange quotes. Every change of the shown book marks the pane dirty; it
// rebuilds on the next turn of the event loop, so a burst of updates costs one rebuild
// and one repaint, and the last state is always shown; a paced frame of the grid that
// ends with a rebuild due takes it into its paint. A click on a row fills the window's
// order form; a right click opens the settings dialog.
class ViewLv2 : public QWidget, public IBookPane
{
public:
    static constexpr int kGridId = 59648;
    static constexpr int kColumns = 4;
    // The flags a click hands to the window: participant, price, shares.
    static constexpr int kParticipantFlag = 2;
    static constexpr int kPriceFlag = 4;
    static constexpr int kSharesFlag = 8;

    explicit ViewLv2(QWidget* parent = nullptr);
    ~ViewLv2() override;

    QWidget* Widget() override { return this; }
    void Init(Side side, QWidget* owner) override;
    void SetOwnerFrame(QWidget* owner) override;
    void ShowBook(const IssueInfo& record) override;
    void ShowOptionBook(const OptInfo& record) override;
    void ClearBook() override;
    void ResetHeader() override;

    BookSettings& Settings() override { return m_settings; }
    const BookSettings& Settings() const override { return m_settings; }
    void CopySettings(const IBookPane& other) override;
    void ApplySettings() override;

    int ColumnCount() const override { return kColumns; }
    std::vector<int32_t> SaveColumnWidths() const override;
    void LoadColumnWidths(const std::vector<int32_t>& widths) override;

    // The font of the book from its text; also writes the default monitor list by the
    // Level2/FontColor switch.
    void SetBookFont(const std::string& fontText);
    void SetDetached(bool detached) override { m_detached = detached; }
    bool IsDetached() const { return m_detached; }
    Side GetSide() const { return m_side; }
    CGridCtrlEx* Grid() const { return m_grid; }
    // The rows on screen, in grid order from row 1.
    const std::vector<Lv2Row>& ShownRows() const { return m_shown; }
    // A rebuild is due on the next turn of the event loop.
    bool IsDirty() const { return m_scheduled; }
    // Rebuilds now when a rebuild is due.
    void Flush();

    // The settings dialog on this pane's values; on OK both sides of the window take them.
    void OnConfigure();
    // A left click on a cell.
    void OnBookClick(int row, int col);

    // The exchange list the FontColor switch writes as monitor list 1.
    static constexpr const char* kExchangeList = "BYXX,BZXX,PHLX,EDGX,NSDQ,ARCA,IEX,NYSE,EDGA,NQBX,CBOE";

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Mode
    {
        None,
        Stock,
        Option,
    };

    void MarkDirty();
    // Rebuilds when a rebuild is due; false when none was.
    bool RebuildIfDue();
    void Rebuild();
    void WriteRows();
    void CutToHeader();
    void FitPriceColumn();
    TradeWindowPanes* Panes() const;
    ViewLv2* OtherSide() const;
    void FocusOrderForm() const;

    QWidget* m_owner = nullptr;
    bool m_enabled;
    Side m_side = kBid;
    BookSettings m_settings;
    bool m_detached = false;
    bool m_widthsLoaded = false;
    CGridCtrlEx* m_grid;
    Mode m_mode = Mode::None;
    std::string m_symbol;
    bool m_scheduled = false;
    std::vector<Lv2Row> m_rows;
    std::vector<Lv2Row> m_shown;
    Lv2TextCache m_texts;
    ListenerScope<const IssueInfo&, int> m_depth;
};

// Makes the trading frames build their book panes as ViewLv2.
void RegisterLevel2Panes();
