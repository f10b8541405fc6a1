#pragma once

#include "records/ITraderImportTimer.h"

#include <QAction>
#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class CConnectionIndicator;
class CMDIClient;
class DebugConsole;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;
struct tm;

// The main window: menu bar, toolbar, status bar with the connection lights, the MDI
// area the screens live in, and the timers that drive the background work.
class CMainFrame : public QMainWindow, public ITraderImportTimer
{
public:
    // Timer ids and periods.
    static constexpr int kBannerTimer = 100;
    static constexpr int kSecondTimer = 101;
    static constexpr int kMinuteTimer = 102;
    static constexpr int kReopenLoginTimer = 103;
    static constexpr int kUpdateCheckTimer = 107;
    static constexpr int kTraderImportTimer = 108;
    static constexpr int kDefaultScreenTimer = 200;

    CMainFrame();
    ~CMainFrame() override;

    // Toolbar, status bar, MDI area, menus and timers. False when the frame cannot be made.
    bool Create();

    // --- menus ---
    void ApplySettingsToMenu();
    void UseSimpleTradeMenu(int editionLevel);
    void SetMenuLanguage();
    // Checks the language item of LANGUAGE/LANGID.
    void ShowLanguage();
    // The top-level pop-up of a title as built (English), or null.
    QMenu* TopMenu(const QString& englishTitle) const;
    // The action of a command id: menu item and toolbar button share it; null when none.
    QAction* Action(int id) const;
    // Every item of a command id: the reduced Trade pop-up repeats some of the full one's.
    std::vector<QAction*> Actions(int id) const;
    QMenu* ContextMenu() const { return m_contextMenu; }

    // --- commands ---
    // Every menu, toolbar and status command comes here: the frame's own are handled,
    // the others go to the dispatcher (the application's commands).
    void OnCommand(int id);
    std::function<void(int)> dispatcher;

    // Toolbar and Status Bar: show or hide the bar; the items' check marks follow it.
    void ToggleBar(int id);
    // Help Topics: opens the help file beside the program, or says that none is installed.
    void WinHelp();
    // The help file: the program's name with ".chm", in the program directory.
    static QString HelpFilePath();

    // --- timers ---
    void OnTimer(int id);
    void StartTimer(int id, int milliseconds);
    void StopTimer(int id);
    // The period of a running timer, -1 when it is stopped.
    int TimerInterval(int id) const;
    bool UpdateCaptionDate();
    void StartDefaultScreenTimer() { StartTimer(kDefaultScreenTimer, 0); }
    void StartUpdateCheckTimer(int seconds) { StartTimer(kUpdateCheckTimer, seconds * 1000); }
    void OnCheckUpdate();
    void DrawCaptionBanner();
    // Refreshes the status bar panes 1 to 5.
    void UpdateStatusPanes();
    static std::string FormatClock(const tm& time, bool hours24);

    // What the timers reach of parts that join later; each does nothing until set.
    std::function<void(std::vector<std::string>&)> traderImport; // timer 108 with the pending lines
    std::function<void()> openDefaultScreen;                      // timer 200
    std::vector<std::string> pendingTraderLines;
    // The trader import's next lines run from timer 108.
    void ContinueLater(std::vector<std::string> lines, int delayMs) override;

    // --- hot keys ---
    // The hot-key translator gives a key's name and the command bound to it.
    struct HotkeyHit
    {
        QString name;
        QString command;
    };
    std::function<HotkeyHit(const QKeyEvent&)> hotkeyTranslator;
    // Activates the first open trading window; false when none is open.
    std::function<bool()> activateFirstTradeWindow;
    QString lastHotkeyName;
    QString lastHotkeyCommand;

    // --- closing ---
    // The overnight buying-power lines, or the notice that they cannot be checked;
    // empty when no account exceeds it.
    std::string OvernightNotice() const;
    // The closing question; true when the user agrees.
    bool AskToClose();
    // Closes as File > Exit does, without the question.
    void CloseWithoutAsking();

    // --- layout kind 1 ---
    int SaveLayout(uint8_t* buffer) const;
    int LoadLayout(const uint8_t* buffer);
    QRect GetMDIClientRect() const;

    // --- debug console ---
    void OnStartConsole();
    void OnConsoleCommand(const QString& command);
    void WriteConsole(const QString& text);
    DebugConsole* Console() const { return m_console; }

    CMDIClient* MdiClient() const { return m_mdi; }
    CConnectionIndicator* Indicator() const { return m_indicator; }
    QToolBar* ToolBar() const { return m_toolBar; }
    QLabel* Pane(int id) const;

    // Caption banner state.
    int fastPeriod = 0;
    int bannerMinLeft = 20;
    int bannerStartLeft = 0;
    int bannerLeft = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateToolBar();
    void CreateStatusBar();
    void CollectActions(QMenu* menu);
    void SyncBarChecks();
    void ToggleSwitch(int id, const char* section, const char* key, int& value);
    void OnLanguage(int id);
    // Checks the item of language `langId` and clears the others.
    void MarkLanguage(int langId);
    void AskRestart();
    void OnSecondTimer();
    void LogConnectionChange(const char* which, int state);
    void RunReconnection();

    CMDIClient* m_mdi = nullptr;
    QToolBar* m_toolBar = nullptr;
    CConnectionIndicator* m_indicator = nullptr;
    QWidget* m_banner = nullptr;
    QMenu* m_contextMenu = nullptr;
    QAction* m_savedManager = nullptr;
    QAction* m_savedZudur = nullptr;
    QAction* m_savedSimpleTrade = nullptr;
    bool m_simpleTradeTaken = false;
    std::map<int, QAction*> m_actions;
    // The items of the reduced Trade pop-up go with it in the full edition.
    std::multimap<int, QPointer<QAction>> m_repeatedActions;
    std::map<int, QTimer*> m_timers;
    std::map<int, QLabel*> m_panes;
    DebugConsole* m_console = nullptr;
    bool m_closeWithoutAsking = false;
    // The language the language items check: the one the program runs in until the next
    // start, whatever was chosen since.
    int m_markedLanguage = 0;
};

// The program's main window; null before start-up made it.
CMainFrame* GetMainFrame();
void SetMainFrame(CMainFrame* frame);
