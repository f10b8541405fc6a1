#pragma once

#include "records/itemOrder.h"

#include <cstdint>
#include <unordered_map>

// What each order's row in the orders tab shows: the order as its row was last
// written. A record repeats all of an order's fields, so an update compares them with
// the row's and formats only the columns whose fields changed.
class OrderRowsShown
{
public:
    // The columns (bit per ordertab::Column) an update of `order` with `mask` has to
    // format: those the mask rewrites, less those whose fields equal what the row
    // shows. A row not known here, and mask -1, format all the mask rewrites.
    uint32_t ColumnsToWrite(const itemOrder& order, uint32_t mask) const;
    // The row now shows `order` in the columns `mask` rewrites; the others may still
    // show older fields and are formatted at the next update that rewrites them.
    void Written(const itemOrder& order, uint32_t mask);
    void Forget(uint32_t orderid);
    void Clear();
    size_t Size() const { return m_rows.size(); }

private:
    struct Row
    {
        itemOrder order;
        uint32_t unsure = 0; // columns that may not show `order`
    };
    std::unordered_map<uint32_t, Row> m_rows;
};
