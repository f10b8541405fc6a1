#pragma once

#include <QWidget>

#include <cstdint>

class AlertItem;
class CGridCtrlEx;
class QPushButton;

// The alert list: one row per alert of the engine, newest first when filled, with
// Add, Edit, Delete and Turn Off Sound. The rows are a snapshot: fires and the popups'
// buttons change no row; an edit here refills its row, and reopening the window
// fills them all again. A row follows its alert's id when a save gives it another.
class viewAlertConfig : public QWidget
{
public:
    enum Column
    {
        kIdColumn, // empty; the cell's data holds the alert id
        kName,
        kSymbol,
        kStatus,
        kTriggered,
        kCondition,
        kAction,
        kColumns
    };

    explicit viewAlertConfig(QWidget* parent = nullptr);
    ~viewAlertConfig() override;

    // The grid, its texts and its rows.
    void OnInitialUpdate();
    // Every alert of the engine again, newest first.
    void Fill();

    CGridCtrlEx& Grid() const { return *m_grid; }
    QPushButton* QuitButton() const { return m_quit; }
    // The row of the alert id, -1 when none.
    int RowOfAlert(int32_t id) const;

    void OnAdd();
    void OnEdit();
    void OnDelete();
    void OnTurnOffSound();
    void OnGridDblClick(int row);

    // "MSG SND SPK ORD": the actions of the flags.
    static QString ActionText(uint32_t flags);

private:
    void EditRow(int row);
    void FillRow(int row, const AlertItem& alert);
    void AfterChange();

    CGridCtrlEx* m_grid;
    QPushButton* m_quit;
    int m_idListener = 0; // of the engine's idChanged
};
