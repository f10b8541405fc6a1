#pragma once

#include <QLineEdit>

class CGridComboList;
class QFocusEvent;
class QKeyEvent;

// The edit part of an editable combo cell. Ctrl with an arrow or page key, and Tab,
// Enter and Escape, go to the list that owns it; losing the focus ends the list's edit.
class CGridComboEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CGridComboEdit(CGridComboList* owner);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CGridComboList* m_owner;
};
