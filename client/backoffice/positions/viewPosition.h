#pragma once

#include "client/backoffice/positions/AdmPositionFilter.h"
#include "client/backoffice/positions/PositionKeyIds.h"
#include "client/backoffice/positions/SymbolRowRefs.h"
#include "client/managers/grids/AdminManagerView.h"
#include "records/Notifier.h"

#include <QDate>
#include <QString>

#include <functional>
#include <string_view>

class QComboBox;
class QPushButton;
struct itemAccount;
struct itemPosition;

// A realized or unrealized result as its cell shows it: in dollars and cents ("%.2f"),
// so that the dust a difference of prices leaves (-2.84217e-12 for a position at its
// own price) shows as 0.00 and a large figure keeps its digits.
QString MoneyText(double value);

// The back-office position manager: every position the client holds (the firm's, or
// the user's branch's) that passes the panel's filter, with live bid and ask and the
// unrealized result. An administrator edits a position in "Position Edit" (double
// click), and lists or zeroes the expired option positions.
//
// A row is its position's key (account, symbol, type): column 0 shows nothing and holds
// the key's id (PositionKeyIds) as cell data, column 1 the account id, column 3 the
// type. Rows are appended. The view holds one level-1 quote reference per symbol of the
// rows that keep their cells (the top rows and the rows shown), through its frame:
// taken with the symbol's first such row, given back with its last; every second the
// visible rows take their symbols' bid, ask and unrealized result again. Every minute
// the panel filters again, then the automatic export runs.
class viewPosition : public AdminManagerView
{
public:
    enum ActionId
    {
        kShowAll = 1894,
        kCloseAll = 1895,
        // Kept hidden: nothing shows them.
        kCloseSelected = 1897,
        kImportCsv = 2060,
    };
    static constexpr int kQuoteRefreshMs = 1000;

    explicit viewPosition(QWidget* parent = nullptr);
    ~viewPosition() override;

    // The test the position notifier runs before UpdateRow: false for a missing position.
    bool PassesFilter(const itemPosition* position) const;
    // A change of a position that passes the filter: its row made, rewritten, or gone
    // when its shares are 0 or its account is not held (or deleted).
    void UpdateRow(const itemPosition& position, uint32_t mask);
    // The grid's rows again from the store, as Filter leaves them.
    void RefreshFromStore();
    // Clear, the account's name into "Account", Filter (the risk manager's "Modify Position").
    void ShowAccountPositions(const itemAccount& account);

    // --- expired options ---
    // An option symbol whose expiry day is before today.
    bool IsExpiredOption(const itemPosition& position) const;
    // The day expiries are measured against; an invalid date (the default) is this
    // computer's today.
    void SetToday(QDate today) { m_today = today; }
    // Show All: the expired option positions of the user's branch, whatever the filter.
    void OnShowAll();
    // Close All (administrators): after the question with their count, the grid
    // emptied and every expired option position of the user's branch closed.
    void OnCloseAll();
    // Close Selected (administrators): the focus row's position closed, its row gone.
    void OnCloseSelected();
    // Import CSV (administrators): the lines of a position file sent as position
    // updates; the lines the import would refuse are named and sent nowhere.
    void OnImportCsv();
    // The initial shares 0 in the store and on the server (1102 sub-code 2, mask 0x10).
    static void ClosePosition(itemPosition& position);

    // Where Import CSV reads from; asks with an open-file dialog unless set.
    std::function<QString()> pickImportFile;

    const AdmPositionFilter& Criteria() const { return m_criteria; }
    // The data row of a position's key; -1 when it has none.
    int RowOfPosition(uint32_t account, std::string_view symbol, uint8_t type) const;
    // The rows keeping their cells per symbol (the quote references held).
    const SymbolRowRefs& QuoteRows() const { return m_quoteRows; }
    // Gives every quote reference back (the frame is closing).
    void ReleaseQuotes();

    // A minute: Filter (an unknown trader or account named once per streak and logged
    // every time, the grid left as it was), then the automatic export.
    void OnMinute() override;
    void OnGridNotification(int code, int row, int col) override;

protected:
    void BuildPanel() override;
    bool ReadOwnCriteria() override;
    void ClearOwnFields() override;
    std::vector<uint32_t> FilteredIds() const override;
    bool Passes(uint32_t id) const override;
    void WriteCells(int row, uint32_t id, uint32_t mask) override;
    bool RowTextsOf(uint32_t id, QStringList& texts) const override;
    void CopyRowToPanel(int row) override;
    bool RowLink(int row, QString& symbol, uint32_t& account) const override;
    void OnRowDoubleClick(int row) override;
    std::vector<QWidget*> OwnExportLocked() const override;
    void SetUpColumns(CGridCtrl& grid) override;
    const char* WidestText(int col) const override;
    void OnSetUp() override;
    void OnPeriodic() override;
    void OnRowKept(uint32_t id) override;
    void OnRowLetGo(uint32_t id) override;
    void OnRowsRefilled() override;

private:
    // What a fill lists: the filter's positions, the expired options, or nothing.
    enum class Listing
    {
        Filtered,
        ExpiredOptions,
        None,
    };

    void ApplyRights();
    void ShowRows(Listing listing);
    // The stored position of a row's key id; null when the store has none.
    itemPosition* PositionOf(uint32_t id) const;
    uint32_t IdOf(const itemPosition& position) const;
    // The position's account is held and not deleted.
    static bool HasLiveAccount(const itemPosition& position);
    // Takes a row off through the base's rule for a record that stops passing.
    void DropRow(uint32_t id);
    void WriteQuoteCells(int row, itemPosition& position);
    // The texts of the unrealized result, bid and ask into their columns of `texts`.
    static void QuoteTexts(itemPosition& position, QStringList& texts);
    // Position Edit on a copy of `position`, or on an empty record (administrators).
    void EditPosition(const itemPosition* position);
    // The message an unknown trader or account name in the panel gives; empty when both are known.
    std::string UnknownName() const;
    void TakeQuote(const std::string& symbol);
    void GiveQuote(const std::string& symbol);

    AdmPositionFilter m_criteria;
    Listing m_listing = Listing::Filtered;
    QDate m_today;
    bool m_nameStreak = false;
    // Key ids are made as positions are first listed (the fill asks for the ids through
    // a const hook).
    mutable PositionKeyIds m_keys;
    SymbolRowRefs m_quoteRows;
    QComboBox* m_type = nullptr;
    QPushButton* m_showAll = nullptr;
    QPushButton* m_closeAll = nullptr;
    QPushButton* m_closeSelected = nullptr;
    QPushButton* m_importCsv = nullptr;
    ListenerScope<const itemPosition&, uint32_t> m_positionListener;
};
