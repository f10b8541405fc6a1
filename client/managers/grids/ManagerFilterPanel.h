#pragma once

#include "client/managers/grids/BranchCombo.h"
#include "client/managers/grids/ManagerFilter.h"

#include <QString>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLineEdit;
class QWidget;

// The filter fields the back-office managers share (branch, trader, account, symbol,
// route, status, real/training). A screen makes the fields it shows; Read and Clear
// handle those that were made. Widgets are named by their control ids.
class ManagerFilterPanel
{
public:
    QComboBox* MakeBranchCombo(QWidget* parent, bool editable);
    QLineEdit* MakeTraderEdit(QWidget* parent);
    QLineEdit* MakeAccountEdit(QWidget* parent);
    QLineEdit* MakeSymbolEdit(QWidget* parent);
    QComboBox* MakeRouteCombo(QWidget* parent, std::initializer_list<const char*> entries);
    QComboBox* MakeStatusCombo(QWidget* parent, std::initializer_list<const char*> entries);
    QComboBox* MakeRealTrainingCombo(QWidget* parent);

    // The criteria of the fields made. False after "Trader Does Not Exist!" or
    // "Account is not exist!"; `into` is then left as it was.
    bool Read(ManagerFilter& into) const;
    // Combos to their first entry (the branch combo only for a user not bound to a
    // branch), edits emptied.
    void Clear();
    std::vector<QWidget*> Fields() const;

    QComboBox* Branch() const { return m_branch; }
    QComboBox* Route() const { return m_route; }
    QComboBox* Status() const { return m_status; }
    QComboBox* RealTraining() const { return m_realTraining; }
    QLineEdit* Trader() const { return m_trader; }
    QLineEdit* Account() const { return m_account; }
    QLineEdit* Symbol() const { return m_symbol; }

    // A combo named `id` with the entries.
    static QComboBox* MakeCombo(QWidget* parent, const char* id, std::initializer_list<const char*> entries,
                                bool editable = false);
    static QLineEdit* MakeEdit(QWidget* parent, const char* id);
    // The combo's entry 0, then the first entry that begins with `text` (case ignored).
    static void SelectByPrefix(QComboBox& combo, const QString& text);
    // A field's text, trimmed, cut to `size` characters.
    static std::string FieldText(const QString& text, size_t size);
    // An id box: empty is 0 (any), else its whole text as an id; nothing after the
    // refusal naming the box (`label`), with the focus on it.
    static std::optional<uint32_t> ReadId(QLineEdit& edit, const char* label);

private:
    QComboBox* m_branch = nullptr;
    QLineEdit* m_trader = nullptr;
    QLineEdit* m_account = nullptr;
    QLineEdit* m_symbol = nullptr;
    QComboBox* m_route = nullptr;
    QComboBox* m_status = nullptr;
    QComboBox* m_realTraining = nullptr;
};

// The filters' branch box: " ", "In House" and every open branch as "short:name" sorted,
// with the user's branch selected; disabled for a user bound to a branch.
void FillBranchCombo(QComboBox& combo);
