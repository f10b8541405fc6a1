#pragma once

#include "ui/controls/IScrollBarHost.h"

#include <QString>
#include <QWidget>

#include <memory>

class CFolderTabCtrl;
class CScrollBarCorner;
class CScrollBarST;
class CSheetView;
class QPixmap;
class QScrollBar;
class QSizeGrip;

// A child window that hosts one view with a strip of folder tabs along its bottom
// edge, left of the horizontal scroll bar, as a spreadsheet shows its sheets. The view
// scrolls with the frame's two scroll bars and sees the frame's commands first.
//
// With custom scroll bars on, skinned bars lie over the frame's scroll bars and a
// skinned box over the size box; the scroll bars underneath keep the view's range
// and position, and the skinned bars' scroll codes reach the view as theirs.
class CSheetFrame : public QWidget, public IScrollBarHost
{
    Q_OBJECT

public:
    explicit CSheetFrame(QWidget* parent = nullptr);
    ~CSheetFrame() override;

    // Places the frame in `parent`, loads the tab labels ("\n"-separated; none when
    // empty) and takes `view` as its child. The tab width is as for SetTabWidth.
    // False, and nothing placed, without a parent or a view.
    bool Create(QWidget* parent, CSheetView* view, const QString& tabLabels, int tabWidth = -1);

    QScrollBar* GetScrollBar(Qt::Orientation orientation) const;
    CFolderTabCtrl& GetTabCtrl() const { return *m_tabCtrl; }
    CSheetView* GetView() const { return m_view; }
    QWidget* GetSizeBox() const;

    // Lays skinned bars over the scroll bars; takes effect at Create, so it is called
    // before.
    void SetCustomScrollBars(bool on);
    // The shared skin of the custom bars and their corner box (not owned).
    void SetScrollBarSkin(const QPixmap* skin);
    // The custom bar of that orientation and the corner box; null until Create made
    // them.
    CScrollBarST* GetCustomScrollBar(Qt::Orientation orientation) const;
    CScrollBarCorner* GetCustomCorner() const;

    // The width of the tab strip: -1 asks for the width the tabs need; at 0 or below
    // the strip and the scroll bars are hidden, and below 0 the view fills the frame.
    void SetTabWidth(int width);
    int GetTabWidth() const { return m_cxTabs; }
    // SetTabWidth (-1: the tabs' own width), then shows the strip and both scroll bars
    // when the width is above 0 and hides them otherwise.
    void ShowControls(int width);
    void RecalcLayout();
    // Selects the tab and tells the view, as a click on it does.
    void SelectTab(int index);
    // Offers a command to the view; true when it was handled.
    bool OnCommand(int id);

    // The custom bars' host: the state of the frame's scroll bar of that orientation,
    // and their codes passed on to the view.
    bool GetScrollInfo(int bar, SCROLLINFO& info) const override;
    void SetScrollInfo(int bar, const SCROLLINFO& info, bool redraw) override;
    void OnScrollBarCode(int bar, int code, int position) override;
    QWidget* ScrollHostWidget() override { return this; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout(int cx, int cy);
    // Lays the skinned bars over the scroll bars and the corner box over the size
    // box, and shows them when `shown`.
    void LayoutCustomBars(bool shown);
    void CreateCustomBars();
    void OnScrollAction(Qt::Orientation orientation, int action);
    QScrollBar* ScrollBarOf(int bar) const;

    CFolderTabCtrl* m_tabCtrl;
    QScrollBar* m_wndHScroll;
    QScrollBar* m_wndVScroll;
    QSizeGrip* m_wndSizeBox;
    CSheetView* m_view = nullptr;
    int m_cxTabs = -2;
    bool m_bCustomScrollBars = false;
    const QPixmap* m_skin = nullptr;
    std::unique_ptr<CScrollBarST> m_vBar;
    std::unique_ptr<CScrollBarST> m_hBar;
    std::unique_ptr<CScrollBarCorner> m_corner;
};
