#pragma once

#include <QDialog>

class QCheckBox;

// "Are you sure to Disconnect to Server?": OK logs out of both servers and stops the
// one-second timer (and with it any automatic reconnection); with "Delete the buffered
// data" ticked, the session's records are freed and the screens drop their rows.
class DlgLogout : public QDialog
{
public:
    explicit DlgLogout(QWidget* parent = nullptr);

    void OnOK();

    QCheckBox* deleteDataBox;
    int deleteData = 0; // taken from the box
};
