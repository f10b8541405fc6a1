#pragma once

#include "records/itemAcctLink.h"

#include <QString>

#include <cstdint>
#include <functional>

class QComboBox;

// An account picker: a combo box filled with what the records offer the logged-in user
// (GetAccountChoices, whose texts follow the TRADEWND/AcctTrader display order, or
// another source such as GetOwnLinkChoices), re-filled when the caller asks. Each
// entry carries its account id and trader id.
class AccountCombo
{
public:
    using Source = std::function<AccountChoices()>;

    // Fills the box at once. The box stays the caller's.
    explicit AccountCombo(QComboBox* box, Source source = GetAccountChoices);

    // Empties and fills the box again. The text shown before stays selected when it is
    // still offered; otherwise the source's choice, or the first entry.
    void Refill();
    // Selects the entry with exactly this text, else the first entry; false when no
    // entry has the text.
    bool SelectText(const QString& text);

    // The account of the text shown (ParseAccountText); 0 when none.
    uint32_t AccountId() const;
    // The trader of the entry shown; 0 when none.
    uint32_t TraderId() const;
    QComboBox* Box() const { return m_box; }

private:
    QComboBox* m_box;
    Source m_source;
};
