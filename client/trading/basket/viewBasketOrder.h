#pragma once

#include "client/shell/frame/FrameSubscriptions.h"
#include "client/trading/basket/BasketSettings.h"
#include "records/Notifier.h"
#include "records/itemOrder.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGridCtrl;
class QDialog;
struct itemOrderEvent;

// The basket: orders prepared in advance, one grid line each, entered through the
// entry dialog or read from a basket file, submitted one by one or all at once, and
// then following their orders' state as the order server reports it. Every line owns
// its order record; lines are never saved with a layout.
class viewBasketOrder : public QWidget
{
public:
    static constexpr int kColumns = 17;
    static constexpr int kGridId = 1585;
    static constexpr int kAddButton = 1022, kSubmitAllButton = 1587, kCancelAllButton = 1019, kSubmitButton = 1020,
                         kCancelOrderButton = 1021, kReadFileButton = 1023, kWriteFileButton = 1024;
    static constexpr int kSubmitAllLimit = 1000;
    static constexpr int kCancelAllLimit = 100;
    // The basket marker in bits 24 to 31 of an order's origoid.
    static constexpr uint32_t kMarker = 1u << 24;

    enum class Command {
        Add = 33177,
        Edit = 33178,
        Remove = 33179,
        RemoveAll = 33180,
        Submit = 33181,
        SubmitAll = 33182,
        CancelOrder = 33183,
        CancelAll = 33184,
        Color = 33185,
        ReadFile = 33186,
        WriteFile = 33187,
    };

    // Line states, the "Edit Stat" cell.
    static const QString kEdit, kSend, kReported;

    explicit viewBasketOrder(QWidget* parent = nullptr);
    ~viewBasketOrder() override;

    // Buttons and menu items; unknown ids do nothing.
    void OnCommand(int id);

    // Appends a copy of the order as a line in "EDIT" with the next basket tag; the
    // line holds its symbol's level-1 quote until it goes.
    void AddLine(const itemOrder& order);
    // The order notifier: an order of this user's basket lines.
    void OnOrderUpdate(const itemOrder& order, uint32_t mask);
    // The event notifier: a send rejected before the order got an id.
    void OnOrderEvent(const itemOrderEvent& event);

    CGridCtrl* Grid() const { return m_grid; }
    int LineCount() const { return static_cast<int>(m_lines.size()); }
    // The record of grid row `row` (1 and up); null when none.
    const itemOrder* Line(int row) const;
    QString State(int row) const;
    const BasketSettings& Settings() const { return m_settings; }
    // The lines holding a level-1 quote of the symbol; the quote connection is asked
    // once per symbol, whatever the number of lines.
    int QuoteHolders(const std::string& symbol) const { return m_lineQuotes.GetCount(symbol, 0); }

    // How modal dialogs run (tests script them); returns the dialog's result.
    static std::function<int(QDialog&)>& DialogRunner();
    // The file dialog: a name to open or (save) to write; empty when cancelled.
    static std::function<QString(bool save)>& FileChooser();
    // Where a line's number comes from: the day's basket id; tests may count on their own.
    static std::function<int()>& NumberSource();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnAdd();
    void OnEdit();
    void OnRemove();
    void OnRemoveAll();
    void OnSubmit();
    void OnSubmitAll();
    void OnCancelOrder();
    void OnCancelAll();
    void OnColor();
    void ReadFile();
    void WriteFile();

    void ShowLine(int row, const QString& state, bool redraw);
    void ApplyColours();
    void ApplyFont();
    void SubmitLine(int row);
    void PrepareOrder(itemOrder& order) const;
    bool CheckQuote(const itemOrder& order) const;
    bool CheckSellPosition(int row) const;
    int FocusRow() const;
    itemOrder* Record(int row) const;
    // The line an update belongs to: by order id or client token, else by tag, among
    // lines already submitted; 0 when none.
    int FindSentLine(uint32_t orderid, uint32_t token, uint32_t tag) const;
    void ShowMenu(const QPoint& at);

    struct BasketLine
    {
        std::unique_ptr<itemOrder> order;
        std::string quoted; // the symbol whose quote the line holds
    };
    void HoldQuote(BasketLine& line);
    void ReleaseQuote(BasketLine& line);

    CGridCtrl* m_grid;
    std::vector<BasketLine> m_lines; // row r holds m_lines[r - 1]
    int m_nextLine = 1;
    BasketSettings m_settings;
    FrameSubscriptions m_lineQuotes;
    ListenerScope<const itemOrder&, uint32_t> m_orderListener;
    ListenerScope<const itemOrderEvent&> m_eventListener;
};
