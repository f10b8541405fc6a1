#pragma once

#include "ui/ColorRef.h"
#include "ui/controls/IScrollBarHost.h"

#include <QListWidget>

#include <array>
#include <memory>

class CScrollBarST;
class QPixmap;

// A list of texts painted in one flat style: every item 28 pixels high on light grey,
// the selected ones light blue, "Tahoma" text, a one-pixel grey frame in place of the
// border. The owner learns of selection changes from QListWidget's signals.
//
// With the custom scroll bar on, a skinned vertical bar lies over the list's right
// edge while the items are taller than the list; its scroll codes scroll the list as
// its own bar's would.
class CKWListBox : public QListWidget, public IScrollBarHost
{
    Q_OBJECT

public:
    // The least height of a row; a row is taller where the font's line and the row's
    // 5 px above and below it need more.
    static constexpr int kItemHeight = 28;
    static constexpr COLORREF kText = RGB(34, 34, 34);
    static constexpr COLORREF kBackground = RGB(235, 235, 235);
    static constexpr COLORREF kSelected = RGB(188, 228, 250);
    static constexpr COLORREF kFrame = RGB(180, 180, 180);
    static constexpr COLORREF kBelowItems = RGB(225, 225, 225);
    // The least list height that shows the custom bar.
    static constexpr int kMinCustomBarHeight = 24;

    explicit CKWListBox(QWidget* parent = nullptr);
    ~CKWListBox() override;

    // Places the list in its parent with its control id; false without a parent.
    bool Create(const QRect& rect, QWidget* parent, int id);
    int GetDlgCtrlID() const { return m_nID; }
    int ItemHeight() const;
    // With `on`, the skinned vertical bar (painted with `skin`, not owned) shows at the
    // right edge while the items are taller than the list; without, the list scrolls
    // by wheel and keys only. Takes effect at Create, so it is called before.
    void SetCustomScrollBar(bool on, const QPixmap* skin);
    // The custom bar; null until Create made it.
    CScrollBarST* GetCustomScrollBar() const { return m_vBar.get(); }

    // Adds the text at the end and repaints; returns its index.
    int AddString(const QString& text);
    // The first item shown.
    int GetTopIndex() const;
    // Bit 1: the items were taller than the list at the last paint.
    int GetScrollFlags() const { return m_nScrollFlags; }

    // The custom bar's host: the list's vertical scroll state, moved by the bar's codes
    // as by a scroll bar of its own. The list has no horizontal state.
    bool GetScrollInfo(int bar, SCROLLINFO& info) const override;
    void SetScrollInfo(int bar, const SCROLLINFO& info, bool redraw) override;
    void OnScrollBarCode(int bar, int code, int position) override;
    QWidget* ScrollHostWidget() override { return this; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Finds whether the items overflow the list (bit 1 of the flags).
    void UpdateScrollFlags();
    // Places the custom bar over the right edge while the items overflow, and gives it
    // no size otherwise.
    void LayoutCustomBar();

    int m_nID = 0;
    int m_nScrollFlags = 0;
    bool m_bCustomScroll = false;
    const QPixmap* m_skin = nullptr;
    std::unique_ptr<CScrollBarST> m_vBar;
    std::array<QMetaObject::Connection, 3> m_modelConnections;
};
