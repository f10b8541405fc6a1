#pragma once

#include <QDialog>
#include <QPoint>

#include <cstdint>

class QLabel;
class QPushButton;

// The frameless editing pop-up of a contact card: dragging its background moves it,
// OK hands the record back to the card, Cancel leaves the card as it was. "New",
// "Search" and "Delete" are shown but do nothing.
class CardPopup : public QDialog
{
public:
    explicit CardPopup(QWidget* card);

    // "Create:%s " with the create time when set, then "%sModify:%s " with the modify
    // time when set.
    static QString StatusLine(uint32_t createTime, uint32_t modifyTime);
    // The id label's text: the id, or "New" for 0.
    static QString IdText(uint32_t id);

protected:
    // Puts the body's controls above the status line and the button row.
    void SetBody(QLayout* body);
    QLabel* Status() const { return m_status; }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* m_status;
    bool m_dragging = false;
    QPoint m_grab;
};
