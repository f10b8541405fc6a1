/*
 * Sends an action record as request 2013, where the caller's mask travels first so that the server
 * knows which of the four fields follow.
 */
#include "records/itemActionLog.h"

#include "records/OrderRequest.h"

#include <cstring>

int itemActionLog::Send(uint8_t subCode, uint16_t sendMask) const
{
    return SendOrderRequestAnyState(2013, [&](CPkgBuff& b) {
        b.PutByte(subCode);
        b.PutShort(sendMask);
        if (sendMask & 0x1)
            b.PutInt(static_cast<int32_t>(time));
        // At most 12 of the 13 bytes count, so the final byte is never sent.
        if (sendMask & 0x2)
            b.PutRawString(user, static_cast<uint16_t>(strnlen(user, sizeof user - 1)));
        if (sendMask & 0x4)
            b.PutRawString(action, static_cast<uint16_t>(strnlen(action, sizeof action - 1)));
        if (sendMask & 0x8)
            b.PutRawString(description, static_cast<uint16_t>(strnlen(description, sizeof description - 1)));
    });
}
