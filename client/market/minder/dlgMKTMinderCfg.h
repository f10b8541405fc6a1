#pragma once

#include "client/market/DisplaySettingsDialog.h"
#include "client/market/minder/MKTMinderSettings.h"

#include <string>

class CFontPickStatic;
struct ColumnInfo;
class ColumnsHelper;
class QCheckBox;
class QLineEdit;
class QListWidget;

// The market-minder list's settings: which columns it shows and in what order (over the
// caller's column layout, changed in place on OK), the shared colours, grid lines and
// font (written to MarketWatchs on OK), and the list's name.
class dlgMKTMinderCfg : public DisplaySettingsDialog
{
public:
    dlgMKTMinderCfg(ColumnsHelper& columns, const MKTMinderSettings& fields, QWidget* parent = nullptr);

    void SetName(const QString& name);
    // The name edit's text.
    QString GetName() const;
    void SetWindowNumber(int number) { m_windowNumber = number; }
    int WindowNumber() const { return m_windowNumber; }
    const MKTMinderSettings& Result() const { return m_fields; }

    // The list buttons ">>", "<<", "Up" and "Down".
    void OnAdd();
    void OnRemove();
    void OnUp();
    void OnDown();

    void accept() override;

private:
    void FillLists();
    // The column an item's text stands for: its name in English, found by its title
    // otherwise; null when none.
    ColumnInfo* ColumnOf(const QString& text) const;
    // The selected row of `list`, or -1 after telling the user to select one.
    int SelectedRow(const QListWidget* list) const;
    static void MoveItem(QListWidget* from, int row, QListWidget* to);

    ColumnsHelper& m_columns;
    MKTMinderSettings m_fields;
    int m_windowNumber = 0;
    QListWidget* m_remain;
    QListWidget* m_using;
    QCheckBox* m_horz;
    QCheckBox* m_vert;
    CFontPickStatic* m_font;
    QLineEdit* m_name;
};
