/*
 * Hashes text keys and draws Strmap's nodes from the text pool.
 */
#include "core/mem/Strmap.h"

#include "core/mem/NodePools_p.h"

uint32_t HashString(std::string_view text)
{
    uint32_t h = 0;
    // Signed whatever the platform's char is: byte 0xFF adds -1, not 255.
    for (char c : text)
        h = h * 33 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    return h;
}

void* StrmapTraits::Alloc()
{
    return AllocStrNode();
}

void StrmapTraits::Free(Node* node)
{
    FreeStrNode(node);
}
