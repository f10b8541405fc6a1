#pragma once

#include <QDialog>

// A notice that closes itself three seconds after it opens; it has no button to press.
class AutoMessageBox : public QDialog
{
public:
    static constexpr int kTimerId = 100;
    static constexpr int kCloseMs = 3000;

    explicit AutoMessageBox(QWidget* parent);

    // Timer 100 closes the box; tests call it in place of the timer.
    void OnTimer(int id);
    int PendingTimer() const { return m_timer; }

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int m_timer = 0;
};
