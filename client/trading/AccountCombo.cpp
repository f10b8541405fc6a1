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

void AccountCombo::Refill()
{
    const QString shown = m_box->currentText();
    const AccountChoices choices = m_source();
    m_box->clear();
    for (const AccountChoice& entry : choices.entries) {
        m_box->addItem(QString::fromStdString(entry.text));
        const int row = m_box->count() - 1;
        m_box->setItemData(row, entry.accountId, kAccountRole);
        m_box->setItemData(row, entry.traderId, kTraderRole);
    }
    const int kept = shown.isEmpty() ? -1 : m_box->findText(shown, Qt::MatchExactly);
    if (kept >= 0)
        m_box->setCurrentIndex(kept);
    else if (m_box->count() > 0)
        m_box->setCurrentIndex(choices.selected >= 0 ? choices.selected : 0);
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
