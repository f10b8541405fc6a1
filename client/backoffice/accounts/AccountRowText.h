#pragma once

#include <QString>

struct itemAccount;

// The account list's cell texts of one account (no widgets; the list and its exports
// read them).
namespace accountrow {

// "T|D|E|M|P|C|F|S": the letters of the account's type flags, in this order.
QString TypeLetters(uint32_t flags);
// The text of column `column` (acclist::Column). Unknown owners and addresses are
// asked for from the server.
QString Cell(const itemAccount& account, int column);

} // namespace accountrow
