/*
 * Builds the action-log record for a new or changed position, writing the values of both states
 * through one formatter so that old and new read alike.
 */
#include "client/backoffice/positions/PositionChangeLog.h"

#include "core/text/TypedNumber.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemPosition.h"
#include "records/itemTrader.h"

#include <QString>

#include <string>

namespace {

// "<account> <symbol> <type> <init shares> <init price>".
std::string ChangeLogValues(const itemPosition& position)
{
    std::string account;
    GetAccountNameText(position.accid, account);
    // The symbol is copied into a string because "%s" needs a text that ends in a null character.
    const std::string symbol(TextOf(position.secsym));
    return QString::asprintf("%s %s %d %d %s", account.c_str(), symbol.c_str(), position.type, position.initShares,
                             DecimalText(position.initPrice, kBoxDigits).c_str())
        .toStdString();
}

} // namespace

itemActionLog PositionChangeLog(char kind, const itemPosition& now, const itemPosition* before, uint32_t time)
{
    itemActionLog record;
    // A missing earlier state is logged as new whatever the kind says, which also keeps the other
    // branch from dereferencing null.
    if (kind == 'N' || kind == 'n' || !before)
        CopyText(record.description, "New " + ChangeLogValues(now));
    else
        CopyText(record.description, "Upd " + ChangeLogValues(now) + " from " + ChangeLogValues(*before));
    // The user is the one logged in when the record is built, while the time comes from the
    // caller.
    CopyText(record.user, TextOf(CurrentTrader.login));
    CopyText(record.action, "Modify Position");
    record.time = time;
    record.mask = 15;
    return record;
}
