#pragma once

#include "records/StatusText.h"
#include "records/itemTicket.h"

#include <cstdint>
#include <string_view>

// Ticket status bits the clearing upload files read beyond the ticket's accessors, and
// the ticket fields they give a meaning to.
namespace TicketUploadBits {
inline constexpr uint32_t kStopKind = 1u << 10, kSolicited = 1u << 15, kFeeExcluded = 1u << 21,
                          kTraining = 1u << 24;

inline bool IsTraining(const itemTicket& ticket) { return ticket.status & kTraining; }
inline bool IsSolicited(const itemTicket& ticket) { return ticket.status & kSolicited; }
inline bool IsCash(const itemTicket& ticket) { return ticket.status & itemTicket::kCash; }
// The representative code: the ticket's eight-character server text.
inline std::string_view RepresentativeCode(const itemTicket& ticket) { return TextOf(ticket.serverText); }
// The ticket's second time value: the server word of presence bit 21.
inline uint32_t SecondTime(const itemTicket& ticket) { return ticket.serverWord3; }
} // namespace TicketUploadBits
