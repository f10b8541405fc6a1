// Screen-layout files of the application object: writing the open screens, reading

#include "client/shell/FileDialogs.h"
// them back (with the same rights and window limits as the menus), closing all
// screens before a load, the default layout, and the layouts stored on the server.
#include "client/shell/CClientApp.h"

#include "client/shell/CMDIClient.h"
#include "client/shell/CMainFrame.h"
#include "client/shell/LangUi.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenFrame.h"
#include "client/shell/ScreenLimits.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/SettingsFileAccess.h"
#include "client/shell/dlgScreenSaver.h"
#include "client/shell/frmMsgEdit.h"
#include "core/ActionLog.h"
#include "core/DBHelper.h"
#include "core/DefOrderCfg.h"
#include "core/FileReplace.h"
#include "core/Globalization.h"
#include "core/IUserNotify.h"
#include "core/ProgramDir.h"
#include "core/RegularFile.h"
#include "core/ScreenLayoutFile.h"
#include "records/OrderRequest.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <memory>

namespace k = screenfile;

namespace {

// Single-instance screens written when open, in the order of the file.
constexpr const char* kSinglesAfterQuoteInfo[] = {
    "frmBasketOrder", "frmShortHand", "frmMngAccounts", "frmMngPositions", "frmMngActiveOrders",
    "frmMngTrades", "frmAdmConfirmOrders", "frmAdmTrades", "frmRiskCtrlNew", "frmPosition",
};

// Dereferences the lookup unchecked, so the class name must be in the screen table. The callers
// here pass fixed names; a name that came from a file would need its own null check, as LoadRecord
// does.
const ScreenDef& Def(const char* frameClass)
{
    return *FindScreenByClass(frameClass);
}

} // namespace

// Copies the three global order texts under the window's slot key: slot 3 writes "id3" in DEFORDN,
// DEFORDQ and DEFORDO. The slot index must not be negative, which SaveScreenFile checks before
// calling.
void CClientApp::StoreTradeDefaults(ScreenFrame& frame)
{
    // A trading window opened by its command gets its own copy of the global
    // default orders at the first layout save.
    DBHelper& db = DBHelper::GetInstance();
    const std::string id = "id" + std::to_string(frame.slotIndex);
    const int flags = db.GetInt("DEFORDFLG", id);
    for (const char* section : {"DEFORDN", "DEFORDQ", "DEFORDO"}) {
        // Through the order's own form: a damaged global text is stored as a valid order.
        DefOrderCfg order;
        order.FromString(db.GetValue(section, "Global"));
        SetOrAddSetting(section, id, order.ToString());
    }
    // Clears only bit 0x10 and keeps the other flags of the slot: 0x13 is stored as 0x03.
    SetOrAddSetting("DEFORDFLG", id, std::to_string(flags & ~0x10));
    db.Save();
    // Keeps later layout saves from copying the global texts over this window's own defaults
    // again.
    frame.defaultsNotStored = false;
}

// Writes one record per open screen in a fixed order and returns 1. The screen manager must exist.
// The call is not free of side effects: a trading window whose defaults are not stored yet gets
// them written to the settings on the way.
int CClientApp::SaveScreenFile(ScreenLayoutWriter& writer)
{
    uint8_t buffer[k::kRecordBufferSize];
    // One buffer serves all the records, so each must be handed to the writer before the next
    // SaveLayout overwrites it. A null frame, meaning a screen that is not open, leaves no record.
    auto emit = [&](ScreenFrame* frame, int kind) {
        if (frame)
            writer.Emit(kind, buffer, frame->SaveLayout(buffer, sizeof buffer));
    };
    if (m_frame)
        writer.Emit(k::kMainFrame, buffer, m_frame->SaveLayout(buffer));

    std::vector<ScreenFrame*> trades = m_screens->Frames("frmTrade");
    // LoadScreenFile builds windows in the order of their records, so this order decides which
    // trading window is created, and given a slot, first.
    std::reverse(trades.begin(), trades.end()); // oldest first
    for (ScreenFrame* trade : trades) {
        if (trade->defaultsNotStored && trade->slotIndex >= 0)
            StoreTradeDefaults(*trade);
        emit(trade, k::kTrading);
    }
    emit(m_screens->Single(Def("frmAccount")), k::kAccountManager);
    emit(m_screens->Single(Def("frmOrders")), k::kTradeManager);
    for (ScreenFrame* frame : m_screens->Frames("frmTimeSell"))
        emit(frame, k::kTimeSale);
    for (ScreenFrame* chart : m_screens->Frames("frmChart")) {
        const int length = chart->SaveLayout(buffer, sizeof buffer);
        // Charts bypass the emit helper because their block may follow only a record that was
        // really written. LoadRecord reads a block after every chart record, and a stray or absent
        // one would put the reader out of step.
        if (writer.Emit(k::kChart, buffer, length)) {
            const QByteArray block = chart->SaveLayoutBlock(); // the chart library's data for this chart
            writer.WriteBlock(k::kChartTag, std::string_view(block.constData(), static_cast<size_t>(block.size())));
        }
    }
    for (int section = 0; section < ScreenManager::kMarketWatchSlots; ++section)
        emit(m_screens->MarketWatch(section), k::KindOfMarketWatchSection(section));
    emit(m_screens->Single(Def("frmToplist")), k::kTopList);
    for (int slot = 0; slot < ScreenManager::kL1TickerSlots; ++slot)
        emit(m_screens->L1Ticker(slot), k::kL1Ticker);
    emit(m_screens->Single(Def("frmMktClock")), k::kMarketClock);
    writer.EmitEmpty(k::kBarPositions);
    // The block is written even without a main frame, then with no bytes, because LoadRecord
    // expects one after every bar-positions record.
    const QByteArray dock = m_frame ? m_frame->saveState() : QByteArray();
    writer.WriteBlock(k::kDockTag, std::string_view(dock.constData(), static_cast<size_t>(dock.size())));
    emit(m_screens->Single(Def("frmNewsView")), k::kNews);
    for (ScreenFrame* frame : m_screens->Frames("frmOptions"))
        emit(frame, k::kOptionChain);
    emit(m_screens->Single(Def("frmAdmOrders")), k::kOrderManager);
    emit(m_screens->Single(Def("frmHiLow52")), k::kHiLow52);
    for (ScreenFrame* frame : m_screens->Frames("frmQuoteInfo"))
        emit(frame, k::kQuoteInfo);
    // These screens take their record kind from the screen table, so adding one means a table
    // entry with a layout kind that FindScreenByKind can find again on load.
    for (const char* cls : kSinglesAfterQuoteInfo)
        emit(m_screens->Single(Def(cls)), Def(cls).layoutKind);
    return 1;
}

// Collects the open frames first and closes them afterwards in that order, so the manager's lists
// are not walked while windows are leaving them. It returns 0 in every case, also when there is no
// screen manager yet.
int CClientApp::CloseAllScreens()
{
    if (!m_screens)
        return 0;
    std::vector<ScreenFrame*> order;
    auto add = [&order](ScreenFrame* frame) {
        if (frame)
            order.push_back(frame);
    };
    auto addAll = [&](const char* cls) {
        for (ScreenFrame* frame : m_screens->Frames(cls))
            order.push_back(frame);
    };
    addAll("frmTrade");
    add(m_screens->Single(Def("frmAccount")));
    add(m_screens->Single(Def("frmOrders")));
    addAll("frmTimeSell");
    for (int slot = 0; slot < ScreenManager::kL1TickerSlots; ++slot)
        add(m_screens->L1Ticker(slot));
    addAll("frmChart");
    add(m_screens->Single(Def("frmToplist")));
    for (int section = 0; section < ScreenManager::kMarketWatchSlots; ++section)
        add(m_screens->MarketWatch(section));
    add(m_screens->Single(Def("frmMktClock")));
    add(m_screens->Single(Def("frmNewsView")));
    addAll("frmOptions");
    add(m_screens->Single(Def("frmAdmOrders")));
    addAll("frmQuoteInfo");
    // The list differs from the one used for saving: frmMessage is closed here as well, although
    // no layout record is written for it.
    for (const char* cls : {"frmBasketOrder", "frmShortHand", "frmMngAccounts", "frmMngPositions", "frmMngActiveOrders",
                            "frmMngTrades", "frmMessage", "frmAdmConfirmOrders", "frmAdmTrades", "frmRiskCtrlNew",
                            "frmPosition"})
        add(m_screens->Single(Def(cls)));
    m_screens->CloseInOrder(order);
    // The chat's message editors (Compose and the replies) close with the chat screen.
    for (QMdiSubWindow* window : m_screens->Area()->subWindowList())
        if (auto* editor = dynamic_cast<frmMsgEdit*>(window))
            editor->close();
    return 0;
}

// Finds or creates the window that a record is to fill. Null means this one record is skipped, and
// LoadRecord then carries on with the next; the refusals are decided before Create, so no
// half-set-up window is left behind.
ScreenFrame* CClientApp::FrameForKind(const ScreenDef& def, int kind)
{
    const char* cls = def.frameClass;
    // The quiet check keeps a layout with many forbidden screens from raising a message for each;
    // the log line takes its place.
    if (!MayOpen(def, true)) {
        GetActionLog().Write(0, "Screen layout: %s is not open to this user; its record is skipped", cls);
        return nullptr;
    }
    const int section = k::MarketWatchSectionOfKind(kind);
    if (section >= 0) {
        if (section >= MarketWatchSectionCount) {
            GetActionLog().Write(0, "Screen layout: market watch section %d is beyond the %d sections; skipped",
                                 section + 1, MarketWatchSectionCount);
            return nullptr;
        }
        ScreenFrame* frame = m_screens->MarketWatch(section);
        // A section already open is reused, so a second record for the same section is loaded into
        // the same window. A new frame is entered in the manager's section table, where saving and
        // closing look for it.
        if (!frame) {
            frame = m_screens->Create(def);
            m_screens->MarketWatch(section) = frame;
            frame->SetSection(section);
        }
        return frame;
    }
    switch (def.instances) {
    case ScreenInstances::Single:
        if (ScreenFrame* open = m_screens->Single(def))
            return open;
        return m_screens->Create(def);
    case ScreenInstances::Ticker: {
        // The slot is looked up before the window is created and is filled right after, so the
        // next ticker record finds the following free one.
        const int slot = m_screens->FreeL1Slot(ScreenManager::kL1TickerSlots);
        if (slot < 0) {
            GetActionLog().Write(0, "Screen layout: every L1 ticker slot is in use; the ticker is skipped");
            return nullptr;
        }
        ScreenFrame* frame = m_screens->Create(def);
        frame->slotIndex = slot;
        m_screens->L1Ticker(slot) = frame;
        return frame;
    }
    case ScreenInstances::Counted: {
        const std::string name = cls;
        const int limit = name == "frmTrade"      ? TradingWindowLimit
                          : name == "frmChart"    ? ChartWindowsAllowed
                          : name == "frmTimeSell" ? 10
                          : name == "frmOptions"  ? kOptionWindowLimit
                                                  : 10;
        // The count includes windows opened earlier in the same load: with ten time-and-sales
        // windows open, an eleventh frmTimeSell record is logged and skipped.
        if (m_screens->Count(cls) >= limit) {
            GetActionLog().Write(0, "Screen layout: %s is at its limit of %d windows; skipped", cls, limit);
            return nullptr;
        }
        // Trading windows need a free slot besides being under the limit, as their order defaults
        // are keyed by it. Other counted screens are assigned -1.
        const int tradeSlot = name == "frmTrade" ? m_screens->FreeTradeSlot() : -1;
        if (name == "frmTrade" && tradeSlot < 0)
            return nullptr;
        ScreenFrame* frame = m_screens->Create(def);
        frame->AssignSlot(tradeSlot);
        return frame;
    }
    // Screens of these kinds are not restored from a record here; market-watch sections have
    // already been handled above by their record kind.
    case ScreenInstances::EveryTime:
    case ScreenInstances::Section:
        return nullptr;
    }
    return nullptr;
}

// Applies one record. False is kept for a data block that cannot be read, since the position of
// the next record is then lost; unknown kinds and refused screens return true so that the load
// goes on.
bool CClientApp::LoadRecord(ScreenLayoutReader& reader, int kind, const uint8_t* blob, int size)
{
    if (kind == k::kMainFrame) {
        // LoadLayout is given no length, so a blob under 16 bytes is ignored here instead of being
        // read past its end.
        if (m_frame && size >= 16)
            m_frame->LoadLayout(blob);
        return true;
    }
    QByteArray chartBlock;
    if (kind == k::kBarPositions || kind == k::kChart) {
        std::string_view data;
        // The block is taken off the stream before rights and limits are looked at. A chart that
        // is then refused still leaves the reader standing at the next record.
        if (!reader.ReadBlock(kind == k::kChart ? k::kChartTag : k::kDockTag, data)) {
            GetActionLog().Write(0, "Screen layout: the data after a kind %d record cannot be read; the screens so far stay", kind);
            return false;
        }
        if (kind == k::kBarPositions) {
            if (m_frame)
                m_frame->restoreState(QByteArray(data.data(), static_cast<qsizetype>(data.size())));
            return true;
        }
        chartBlock = QByteArray(data.data(), static_cast<qsizetype>(data.size()));
    }
    const int section = k::MarketWatchSectionOfKind(kind);
    // All market-watch sections share one frame class, so their kinds are mapped to it by section;
    // other kinds are looked up in the screen table.
    const ScreenDef* def = section >= 0 ? FindScreenByClass("frmMKTMinderNew") : FindScreenByKind(kind);
    if (!def) {
        GetActionLog().Write(0, "Screen layout: a record of kind %d (%d bytes) is skipped", kind, size);
        return true;
    }
    ScreenFrame* frame = FrameForKind(*def, kind);
    if (!frame)
        return true;
    frame->SubWindow()->show();
    frame->LoadLayoutWithBlock(blob, size, kind == k::kChart ? &chartBlock : nullptr);
    m_screens->SeenWindowSerial(frame->GetWindowSerial());
    // The titles are set after the blob is applied and use the section names in force now.
    if (section >= 0) {
        const QString name = QString::fromStdString(GetMarketWatchName(section));
        frame->SetFrameText(name, true);
        frame->SetFrameTitle(name, true);
        frame->SetStandInText(QStringLiteral("Market Watch: %1").arg(name));
        // Only the first five market-watch kinds get a language title as well; later sections keep
        // the plain name set above.
        if (kind >= k::kMarketWatchFirst && kind < k::kMarketWatchFirst + 5)
            SetFrameLangTitle(frame, "market_watch", kind - 14);
    } else if (kind == k::kAccountManager || kind == k::kTradeManager || kind == k::kTopList ||
               (kind >= k::kShortHand && kind <= k::kMngTrades)) {
        SetFrameLangTitle(frame, def->captionKey, 0);
    }
    return true;
}

// Reads records until the end or the first failure. Nothing is closed or undone here: windows
// already built stay open on a 0, and ReplaceScreens is what clears the old ones beforehand.
int CClientApp::LoadScreenFile(ScreenLayoutReader& reader)
{
    if (!m_screens)
        return 0;
    if (!reader.ReadMagic()) {
        ShowMessage(GetLangTextDef("file_incorrect", "The file format is not correct!"));
        return 0;
    }
    // The stream's version holds while its records are read; afterwards the frames'
    // own blobs (detach, copies) are in the form this program writes again.
    ScreenFileVersion = reader.Version();
    // Used as a scope guard: the deleter frees nothing but sets the global version back to 1 on
    // every way out of the loop.
    const std::unique_ptr<int, void (*)(int*)> restore(&ScreenFileVersion, [](int* version) { *version = 1; });
    ScreenLayoutReader::Record record;
    for (;;) {
        switch (reader.Next(record)) {
        case ScreenLayoutReader::Status::End:
            if (reader.SkippedOversize() > 0)
                GetActionLog().Write(0, "Screen layout: %d oversize records skipped", reader.SkippedOversize());
            // Success means the end was reached; records skipped for size, rights or limits do not
            // change the 1.
            return 1;
        case ScreenLayoutReader::Status::Truncated:
            GetActionLog().Write(0, "Screen layout: a record runs past the end of the file; the screens so far stay");
            return 0;
        case ScreenLayoutReader::Status::Record:
            if (!LoadRecord(reader, record.kind, record.blob, record.size))
                return 0;
            break;
        }
    }
}

// Keeps three results apart: -1 for a file that could not be read, with the open screens
// untouched, and otherwise the 0 or 1 of ReplaceScreens.
int CClientApp::LoadScreenFile(const QString& path, std::string* error)
{
    // A pipe or a device in the file's place is refused unread, like a missing file.
    std::string bytes;
    std::string why;
    FinishInterruptedSaves(QFile::encodeName(path).toStdString());
    if (!ReadRegularFile(QFile::encodeName(path).toStdString(), k::kMaxFileSize, bytes, &why)) {
        // An empty reason is not logged, but the caller still gets -1 and the empty text.
        if (!why.empty())
            GetActionLog().Write(0, "Screen layout %s is not read: %s", path.toUtf8().constData(), why.c_str());
        if (error)
            *error = why;
        return -1;
    }
    return ReplaceScreens(std::move(bytes));
}

int CClientApp::ReplaceScreens(std::string bytes)
{
    // The open screens close only for a file that is a layout.
    if (!ScreenLayoutReader(bytes).ReadMagic()) {
        ShowMessage(GetLangTextDef("file_incorrect", "The file format is not correct!"));
        return 0;
    }
    CloseAllScreens();
    // A second reader is needed because LoadScreenFile reads the magic itself and so must start at
    // the first byte; the one used for the check has already moved past it.
    ScreenLayoutReader reader(std::move(bytes));
    return LoadScreenFile(reader);
}

void CClientApp::OpenDefaultScreen()
{
    const QString path = QString::fromStdString(ProgramDirectory()) + QStringLiteral("Default.scr");
    // Only an unreadable file counts as no default screen. A wrong format gives 0, has already
    // been reported by ReplaceScreens, and still makes this path the current one.
    if (LoadScreenFile(path) < 0) {
        ShowMessage(GetLangTextDef("no_screen", "No Default Screen"));
        return;
    }
    ScreenFilePath = path.toStdString();
}

void CClientApp::OnOpenScreen()
{
    DBHelper::GetInstance().Save();
    const QString path = chooseScreenFile ? chooseScreenFile(false, QString::fromStdString(ScreenFilePath))
                                          : filedialogs::OpenFileName(m_frame.get(), QStringLiteral("Open Screen File"),
                                                                      QStringLiteral("Screen File(*.scr)"),
                                                                      QString::fromStdString(ScreenFilePath));
    if (path.isEmpty())
        return;
    // The remembered path is cut to 1000 characters and becomes the next dialog's suggestion; the
    // load below uses the full path.
    ScreenFilePath = path.left(1000).toStdString();
    GetActionLog().Write(1, "Open screen file %s ..", ScreenFilePath.c_str());
    std::string error;
    // A 0 needs no message here, because the load has already shown or logged its cause.
    if (LoadScreenFile(path, &error) < 0)
        ShowMessage(ReadFailureText(GetLangTextDef("no_file", "Open File Error!").c_str(),
                                    QFile::encodeName(path).toStdString(), error));
}

void CClientApp::OnSaveScreen()
{
    DBHelper::GetInstance().Save();
    QString path = chooseScreenFile ? chooseScreenFile(true, QString::fromStdString(ScreenFilePath))
                                    : filedialogs::SaveFileName(m_frame.get(), QStringLiteral("Save Screen File"),
                                                                QStringLiteral("Screen File(*.scr)"),
                                                                QString::fromStdString(ScreenFilePath));
    if (path.isEmpty())
        return;
    // Only a name without any suffix is extended: "day" becomes "day.scr", while "day.1" stays as
    // it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".scr");
    ScreenFilePath = path.left(1000).toStdString();
    GetActionLog().Write(1, "Save screen file %s ..", ScreenFilePath.c_str());
    ScreenLayoutWriter writer;
    // The whole layout is gathered in the writer before the file is touched by SaveTo.
    SaveScreenFile(writer);
    std::string error;
    if (!writer.SaveTo(path.toStdString(), error)) {
        GetActionLog().Write(0, "Save screen file failed: %s; the old file is kept", error.c_str());
        ShowMessage(GetLangTextDef("no_file", "Open File Error!") + "\n" + error);
    }
}

void CClientApp::OnClearScreen()
{
    CloseAllScreens();
    GetActionLog().Write(1, "Clear screen..");
}

void CClientApp::OnOpenServerScreen()
{
    GetActionLog().Write(1, "Load screen file from server..");
    dlgScreenSaver dialog(m_frame.get());
    dialog.exec();
}

// Sends the Default.scr on disk, not the screens now open, so a changed layout has to be saved
// there first. If the file cannot be read, nothing is sent and no message appears.
void CClientApp::OnSendDefaultScreen()
{
    std::string text;
    std::string error;
    if (!ReadRegularFile(ProgramDirectory() + "Default.scr", k::kMaxFileSize, text, &error))
        return;
    const QByteArray bytes = QByteArray::fromStdString(text);
    constexpr qsizetype kBlock = 1024;
    qsizetype at = 0;
    bool first = true;
    do {
        // Blocks hold at most 1024 bytes, which also keeps the 16-bit length exact: 2500 bytes go
        // out as 1024, 1024 and 452.
        const qsizetype length = std::min(kBlock, bytes.size() - at);
        SendOrderRequest(2017, [&](CPkgBuff& b) {
            // The first block carries 2 and the following ones 1, so the blocks must be sent in
            // file order. The last one has no mark of its own.
            b.PutByte(first ? 2 : 1);
            b.PutShort(static_cast<uint16_t>(length));
            b.PutBytes(bytes.constData() + at, static_cast<uint16_t>(length));
        });
        at += length;
        first = false;
    } while (at < bytes.size());
    GetActionLog().Write(1, "Send screen file to server..");
}
