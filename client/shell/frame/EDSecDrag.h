#pragma once

#include <QLineEdit>
#include <QPointer>

class frmTemplet;

// The symbol entry of a trading panel: dragging out of it drags the owner frame's
// symbol; getting the focus, or a click while it has it, selects all its text.
class EDSecDrag : public QLineEdit
{
public:
    explicit EDSecDrag(QWidget* parent = nullptr);

    // The frame whose symbol a drag carries; set before use.
    void SetOwner(frmTemplet* owner) { m_owner = owner; }
    // Selects the characters from `first` to `last` (0, -1: all).
    void SelectText(int first, int last);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    QPointer<frmTemplet> m_owner;
};
