#include "client/trading/AccountCombo.h"

#include <QComboBox>

namespace {

constexpr int kAccountRole = Qt::UserRole;
constexpr int kTraderRole = Qt::UserRole + 1;

} // namespace

AccountCombo::AccountCombo(QComboBox* box, Source source) : m_box(box), m_source(std::move(source))
{
    Refill();
}

std::optional<AccountCombo::Record> AccountCombo::Shown() const
{
    const int row = m_box->currentIndex();
    if (row < 0)
        return std::nullopt;
    return Record{m_box->itemData(row, kAccountRole).toUInt(), m_box->itemData(row, kTraderRole).toUInt()};
}

int AccountCombo::RowOf(const Record& record) const
{
    for (int row = 0; row < m_box->count(); ++row)
        if (m_box->itemData(row, kAccountRole).toUInt() == record.accountId &&
            m_box->itemData(row, kTraderRole).toUInt() == record.traderId)
            return row;
    return -1;
}

void AccountCombo::Append(const AccountChoice& entry)
{
    m_box->addItem(QString::fromStdString(entry.text));
    const int row = m_box->count() - 1;
    m_box->setItemData(row, entry.accountId, kAccountRole);
    m_box->setItemData(row, entry.traderId, kTraderRole);
    m_texts[entry.text] = entry.traderId;
}

void AccountCombo::Refill()
{
    // Read before the box is cleared, since clear() drops the selection and the item data this
    // needs.
    const std::optional<Record> shown = Shown();
    // Something other than the stand-in was chosen while the record was away: it stays.
    if (m_wanted && shown && shown != m_standIn)
        m_wanted.reset();
    const std::optional<Record> keep = m_wanted ? m_wanted : shown;
    const AccountChoices choices = m_source();
    m_box->clear();
    m_texts.clear();
    for (const AccountChoice& entry : choices.entries)
        Append(entry);
    const int kept = keep ? RowOf(*keep) : -1;
    if (kept >= 0)
        m_box->setCurrentIndex(kept);
    else if (m_box->count() > 0)
        m_box->setCurrentIndex(choices.selected >= 0 ? choices.selected : 0);
    if (kept >= 0)
        m_wanted.reset();
    // With {7, 2} awaited and {5, 1} shown in its place, {5, 1} is noted here; the next Refill
    // then sees no new choice and goes on waiting for {7, 2}.
    m_standIn = m_wanted ? Shown() : std::nullopt;
}

void AccountCombo::Clear()
{
    const std::optional<Record> shown = Shown();
    if (shown && !(m_wanted && shown == m_standIn))
        m_wanted = shown;
    m_standIn.reset();
    m_box->clear();
    m_texts.clear();
}

void AccountCombo::Settle()
{
    Refill();
    m_wanted.reset();
    m_standIn.reset();
}

void AccountCombo::Add(const AccountChoice& entry, bool choose)
{
    // Taken before Append because Qt selects the first item put into an empty box; the -1 below
    // undoes that.
    const std::optional<Record> shown = Shown();
    Append(entry);
    const int row = m_box->count() - 1;
    const Record added{entry.accountId, entry.traderId};
    if (m_wanted && *m_wanted == added && (!shown || shown == m_standIn)) {
        m_box->setCurrentIndex(row);
        m_wanted.reset();
        m_standIn.reset();
    } else if (!shown) {
        m_box->setCurrentIndex(choose && !m_wanted ? row : -1);
    }
}

void AccountCombo::Remove(const std::string& text)
{
    const int row = m_box->findText(QString::fromStdString(text), Qt::MatchFixedString);
    if (row >= 0)
        m_box->removeItem(row);
    m_texts.erase(text);
}

bool AccountCombo::SelectText(const QString& text)
{
    const int row = m_box->findText(text, Qt::MatchExactly);
    if (row >= 0) {
        m_box->setCurrentIndex(row);
        return true;
    }
    if (m_box->count() > 0)
        m_box->setCurrentIndex(0);
    return false;
}

uint32_t AccountCombo::AccountId() const
{
    return ParseAccountText(m_box->currentText().toStdString());
}

uint32_t AccountCombo::TraderId() const
{
    return m_box->currentIndex() < 0 ? 0 : m_box->currentData(kTraderRole).toUInt();
}
