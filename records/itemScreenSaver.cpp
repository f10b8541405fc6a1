/*
 * Keeps the screen layouts the order server holds for the user in a map by number and brings their
 * data in on request. ReadServerScreens passes a list packet to ReadList, which adds records
 * without data, and a block packet to ReadBlock, which gathers bytes in the shared CFileHelper.
 * RequestServerScreen must reset that helper before the blocks arrive. The last block hands the
 * bytes to StoreData, which has the layout opened later from the event loop.
 */
#include "records/itemScreenSaver.h"

#include "core/ActionLog.h"
#include "net/CFileHelper.h"
#include "core/DeferredMessage.h"
#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"
#include "records/ISessionScreens.h"
#include "records/OrderRequest.h"

#include <QTemporaryFile>

#include <map>
#include <memory>

namespace {

// The number the server uses for a transfer that is no screen.
constexpr int kNotAScreen = 9;

std::map<int, std::unique_ptr<itemScreenSaver>>& Screens()
{
    static std::map<int, std::unique_ptr<itemScreenSaver>> screens;
    return screens;
}

void ReadList(CPkgBuff& reader, const uint8_t* packet)
{
    const uint16_t count = reader.GetShort();
    for (uint16_t i = 0; i < count; ++i) {
        const uint16_t number = reader.GetShort();
        char name[50];
        reader.GetStringBuf(name, sizeof name);
        const uint32_t length = static_cast<uint32_t>(reader.GetInt());
        if (reader.Failed()) {
            g_OrderServer.DropPacket(packet, "screen list cut short; the screens before the cut are kept");
            return;
        }
        // A number already listed keeps its record, so data loaded earlier survives a repeated
        // list.
        if (FindServerScreen(number))
            continue;
        // The length is capped while still unsigned, so a huge value cannot turn negative in the
        // int the constructor takes.
        auto* screen = new itemScreenSaver(number, static_cast<int>(std::min<uint32_t>(length, CFileHelper::kMaxFileLength)));
        screen->SetName(name);
        AddServerScreen(screen);
    }
}

void ReadBlock(CPkgBuff& reader, const uint8_t* packet)
{
    const uint16_t number = reader.GetShort();
    if (reader.Failed()) {
        g_OrderServer.DropPacket(packet, "screen block cut short");
        return;
    }
    CFileHelper& file = CFileHelper::Instance();
    if (!file.AppendBlock(reader))
        return;
    // The 64-bit product keeps 100 times the received bytes from overflowing an int.
    if (file.GetFileLength() > 0)
        SessionScreens().ScreenDownloadProgress(static_cast<int>(100LL * file.GetReceived() / file.GetFileLength()));
    // A screen of 0 bytes completes with its first (empty) block.
    const bool complete = file.IsComplete() || file.GetFileLength() == 0;
    // Blocks of a transfer that is no screen still go through the buffer and the progress report,
    // but are not stored here.
    if (!complete || number == kNotAScreen)
        return;
    itemScreenSaver* screen = FindServerScreen(number);
    if (!screen) {
        GetActionLog().Write(0, "order server: data of screen %u, which the screen list does not name, dropped", number);
        return;
    }
    screen->StoreData(file.GetBuffer(), file.GetFileLength());
}

} // namespace

void itemScreenSaver::StoreData(const uint8_t* bytes, int length)
{
    m_data.assign(bytes, bytes + (bytes ? length : 0));
    // The announced length gives way to the number of bytes stored, which the next request for
    // this screen uses to reset the receiver.
    m_length = static_cast<int>(m_data.size());
    m_loaded = 1;
    // The layout closes screens and may tell the user of a bad file: never inside the
    // connection's handler that brought its last block.
    RunLater([number = m_number] {
        // The record is looked up again by number, since it may have been deleted before this
        // runs; a captured pointer could dangle.
        if (const itemScreenSaver* screen = FindServerScreen(number))
            screen->Open();
    });
}

int itemScreenSaver::Open() const
{
    if (!m_loaded || m_data.empty())
        return 0;
    // A private file of its own name: a server's screen name never becomes a path.
    QTemporaryFile file;
    if (!file.open()) {
        GetActionLog().Write(0, "screen layout %d: no temporary file could be made; it is not opened", m_number);
        return 0;
    }
    // The buffered bytes must reach the file and the position return to its start, or whoever
    // reads the file next could find a short or empty layout.
    if (file.write(reinterpret_cast<const char*>(m_data.data()), static_cast<qint64>(m_data.size())) !=
            static_cast<qint64>(m_data.size()) ||
        !file.flush() || !file.seek(0)) {
        GetActionLog().Write(0, "screen layout %d: the temporary file could not be written; it is not opened",
                             m_number);
        return 0;
    }
    SessionScreens().OpenScreenLayout(file);
    return 1;
}

void AddServerScreen(itemScreenSaver* screen)
{
    // An earlier record under the same number is deleted here, and pointers to it go stale.
    Screens()[screen->Number()].reset(screen);
}

itemScreenSaver* FindServerScreen(int number)
{
    const auto screen = Screens().find(number);
    return screen != Screens().end() ? screen->second.get() : nullptr;
}

int DeleteAllServerScreens()
{
    Screens().clear();
    return 1;
}

std::vector<const itemScreenSaver*> GetServerScreens()
{
    std::vector<const itemScreenSaver*> screens;
    for (const auto& [number, screen] : Screens())
        screens.push_back(screen.get());
    return screens;
}

int RequestServerScreen(int number)
{
    const itemScreenSaver* screen = FindServerScreen(number);
    if (!screen)
        return 0;
    // The reset comes before the request, so the first block finds a receiver set to this screen's
    // length.
    CFileHelper::Instance().Reset(screen->GetLength());
    return SendOrderRequestAnyState(2017, [&](CPkgBuff& b) {
        b.PutByte(2);
        b.PutShort(static_cast<uint16_t>(number));
    });
}

int ReadServerScreens(const uint8_t* packet)
{
    CPkgBuff reader;
    reader.Attach(packet, 4);
    const uint8_t subCode = reader.GetByte();
    if (reader.Failed()) {
        g_OrderServer.DropPacket(packet, "screen message cut short");
        return 1;
    }
    if (subCode == 3)
        ReadList(reader, packet);
    else if (subCode == 2)
        ReadBlock(reader, packet);
    return 1;
}
