#pragma once

#include "records/itemActionLog.h"

#include <cstdint>

struct itemPosition;

// The action-log record "Modify Position" of a position the administrator made (kind
// 'N' or 'n': "New <account> <symbol> <type> <init shares> <init price>") or changed
// (any other kind with `before`: "Upd ..." of the new values, " from " and the same of
// `before`), by the logged-in user at `time`. The account is its name, or its id when
// unknown. Sent with sub-code 1 and mask 15 (request 2013).
itemActionLog PositionChangeLog(char kind, const itemPosition& now, const itemPosition* before, uint32_t time);
