#pragma once

#include <QString>

#include <array>
#include <ctime>
#include <vector>

class DBLogHelper;
struct itemOrderEvent;

// The log tab's rows: the texts of one order event, and the day's events read back
// from the order-activity journal.
namespace OrderLogRows {

inline constexpr int kColumnCount = 9;
using Texts = std::array<QString, kColumnCount>;

// Event, B/S, Symb, Shares, Price, Route, Time, Account, Note.
Texts RowTexts(const itemOrderEvent& event);
// The event text: the language text of its code's key, else the English text.
QString EventText(const itemOrderEvent& event);
// An Execute event is coloured by its side.
inline constexpr int kExecuteCode = 9;

// The journal's events of the market day starting at `dayStart`, in journal order.
// Entries of an earlier day are removed from the journal (through its deferred save,
// which is asked for in any case); an entry with a value that does not read is neither
// shown nor removed, and the action log names it.
std::vector<itemOrderEvent> LoadTodayEvents(DBLogHelper& journal, std::time_t dayStart);

} // namespace OrderLogRows
