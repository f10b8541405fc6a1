#pragma once

#include "tools/testserver/PeerPacket.h"
#include "tools/testserver/SeedFile.h"

#include <ctime>
#include <vector>

// The order server's record messages for the seed's items, encoded byte by byte on
// purpose (not with the client's record layouts, whose faults they must catch).
// Passwords are never sent.
namespace testserver::seedpackets {

testpeer::Bytes Trader(const SeedUser& user);           // 1000
testpeer::Bytes TraderExt(const SeedUser& user);        // 2033
testpeer::Bytes Branch(const SeedBranch& branch);       // 1004
testpeer::Bytes Person(const SeedPerson& person);       // 1010
testpeer::Bytes Addresses(const std::vector<const SeedAddress*>& addresses); // 1011, closed by a 0 mask
// 1001: main part, and equity (with the ticket count) and codes when seeded.
testpeer::Bytes Account(const SeedAccount& account, uint32_t tickets = 0);
testpeer::Bytes RiskCtrl(const SeedAccount& account);   // 1005
testpeer::Bytes LossCtrl(const SeedAccount& account);   // 1006 kind 1
testpeer::Bytes Links(const std::vector<const SeedLink*>& links, uint32_t modifyTime); // 1003, closed by op 0
testpeer::Bytes RouteRule(const SeedRouteRule& rule);   // 1033
testpeer::Bytes Deal(const SeedDeal& deal);             // 1031 kind 1
testpeer::Bytes ScreenList(const std::vector<SeedScreen>& screens); // 2017 sub 3
// 2010; flag 2 marks the mail unread for the recipient.
testpeer::Bytes Mail(const SeedMail& mail, uint32_t id, uint32_t date, uint32_t flag = 2);
// The blocks of a file: length / 1024 + 1 blocks, the last one short (or empty). Each
// block is `head` followed by u16 block number, u16 block length and the bytes.
std::vector<testpeer::Bytes> FileBlocks(const testpeer::PacketWriter& head, const std::string& data);

} // namespace testserver::seedpackets
