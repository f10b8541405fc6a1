#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class ChangeTokenID;
class RouteReplaceTable;
struct itemOrder;

// The identifiers the audit file carries.
struct AuditFileIds
{
    std::string foreId;
    std::string firmId;
    std::string osoId;
    std::string user;
    std::string passwd;
    std::string serviceFirmId;
};

// The options of the audit file, as the dialog's check boxes set them.
namespace AuditOption {
inline constexpr uint32_t kTraining = 0x1, kTest = 0x2, kReSubmit = 0x4, kVersion3 = 0x8, kMarketMaker = 0x10;
}

// Writes the day's order-audit file from the stored orders, trades and accounts: a
// header, a new-order-and-route record per reportable order, a cancel record for each
// partly filled order that was cancelled, and a trailer with the record count. Lines
// end with CR LF; the file is written whole or not at all. Times are written on the
// market clock.
class AuditFileWriter
{
public:
    AuditFileWriter(const RouteReplaceTable& routes, const std::set<std::string>& nonReportable,
                    ChangeTokenID* remap = nullptr);

    // 1 when written; 0 after "Can't open file to write!" when it could not be.
    int Write(const std::string& path, const AuditFileIds& ids, uint32_t options);

    // Orders passed over because their symbol or token would break a record ('|', CR,
    // LF), in the order met; the last Write's.
    const std::vector<uint32_t>& Unsafe() const { return m_unsafe; }
    // The records written (new-order and cancel); the last Write's.
    int RecordCount() const { return m_count; }

    // Whether the rules leave the order out of the file.
    bool IsLeftOut(const itemOrder& order, uint32_t options) const;

private:
    std::string OrderRecord(const itemOrder& order, int32_t unfilled, const AuditFileIds& ids, uint32_t options);
    std::string RoutedOrderId(const itemOrder& order, const std::string& replaced, const AuditFileIds& ids);

    const RouteReplaceTable& m_routes;
    const std::set<std::string>& m_nonReportable;
    ChangeTokenID* m_remap;
    std::vector<uint32_t> m_unsafe;
    int m_count = 0;
};
