#pragma once

#include <QDialog>

#include <ctime>

class QPushButton;
class TimeBox;

// "Calling Time for OATS ": when the client first called in the order. "Change Time"
// takes a time of the last 24 hours; "No change" keeps none.
class dlgCallingTime : public QDialog
{
public:
    explicit dlgCallingTime(QWidget* parent = nullptr);

    // The chosen time after "Change Time", 0 for "No change" (or a closed dialog).
    static std::time_t RunCallingTimeDialog();

    // "Change Time": the time must lie between 24 hours ago and now, else the dialog
    // says so and stays open.
    void OnChangeTime();
    std::time_t Chosen() const { return m_chosen; }

    TimeBox* picker = nullptr;
    QPushButton* changeButton = nullptr;
    QPushButton* keepButton = nullptr;

private:
    std::time_t m_chosen = 0;
};
