/*
 * Draws Intmap's nodes from the pool it shares with Intlist.
 */
#include "core/mem/Intmap.h"

#include "core/mem/NodePools_p.h"

void* IntmapTraits::Alloc()
{
    return AllocIntNode();
}

void IntmapTraits::Free(Node* node)
{
    FreeIntNode(node);
}
