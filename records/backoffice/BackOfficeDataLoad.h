#pragma once

#include <string>

// Replaces the client's orders or trades with those of a back-office database file
// (SQLite): table "itemOrder" or "itemTrade" with the back office's column names.
// Long and byte columns are whole numbers (integers, reals without a fraction or their
// digits as text) that fit the record's field, share counts from 0, the time in force a
// code an order may hold (itemOrder::IsTimeInForce); prices are numbers from 0 to the
// largest price (OrderFieldRules), the commission any finite number; each text read
// whole ("140.2O" and "0,500" are refused, not read as 140.2 and 0); text columns are
// cut to the record's fields; date-time columns are ISO 8601 text in local time
// ("2026-03-05 09:30:00", the "T" form too) of a day the month has, or integer Unix
// seconds; NULL reads as 0 or empty. A cell that is none of these is refused, naming
// the table, the row and the column.
//
// Only a plain file of at most 2 GiB is opened, read-only, and read with fixed statements, and only a real table
// of that name is read (a view or trigger of the file runs nothing). The whole table is read
// into staged records first; only when every row was read are the stored orders (or
// trades) deleted and each staged record stored with every field flagged, which tells
// the open windows as a received record does. Any error leaves the store as it was.
struct DataLoadResult
{
    bool ok = false;
    int rows = 0;
    std::string error; // what went wrong and where, for the user
};

DataLoadResult LoadBackOfficeOrders(const std::string& path);
DataLoadResult LoadBackOfficeTrades(const std::string& path);
