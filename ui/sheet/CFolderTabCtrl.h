#pragma once

#include "ui/ColorRef.h"

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <vector>

class CFolderTabCtrl;
class QFontMetrics;
class QPainter;

// One tab of a folder tab strip: its label and where it lies. Not a widget.
class CFolderTab
{
public:
    explicit CFolderTab(const QString& text) : m_sText(text) {}

    // Only stores the label; the strip lays out again on its next RecalcLayout.
    void SetText(const QString& text) { m_sText = text; }
    const QString& GetText() const { return m_sText; }
    // Where the tab is shown, after the strip has scrolled.
    QRect GetRect() const { return m_rect; }
    bool IsHot() const { return m_bHot; }
    void SetHot(bool hot) { m_bHot = hot; }
    bool HitTest(const QPoint& point) const { return m_rect.contains(point); }

    // Lays the tab out at x: its label's width plus 20, as high as `height`. Returns
    // the tab's width.
    int ComputeRgn(const QFontMetrics& metrics, int x, int height);
    // Shows the tab moved right by x from its laid-out place.
    void SetOffset(int x);
    // Paints the tab in the strip's colours; returns the right edge of where it is shown.
    int Draw(QPainter& painter, const QFont& font, bool selected, const CFolderTabCtrl& strip) const;
    // The laid-out left edge, before any scrolling.
    int LayoutLeft() const { return m_rcText.left(); }

private:
    QString m_sText;
    QRect m_rect;   // where the tab is shown: m_rcText moved by the strip's scroll offset
    QRect m_rcText; // where the layout put it
    bool m_bHot = false;
};

// A strip of flat, coloured folder tabs, as under a spreadsheet. Clicking a tab other
// than the selected one selects it and emits tabChanged once. When the tabs are wider
// than the strip, the 10 x 10 squares at its bottom corners scroll it by one tab.
class CFolderTabCtrl : public QWidget
{
    Q_OBJECT

public:
    explicit CFolderTabCtrl(QWidget* parent = nullptr);
    ~CFolderTabCtrl() override;

    // Places the strip in its parent with its control id; the tab style is kept as given.
    virtual bool Create(const QRect& rect, QWidget* parent, int id, uint32_t tabStyle = 0);
    int GetDlgCtrlID() const { return m_nID; }
    uint32_t GetTabStyle() const { return m_dwFtabStyle; }

    // Appends one tab per "\n"-separated label (spaces kept) and lays out; false, and
    // no tab, for an empty text.
    virtual bool Load(const QString& labels);
    // Inserts a tab before `index`, or appends it when no tab has that index; returns
    // the tab count minus one. Does not lay out.
    int AddItem(const QString& label, int index = -1);
    bool RemoveAllTabs();

    CFolderTab* GetTab(int index) const;
    int GetItemCount() const { return int(m_lsTabs.size()); }
    int GetCurSel() const { return m_iCurItem; }
    // The right edge of the last tab: the width the strip needs.
    int GetDesiredWidth() const { return m_nDesiredWidth; }
    int GetFirstTab() const { return m_iFirstTab; }
    // Bit 0: the left square scrolls back; bit 1: the right square scrolls on.
    int GetScrollFlags() const { return m_nScrollFlags; }

    // Selects a tab without telling anyone; an index out of range or already selected
    // changes nothing.
    void SelectItem(int index);
    void RecalcLayout();
    // The first tab whose area holds the point; -1 for none or outside the strip.
    int HitTest(const QPoint& point) const;
    void InvalidateTab(int index);
    // Shows the tabs from `first` on; an index that names no tab does nothing.
    void ScrollTo(int first);

    void SetTabBkColor(COLORREF colour) { m_crTabBk = colour; }
    void SetTabTextColor(COLORREF colour) { m_crTabText = colour; }
    void SetSelTabBkColor(COLORREF colour) { m_crSelTabBk = colour; }
    void SetSelTabTextColor(COLORREF colour) { m_crSelTabText = colour; }
    void SetHotTabBkColor(COLORREF colour) { m_crHotTabBk = colour; }
    void SetHotTabTextColor(COLORREF colour) { m_crHotTabText = colour; }
    COLORREF GetTabBkColor() const { return m_crTabBk; }
    COLORREF GetTabTextColor() const { return m_crTabText; }
    COLORREF GetSelTabBkColor() const { return m_crSelTabBk; }
    COLORREF GetSelTabTextColor() const { return m_crSelTabText; }
    COLORREF GetHotTabBkColor() const { return m_crHotTabBk; }
    COLORREF GetHotTabTextColor() const { return m_crHotTabText; }

    // The strip's grey, shown in the gaps between tabs.
    static constexpr COLORREF kStripColor = RGB(174, 174, 174);

Q_SIGNALS:
    // The user picked another tab (FTN_TABCHANGED).
    void tabChanged(int item);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void UpdateScrollFlags();
    void DrawScrollSquare(QPainter& painter, const QRect& square, bool pointsLeft) const;

    std::vector<std::unique_ptr<CFolderTab>> m_lsTabs;
    int m_nID = 0;
    uint32_t m_dwFtabStyle = 0;
    int m_iCurItem = 0;
    QFont m_fontNormal;
    QFont m_fontSelected;
    int m_nDesiredWidth = 0;
    QRect m_rcScrollLeft;
    QRect m_rcScrollRight;
    int m_nScrollFlags = 0;
    int m_iFirstTab = 0;
    COLORREF m_crTabBk = RGB(230, 230, 230);
    COLORREF m_crTabText = RGB(115, 115, 115);
    COLORREF m_crSelTabBk = RGB(250, 250, 250);
    COLORREF m_crSelTabText = RGB(0, 0, 0);
    COLORREF m_crHotTabBk = RGB(45, 170, 240);
    COLORREF m_crHotTabText = RGB(255, 255, 255);
};
