#pragma once

#include "records/Notifier.h"
#include "records/itemDeal.h"

#include <QString>
#include <QWidget>

#include <map>

class CGridCtrl;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The deal editor: the deal's fields in either schedule form, its per-route fees with
// the ones it inherits from its default deals, Commit, Delete and a test calculation.
// The shown deal is a private copy; the stored deals change only through the server.
class viewDeal : public QWidget
{
public:
    enum class Command
    {
        Commit = 1118,
        Delete = 1407,
        Calculate = 1770,
    };
    // The controls, by their ids.
    static constexpr int kIdCombo = 1035, kDefaultCombo = 1034, kFormatCombo = 1743, kName = 1224, kNote = 1086,
                         kLimitShare = 1227, kRate = 1027, kLimitAdjust = 1028, kMarketAdjust = 1029,
                         kChargeFrom = 1030, kBaseComm = 1031, kChargeTo = 1032, kMaxComm = 1033,
                         kLimitCapital = 1228, kGrid = 1137, kPureCommission = 1130, kRouteFee = 1131;
    // The test ticket's boxes.
    static constexpr const char* kTestPath = "Path";
    static constexpr const char* kTestShares = "Ticket Share";
    static constexpr const char* kTestExchange = "Exch";
    static constexpr const char* kTestPlus = "+Liquidity Shares";
    static constexpr const char* kTestMinus = "-Liquidity Shares";

    explicit viewDeal(QWidget* parent = nullptr);
    ~viewDeal() override;

    // First show: rights, the format combo, the deal request, the grid, the form.
    void OnInitialUpdate();
    bool OnCommand(int id);

    const itemDeal& Edited() const { return m_deal; }
    CGridCtrl& Grid() const { return *m_grid; }
    QPushButton* Button(Command id) const { return m_buttons.at(static_cast<int>(id)); }
    QComboBox* IdCombo() const { return m_idCombo; }
    QComboBox* DefaultCombo() const { return m_defaultCombo; }
    QComboBox* FormatCombo() const { return m_formatCombo; }
    // A line edit of the form by its id.
    QLineEdit* Box(int id) const { return m_boxes.at(id); }

    // The deal notifier: the shown deal is taken over; any other change (or a deletion,
    // null) refills the ID and Default combos.
    void OnDealChanged(const itemDeal* deal);
    // Fills the combos, then (when `full`) the fields and the route grid.
    void RefreshForm(bool full);

    // The combos.
    void OnIdSelected(int index);
    void OnIdLeft();
    void OnDefaultSelected(int index);
    void OnFormatSelected(int index);

    void OnCommit();
    void OnDelete();
    void OnCalculate();

    // The route grid's in-place edits.
    void OnBeginEdit(int row, int col);
    void OnEndEdit(int row, int col);

protected:
    // The route grid's columns fill its width whenever the grid is resized.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildForm();
    QLineEdit* AddBox(int id, int maxLength = 32767);
    // Takes a copy of `deal` (or a new deal of `id` when none) into the form.
    void Load(const itemDeal* deal, uint32_t id);
    void RefreshFields();
    void ShowFormat(bool second);
    void ClearFields();
    // The deal's fields from the boxes, without its id; false (with the message) when
    // the id is negative.
    bool ReadDealForm(itemDeal& deal) const;
    // The form's fields into `deal`; false, `deal` untouched, after a box was refused.
    bool ReadFields(itemDeal& deal) const;
    bool MayChange() const;

    // The route grid (viewDealRoutes.cpp).
    void SetUpRouteGrid();
    void FillRouteGrid();
    // The route grid's columns fitted to their titles and values, widened to fill the
    // grid when that leaves room.
    void FitRouteColumns();
    void FillOwnRow(int row, const itemDealRoute& entry);
    void FillInheritedRow(int row, const itemDeal& owner, const itemDealRoute& entry);
    bool HasPathRow(const QString& path) const;
    void OnPathEdited(int row, const QString& text);
    void OnValueEdited(int row, int col, const QString& text);
    void Restore(int row, int col);

    itemDeal m_deal;
    // Set once the form holds a deal chosen or typed in the ID combo.
    bool m_loaded = false;
    QString m_editText;
    CGridCtrl* m_grid;
    QComboBox* m_idCombo;
    QComboBox* m_defaultCombo;
    QComboBox* m_formatCombo;
    std::map<int, QLineEdit*> m_boxes;
    QWidget* m_firstForm = nullptr;
    QWidget* m_secondForm = nullptr;
    QWidget* m_noteRow = nullptr;
    QWidget* m_top = nullptr;
    QLabel* m_pure;
    QLabel* m_routeFee;
    std::map<int, QPushButton*> m_buttons;
    std::map<QString, QLineEdit*> m_testBoxes;
    ListenerScope<const itemDeal*> m_listener;
};
