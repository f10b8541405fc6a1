/*
 * Keeps a grid of symbols in step with a list held by the order server. The constructor sets the
 * listeners and then asks for the list, whose symbols arrive one at a time and become rows. Add,
 * Remove, Remove All and Load File send their messages and change the grid at once, without
 * waiting for an answer. Those four check the user's right again in their handlers, besides having
 * their buttons switched off. Find, Sort and Save File work on the rows and send nothing.
 */
#include "client/backoffice/security/dlgUntradableList.h"

#include "client/backoffice/security/SymbolListFile.h"
#include "client/backoffice/security/UpperCaseLineEdit.h"
#include "client/shell/FileDialogs.h"
#include "client/trading/dialogs/SymbolListRows.h"
#include "core/ActionLog.h"
#include "core/FileReplace.h"
#include "core/IUserNotify.h"
#include "core/WholeFile.h"
#include "core/RegularFile.h"
#include "net/codec/CPkgBuff.h"
#include "net/order/CSocketOrderServer.h"
#include "records/IssueLists.h"
#include "records/OrderRequest.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrl.h"

#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

dlgUntradableList* UntradableListSlot = nullptr;

// File-local helpers in a namespace of their own: unity batches put other screens' beside them.
namespace untradablelist {
namespace {

constexpr uint16_t kListMessage = 2005;
constexpr uint8_t kAskList = 1, kAddSymbol = 2, kRemoveSymbols = 3, kClearList = 4;
constexpr int kUntradableKind = 1;
// Where the count of a remove request stands: after the length, the code and the sub-code.
constexpr uint16_t kCountOffset = 5;

void SendSubCode(uint8_t subCode)
{
    SendOrderRequestAnyState(kListMessage, [&](CPkgBuff& b) { b.PutByte(subCode); });
}

// The bytes a length-prefixed string of `length` bytes takes.
size_t StringBytes(size_t length)
{
    // Up to 254 bytes take one length byte, so 4 characters need 5 bytes. From 255 on the prefix
    // counts as two bytes and the text as at most 510: 300 gives 302, and 600 gives 512.
    return length < 255 ? 1 + length : 2 + std::min<size_t>(length, 510);
}

} // namespace
} // namespace untradablelist

dlgUntradableList::dlgUntradableList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgUntradableList"));
    setWindowTitle(QStringLiteral("Untradable Symbol List"));
    // The grid has no header row, so symbols start at row 0 and SetRowCount(0) empties it.
    m_grid = new CGridCtrl(0, 1, 0, 0, this);
    m_grid->Create(QRect(0, 0, 180, 300), this, kGridId);
    m_grid->setObjectName(QString::number(kGridId));
    m_grid->SetEditable(false);
    m_grid->setMinimumSize(180, 300);
    m_symbol = MakeUpperCaseLineEdit(this, kSymbol, static_cast<int>(symbollist::kSymbolMax));

    auto button = [this](int id, const char* text, void (dlgUntradableList::*run)()) {
        auto* b = new QPushButton(QLatin1String(text), this);
        b->setObjectName(QString::number(id));
        // Add is the default button, so Enter in the symbol edit adds the symbol.
        b->setAutoDefault(id == kAdd);
        b->setDefault(id == kAdd);
        connect(b, &QPushButton::clicked, this, [this, run] { (this->*run)(); });
        return b;
    };
    auto* single = new QGroupBox(QStringLiteral("Single"), this);
    auto* singleLayout = new QGridLayout(single);
    singleLayout->addWidget(m_symbol, 0, 0, 1, 2);
    singleLayout->addWidget(button(kFind, "Find", &dlgUntradableList::OnFind), 1, 0);
    singleLayout->addWidget(button(kAdd, "Add", &dlgUntradableList::OnAdd), 1, 1);
    singleLayout->addWidget(button(kRemove, "Remove", &dlgUntradableList::OnRemove), 2, 0);
    singleLayout->addWidget(button(kRemoveAll, "Remove All", &dlgUntradableList::OnRemoveAll), 2, 1);
    singleLayout->addWidget(button(kSort, "Sort", &dlgUntradableList::OnSort), 3, 0);
    auto* batch = new QGroupBox(QStringLiteral("Batch"), this);
    auto* batchLayout = new QVBoxLayout(batch);
    batchLayout->addWidget(button(kLoadFile, "Load File", &dlgUntradableList::OnLoadFile));
    batchLayout->addWidget(button(kSaveFile, "Save File", &dlgUntradableList::OnSaveFile));
    auto* side = new QVBoxLayout;
    side->addWidget(single);
    side->addWidget(batch);
    side->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(side);

    if (!MayChange())
        for (int id : {kAdd, kRemove, kRemoveAll, kLoadFile})
            Button(id)->setEnabled(false);
    IssueLists& lists = GetIssueLists();
    // Both listeners stand before RequestList runs, so the kind and the symbols that come in
    // answer find them.
    m_kindListener = {lists.untradableKind, [this](int kind) { SetListKind(kind); }};
    m_addedListener = {lists.untradableAdded, [this](std::string_view symbol) { AddSymbol(symbol); }};
    RequestList();
}

dlgUntradableList::~dlgUntradableList()
{
    if (UntradableListSlot == this)
        UntradableListSlot = nullptr;
}

QPushButton* dlgUntradableList::Button(int id) const
{
    return findChild<QPushButton*>(QString::number(id));
}

bool dlgUntradableList::MayChange()
{
    return CurrentTrader.IsAdmin();
}

void dlgUntradableList::AppendRow(const QString& symbol)
{
    const int row = m_grid->InsertRow(QString());
    m_grid->SetItemText(row, 0, symbol);
}

int dlgUntradableList::AddSymbol(std::string_view symbol)
{
    AppendRow(QString::fromLatin1(symbol.data(), static_cast<qsizetype>(symbol.size())));
    // Redraws for each symbol. OnLoadFile calls AppendRow instead and redraws once after its loop.
    m_grid->Refresh();
    return 1;
}

void dlgUntradableList::SetListKind(int kind)
{
    setWindowTitle(kind == untradablelist::kUntradableKind ? QStringLiteral("Untradable Symbol List")
                                           : QStringLiteral("Tradeable Symbol List"));
}

void dlgUntradableList::RequestList()
{
    // The answer's symbols are appended to whatever the grid holds, so rows left here would stand
    // beside their own copies.
    m_grid->SetRowCount(0);
    m_grid->Refresh();
    untradablelist::SendSubCode(untradablelist::kAskList);
}

void dlgUntradableList::SendAdd(const std::string& symbol)
{
    // One message carries one symbol, so a file of 300 symbols goes out as 300 of these.
    SendOrderRequestAnyState(untradablelist::kListMessage, [&](CPkgBuff& b) {
        b.PutByte(untradablelist::kAddSymbol);
        b.PutByte(1);
        b.PutString(symbol.c_str());
    });
}

void dlgUntradableList::SendRemoveAll()
{
    untradablelist::SendSubCode(untradablelist::kClearList);
    // Only the rows go here; the callers redraw, OnLoadFile after it has added the new ones.
    m_grid->SetRowCount(0);
}

void dlgUntradableList::OnAdd()
{
    if (!MayChange())
        return;
    const std::string symbol = m_symbol->text().left(static_cast<qsizetype>(symbollist::kSymbolMax)).toStdString();
    if (symbol.empty())
        return;
    // The text was copied above, so clearing the edit does not affect the row added after it.
    SendAdd(symbol);
    m_symbol->clear();
    AddSymbol(symbol);
}

// Fills each packet with as many symbols as fit, then starts another, keeping their order. A
// packet ends at 255 symbols or when the next one would pass kMaxPacket. Where the bytes suffice,
// 300 symbols make one packet of 255 and one of 45. An empty input gives no packets.
std::vector<std::vector<uint8_t>> dlgUntradableList::BuildRemoveRequests(const std::vector<std::string>& symbols)
{
    std::vector<std::vector<uint8_t>> packets;
    size_t next = 0;
    while (next < symbols.size()) {
        uint8_t buffer[CPkgBuff::kMaxPacket];
        CPkgBuff request;
        request.Init(buffer, 0);
        request.PutShort(untradablelist::kListMessage);
        request.PutByte(untradablelist::kRemoveSymbols);
        // Holds the place of the count, which is known only after the symbols are written.
        request.PutByte(0);
        int count = 0;
        // One byte counts the symbols; each takes its length byte and text.
        while (next < symbols.size() && count < 255 &&
               request.GetLength() + untradablelist::StringBytes(symbols[next].size()) <= CPkgBuff::kMaxPacket) {
            request.PutString(symbols[next].c_str());
            ++count;
            ++next;
        }
        // Nothing fitted even into a fresh packet. Without stepping past the symbol the outer loop
        // would try it again without end.
        if (count == 0) {
            // A symbol no packet can hold is passed over.
            ++next;
            continue;
        }
        // Goes back to the count byte: 2 bytes of length, 2 of code and 1 of sub-code put it at 5.
        // SetPosition returns the place it left, which is the packet's full length. It has to be
        // restored before Finish, or the packet would end right after the count.
        const uint16_t end = request.SetPosition(untradablelist::kCountOffset);
        request.PutByte(static_cast<uint8_t>(count));
        request.SetPosition(end);
        // The bytes are copied out because the buffer lives for one pass of the loop. A packet
        // that Finish gives no pointer for is left out.
        if (const uint8_t* packet = request.Finish())
            packets.emplace_back(packet, packet + end);
    }
    return packets;
}

void dlgUntradableList::OnRemove()
{
    if (!MayChange())
        return;
    // The test passes while 0 to 200 symbols are taken, so one click sends at most 201. The same
    // result then drives the deletion, which ties the rows removed to the symbols sent.
    const SelectedSymbols selected =
        TakeSelectedSymbols(*m_grid, 0, [](const std::string&, size_t taken) { return taken < static_cast<size_t>(kRemoveMax); });
    for (const std::vector<uint8_t>& packet : BuildRemoveRequests(selected.symbols))
        g_OrderServer.SendPackage(packet.data());
    DeleteTakenRows(*m_grid, 0, selected);
    m_grid->Refresh();
}

void dlgUntradableList::OnRemoveAll()
{
    if (!MayChange())
        return;
    SendRemoveAll();
    m_grid->Refresh();
}

void dlgUntradableList::OnSort()
{
    // Turns round the direction the grid last noted, then notes the new one. After an ascending
    // sort this click sorts descending, and the next ascending again.
    const bool ascending = !m_grid->GetSortAscending();
    m_grid->SortTextItems(0, ascending);
    m_grid->SetSortAscending(ascending);
    m_grid->Refresh();
}

// Selects the first row whose text equals the whole edit and scrolls to it. When no row matches,
// the stored issue lists are asked, so a symbol known there but absent from the grid still gets an
// answer. A symbol found in neither place gives no message.
void dlgUntradableList::OnFind()
{
    const QString symbol = m_symbol->text().left(static_cast<qsizetype>(symbollist::kSymbolMax));
    for (int row = 0; row < m_grid->GetRowCount(); ++row) {
        if (m_grid->GetItemText(row, 0) != symbol)
            continue;
        m_grid->SetSelectedRange(row, 0, row, 0, true);
        m_grid->SetFocusCell(row, 0);
        m_grid->EnsureVisible(row, 0);
        return;
    }
    if (!symbol.isEmpty() && GetIssueLists().IsUntradable(symbol.toStdString()))
        ShowMessage("Have it");
}

void dlgUntradableList::OnLoadFile()
{
    if (!MayChange())
        return;
    const QString path = pickLoadFile ? pickLoadFile() : filedialogs::OpenFileName(this);
    if (path.isEmpty())
        return;
    constexpr size_t kMaxSymbolFileBytes = 16 * 1024 * 1024;
    std::string bytes, error;
    FinishInterruptedSaves(QFile::encodeName(path).toStdString());
    // Every failed read shows the same message, and the cause goes to the action log when there is
    // one. Returning here, before SendRemoveAll, leaves the server's list and the rows as they
    // were.
    if (!ReadRegularTextFile(QFile::encodeName(path).toStdString(), kMaxSymbolFileBytes, bytes, &error)) {
        if (!error.empty())
            GetActionLog().Write(1, "Symbol list: %s not read (%s)", qPrintable(path), error.c_str());
        ShowMessage("This file doesn't exist!");
        return;
    }
    const symbollist::Loaded loaded = symbollist::Parse(QByteArray::fromStdString(bytes));
    // The file replaces the list, so the clear has to go out before the first add; sent later, it
    // would take the new symbols with it.
    SendRemoveAll();
    for (const std::string& symbol : loaded.symbols) {
        AppendRow(QString::fromStdString(symbol));
        SendAdd(symbol);
    }
    m_grid->Refresh();
    // Skipped lines do not stop the load: the good symbols are already sent when this is shown.
    if (loaded.skipped > 0)
        ShowMessage(QStringLiteral("%1 lines were skipped: a symbol has 1 to %2 printable characters.")
                        .arg(loaded.skipped)
                        .arg(symbollist::kSymbolMax)
                        .toStdString());
}

void dlgUntradableList::OnSaveFile()
{
    const QString path = pickSaveFile ? pickSaveFile() : filedialogs::SaveFileName(this);
    if (path.isEmpty())
        return;
    // Takes the rows in the order shown, so a sorted grid gives a sorted file.
    std::vector<std::string> symbols;
    for (int row = 0; row < m_grid->GetRowCount(); ++row)
        symbols.push_back(m_grid->GetItemText(row, 0).toStdString());
    QString reason;
    if (!WriteWholeFile(path, [&symbols](QIODevice& file) { file.write(symbollist::Write(symbols)); }, &reason)) {
        ShowMessage(WriteFailureText("Cannot write the file!", reason));
        return;
    }
    ShowMessage(QStringLiteral("%1 records has been saved!").arg(symbols.size()).toStdString());
}

void RunUntradableList(QWidget* parent)
{
    if (UntradableListSlot)
        return;
    // The dialog clears the slot when it goes.
    auto dialog = std::make_unique<dlgUntradableList>(parent);
    // Set before the modal loop starts, so a second command during it finds the slot taken and
    // returns.
    UntradableListSlot = dialog.get();
    dialog->exec();
}
