#pragma once

#include "records/Notifier.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
struct SecInfo;

// "Security Control": one symbol's Shortable and NonMarginable bits and shortable size.
// Load asks the order server for the symbol's security record (2030 sub-code 1), whose
// answer fills the dialog; Commit sends the stored record with the dialog's two bits and
// size (2004), every other bit as stored. A firm-level manager may load, not commit.
//
// Command 32858 runs it through RunSecurityControl, which keeps it in
// SecurityControlSlot while its window exists.
class dlgSecurityControl : public QDialog
{
public:
    enum ControlId
    {
        kSymbol = 1054,
        kLoad = 1354,
        kShortable = 1355,
        kShortableSize = 1353,
        kNonMarginable = 1356,
        kCommit = 1118,
        kCancel = 2,
    };
    // Characters of the symbol that Load reads, and that a record is matched by.
    static constexpr int kLoadSymbolMax = 11;
    static constexpr int kSymbolMax = 25;

    explicit dlgSecurityControl(QWidget* parent = nullptr);
    ~dlgSecurityControl() override;

    void OnLoad();
    void OnCommit();
    // A stored record: shown when it is the edit's symbol.
    void OnSecInfo(const SecInfo& record);
    void ShowSecInfo(const SecInfo& record);

    QPushButton* Button(int id) const;

private:
    QLineEdit* m_symbol = nullptr;
    QCheckBox* m_shortable = nullptr;
    QLineEdit* m_size = nullptr;
    QCheckBox* m_nonMarginable = nullptr;
    ListenerScope<const SecInfo&, uint32_t> m_recordListener;
};

// The open dialog; null while none is open.
extern dlgSecurityControl* SecurityControlSlot;

// Command 32858 once the application's rights check passed: the dialog, modally;
// nothing while one is open.
void RunSecurityControl(QWidget* parent);
