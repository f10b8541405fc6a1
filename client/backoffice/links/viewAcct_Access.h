#pragma once

#include "records/itemAcctLink.h"
#include "ui/controls/IControlTimers.h"

#include <QWidget>

#include <cstdint>
#include <map>

class CGridCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The account link screen's view: the links (grid) and the editor of one link, the
// pair of a trader and an account with its flags, kind and commission deal.
class viewAcct_Access : public QWidget, public ITimerClient
{
public:
    enum class Command
    {
        PickTrader = 1142,
        PickAccount = 1020,
        OpenDeal = 1119,
        Filter = 1156,
        Clear = 1045,
        Sort = 1311,
        Delete = 1144,
        Commit = 1118,
    };
    // The editor's controls, by their ids.
    static constexpr int kTraderEdit = 1138, kAccountEdit = 1139, kEnable = 1146, kKind = 1321, kTrade = 1145,
                         kFeedBill = 1147, kSolicit = 1148, kConfirm = 1736, kDeal = 1229, kModified = 1044,
                         kGrid = 1137;
    // Timer 100: the editor's refresh after ShowAccountLinks.
    static constexpr int kRefreshTimer = 100, kRefreshDelayMs = 200;

    explicit viewAcct_Access(QWidget* parent = nullptr);
    ~viewAcct_Access() override;

    void OnInitialUpdate();
    bool OnCommand(int id);
    void OnTimer(int id) override;

    CGridCtrl& Grid() const { return *m_grid; }
    QPushButton* Button(Command id) const { return m_buttons.at(static_cast<int>(id)); }
    QLineEdit* TraderEdit() const { return m_trader; }
    QLineEdit* AccountEdit() const { return m_account; }
    QCheckBox* Flag(int id) const { return m_flags.at(id); }
    QComboBox* KindCombo() const { return m_kind; }
    QComboBox* DealCombo() const { return m_deal; }
    const itemAcctLink& Edited() const { return m_link; }

    // The grid row of the pair; -1 when none.
    int RowOf(uint32_t traderId, uint32_t accountId) const;
    // A notified link: op 3 removes its row, any other op writes (or appends) it.
    void UpdateRow(const itemAcctLink& link, int op);
    // The grid: every stored link that passes the filter.
    void ApplyFilter();
    // The links of one account, the editor on the first of them.
    void ShowAccountLinks(uint32_t accountId);
    // The editor shows the edited link; `rereadTexts` writes the login and the
    // account name as well.
    void RefreshEditor(bool rereadTexts);

    // The pair of the editor becomes (trader, account): the stored link of the pair, or
    // the pair without a link.
    void SetPair(uint32_t traderId, uint32_t accountId, bool rereadTexts);
    void OnPickTrader();
    void OnPickAccount();
    void OnCommit();
    void OnDelete();
    void OnFilter();
    void OnSort();
    void OnClear();
    // The grid's focus row moved.
    void OnRowSelected();
    // A deal arrived or went: the deal combo lists the deals again, keeping its choice.
    void OnDealsChanged();

private:
    void BuildEditor();
    void FillDealCombo();
    // The editor into the edited link; false (with the message) at the first refusal.
    bool ReadEditor();
    void OnTraderTyped(const QString& text);
    void OnAccountTyped(const QString& text);

    itemAcctLink m_link;
    int64_t m_filterTrader = -1;
    int64_t m_filterAccount = -1;
    // Set while the editor writes the trader and account texts itself.
    bool m_busy = false;
    CGridCtrl* m_grid;
    QLineEdit* m_trader;
    QLineEdit* m_account;
    QComboBox* m_kind;
    QComboBox* m_deal;
    QLabel* m_modified;
    std::map<int, QCheckBox*> m_flags;
    std::map<int, QPushButton*> m_buttons;
};
