#pragma once

#include <QLineEdit>
#include <QRect>
#include <QString>

#include <cstdint>

class QFocusEvent;
class QKeyEvent;

// The single-line editor a text cell opens over itself. It ends once: on losing the
// focus, or when Tab, Enter, Escape or (see `exitOnArrows`) a navigation key sends the
// focus back to the grid. It then reports (row, column, text, key) to the grid it sits
// on and closes; the object deletes itself.
class CInPlaceEdit : public QLineEdit
{
    Q_OBJECT
public:
    // `parent` is the widget the editor covers (the grid's viewport); `alignment` the
    // cell's text alignment; `firstChar` VK_LBUTTON for a mouse click or F2, the typed
    // character, or the Qt key that ended the previous edit.
    CInPlaceEdit(QWidget* parent, QRect rect, Qt::Alignment alignment, int id, int row, int col, const QString& initText, uint32_t firstChar);

    // Reports the text to the grid and closes the editor; a second call does nothing.
    void EndEdit();

    int GetRow() const { return m_row; }
    int GetColumn() const { return m_column; }
    // The Qt key that ended the edit, 0 while none has.
    int GetLastChar() const { return m_lastChar; }
    bool GetExitOnArrows() const { return m_exitOnArrows; }
    int GetId() const { return m_id; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void LeaveWith(int key);
    void Grow();

    int m_id;
    int m_row;
    int m_column;
    QString m_initText;
    int m_lastChar = 0;
    bool m_exitOnArrows;
    bool m_ended = false;
    QRect m_rect;
};
