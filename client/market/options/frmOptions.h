#pragma once

#include "client/market/options/ChainSettings.h"
#include "client/market/options/OptionLook.h"
#include "client/shell/ScreenFrame.h"
#include "client/trading/window/ITradePanelHost.h"
#include "records/Notifier.h"

#include <array>
#include <functional>
#include <string>

class CGridCtrl;
class ITradePanel;
class IssueInfo;
class OptInfo;
class OptViewer;
class QDialog;
class QSplitter;
class viewOptInfo;

// The option chain window: the underlying's box and level-1 line on top, a trading
// panel in option mode beside the selected option's quotes by exchange in the middle,
// and the chain of the underlying's options at the bottom. A click in the chain puts
// the option into the panel and subscribes its exchange book; a click in the book
// passes an exchange and a price to the panel. Five windows at a time, each in one
// slot of the option windows' slot table.
class frmOptions : public ScreenFrame, public ITradePanelHost
{
public:
    static constexpr int kSlots = 5;
    static constexpr int kSymbolMax = 25;
    static constexpr int kRepaintTimerMs = 500;
    static constexpr int kPickTimerMs = 300;
    // The panel's message (WM_USER+124): wParam 4 carries the side letter.
    static constexpr int kSideLetterMessage = 4;
    enum BookColumn
    {
        kBidLetter = 0,
        kBidExchange = 1,
        kBidPrice = 2,
        kBidSize = 3,
        kAskExchange = 5,
        kAskPrice = 6,
        kAskSize = 7,
        kBookColumns = 9,
    };

    frmOptions(const ScreenDef& def, QMdiArea* mdi);
    ~frmOptions() override;

    // The open windows by slot (null when free); a window takes the first free slot.
    static std::array<frmOptions*, kSlots>& OptionWindowSlots();
    static int OpenCount();

    // Loads an underlying; an option symbol ("+...") is refused. Returns 0.
    int SetSymbol(const QString& symbol, int publish) override;
    const QString& Underlying() const { return m_underlying; }
    const QString& SelectedOption() const { return m_selected; }
    void SelectOption(const QString& optionSymbol);
    void OnOptionQuote(const OptInfo& record, int mask);
    void ShowOptionBook(const OptInfo* record);
    int OnLevel1(const IssueInfo& record, int mask);
    int OnPanelCommand(int wParam, int lParam);
    // --- ITradePanelHost: the panel's requests and its option's description ---
    int OnPanelRequest(int request, intptr_t value) override { return OnPanelCommand(request, static_cast<int>(value)); }
    void ShowPanelOptionDescription(const OptInfo* option) override;
    // The level-2 grid's click (row, column).
    void OnBookClick(int row, int col);
    void OnConfig();
    void ApplySettings();

    int SaveLayout(uint8_t* buffer, int reserved) override;
    int LoadLayout(const uint8_t* buffer, int length) override;
    QSize InitialSize() const override { return m_initialSize; }
    void ShowTitleMenu(QPoint point) override;

    // Timer 100: the level-2 repaint and the chain's changed rows; timer 1: the
    // automatic pick, once, 300 ms after a symbol was loaded.
    void OnRepaintTimer();
    void OnPickTimer();
    bool PickPending() const;

    viewOptInfo& TopPane() const { return *m_top; }
    ITradePanel& Panel() const { return *m_panel; }
    OptViewer& Chain() const { return *m_chain; }
    CGridCtrl& Book() const { return *m_book; }
    QSplitter& MainSplitter() const { return *m_main; }
    QSplitter& InnerSplitter() const { return *m_inner; }
    int Slot() const { return m_slot; }
    ChainSettings& Settings() { return m_settings; }
    OptionLook& Look() { return m_look; }

    // How the window runs its modal dialogs (tests answer them).
    static std::function<int(QDialog&)>& DialogRunner();

protected:
    // A closed window gives its slot back at once: the frame itself goes later.
    void closeEvent(QCloseEvent* event) override;

private:
    void FreeSlot();
    void RequestChain(const std::string& underlying);
    void ShowCaption(const IssueInfo* record);
    void FillBookRow(int row, int firstColumn, char exchange, double price, int32_t size);
    void SetUpBook();
    void ApplyPanelSteps();
    void OnSymbolEntered(const QString& symbol);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QSplitter* m_main;
    QSplitter* m_inner;
    viewOptInfo* m_top;
    ITradePanel* m_panel;
    CGridCtrl* m_book;
    OptViewer* m_chain;
    QTimer* m_repaint;
    QTimer* m_pick;
    QSize m_initialSize;
    QString m_underlying;
    QString m_selected; // without '+'
    OptionLook m_look;
    ChainSettings m_settings;
    int m_slot = -1;
    bool m_bookDirty = false;
    ListenerScope<const OptInfo&, int> m_quoteListener;
    ListenerScope<const OptInfo&> m_bookListener;
    ListenerScope<const IssueInfo&, int> m_level1Listener;
};
