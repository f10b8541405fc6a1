#include "core/mem/NodePools_p.h"

#include "core/mem/FixLenMem.h"
#include "core/mem/Intlist.h"
#include "core/mem/Intmap.h"
#include "core/mem/Strmap.h"

#include <algorithm>

namespace {

// About 100 KB per block: one heap call per few thousand nodes.
constexpr int kNodeBlockBytes = 102300;
// Intmap and Intlist nodes share one pool, so its chunks fit the larger of the two.
constexpr int kIntNodeBytes = static_cast<int>(std::max(sizeof(IntmapNode), sizeof(IntlistNode)));
constexpr int kStrNodeBytes = static_cast<int>(sizeof(StrmapNode));

// Built on first use and never destroyed: maps built by static construction may free
// their nodes after every other static object of the program is gone.
FixLenMem& IntNodePool()
{
    static FixLenMem& pool = *new FixLenMem(kIntNodeBytes, kNodeBlockBytes);
    return pool;
}

FixLenMem& StrNodePool()
{
    static FixLenMem& pool = *new FixLenMem(kStrNodeBytes, kNodeBlockBytes);
    return pool;
}

} // namespace

void* AllocIntNode()
{
    return IntNodePool().Get();
}

void FreeIntNode(void* node)
{
    IntNodePool().Put(node);
}

void* AllocStrNode()
{
    return StrNodePool().Get();
}

void FreeStrNode(void* node)
{
    StrNodePool().Put(node);
}
