#pragma once

#include <QDialog>

#include <string>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class MultiLineEdit;

// The Network settings: two server lines (order server and port, automatic quote-server
// choice, quote server and port, a note) and the order connection's heartbeat. OK
// writes SERVERS1, SERVERS2, SERVERS (= line 1) and Connection/HeartBeat; the new
// lines apply from the next connect, the heartbeat from the next beat.
class dlgCfgNetWork : public QDialog
{
public:
    // A line text shorter than this counts as no line.
    static constexpr size_t kMinLineLength = 10;
    static constexpr int kMaxHostLength = 255;
    static constexpr int kMaxNoteLength = 19;

    struct LineControls
    {
        QLineEdit* orderHost;
        QLineEdit* orderPort;
        QCheckBox* autoBalance;
        QLineEdit* quoteHost;
        QLineEdit* quotePort;
        MultiLineEdit* note;
    };

    explicit dlgCfgNetWork(QWidget* parent = nullptr);
    ~dlgCfgNetWork() override;

    void OnInitDialog();
    void OnOK();
    void ShowLines(const std::string& line1, const std::string& line2);
    // False (after telling the user, where there is something to tell) when a value
    // is refused; nothing is saved then.
    bool ReadLines(std::string& line1, std::string& line2, int& seconds, int& count);
    void EnableLine2(bool enable);
    void OnAutoBalance1();
    void OnAutoBalance2();

    LineControls line1;
    LineControls line2;
    QGroupBox* line2Group;
    QLineEdit* heartbeatEdit;
    QLineEdit* countEdit;

private:
    LineControls MakeLine(QWidget* parent, int orderHostId, int orderPortId, int autoId, int quoteHostId,
                          int quotePortId, int noteId);
};
