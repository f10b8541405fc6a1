#include "ui/grid/CGridCell.h"

#include "ui/GdiQt.h"
#include "ui/grid/CGridCtrl.h"
#include "ui/grid/CGridDefaultCell.h"
#include "ui/grid/CInPlaceEdit.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VARENTA_CELL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VARENTA_CELL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VARENTA_CELL_POISON(p, n) ((void)(p), (void)(n))
#define VARENTA_CELL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

// Text cells carved from blocks of about 250, handed out lowest address first so that
// the cells of a new row lie side by side. A block is aligned to its size, so a cell
// finds its block from its own address; each block keeps its own free cells and a
// count of the cells in use. A block whose cells are all gone stays for the next cells
// until the event loop turns, then goes back to the heap but one: a list that drops its
// rows and writes them anew in one handler (a reload) takes its own blocks back, warm,
// and a closed screen gives its memory back. Grids live on the GUI thread, so the pool
// takes no lock.
class CellPool
{
public:
    void* Get()
    {
        if (!m_open.head && !Grow())
            return nullptr;
        Block* block = m_open.head;
        void* chunk = block->free;
        VARENTA_CELL_UNPOISON(chunk, kChunk);
        block->free = Next(chunk);
        if (block->used++ == 0)
            --m_empty;
        if (!block->free) {
            Unlink(m_open, block);
            Link(m_full, block);
        }
        return chunk;
    }
    void Put(void* chunk)
    {
        Block* block = BlockOf(chunk);
        if (!block->free) {
            Unlink(m_full, block);
            Link(m_open, block);
        }
        Next(chunk) = block->free;
        block->free = chunk;
        // The rest of a free chunk is out of bounds for the address checker, so a cell
        // used after it was freed is caught as on the heap.
        VARENTA_CELL_POISON(static_cast<char*>(chunk) + sizeof(void*), kChunk - sizeof(void*));
        if (--block->used == 0 && ++m_empty > kEmptyKept && !m_trimPending) {
            // Without an event loop (or while it shuts down) the blocks go at once.
            QCoreApplication* app = QCoreApplication::instance();
            if (!app || QCoreApplication::closingDown()) {
                Trim();
            } else {
                m_trimPending = true;
                QMetaObject::invokeMethod(app, [this] { Trim(); }, Qt::QueuedConnection);
            }
        }
    }
    // Gives the empty blocks back to the heap but the ones kept for the next cells.
    void Trim()
    {
        m_trimPending = false;
        for (Block* block = m_open.head; block && m_empty > kEmptyKept;) {
            Block* next = block->next;
            if (block->used == 0) {
                Unlink(m_open, block);
                --m_empty;
                --m_blocks;
                VARENTA_CELL_UNPOISON(block, kBlockBytes);
                std::free(block);
            }
            block = next;
        }
    }
    // The blocks the pool holds, in use or kept.
    std::size_t Blocks() const { return m_blocks; }

private:
    // The head of a block; its chunks follow at the next aligned offset.
    struct Block
    {
        Block* prev;
        Block* next;
        void* free;
        std::size_t used;
    };
    struct List
    {
        Block* head = nullptr;
    };

    static constexpr std::size_t kChunk = (sizeof(CGridCell) + alignof(void*) - 1) / alignof(void*) * alignof(void*);
    static constexpr std::size_t kBlockBytes = 32 * 1024;
    static constexpr std::size_t kHead =
        (sizeof(Block) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
    static constexpr std::size_t kPerBlock = (kBlockBytes - kHead) / kChunk;
    static constexpr std::size_t kEmptyKept = 1;

    static void*& Next(void* chunk) { return *static_cast<void**>(chunk); }
    static Block* BlockOf(void* chunk)
    {
        return reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(chunk) & ~(kBlockBytes - 1));
    }
    void Link(List& list, Block* block)
    {
        block->prev = nullptr;
        block->next = list.head;
        if (list.head)
            list.head->prev = block;
        list.head = block;
    }
    void Unlink(List& list, Block* block)
    {
        if (block->prev)
            block->prev->next = block->next;
        else
            list.head = block->next;
        if (block->next)
            block->next->prev = block->prev;
        block->prev = block->next = nullptr;
    }

    bool Grow()
    {
        auto* block = static_cast<Block*>(std::aligned_alloc(kBlockBytes, kBlockBytes));
        if (!block)
            return false;
        block->used = 0;
        block->free = nullptr;
        char* first = reinterpret_cast<char*>(block) + kHead;
        for (std::size_t i = kPerBlock; i-- > 0;) {
            void* chunk = first + i * kChunk;
            Next(chunk) = block->free;
            block->free = chunk;
            VARENTA_CELL_POISON(static_cast<char*>(chunk) + sizeof(void*), kChunk - sizeof(void*));
        }
        Link(m_open, block);
        ++m_empty;
        ++m_blocks;
        return true;
    }

    // Every block is on one of the lists, so a leak checker sees it from the pool.
    List m_open; // blocks with free chunks
    List m_full; // blocks without
    std::size_t m_empty = 0;
    std::size_t m_blocks = 0;
    bool m_trimPending = false;
};

static_assert(alignof(CGridCell) <= alignof(std::max_align_t));

// Constant-initialised and never destroyed, so it outlives every grid.
constinit CellPool g_pool;

} // namespace

void* CGridCell::operator new(std::size_t size)
{
    if (size != sizeof(CGridCell))
        return ::operator new(size);
    void* chunk = g_pool.Get();
    if (!chunk)
        throw std::bad_alloc();
    return chunk;
}

std::size_t CGridCell::PoolBlocks()
{
    return g_pool.Blocks();
}

void CGridCell::operator delete(void* cell, std::size_t size)
{
    if (!cell)
        return;
    if (size != sizeof(CGridCell)) {
        ::operator delete(cell);
        return;
    }
    g_pool.Put(cell);
}

CGridCell::CGridCell() = default;

CGridCell::CGridCell(CGridCtrl* grid, uint32_t state, uint32_t format) : m_format(format), m_grid(grid)
{
    m_state = state;
}

CGridCell::~CGridCell() = default;

void CGridCell::SetFont(const LogFont* font)
{
    if (!font) {
        m_font.reset();
        return;
    }
    if (!m_font)
        m_font = std::make_unique<LogFont>(*font);
    else
        *m_font = *font;
}

uint32_t CGridCell::GetFormat() const
{
    if (m_format != GV_UNSET)
        return m_format;
    const CGridDefaultCell* def = GetDefaultCell();
    return def ? def->GetFormat() : 0;
}

uint32_t CGridCell::GetMargin() const
{
    if (m_margin != GV_UNSET)
        return m_margin;
    const CGridDefaultCell* def = GetDefaultCell();
    return def ? def->GetMargin() : 0;
}

COLORREF CGridCell::GetBackClr() const
{
    if (!GetHoverColourOn() && !GetRowHighlight())
        return m_backColour;
    if (GetMouseOver() && GetHoverColourOn())
        return m_hoverColour;
    if (GetRowHighlight()) {
        if (!IsSelected() && !(m_grid && m_grid->IsTintedCellSelected(this)))
            return m_rowHighlightColour;
        return m_grid ? m_grid->GetRowHighlightSelColor() : m_backColour;
    }
    return m_backColour;
}

const LogFont* CGridCell::GetFont() const
{
    if (m_font)
        return m_font.get();
    const CGridDefaultCell* def = GetDefaultCell();
    return def ? def->GetFont() : nullptr;
}

QFont CGridCell::GetFontObject() const
{
    if (m_font)
        return ToQFont(*m_font);
    const CGridDefaultCell* def = GetDefaultCell();
    return def ? def->GetFontObject() : QFont();
}

void CGridCell::SetHoverColour(bool on, COLORREF colour)
{
    m_hoverColourOn = on;
    m_hoverColour = colour;
}

void CGridCell::Reset()
{
    CGridCellBase::Reset();
    m_text.Clear();
    m_image = -1;
    m_grid = nullptr;
    m_editing = false;
    m_format = GV_UNSET;
    m_margin = GV_UNSET;
    m_textColour = CLR_DEFAULT;
    m_backColour = CLR_DEFAULT;
    m_font.reset();
}

bool CGridCell::Edit(int row, int col, QRect rect, QPoint, int id, uint32_t character)
{
    if (m_editing && m_editWnd) {
        m_editWnd->setFocus(Qt::OtherFocusReason);
        return true;
    }
    if (!m_grid)
        return false;
    m_editing = true;
    const uint32_t format = GetFormat();
    const Qt::Alignment alignment = format & DT_RIGHT ? Qt::AlignRight : format & DT_CENTER ? Qt::AlignHCenter : Qt::AlignLeft;
    m_editWnd = new CInPlaceEdit(m_grid->viewport(), rect, alignment, id, row, col, GetText(), character);
    return true;
}

void CGridCell::EndEdit()
{
    if (m_editWnd)
        m_editWnd->EndEdit();
}

void CGridCell::OnEndEdit()
{
    m_editing = false;
    m_editWnd = nullptr;
}

CInPlaceEdit* CGridCell::GetEditWnd() const
{
    return m_editWnd;
}
