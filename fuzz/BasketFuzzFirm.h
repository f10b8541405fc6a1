#pragma once

// The firm the basket fuzz targets trade in: trader 101 "alice", logged on, with one open
// account it trades, ALC01 (1001). Made once per process.
#include "net/codec/CPkgBuff.h"
#include "records/StatusText.h"
#include "records/itemAccount.h"
#include "records/itemAcctLink.h"
#include "records/itemTrader.h"

inline void MakeBasketFuzzFirm()
{
    static bool made = false;
    if (made)
        return;
    made = true;
    CurrentTrader.id = 101;
    CopyText(CurrentTrader.login, "alice");
    if (itemTrader* trader = CreateTrader(101))
        CopyText(trader->login, "alice");
    AccountMain main;
    main.id = 1001;
    CopyText(main.name, "ALC01");
    main.branchId = 1;
    main.flags = 1;
    uint8_t buffer[CPkgBuff::kMaxPacket];
    CPkgBuff writer;
    writer.Init(buffer, 0);
    writer.PutShort(1001);
    writer.PutByte(0x01);
    AccountMain::Layout().Write(writer, main, 0x000F);
    if (const uint8_t* packet = writer.Finish())
        ReadAccount(packet);
    itemAcctLink link;
    link.traderId = 101;
    link.accountId = 1001;
    link.flags = itemAcctLink::kEnable | itemAcctLink::kTrade;
    CreateAcctLink(link);
}
