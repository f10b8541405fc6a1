#pragma once

#include "ui/ColorRef.h"

#include <QListWidget>

// A list of texts painted in one flat style: every item 28 pixels high on light grey,
// the selected ones light blue, "Tahoma" text, a one-pixel grey frame in place of the
// border. The owner learns of selection changes from QListWidget's signals.
class CKWListBox : public QListWidget
{
    Q_OBJECT

public:
    static constexpr int kItemHeight = 28;
    static constexpr COLORREF kText = RGB(34, 34, 34);
    static constexpr COLORREF kBackground = RGB(235, 235, 235);
    static constexpr COLORREF kSelected = RGB(188, 228, 250);
    static constexpr COLORREF kFrame = RGB(180, 180, 180);
    static constexpr COLORREF kBelowItems = RGB(225, 225, 225);

    explicit CKWListBox(QWidget* parent = nullptr);

    // Places the list in its parent with its control id; false without a parent.
    bool Create(const QRect& rect, QWidget* parent, int id);
    int GetDlgCtrlID() const { return m_nID; }
    // With `on`, a vertical scroll bar shows at the right edge while the items are
    // taller than the list; without, the list scrolls by wheel and keys only.
    void SetCustomScrollBar(bool on);

    // Adds the text at the end and repaints; returns its index.
    int AddString(const QString& text);
    // The first item shown.
    int GetTopIndex() const;
    // Bit 1: the items were taller than the list at the last paint.
    int GetScrollFlags() const { return m_nScrollFlags; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nID = 0;
    int m_nScrollFlags = 0;
};
