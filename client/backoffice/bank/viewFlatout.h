#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;

// The server-wide flat-out switch as a check box: opening asks the server for the state
// (its answer goes to the main menu, not here); a click asks before it sends the new
// state. Only administrators may use the box.
class viewFlatout : public QWidget
{
public:
    explicit viewFlatout(QWidget* parent = nullptr);

    void OnInitialUpdate();
    void OnCheckClicked();

    QCheckBox* CheckBox() const { return m_check; }
    int State() const { return m_state; }

private:
    QCheckBox* m_check;
    int m_state = 0;
};
