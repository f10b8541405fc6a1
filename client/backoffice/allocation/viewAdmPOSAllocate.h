#pragma once

#include "records/Notifier.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <map>

class FormGridView;
class QComboBox;
class QLineEdit;
class QPushButton;
struct itemAccount;
struct itemPosition;

// Position allocation: the firm account's available positions of one symbol and type
// shared out as the initial shares of every other account (the sub-accounts). Search
// lists the accounts with their positions, the "InitShare" cells are edited within the
// available positions, and Submit sends every changed position and then the firm
// account's. Submit needs the Admin role; with no firm account set it sends nothing.
// The totals are fixed figures: nothing provides real ones.
class viewAdmPOSAllocate : public QWidget
{
public:
    static constexpr double kTotalPositions = 10000, kAvailablePositions = 2000, kInitPrice = 1000.00;

    enum ControlId
    {
        kFirmGrid = 1975,
        kSubGrid = 1976,
        kSymbolInput = 1539,
        kTypeInput = 1035,
        kSearch = 1547,
        kSymbolShown = 1540,
        kTotal = 1541,
        kAvailable = 1542,
        kInitPriceShown = 1544,
        kSubTotal = 1543,
        kSubmit = 1,
        kCancel = 2,
        kLoadConfig = 4,
    };
    enum Column
    {
        kColId,
        kColAccount,
        kColSymbol,
        kColType,
        kColInitShare,
        kColShares,
        kColBranch,
        kColInitPrice,
        kColAvgCost,
        kColRealized,
        kColUnrealized,
        kColumnCount
    };

    explicit viewAdmPOSAllocate(QWidget* parent = nullptr);
    ~viewAdmPOSAllocate() override;

    FormGridView* FirmGrid() const { return m_firm; }
    FormGridView* SubGrid() const { return m_subs; }
    QLineEdit* SymbolInput() const { return m_symbolInput; }
    QComboBox* TypeInput() const { return m_typeInput; }
    QLineEdit* Field(ControlId id) const;
    QPushButton* Button(ControlId id) const;

    void OnSearch();
    // The end of an in-place edit of the sub-account grid (the cell holds the typed text).
    void OnEndEdit(int row, int col);
    void OnSubmit();
    void OnPositionChanged(const itemPosition& position);

    // Closing the screen (Cancel).
    std::function<void()> onClose;

private:
    // The sums of the sub-account rows: initial shares, shares and the
    // initial-share-weighted initial price.
    struct Totals
    {
        long long initShares = 0;
        long long shares = 0;
        double initPrice = 0;
    };

    void BuildRows();
    Totals SubTotals() const;
    void WriteAccountCells(FormGridView& grid, int row, const itemAccount& account);
    void WriteShares(int row, int32_t initShares, int32_t shares);
    // The "InitShare" and "Shares" sums and the weighted "InitPrice" into the firm row.
    void UpdateTotals();
    // Sends a sub-account row's position when it changed; true when sent.
    bool SendRow(int row);
    // The cell the InitShare of a row shows (kept to put back a refused edit).
    QString& ShownInitShare(int row);

    FormGridView* m_firm = nullptr;
    FormGridView* m_subs = nullptr;
    QLineEdit* m_symbolInput = nullptr;
    QComboBox* m_typeInput = nullptr;
    QString m_symbol;
    uint8_t m_type = 0;
    bool m_loaded = false;
    // Account id -> the text its "InitShare" cell shows.
    std::map<uint32_t, QString> m_initShown;
    ListenerScope<const itemPosition&, uint32_t> m_positionListener;
};
