#pragma once

// Command ids of the main window: menus 128 and 210, toolbar 128 and the status bar
// panes. Each menu item and toolbar button is a QAction carrying its id.
namespace cmd {
inline constexpr int FileOpenScreen = 57601;
inline constexpr int FileSaveScreen = 57603;
inline constexpr int FilePrint = 57607;
inline constexpr int FileExport = 33410;
inline constexpr int FilePrintSetup = 57609;
inline constexpr int FileMru = 32903;
inline constexpr int AppExit = 57665;
inline constexpr int WindowArrange = 57649;
inline constexpr int WindowCascade = 57650;
inline constexpr int WindowTile = 57651;
inline constexpr int HelpTopics = 57667;
inline constexpr int AppAbout = 57664;
inline constexpr int ViewToolBar = 59392;
inline constexpr int ViewStatusBar = 59393;
inline constexpr int Logon = 32771;
inline constexpr int Logout = 32772;
inline constexpr int ChangePassword = 32826;
inline constexpr int NetworkTools = 32943;
inline constexpr int NetworkConfig = 32849;
inline constexpr int EcnList = 32855;
inline constexpr int WindowBackground = 33340;
inline constexpr int Home = 32920;
inline constexpr int SpeedTest = 33290;
inline constexpr int MarketWatchFirst = 32914; // sections 0..4
inline constexpr int MarketWatchMore = 33216;  // + section index for sections 5 and up
inline constexpr int ConnectionStatus = 32847;
inline constexpr int SwitchLine = 32978;
inline constexpr int TwoFactorSetup = 33355;
inline constexpr int LanguageFirst = 33279;
inline constexpr int LanguageLast = 33289;
inline constexpr int EnableFlatOut = 33352;
inline constexpr int EnableStopOut = 33353;
// Status-bar panes.
inline constexpr int PaneLine = 32795;
inline constexpr int PaneFirm = 33348;
inline constexpr int PaneTrader = 32792;
inline constexpr int PaneType = 32793;
inline constexpr int PaneTime = 32794;
} // namespace cmd

// The commands the main frame handles itself.
enum class MainFrameCommand : int
{
    CancelAll = 32810,
    ConnectionStatus = 32847,
    TempOrders = 32935,
    ClockFormat = 33210,
    Linkage = 33211,
    ArrowKeys = 33215,
    CloseAllLongs = 33255,
    CloseAllShorts = 33256,
    AcctTraderSwitch = 33269,
    English = 33279,
    ChineseSimplified = 33280,
    ChineseTraditional = 33281,
    Spanish = 33282,
    French = 33283,
    Hebrew = 33284,
    Japanese = 33285,
    Russian = 33286,
    Hungarian = 33287,
    German = 33288,
    Korean = 33289,
    MouseClick = 33292,
    ResearchPanel = 33334,
    DebugConsole = 33346,
    HelpTopics = 57667,
    ViewToolBar = 59392,
    ViewStatusBar = 59393,
    Nothing57600 = 57600,
    Nothing33213 = 33213,
    Nothing33220 = 33220,
};

// True for the ids of MainFrameCommand.
bool IsMainFrameCommand(int id);

// The Windows language identifier of a language command (33279 to 33289): primary
// language + 1024 x sub-language; 0 for other ids.
int LanguageIdOfCommand(int id);
