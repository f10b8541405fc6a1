#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLineEdit;
class QRadioButton;

// "Trade's Alert Edit": a beeper's sound file and its on/off switch. The opener sets
// both, runs the dialog and reads them back after OK.
class DlgTradeAlertEdit : public QDialog
{
public:
    // Paths of this many characters or more are too long for the settings.
    static constexpr int kFileLimit = 51;

    explicit DlgTradeAlertEdit(QWidget* parent = nullptr);

    void SetSoundFile(const QString& file) { m_file = file; }
    const QString& GetSoundFile() const { return m_file; }
    void SetSwitch(int on) { m_switch = on; }
    int GetSwitch() const { return m_switch; }
    // A caption in place of the standard one (empty: none).
    void SetCaption(const QString& caption) { m_caption = caption; }

    // The file chooser of Browse, given the edit's text; the chosen path, or empty when
    // the user cancels. Qt's file dialog unless a test sets it.
    std::function<QString(const QString& start)> chooseFile;

    void InitDialog();
    int exec() override;
    // Apply (1523): the switch and the file from the controls; a path that is too long
    // is warned about and taken all the same.
    void Apply();
    // Browse (1438).
    void Browse();
    void accept() override;

private:
    QString m_caption;
    int m_switch = 0;
    QString m_file;
    bool m_initialised = false;

    QLineEdit* m_edit;
    QRadioButton* m_on;
    QRadioButton* m_off;
};
