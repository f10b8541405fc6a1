#pragma once

#include <QDialog>

class CGridCtrl;
class QLineEdit;
class QPushButton;
class itemScreenSaver;

// "Screen Saver": the layouts the order server stores for the user, one row each;
// "Open Standard Screen" or a double click opens the chosen one.
class dlgScreenSaver : public QDialog
{
public:
    explicit dlgScreenSaver(QWidget* parent = nullptr, bool saveMode = false);

    CGridCtrl* Grid() const { return m_grid; }
    const itemScreenSaver* Selected() const { return m_selected; }
    // Selects the record of a grid row (a click).
    void SelectRow(int row);
    // "Open Standard Screen": opens the selected layout or asks the server for it.
    void OnOpen();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_columnsSized = false;
    CGridCtrl* m_grid = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_name = nullptr;
    const itemScreenSaver* m_selected = nullptr;
};
