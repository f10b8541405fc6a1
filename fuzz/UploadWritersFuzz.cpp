// Random tickets and trades through the four clearing upload writers: a file written
// has its header and trailer, every line its field count and no CR or LF inside a
// field; a run refused leaves no file.
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "fuzz/FuzzChecks.h"
#include "fuzz/FuzzProgramDir.h"
#include "net/order/CSocketOrderServer.h"
#include "records/RecordLayer.h"
#include "records/backoffice/ChargeSplitUploadWriter.h"
#include "records/backoffice/CommaUploadWriter.h"
#include "records/backoffice/DummyAccountMap.h"
#include "records/backoffice/FixedPositionUploadWriter.h"
#include "records/backoffice/TicketLineUploadWriter.h"
#include "records/itemAccount.h"
#include "records/itemTicket.h"
#include "records/itemTrade.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Reads the input from the front; zeros once it is used up.
class Bytes
{
public:
    Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t U8() { return m_at < m_size ? m_data[m_at++] : 0; }
    // The top byte is made unsigned before its shift: a uint8_t promotes to int, and 0x80 shifted
    // by 24 would not fit one.
    uint32_t U32() { return U8() | U8() << 8 | U8() << 16 | static_cast<uint32_t>(U8()) << 24; }
    // Reads the four bytes as signed hundredths, so negative amounts come up too: 0xFFFFFFFF gives
    // -0.01, and the range is -21474836.48 to 21474836.47.
    double Number() { return static_cast<int32_t>(U32()) / 100.0; }
    // A short text: one of a few symbols or routes, or bytes of the input.
    template <size_t N>
    void Text(char (&field)[N], std::initializer_list<const char*> usual)
    {
        // The first byte chooses: with the six entries of kSymbols, 0 to 5 take a listed text and
        // 6 to 255 take raw bytes. Those may hold commas, CR, LF or NUL, which is what puts the
        // writers' field handling to the test. A used-up input picks the first listed text.
        const uint8_t pick = U8();
        // Both branches fill at most N - 1 characters, so this clearing is what leaves the field
        // ended by a NUL.
        std::memset(field, 0, N);
        if (pick < usual.size()) {
            std::strncpy(field, usual.begin()[pick], N - 1);
            return;
        }
        const size_t length = U8() % N;
        for (size_t i = 0; i < length; ++i)
            field[i] = static_cast<char>(U8());
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// The list refers to an array that lives as long as the list itself, here the whole run, so it can
// be passed to Text at any time.
const std::initializer_list<const char*> kSymbols = {"IBM", "+ABCD", "+IBMAB", "+AB", "ABZZT", "MSFT"};
const std::initializer_list<const char*> kRoutes = {"INET", "DOT", "SNET", "SOES", "ISLD", "MMKR", "SMTG"};

// Puts an account in through the order server's packet handler. Byte 0 is the packet's whole
// length, bytes 2 and 3 hold 1001 low byte first, byte 7 the id and byte 11 the name's length:
// "ACC1" makes 12 + 4 = 16 bytes. Id and lengths get one byte each, enough for ids 1 and 2 and
// names of up to 12 characters.
void StoreAccount(uint32_t id, const std::string& name)
{
    std::vector<uint8_t> packet = {0, 0, 1001 & 0xFF, 1001 >> 8, 0x01, 0x03, 0x00,
                                   static_cast<uint8_t>(id), 0, 0, 0, static_cast<uint8_t>(name.size())};
    packet.insert(packet.end(), name.begin(), name.end());
    packet[0] = static_cast<uint8_t>(packet.size());
    g_OrderServer.ProcessPackage(packet.data());
}

// Splits at CR LF pairs only, so a lone CR or LF stays inside its line for CheckFile to find. The
// result has at least one element, and text that ends in CR LF gives an empty last one.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(text.substr(from, at - from));
    lines.push_back(text.substr(from));
    return lines;
}

size_t Pieces(const std::string& line)
{
    // An empty field counts, also one after a closing comma: "a,b," has three pieces.
    return static_cast<size_t>(std::count(line.begin(), line.end(), ',')) + 1;
}

void CheckFile(int layout, const std::string& text)
{
    const std::vector<std::string> lines = Lines(text);
    for (const std::string& line : lines)
        Check(line.find_first_of("\r\n") == std::string::npos);
    switch (layout) {
    case 0:
    case 1:
        // The trailer has to be the last piece, so a CR LF after it would fail here.
        Check(lines.front() == "00000HDR" && lines.back().starts_with("00000TLR"));
        for (size_t i = 1; i + 1 < lines.size(); ++i)
            Check(Pieces(lines[i]) == (layout == 0 ? 33u : 40u));
        break;
    case 2:
        Check(lines.front().size() == 19 && lines.back().starts_with("99999999"));
        for (size_t i = 1; i + 1 < lines.size(); ++i)
            Check(lines[i].size() > 87);
        break;
    default:
        // This layout has no header or trailer, and its text ends in CR LF or is empty. Sixteen
        // pieces with a comma at the end mean fifteen fields, each followed by a comma.
        Check(lines.back().empty());
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            Check(Pieces(lines[i]) == 16 && lines[i].back() == ',');
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SilentNotify silent;
    // Set up once and kept for later inputs. The settings file has to be on disk before Open is
    // called on its directory.
    static const std::string dir = [] {
        const std::string path = FuzzProgramDir();
        std::ofstream(path + "QelConfig.xml")
            << "<?xml version=\"1.0\"?>\n<QelConfig><RouteChg><R1>ISLD,SNET,</R1><R2>MMKR,MMKR,i</R2></RouteChg>"
               "<OFFICE><MAIN>OF12</MAIN></OFFICE></QelConfig>\n";
        DBHelper::GetInstance().Open(path);
        SetUserNotify(&silent);
        InstallRecordLayer();
        GetClientConfig().firmName = "DEMO";
        return path;
    }();

    Bytes in(data, size);
    for (uint32_t id = 1; id <= 2; ++id) {
        char name[13];
        in.Text(name, {"ACC1", "ACC2"});
        StoreAccount(id, name);
    }
    // Either count may be 0, so the writers also run without tickets, trades or both.
    const int tickets = in.U8() % 8, trades = in.U8() % 8;
    for (int i = 0; i < tickets; ++i) {
        itemTicket t;
        t.ticketid = in.U32();
        t.orderid = in.U8() % 4;
        t.tradeid = in.U8() % 4;
        // Ids 0 to 3 against the accounts 1 and 2 stored above: some records name an account that
        // this input did not store.
        t.accid = in.U8() % 4;
        t.status = in.U32();
        t.qty = static_cast<int32_t>(in.U32());
        t.price = in.Number();
        t.commission = in.Number();
        t.ecnFee = in.Number();
        t.e_date = in.U32();
        t.serverWord3 = in.U32();
        t.exchange = in.U8();
        in.Text(t.secsym, kSymbols);
        in.Text(t.route, kRoutes);
        in.Text(t.bkrsym, {"NSDQ", ""});
        in.Text(t.serverText, {"ab", ""});
        UpdateTicket(t, 0xFFFFFFFF);
    }
    for (int i = 0; i < trades; ++i) {
        itemTrade t;
        t.tradeid = in.U32() % 5000;
        t.orderid = in.U8() % 4;
        t.accid = in.U8() % 4;
        t.status = in.U32();
        t.qty = static_cast<int32_t>(in.U32());
        t.price = in.Number();
        t.commision = in.Number();
        t.e_date = in.U32();
        in.Text(t.secsym, kSymbols);
        in.Text(t.route, kRoutes);
        in.Text(t.bkrsym, {"KNGT", ""});
        in.Text(t.rrno, {"R1", ""});
        in.Text(t.conftxt, {"AB1234", ""});
        UpdateTrade(t, 0xFFFFFFFF);
    }
    DummyAccountMap dummies;
    dummies.Parse("ACC1:STANDIN\n!!!!!:FILLER\n");
    RouteReplaceTable routes;
    routes.Fill();
    // The mask keeps bits 0, 1, 2 and 5, so 0xFF becomes 0x27 and 0x18 becomes 0. All four writers
    // get the same options.
    const uint32_t options = in.U8() & 0x27;
    const std::string path = dir + "upload.txt";
    for (int layout = 0; layout < 4; ++layout) {
        // Without this, the file of the layout before would still be there when a writer refuses,
        // and the check after Write would fail.
        std::remove(path.c_str());
        std::unique_ptr<UploadWriter> writer;
        if (layout == 0)
            writer = std::make_unique<TicketLineUploadWriter>(routes, dummies, options);
        else if (layout == 1)
            writer = std::make_unique<ChargeSplitUploadWriter>(routes, dummies, options);
        else if (layout == 2)
            writer = std::make_unique<FixedPositionUploadWriter>(routes, dummies, options);
        else
            writer = std::make_unique<CommaUploadWriter>(routes, dummies, options);
        const int written = writer->Write(path);
        std::ifstream file(path, std::ios::binary);
        // Opening the file shows whether it exists: a result of 1 without a file fails, and so
        // does a refusal that leaves one.
        Check(static_cast<bool>(file) == (written == 1));
        if (!written)
            continue;
        std::stringstream text;
        text << file.rdbuf();
        CheckFile(layout, text.str());
    }
    // The records outlive this call, so they are cleared to keep one input's result from depending
    // on the inputs before it.
    DeleteAllTickets();
    DeleteAllTrades();
    DeleteAllAccounts();
    return 0;
}
