#pragma once

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

class DBLogHelper;
class QObject;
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

// Reads the journal on its worker and hands `done` (on this thread, unless `context` is
// gone) the newest `limit` events of trader `traderId` of the market day starting at
// `dayStart`, in journal order. Entries of an earlier day are then taken out of the
// journal (a rewrite on its worker); an entry with a value that does not read is neither
// shown nor removed, and the action log names it.
void LoadTodayEvents(DBLogHelper& journal, std::time_t dayStart, uint32_t traderId, size_t limit,
                     const QObject* context, std::function<void(std::vector<itemOrderEvent>)> done);

} // namespace OrderLogRows
