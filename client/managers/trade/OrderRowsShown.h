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
    // An update of `order` with `mask`: gives the columns (bit per ordertab::Column) it
    // has to format, those the mask rewrites less those whose fields equal what the row
    // shows (a row not known here, and mask -1, format all the mask rewrites), and takes
    // the row to show `order` in them from now on. The other columns may still show
    // older fields and are formatted at the next update that rewrites them.
    uint32_t Update(const itemOrder& order, uint32_t mask);
    void Forget(uint32_t orderid);
    void Clear();
    size_t Size() const { return m_rows.size(); }

private:
    struct Row
    {
        itemOrder order;
        uint32_t unsure = 0;        // columns that may not show `order`
        uint32_t accountsStamp = 0; // AccountsStamp when the row was written
    };
    std::unordered_map<uint32_t, Row> m_rows;
};
