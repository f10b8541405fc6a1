#pragma once

#include "client/alerts/AlertItem.h"

#include <QDialog>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>

class CGridCtrlEx;
class QCheckBox;
class QLabel;
class QLineEdit;

// "Alert Item Edit": an alert's name, symbol, condition rows and actions. It edits a
// copy: OK checks every row first and then applies the copy in one step to the alert
// as `find` gives it at that moment (none: the alert is gone and OK closes without
// applying anything). Reset and Turn Off Sound act on the alert at once.
class dlgAlertItemEdit : public QDialog
{
public:
    static constexpr int kMaxValue = 20;
    // Longest sound path the settings take.
    static constexpr int kMaxSoundPath = 4095;
    // Condition grid columns.
    enum Column
    {
        kTypeColumn,
        kOperatorColumn,
        kValueColumn,
        kIdColumn,
        kColumns
    };

    using FindAlert = std::function<AlertItem*()>;
    dlgAlertItemEdit(const AlertItem& alert, FindAlert find, QWidget* parent = nullptr);

    // Whether a list of `listLength` bytes takes one more item of `itemLength`.
    static bool ListTakes(size_t listLength, size_t itemLength) { return listLength + itemLength + 2 < 50; }

    CGridCtrlEx& Grid() const { return *m_grid; }
    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* SymbolEdit() const { return m_symbol; }
    QLineEdit* SoundEdit() const { return m_sound; }
    QCheckBox* FlagBox(uint32_t flag) const;

    // The file chooser of Browse, given the box's text; the chosen path, or empty when
    // the user cancels. Qt's file dialog unless a test sets it.
    std::function<QString(const QString& start)> chooseFile;

    // Buttons.
    void OnAddRow();
    void OnEditRow(int row);
    void OnDeleteRow();
    void OnFit();
    void OnBrowse();
    void OnPreview();
    void OnTurnOffSound();
    void OnReset();
    // OK: stays open when a row is refused.
    void accept() override;

private:
    void AppendRow(const QString& type, const QString& op, const QString& value, int typeNumber);
    void SetRow(int row, const QString& type, const QString& op, const QString& value, int typeNumber);
    // The condition list of the rows in the order shown; false (after its message)
    // when a row is refused.
    bool ComposeRows(std::string& list) const;

    FindAlert m_find;
    int32_t m_orderParameter;
    QLineEdit* m_name;
    QLineEdit* m_symbol;
    CGridCtrlEx* m_grid;
    std::map<uint32_t, QCheckBox*> m_flags;
    QLineEdit* m_sound;
    QCheckBox* m_sendOrder;
};
