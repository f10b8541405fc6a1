/*
 * Edits a symbol list that exists in three places: the grid, the shared IssueLists and the order
 * server. Add, Remove and Remove All send a request and then make the same change in the grid and
 * the shared list themselves. Refresh works the other way round: it empties the grid and asks for
 * the list, and the rows come back through the two listeners on IssueLists. RunEssListEditor
 * guards the entry and owns the dialog, whose destructor releases the global slot.
 */
#include "client/trading/dialogs/dlgEssListEditor.h"

#include "client/trading/dialogs/SymbolListRows.h"

#include "core/IUserNotify.h"
#include "records/IssueLists.h"
#include "records/OrderRequest.h"
#include "records/itemTrader.h"
#include "ui/grid/CGridCtrl.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

// A plain pointer that owns nothing; the dialog belongs to the unique_ptr in RunEssListEditor.
dlgEssListEditor* EssListDialogSlot = nullptr;

namespace {

constexpr uint16_t kEssListMessage = 2016;
constexpr uint8_t kAskList = 1, kAddSymbol = 2, kRemoveSymbols = 3, kRemoveAll = 4;
// The symbol box holds at most this many characters.
constexpr int kSymbolMax = 19;
// Where the count of a remove request stands: after the length, the code and the sub-code.
constexpr uint16_t kCountOffset = 5;

// For requests whose body is the sub-code alone: asking for the list and removing all of it.
int SendSubCode(uint8_t subCode)
{
    return SendOrderRequest(kEssListMessage, [&](CPkgBuff& b) { b.PutByte(subCode); });
}

// The bytes a length-prefixed string of `length` bytes takes.
uint16_t StringBytes(size_t length)
{
    // The prefix takes one byte below 255 characters and two from there on, and the text is
    // counted up to 510: 4 characters take 5 bytes, 300 take 302, and 510 or more take 512.
    return static_cast<uint16_t>(length < 255 ? 1 + length : length < 510 ? 2 + length : 2 + 510);
}

} // namespace

dlgEssListEditor::dlgEssListEditor(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgEssListEditor"));
    setWindowTitle(QStringLiteral("Ess List Editor"));
    m_grid = new CGridCtrl(1, 2, 1, 0, this);
    m_grid->Create(QRect(0, 0, 220, 260), this, kGridId);
    m_grid->setObjectName(QString::number(kGridId));
    m_grid->SetEditable(false);
    m_grid->SetListMode(true);
    m_grid->SetItemText(0, 0, QStringLiteral(" "));
    m_grid->SetItemText(0, 1, QStringLiteral("Ess Symbol"));
    m_grid->AutoSizeColumns();
    m_grid->setMinimumSize(220, 260);

    m_symbolEdit = new QLineEdit(this);
    m_symbolEdit->setObjectName(QStringLiteral("1539"));
    m_symbolEdit->setMaxLength(kSymbolMax);
    auto button = [this](int id, const char* text, void (dlgEssListEditor::*slot)()) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::number(id));
        // Keeps Enter from pressing one of the side buttons.
        b->setAutoDefault(false);
        if (slot)
            connect(b, &QPushButton::clicked, this, slot);
        return b;
    };
    auto* side = new QVBoxLayout;
    side->addWidget(m_symbolEdit);
    side->addWidget(button(2009, "Add", &dlgEssListEditor::OnAdd));
    side->addWidget(button(2011, "Remove", &dlgEssListEditor::OnRemove));
    side->addWidget(button(2034, "Remove All", &dlgEssListEditor::OnRemoveAll));
    side->addWidget(button(2035, "Sort", nullptr));
    side->addWidget(button(1037, "Refresh", &dlgEssListEditor::OnRefresh));
    side->addStretch();

    auto* buttons = new QDialogButtonBox;
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("IDOK"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("IDCANCEL"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(m_grid, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);

    // The server's list replaces the rows.
    IssueLists& lists = GetIssueLists();
    // Both listeners are in place before OnRefresh() sends its request, so no row of the answer
    // can be missed. Their callbacks capture this, which is why the scopes are members that end
    // with the dialog.
    m_clearedListener = {lists.essCleared, [this] { CutToHeader(); }};
    m_addedListener = {lists.essAdded, [this](std::string_view symbol) { AddSymbolRow(symbol); }};
    OnRefresh();
}

dlgEssListEditor::~dlgEssListEditor()
{
    // Only the instance that holds the slot may empty it; an editor built outside RunEssListEditor
    // leaves it alone.
    if (EssListDialogSlot == this)
        EssListDialogSlot = nullptr;
}

void dlgEssListEditor::CutToHeader()
{
    // Row 0 holds the headings and stays.
    m_grid->SetRowCount(1);
    m_grid->Refresh();
}

void dlgEssListEditor::AddSymbolRow(std::string_view symbol)
{
    const int row = m_grid->InsertRow(QString());
    // The view need not end in a null, so its size is passed along.
    m_grid->SetItemText(row, 1, QString::fromLatin1(symbol.data(), static_cast<int>(symbol.size())));
    m_grid->RedrawRow(row);
}

void dlgEssListEditor::OnRefresh()
{
    // Emptied first because AddSymbolRow only adds rows; old ones would otherwise stand beside the
    // new.
    CutToHeader();
    SendSubCode(kAskList);
}

void dlgEssListEditor::OnAdd()
{
    // Blanks are trimmed before the cut to 19 characters, so they use up none of the room; a box
    // with only blanks sends nothing.
    const std::string symbol = m_symbolEdit->text().trimmed().left(kSymbolMax).toStdString();
    if (symbol.empty())
        return;
    SendOrderRequest(kEssListMessage, [&](CPkgBuff& b) {
        b.PutByte(kAddSymbol);
        // The number of symbols that follow, one here.
        b.PutByte(1);
        b.PutString(symbol.c_str());
    });
    m_symbolEdit->clear();
    AddSymbolRow(symbol);
    m_grid->Refresh();
    GetIssueLists().AddEssSymbol(symbol);
}

void dlgEssListEditor::OnRemove()
{
    // The selected symbols, in row order, while they fit one request; the selected
    // rows left over stay selected for the next click.
    uint16_t length = kCountOffset + 1;
    const SelectedSymbols selected =
        TakeSelectedSymbols(*m_grid, 1, [&](const std::string& symbol, size_t taken) {
            // The running length starts at 6, the bytes up to and including the count. A
            // 4-character symbol brings it to 11, and so on until a symbol would pass kMaxPacket
            // or kRemoveMax are taken. That maximum also lets the count fit its single byte.
            const uint16_t bytes = StringBytes(symbol.size());
            if (static_cast<int>(taken) >= kRemoveMax || length + bytes > CPkgBuff::kMaxPacket)
                return false;
            length += bytes;
            return true;
        });
    if (selected.symbols.empty())
        return;
    SendOrderRequest(kEssListMessage, [&](CPkgBuff& b) {
        b.PutByte(kRemoveSymbols);
        // Holds the count's place; the real number is written over it once the strings are in.
        b.PutByte(0);
        for (const std::string& symbol : selected.symbols)
            b.PutString(symbol.c_str());
        const uint16_t end = b.SetPosition(kCountOffset);
        b.PutByte(static_cast<uint8_t>(selected.symbols.size()));
        // Back to the end of the strings, so that the packet does not finish at the count.
        b.SetPosition(end);
    });
    // The row numbers in `selected` were read before any deletion, so no row may be inserted or
    // deleted between collecting them and this call.
    DeleteTakenRows(*m_grid, 1, selected);
    for (const std::string& symbol : selected.symbols)
        GetIssueLists().RemoveEssSymbol(symbol);
    m_grid->Refresh();
}

void dlgEssListEditor::OnRemoveAll()
{
    // The request names no symbols, so the packet and count limits of OnRemove do not come into
    // it.
    SendSubCode(kRemoveAll);
    CutToHeader();
    GetIssueLists().ClearEssSymbols();
}

void RunEssListEditor(QWidget* parent)
{
    // Tested before the authority check, so repeating the command while an editor is open shows no
    // message.
    if (EssListDialogSlot)
        return;
    if (!CurrentTrader.IsAdmin()) {
        ShowMessage("No authority!");
        return;
    }
    // The editor clears the slot when it goes.
    auto editor = std::make_unique<dlgEssListEditor>(parent);
    // Set before exec(), whose event loop can deliver the same command again while the editor is
    // open. When exec() returns, the unique_ptr deletes the editor even though it has a parent.
    EssListDialogSlot = editor.get();
    editor->exec();
}
