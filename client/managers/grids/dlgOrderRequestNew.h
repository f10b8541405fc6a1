#pragma once

#include <QDialog>

#include <cstdint>
#include <ctime>
#include <string>

class QComboBox;
class QDateTimeEdit;
class QLineEdit;
struct itemOrder;
struct itemTrade;

// "Manage Filter": the criteria of the order and execution managers' lists (category,
// status, symbol, route, account, price and shares) and the tests that decide whether
// a record passes them. A manager keeps one for its life, so the criteria stay between
// openings; Price and Share open empty every time. An empty filter passes everything.
class dlgOrderRequestNew : public QDialog
{
public:
    // Category combo items.
    enum Category : int
    {
        kBoth = 0,
        kReal = 1,
        kTraining = 2
    };
    // Prices within this of the criterion pass.
    static constexpr double kPriceTolerance = 0.0000001;

    explicit dlgOrderRequestNew(QWidget* parent = nullptr);

    // The criteria, as the managers read them.
    int shares = 0;
    std::time_t toTime = 0;
    std::time_t fromTime = 0;
    double price = 0;
    int category = kBoth;
    std::string route;
    std::string status;
    std::string symbol;
    std::string account;

    // Shows the criteria in the controls (run by exec; tests call it before they type).
    void InitDialog();
    int exec() override;
    // "Filter": takes the criteria from the controls and closes with OK.
    void accept() override;

    // 1 when the record passes the criteria, 0 otherwise.
    int MatchesTrade(const itemTrade& trade) const;
    int MatchesOrder(const itemOrder& order) const;

    // Greys the status combo and its label.
    void DisableStatus();

private:
    bool PassesCommon(std::string_view recordSymbol, std::string_view recordRoute, bool training) const;
    bool PassesValues(double recordPrice, int32_t recordShares, uint32_t accid) const;

    bool m_initialised = false;
    QComboBox* m_category;
    QComboBox* m_status;
    QLineEdit* m_symbol;
    QLineEdit* m_price;
    QLineEdit* m_shares;
    QComboBox* m_route;
    QLineEdit* m_account;
    QDateTimeEdit* m_from;
    QDateTimeEdit* m_to;
};
