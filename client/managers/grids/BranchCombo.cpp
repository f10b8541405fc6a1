/*
 * Fills a branch box with entries that carry their branch ids and reads the shown id back. The
 * first fill also gives the box a follower, a child object that refills it when a branch changes.
 * A refill takes the id the box shows and rebuilds the entries around it.
 */
#include "client/managers/grids/BranchCombo.h"

#include "records/itemBranch.h"

#include <QComboBox>
#include <QSignalBlocker>

#include <algorithm>
#include <numeric>

namespace branchcombo {
namespace {

void Fill(QComboBox& combo, uint32_t id, BranchOrder order)
{
    const BranchChoices choices = GetBranchChoices(id);
    std::vector<size_t> shown(choices.texts.size());
    std::iota(shown.begin(), shown.end(), size_t{0});
    // Sorting positions rather than texts keeps choices.selected valid: " ", "In House", "Beta",
    // "alpha" give 0, 3, 2, 1, so selected 3 lands on row 1.
    if (order == BranchOrder::ByText)
        std::stable_sort(shown.begin(), shown.end(), [&choices](size_t a, size_t b) {
            return QString::fromStdString(choices.texts[a])
                       .compare(QString::fromStdString(choices.texts[b]), Qt::CaseInsensitive) < 0;
        });
    combo.clear();
    for (size_t entry : shown) {
        combo.addItem(QString::fromStdString(choices.texts[entry]), choices.ids[entry]);
        if (static_cast<int>(entry) == choices.selected)
            combo.setCurrentIndex(combo.count() - 1);
    }
}

// Refills its box when a branch changes, keeping what the box shows.
class BranchFollower : public QObject
{
public:
    BranchFollower(QComboBox& combo, BranchOrder order)
        : QObject(&combo), m_combo(combo), m_order(order),
          m_listener(BranchChanged(), [this](const itemBranch&) { Refill(); })
    {
    }

    void SetOrder(BranchOrder order) { m_order = order; }

private:
    void Refill()
    {
        // Text, typed state and id are read before Fill, whose clear() empties the box.
        const QString text = m_combo.currentText();
        const bool typed = m_combo.isEditable() && m_combo.findText(text) < 0;
        const uint32_t id = ShownBranchId(m_combo);
        const QSignalBlocker quiet(&m_combo);
        Fill(m_combo, id, m_order);
        // " " and "In House" both keep 0: the one shown stays.
        if (id == 0 && m_combo.findText(text) >= 0)
            m_combo.setCurrentIndex(m_combo.findText(text));
        // Fill may have selected an entry, so the typed text goes back over it.
        if (typed)
            m_combo.setEditText(text);
    }

    QComboBox& m_combo;
    BranchOrder m_order;
    ListenerScope<const itemBranch&> m_listener;
};

} // namespace
} // namespace branchcombo

void FillBranchCombo(QComboBox& combo, uint32_t id, BranchOrder order)
{
    using branchcombo::BranchFollower;
    branchcombo::Fill(combo, id, order);
    // A box filled again keeps its one follower; a second would refill it twice per change.
    for (QObject* child : combo.children())
        if (auto* follower = dynamic_cast<BranchFollower*>(child)) {
            follower->SetOrder(order);
            return;
        }
    new BranchFollower(combo, order);
}

uint32_t ShownBranchId(const QComboBox& combo)
{
    const QString text = combo.currentText();
    int entry = combo.currentIndex();
    // In an editable box the index can stay on an entry while other text is typed, so it counts
    // only when the texts match.
    if (entry < 0 || combo.itemText(entry) != text)
        entry = combo.findText(text);
    if (entry >= 0)
        return combo.itemData(entry).toUInt();
    const itemBranch* typed = FindBranchByShortName(text.trimmed().toStdString().c_str());
    return typed ? typed->id : 0;
}
