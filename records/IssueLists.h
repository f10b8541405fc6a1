#pragma once

#include "core/mem/Strmap.h"
#include "records/Notifier.h"
#include "records/SecInfo.h"

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class LocalDatabase;

// The market-wide symbol lists: the quote server's top lists in three price bands, the
// security records of message 2003, the risk-maintenance symbols, the untradable
// symbols and the Ess list. One process-wide object (GetIssueLists).
class IssueLists
{
public:
    static constexpr int kTypes = 6, kBands = 3, kEntries = 20, kSymbolSize = 26;
    static constexpr size_t kUntradableMax = 15;
    using TopList = char[kEntries][kSymbolSize];

    IssueLists();
    ~IssueLists();
    IssueLists(const IssueLists&) = delete;
    IssueLists& operator=(const IssueLists&) = delete;

    // The 20 entries of a list; null for a type outside 1..6 or a band outside 0..2.
    TopList* GetTopList(int band, int type);

    // --- message-2003 security records ---
    SecInfo* FindSecRecord(std::string_view symbol);
    // A cleared record of the symbol, added to the map; null when it cannot be keyed.
    SecInfo* NewSecRecord(std::string_view symbol);
    // The query of one symbol's record (2030). Returns 1.
    int RequestSecInfo(std::string_view symbol);
    // Message 2004: the symbol's flags and shortable size. Returns 1.
    int RequestSecInfoChange(const SecInfo& record);

    // --- risk-maintenance symbols ---
    void AddRiskMaintainSymbol(std::string_view symbol);
    bool IsRiskMaintainSymbol(std::string_view symbol);
    // Adds the "secsym" of every row of the local database's RSKMaintain table; nothing
    // when the database is not open. Returns the number of symbols read.
    int LoadRiskMaintainSymbols(LocalDatabase* database);

    // --- batch list subscription (quote message 60) ---
    // Counts one reference per symbol; the symbols of a first reference go out in sub-code
    // 1 (add) requests. Unsubscribe takes one back; the symbols of the last reference go
    // out in sub-code 2 (remove). Requests are sent only while the quote connection is
    // logged on. Return the number of symbols sent.
    int SubscribeList(const std::vector<std::string>& symbols);
    int UnsubscribeList(const std::vector<std::string>& symbols);
    // Sub-code 3 with the byte. Returns 1.
    int SetListOption(uint8_t value);
    // References of a symbol; 0 when it has none.
    uint32_t GetListReferences(std::string_view symbol);
    // The quote connection forgets the list at every logon: emptied then.
    void ClearListSubscriptions();
    // The requests of sub-code 1 or 2 for the symbols: as many packets (code, sub-code,
    // count byte, the symbols) as they need, each within one packet's size.
    static std::vector<std::vector<uint8_t>> BuildListRequests(uint8_t subCode, const std::vector<std::string>& symbols);

    // --- untradable symbols ---
    int IsUntradable(std::string_view symbol);
    // Sets a symbol of at most 15 characters; 0 for a longer one.
    int AddUntradable(std::string_view symbol);
    void ClearUntradable();
    // Message 2005 with the byte 1. Returns 1.
    int RequestUntradable();

    // --- the Ess list ---
    void AddEssSymbol(std::string_view symbol);
    void RemoveEssSymbol(std::string_view symbol);
    void ClearEssSymbols();
    bool IsEssSymbol(std::string_view symbol) const;

    // The untradable-list dialog: the list kind of 2005 sub 0, and each symbol added.
    Notifier<int> untradableKind;
    Notifier<std::string_view> untradableAdded;
    // The Ess list editor: the list was emptied, a symbol was added.
    Notifier<> essCleared;
    Notifier<std::string_view> essAdded;

private:
    std::deque<SecInfo> m_records; // never returned singly
    TopList m_topLists[kTypes][kBands] = {};
    Strmap m_secRecords{200};
    Strmap m_riskMaintain{200};
    Strmap m_listSubscriptions; // list mode: symbol -> reference count
    Strmap m_untradable{200};
    std::set<std::string, std::less<>> m_ess;
};

IssueLists& GetIssueLists();

// Readers of order messages 2003, 2005 and 2016. Return 1.
int ReadSecRecords(const uint8_t* packet);
int ReadUntradableList(const uint8_t* packet);
int ReadEssList(const uint8_t* packet);
