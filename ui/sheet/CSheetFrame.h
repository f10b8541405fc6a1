#pragma once

#include "ui/sheet/SheetScrollBar.h"

#include <QString>
#include <QWidget>

class CFolderTabCtrl;
class CSheetView;
class QSizeGrip;

// A child window that hosts one view with a strip of folder tabs along its bottom
// edge, left of the horizontal scroll bar, as a spreadsheet shows its sheets. The view
// scrolls with the frame's two scroll bars and sees the frame's commands first.
class CSheetFrame : public QWidget
{
    Q_OBJECT

public:
    explicit CSheetFrame(QWidget* parent = nullptr);
    ~CSheetFrame() override;

    // Places the frame in `parent`, loads the tab labels ("\n"-separated; none when
    // empty) and takes `view` as its child. The tab width is as for SetTabWidth.
    // False, and nothing placed, without a parent or a view.
    bool Create(QWidget* parent, CSheetView* view, const QString& tabLabels, int tabWidth = -1);

    SheetScrollBar* GetScrollBar(Qt::Orientation orientation) const;
    CFolderTabCtrl& GetTabCtrl() const { return *m_tabCtrl; }
    CSheetView* GetView() const { return m_view; }
    QWidget* GetSizeBox() const;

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

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout(int cx, int cy);
    void OnScrollAction(Qt::Orientation orientation, int action);

    CFolderTabCtrl* m_tabCtrl;
    SheetScrollBar* m_wndHScroll;
    SheetScrollBar* m_wndVScroll;
    QSizeGrip* m_wndSizeBox;
    CSheetView* m_view = nullptr;
    int m_cxTabs = -2;
};
