/*
 * Forwards node allocation and release to the matching AllocIntNode and FreeIntNode.
 */
#include "Lib/MemManage/Intmap.h"

#include "Lib/MemManage/NodePools_p.h"

void* IntmapTraits::Alloc()
{
    return AllocIntNode();
}

void IntmapTraits::Free(Node* node)
{
    FreeIntNode(node);
}
