/*
 * Makes the filter fields and turns what they show into a ManagerFilter. Each field kept by the
 * panel has a pointer that stays null until its Make method is called, and Read, Clear and Fields
 * skip the null ones. Read looks up the typed trader login and account name, so the filter carries
 * their ids and not the text. CurrentTrader.branchId decides whether the branch box can be
 * changed: 0 leaves it open, another value locks it.
 */
#include "client/managers/grids/ManagerFilterPanel.h"

#include "core/IUserNotify.h"
#include "records/itemAccount.h"
#include "records/itemBranch.h"
#include "records/itemTrader.h"
#include "ui/controls/NumberBox.h"

#include <QComboBox>
#include <QLineEdit>

#include <limits>

QComboBox* ManagerFilterPanel::MakeCombo(QWidget* parent, const char* id, std::initializer_list<const char*> entries,
                                         bool editable)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(id));
    combo->setEditable(editable);
    for (const char* entry : entries)
        combo->addItem(QLatin1String(entry));
    return combo;
}

QLineEdit* ManagerFilterPanel::MakeEdit(QWidget* parent, const char* id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(id));
    return edit;
}

QComboBox* ManagerFilterPanel::MakeBranchCombo(QWidget* parent, bool editable)
{
    m_branch = MakeCombo(parent, "1035", {}, editable);
    FillBranchCombo(*m_branch);
    return m_branch;
}

QLineEdit* ManagerFilterPanel::MakeTraderEdit(QWidget* parent)
{
    return m_trader = MakeEdit(parent, "1138");
}

QLineEdit* ManagerFilterPanel::MakeAccountEdit(QWidget* parent)
{
    return m_account = MakeEdit(parent, "1139");
}

QLineEdit* ManagerFilterPanel::MakeSymbolEdit(QWidget* parent)
{
    return m_symbol = MakeEdit(parent, "1026");
}

QComboBox* ManagerFilterPanel::MakeRouteCombo(QWidget* parent, std::initializer_list<const char*> entries)
{
    return m_route = MakeCombo(parent, "1309", entries, true);
}

QComboBox* ManagerFilterPanel::MakeStatusCombo(QWidget* parent, std::initializer_list<const char*> entries)
{
    return m_status = MakeCombo(parent, "1034", entries);
}

QComboBox* ManagerFilterPanel::MakeRealTrainingCombo(QWidget* parent)
{
    return m_realTraining = MakeCombo(parent, "1337", {"Both", "Real", "Training"});
}

// The cut comes after the trim and counts bytes of the UTF-8 text. With a size of 9, "
// ABCDEFGHIJK " gives "ABCDEFGHI".
std::string ManagerFilterPanel::FieldText(const QString& text, size_t size)
{
    return text.trimmed().toStdString().substr(0, size);
}

std::optional<uint32_t> ManagerFilterPanel::ReadId(QLineEdit& edit, const char* label)
{
    // The limits given to the box are those of uint32_t, so the cast at the end keeps the value as
    // read.
    const std::optional<int64_t> id =
        ReadWholeBox(edit.text(), WholeBox{label, 0, std::numeric_limits<uint32_t>::max(), 0});
    if (!id) {
        edit.setFocus();
        return std::nullopt;
    }
    return static_cast<uint32_t>(*id);
}

bool ManagerFilterPanel::Read(ManagerFilter& into) const
{
    // The work is done on a copy, so a refusal halfway, say an unknown account after a valid
    // branch, leaves the caller's filter untouched. Criteria whose field was not made keep the
    // value they had in `into`.
    ManagerFilter read = into;
    if (m_branch) {
        // "In House" and any text naming no branch select the firm-level records.
        if (m_branch->currentText().trimmed().isEmpty())
            read.branch = ManagerFilter::kAny;
        else
            read.branch = ShownBranchId(*m_branch);
    }
    if (m_trader) {
        const std::string login = FieldText(m_trader->text(), ManagerFilter::kLongText);
        // The copy may still hold the trader of the previous Read, so an emptied box has to set
        // the criterion back to any here. The account below works the same way.
        read.trader = ManagerFilter::kAny;
        if (!login.empty()) {
            const itemTrader* trader = FindTraderByLogin(login);
            if (!trader) {
                ShowMessage("Trader Does Not Exist!");
                return false;
            }
            read.trader = trader->id;
        }
    }
    if (m_account) {
        const std::string name = FieldText(m_account->text(), ManagerFilter::kLongText);
        read.account = ManagerFilter::kAny;
        if (!name.empty()) {
            const itemAccount* account = FindAccountByName(name);
            if (!account) {
                ShowMessage("Account is not exist!");
                return false;
            }
            read.account = account->Id();
        }
    }
    if (m_symbol)
        read.symbol = FieldText(m_symbol->text(), ManagerFilter::kShortText);
    if (m_route)
        read.route = FieldText(m_route->currentText(), ManagerFilter::kShortText);
    if (m_status)
        read.status = FieldText(m_status->currentText(), ManagerFilter::kLongText);
    if (m_realTraining) {
        const QString text = m_realTraining->currentText();
        // Texts other than "Real" and "Training" count as Both.
        read.realTraining = text == QLatin1String("Real")       ? ManagerFilter::RealOnly
                            : text == QLatin1String("Training") ? ManagerFilter::TrainingOnly
                                                                 : ManagerFilter::Both;
    }
    into = std::move(read);
    return true;
}

void ManagerFilterPanel::Clear()
{
    // A user bound to a branch can't choose in the disabled box, so moving it to entry 0 would
    // leave them with a filter they could not set back.
    if (m_branch && CurrentTrader.branchId == 0)
        m_branch->setCurrentIndex(0);
    for (QComboBox* combo : {m_route, m_status, m_realTraining})
        if (combo) {
            combo->setCurrentIndex(0);
            // An editable combo can show typed text that is none of its entries, so the shown text
            // is set as well as the index. Without entries, itemText(0) is empty and the box is
            // emptied.
            if (combo->isEditable())
                combo->setEditText(combo->itemText(0));
        }
    for (QLineEdit* edit : {m_trader, m_account, m_symbol})
        if (edit)
            edit->clear();
}

// The order is that of the list below, whatever order the fields were made in.
std::vector<QWidget*> ManagerFilterPanel::Fields() const
{
    std::vector<QWidget*> fields;
    for (QWidget* w : std::initializer_list<QWidget*>{m_branch, m_trader, m_account, m_symbol, m_route, m_status,
                                                      m_realTraining})
        if (w)
            fields.push_back(w);
    return fields;
}

void ManagerFilterPanel::SelectByPrefix(QComboBox& combo, const QString& text)
{
    combo.setCurrentIndex(0);
    if (text.isEmpty())
        return;
    // The first match wins: with the entries "All", "Open" and "Opened", the text "op" selects
    // "Open". Without a match the selection stays on entry 0, set above.
    for (int i = 0; i < combo.count(); ++i)
        if (combo.itemText(i).startsWith(text, Qt::CaseInsensitive)) {
            combo.setCurrentIndex(i);
            return;
        }
}

void FillBranchCombo(QComboBox& combo)
{
    FillBranchCombo(combo, CurrentTrader.branchId, BranchOrder::ByText);
    // The call above has already selected the user's own branch; disabling the box keeps a bound
    // user from picking another.
    combo.setEnabled(CurrentTrader.branchId == 0);
}
