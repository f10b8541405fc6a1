#pragma once

#include "ui/ColorRef.h"

#include <QComboBox>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>

class CGridComboEdit;
class QFocusEvent;
class QKeyEvent;

// Combo-box styles of a combo cell: an editable field, or a pick from the list only.
inline constexpr uint32_t CBS_DROPDOWN = 0x0002;
inline constexpr uint32_t CBS_DROPDOWNLIST = 0x0003;

// The drop-down list a combo cell opens over itself, filled with the cell's options.
// Ctrl with an arrow or page key, Tab, Enter and Escape (on release) send the focus back
// to the grid and end the edit; without Ctrl the keys move within the list. A pick-only
// list also ends as soon as an item is chosen. Losing the focus ends the edit only of
// an editable list (through its edit part). The report goes to the grid once; the
// object deletes itself afterwards.
class CGridComboList : public QComboBox
{
    Q_OBJECT
public:
    // `parent` is the grid's viewport; `rect` the cell; `firstChar` as for the text editor.
    CGridComboList(QWidget* parent, QRect rect, uint32_t style, int id, int row, int col, COLORREF textColour, COLORREF backColour,
                   const QStringList& options, const QString& initText, uint32_t firstChar);

    // Reports the text to the grid and closes the list; a second call does nothing.
    void EndEdit();
    // The keys the edit part passes on.
    void OnEditKeyDown(QKeyEvent* event);
    void OnEditKeyUp(QKeyEvent* event);

    int GetRow() const { return m_row; }
    int GetColumn() const { return m_column; }
    int GetId() const { return m_id; }
    int GetLastChar() const { return m_lastChar; }
    // Null for a pick-only list.
    CGridComboEdit* GetEdit() const { return m_edit; }
    // The width the list drops to: the widest option, a scroll bar and a "0", at most 200.
    int GetDroppedWidth() const;
    // The text the edit reports.
    QString Text() const;

    static constexpr int kMaxDropWidth = 200;
    static constexpr int kLines = 4;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void showPopup() override;

private:
    void LeaveWith(int key);
    void RestoreInitial();

    CGridComboEdit* m_edit = nullptr;
    QString m_initText;
    int m_initIndex = -1;
    int m_id;
    int m_row;
    int m_column;
    int m_lastChar = 0;
    // Keys pressed while the list had the focus: a release counts only after its press,
    // so the Enter that opened the list does not close it again.
    int m_pressedKey = 0;
    bool m_ended = false;
    COLORREF m_textColour;
    COLORREF m_backColour;
};
