#pragma once

#include <string_view>

// What the subscriptions ask of the market records above the connection: a first
// subscription of a depth kind starts that symbol's books of the kind empty, and a
// quote logon empties the books and prints of every symbol it subscribes again. The
// record layer sets its implementation when it is installed; the null one does nothing.
class IQuoteBooks
{
public:
    virtual ~IQuoteBooks() = default;
    // Both sides of the book of a subscription kind (1 market makers, 3 order book,
    // 6 price levels) of an existing record; other kinds and unknown symbols: nothing.
    virtual void ClearBooks(std::string_view symbol, int kind) = 0;
    // Every book and the prints of an existing record.
    virtual void ClearAll(std::string_view symbol) = 0;
};

IQuoteBooks& QuoteBooks();
// Makes `books` the one in force (the caller keeps ownership); null restores the null one.
void SetQuoteBooks(IQuoteBooks* books);
