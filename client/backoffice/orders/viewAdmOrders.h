#pragma once

#include "client/backoffice/orders/AdmOrderFilter.h"
#include "client/managers/grids/AdminManagerView.h"
#include "records/Notifier.h"

#include <ctime>

class QComboBox;
class TimeBox;
class QLineEdit;
struct itemOrder;
struct itemOrderEvent;

// The back-office order manager: every order the client holds (the firm's, or the
// user's branch's) that passes the panel's filter, with cancel, manual close,
// cancel/replace and the range commands.
class viewAdmOrders : public AdminManagerView
{
public:
    // The panel's action buttons.
    enum ActionId
    {
        kCancel = 1169,
        kCancelAll = 1308,
        kClose = 1207,
        kCloseAll = 1310,
        kCloseAddTrade = 1170,
        kCancelReplace = 1314,
        kCancelRange = 1315,
        kModifyRange = 1316,
    };
    // The status filter text kept in the layout blob.
    static constexpr int kStatusTextBytes = 20;

    explicit viewAdmOrders(QWidget* parent = nullptr);
    ~viewAdmOrders() override;

    // A change of the order (the presence mask of its message, or every bit).
    void UpdateRow(const itemOrder& order, uint32_t mask);
    void OnOrderEvent(const itemOrderEvent& event);

    // --- the actions ---
    void OnCancelOrders();
    void OnCancelAll();
    void OnCloseOrder();
    void OnCloseAll();
    void OnCloseAddTrade();
    void OnCancelReplace();
    void OnCancelRange();
    void OnModifyRange();
    // 1 when the user chose to cancel `count` GTC orders here (0 for none).
    int AskCancelGtc(int count) const;

    const AdmOrderFilter& Criteria() const { return m_criteria; }
    // The status filter text as the layout blob keeps it, and as loaded from it.
    QString StatusText() const;
    void SetStatusText(const QString& text);
    // The grid's rows (header first) with the orders of the store that pass.
    void RefreshFromStore() { FillFromStore(); }

protected:
    void BuildPanel() override;
    bool CheckOwnCriteria() override;
    bool ReadOwnCriteria() override;
    void ClearOwnFields() override;
    std::vector<uint32_t> FilteredIds() const override;
    bool Passes(uint32_t id) const override;
    void WriteCells(int row, uint32_t id, uint32_t mask) override;
    bool RowTextsOf(uint32_t id, QStringList& texts) const override;
    bool RankForFit(CGridCtrl::ColumnFit& fit, int row, uint32_t id) const override;
    const char* WidestText(int col) const override;
    std::string StatisticLines() const override;
    void CopyRowToPanel(int row) override;
    bool RowLink(int row, QString& symbol, uint32_t& account) const override;
    void OnRowDoubleClick(int row) override;
    std::vector<QWidget*> OwnExportLocked() const override;
    void SetUpColumns(CGridCtrl& grid) override;
    void OnSetUp() override;

private:
    void ApplyRights();
    void ResetPickers();
    // The order of the focus row when the store holds it; null otherwise.
    itemOrder* FocusOrder() const;
    void OpenDetails(uint32_t orderId);
    // The rows of one run, each judged by itself: the orders to send to, in row order,
    // and the refused ones. The GTC question is asked once, for every active GTC order.
    struct RowJudgement
    {
        std::vector<uint32_t> send;
        std::vector<uint32_t> missing;
        std::vector<uint32_t> inactive;
        std::vector<uint32_t> gtcKept;
    };
    RowJudgement JudgeRows(const std::vector<uint32_t>& ids) const;
    // Cancel All and Close All: `act` for every active order of the grid, GTC ones
    // only when the user chose to handle them here.
    void ForActiveRows(void (*act)(const itemOrder&));
    // `act` for each order that is still active when its batch comes.
    static void SendToActive(std::vector<uint32_t> ids, void (*act)(const itemOrder&));
    // Whether the plain trader or "Mgr View Only" user may not act.
    static bool ViewOnly();

    AdmOrderFilter m_criteria;
    QComboBox* m_type = nullptr;
    QComboBox* m_tif = nullptr;
    QComboBox* m_rangeKind = nullptr;
    QLineEdit* m_token = nullptr;
    QLineEdit* m_orderId = nullptr;
    TimeBox* m_timeFrom = nullptr;
    TimeBox* m_timeTo = nullptr;
    TimeBox* m_updateFrom = nullptr;
    TimeBox* m_updateTo = nullptr;
    std::vector<QWidget*> m_actions;
    ListenerScope<const itemOrder&, uint32_t> m_orderListener;
    ListenerScope<const itemOrderEvent&> m_eventListener;
};
