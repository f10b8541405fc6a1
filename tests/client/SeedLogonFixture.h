#pragma once

#include "core/ClientConfig.h"
#include "records/OrderRequest.h"
#include "records/RouteCfg.h"
#include "records/itemAcctLink.h"
#include "tests/client/LogonFixture.h"
#include "tests/client/WhenDialogShown.h"
#include "tests/support/TestWait.h"
#include "tools/testserver/PeerPacket.h"
#include "tools/testserver/SeedFile.h"

#include <QApplication>
#include <QComboBox>
#include <QTimer>

#include <functional>
#include <map>
#include <string>
#include <vector>

// The entries of a list box, in order.
inline QStringList ComboTexts(const QComboBox* box)
{
    QStringList texts;
    for (int row = 0; row < box->count(); ++row)
        texts << box->itemText(row);
    return texts;
}

// The program logged on against test servers that serve the shipped demo firm
// (alice 101: ALC01 1001 margin, ALC02 1002 cash, ALC03 1003 closed; regular routes
// ARCA and INET, CFD route CFD).
class SeedLogonFixture : public LogonFixture
{
protected:
    void SetUp() override
    {
        testserver::Seed seed;
        std::string error;
        ASSERT_TRUE(testserver::LoadSeedFile(VARENTA_DEMO_SEED, seed, error)) << error;
        AdjustSeed(seed);
        order = std::make_unique<testserver::OrderTestServer>(seed);
        quote = std::make_unique<testserver::QuoteTestServer>(seed);
        ASSERT_TRUE(order->Listen());
        ASSERT_TRUE(quote->Listen());
        order->SetQuoteServerPort(quote->Port());
        ClientStatus::GetInstance().SetOrderConnected(0);
        ClientStatus::GetInstance().SetQuoteConnected(0);
    }

    // A fixture's own additions to the demo firm, before the servers start.
    virtual void AdjustSeed(testserver::Seed&) {}

    // Logs on with the fixture settings plus `more`, and waits for the user's links and
    // both route tables.
    void LogOn(const std::string& user, const std::string& password, std::map<std::string, std::string> more = {})
    {
        StartAndLogOn(user, password, 0, std::move(more));
        ASSERT_TRUE(QTest::qWaitFor(
            [] {
                ClientConfig& config = GetClientConfig();
                return !GetOwnLinkChoices().entries.empty() && config.GetRouteCfg(0).IsLoaded() &&
                       config.GetRouteCfg(1).IsLoaded();
            },
            kTestWaitMs));
    }

    // The requests of `code` with sub-code `sub` the order server received, in order.
    // A marker request goes first and is waited for, so everything the client sent
    // before the call is in.
    std::vector<testpeer::Bytes> ReceivedRequests(uint16_t code, uint8_t sub) const
    {
        constexpr uint16_t kMarker = 9999;
        const size_t markers = order->Peer().PacketsWithCode(kMarker).size();
        SendOrderRequestAnyState(kMarker, [](CPkgBuff&) {});
        EXPECT_TRUE(QTest::qWaitFor([&] { return order->Peer().PacketsWithCode(kMarker).size() > markers; }, kTestWaitMs));
        std::vector<testpeer::Bytes> found;
        for (const testpeer::PeerPacket& packet : order->Peer().PacketsWithCode(code))
            if (packet.bytes.size() > 4 && packet.bytes[4] == sub)
                found.push_back(packet.bytes);
        return found;
    }

    // Runs `act` on the modal dialog of type D once it shows (the caller then starts it).
    template <class D>
    void WhenShown(std::function<void(D&)> act)
    {
        WhenDialogShown<D>(std::move(act));
    }
};
