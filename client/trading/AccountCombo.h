#pragma once

#include "records/itemAcctLink.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

class QComboBox;

// An account picker: a combo box filled with what the records offer the logged-in user
// (GetAccountChoices, whose texts follow the TRADEWND/AcctTrader display order, or
// another source such as GetOwnLinkChoices), re-filled when the caller asks. Each
// entry carries its account id and trader id, and the box keeps the record it shows by
// those ids, never by its row or text: a refill in another order or another display
// order shows the same record, and so does a new logon once the record is back.
class AccountCombo
{
public:
    using Source = std::function<AccountChoices()>;

    // Fills the box at once. The box stays the caller's.
    explicit AccountCombo(QComboBox* box, Source source = GetAccountChoices);

    // Empties and fills the box again from the source. The record shown before (its
    // account and trader), or the one a new logon waits for (Clear), stays shown when it
    // is still offered; otherwise the source's choice, or the first entry.
    void Refill();
    // The session's links are gone (a new logon): empties the box. The record it showed
    // is shown again as soon as an entry of it comes back (Add or Refill) and nothing
    // else was chosen meanwhile, until Settle.
    void Clear();
    // The new session's records are all there: Refill, then no record is waited for any
    // more (the box shows the user's default when the one shown before is not offered).
    void Settle();

    // Appends one entry. It is shown when it is the record the box waits for; in a box
    // that shows nothing and waits for nothing, when `choose` holds; otherwise the box's
    // selection stays as it was (an entry added to an empty box is not shown by itself).
    void Add(const AccountChoice& entry, bool choose);
    // Removes the entry of this text (whole text, any case) when there is one.
    void Remove(const std::string& text);
    // Whether an entry has exactly this text.
    bool Offers(const std::string& text) const { return m_texts.count(text) != 0; }

    // Selects the entry with exactly this text, else the first entry; false when no
    // entry has the text.
    bool SelectText(const QString& text);

    // The account of the text shown (ParseAccountText); 0 when none.
    uint32_t AccountId() const;
    // The trader of the entry shown; 0 when none.
    uint32_t TraderId() const;
    QComboBox* Box() const { return m_box; }

private:
    struct Record
    {
        uint32_t accountId = 0;
        uint32_t traderId = 0;
        bool operator==(const Record&) const = default;
    };
    std::optional<Record> Shown() const;
    int RowOf(const Record& record) const;
    void Append(const AccountChoice& entry);

    QComboBox* m_box;
    Source m_source;
    std::map<std::string, uint32_t> m_texts; // entry text to trader id
    std::optional<Record> m_wanted;          // shown before the session's links went
    std::optional<Record> m_standIn;         // shown by a refill while m_wanted is away
};
