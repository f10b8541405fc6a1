/*
 * Holds the books in force behind one pointer that starts at a do-nothing object and never becomes
 * null, so callers need no test.
 */
#include "net/quote/IQuoteBooks.h"

namespace {

class NullQuoteBooks final : public IQuoteBooks
{
public:
    void ClearBooks(std::string_view, int) override {}
    void ClearAll(std::string_view) override {}
};

NullQuoteBooks g_nullBooks;
IQuoteBooks* g_books = &g_nullBooks;

} // namespace

IQuoteBooks& QuoteBooks()
{
    return *g_books;
}

void SetQuoteBooks(IQuoteBooks* books)
{
    g_books = books ? books : &g_nullBooks;
}
