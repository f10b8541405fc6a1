#pragma once

#include "core/HotkeyTranslation.h"

#include <QDialog>
#include <QString>

#include <array>

class CGridCtrl;
class QCheckBox;

// "Hot Key Configure": the 200 rows of the hot-key table in a grid (description,
// captured key, command line) and the on/off switch. It opens on the file as it now is.
// "Save Keys" works under the file's lock: the rows this user changed go onto the file
// as it is now, the rows left as shown take (and show) what another program of the
// folder saved meanwhile (the switch likewise), every row of that table is checked, a
// key or a name also against the other program's rows, and only then is HotKey.cfg
// written. Closing re-reads the file and rebuilds the key map.
class dlgCfgHotKey : public QDialog
{
public:
    static constexpr int kGridId = 1137;
    static constexpr int kRows = 200;
    enum Column { kNumber = 0, kDescription = 1, kHotKey = 2, kCommand = 3 };

    explicit dlgCfgHotKey(QWidget* parent = nullptr);
    ~dlgCfgHotKey() override;

    CGridCtrl& Grid() const { return *m_grid; }
    QCheckBox& EnableBox() const { return *m_enable; }
    bool IsSaved() const { return m_saved; }

    // A captured key for the focus row's HOT KEY cell, with the refusals.
    void SetHotKeyCell(const QString& name);
    // "Save Keys": true when every row passed and the file was written.
    bool OnSaveKeys();
    // "Delete a key" over the rows of the selected cells.
    void OnDeleteKey();
    void OnInfo();

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FillGrid();
    void ApplyLanguage();
    // The closing question; false when the dialog stays open.
    bool MayClose();

    CGridCtrl* m_grid = nullptr;
    QCheckBox* m_enable = nullptr;
    // The rows and the switch as the grid last showed them.
    std::array<HotkeyEntry, HotkeyTranslation::kRows> m_shown;
    bool m_shownOn = false;
    bool m_saved = true;
    bool m_closing = false;
};

// Opens the dialog modally (Config > Hot Key).
void RunHotKeyConfig(QWidget* parent);
