#pragma once

#include "records/Notifier.h"

#include <QDialog>
#include <QString>

#include <string_view>

class CGridCtrl;
class QLineEdit;

// The Ess list editor ("Ess List Editor"): keeps the order server's Ess symbol list
// (order message 2016). It sends its own requests: sub-code 1 asks for the list, 2
// adds a symbol, 3 removes symbols, 4 removes them all; the server's list (sub-code 2)
// fills the grid while the editor is open.
//
// Opened by command 33312 (administrators only; no menu item carries it) through
// RunEssListEditor, which keeps it in EssListDialogSlot while its window exists.
class dlgEssListEditor : public QDialog
{
public:
    static constexpr int kGridId = 1585;
    // Symbols in one remove request.
    static constexpr int kRemoveMax = 201;

    explicit dlgEssListEditor(QWidget* parent = nullptr);
    ~dlgEssListEditor() override;

    CGridCtrl* Grid() const { return m_grid; }

    // Appends a row with the symbol in column 1.
    void AddSymbolRow(std::string_view symbol);

    // The buttons.
    void OnRefresh();
    void OnAdd();
    void OnRemove();
    void OnRemoveAll();

private:
    void CutToHeader();

    CGridCtrl* m_grid = nullptr;
    QLineEdit* m_symbolEdit = nullptr;
    ListenerScope<> m_clearedListener;
    ListenerScope<std::string_view> m_addedListener;
};

// The open editor; null while none is open.
extern dlgEssListEditor* EssListDialogSlot;

// Command 33312: an administrator gets the editor, modally (nothing while one is
// open); anyone else gets "No authority!".
void RunEssListEditor(QWidget* parent);
