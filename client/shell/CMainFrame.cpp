/*
 * Builds the main window and keeps its menus, toolbar and status panes in step with the settings.
 * Create makes the menus first and files their actions by command id, because the toolbar then
 * takes its buttons from those same actions; a triggered action ends in OnCommand with its id.
 * ApplySettingsToMenu may run again later: top-level menus it takes out of the bar wait in the
 * m_saved pointers, which also tell it what is already out. Key presses of the whole application
 * pass through eventFilter before the widgets get them.
 */
#include "client/shell/CMainFrame.h"

#include "client/shell/CConnectionIndicator.h"
#include "client/shell/CMDIClient.h"
#include "client/shell/DebugConsole.h"
#include "client/shell/MainWindowPlacement.h"
#include "client/shell/LangUi.h"
#include "client/shell/MainMenuTable.h"
#include "client/shell/ScreenLimits.h"
#include "client/shell/ShellCommands.h"
#include "core/ActionLog.h"
#include "core/ClientConfig.h"
#include "core/DBHelper.h"
#include "core/time/TimeHelper.h"
#include "records/itemTrader.h"
#include "ui/UIResources.h"

#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace {

// Set through SetMainFrame, not by the constructor; the destructor clears it.
CMainFrame* g_mainFrame = nullptr;

// Toolbar 128: 0 is a separator.
constexpr int kToolbar[] = {32778, 32777, 32802, 0, 32786, 32914, 32819, 32845, 32940, 33308,
                            32782, 32922, 32936, 32824, 0,     32849, 0,     32943, 32825, 32920};

// A pane's width is given as sample text and measured in the label's own font, so it follows the
// font in use.
struct PaneDef
{
    int id;
    const char* widthText;
};
// The order here is the order of the panes from left to right.
constexpr PaneDef kPanes[] = {
    {cmd::PaneLine, "                                                                                "},
    {cmd::PaneFirm, "------------"},
    {cmd::PaneTrader, "------------"},
    {cmd::PaneType, "-------------"},
    {cmd::PaneTime, "00:00:00    "},
};

// Dynamic property holding a top-level title as built, so a menu can still be found after its
// visible text is translated.
constexpr const char* kEnglishTitle = "englishTitle";

// The banner of unread messages, drawn at the right of the menu bar from the frame's
// current left edge to its start edge.
class CaptionBanner : public QWidget
{
public:
    CaptionBanner(CMainFrame* frame, QWidget* parent) : QWidget(parent), m_frame(frame)
    {
        setObjectName(QStringLiteral("banner"));
        setFixedSize(160, 16);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Exactly 1 means there is something to announce; with other values the corner stays
        // blank.
        if (GetClientConfig().unreadMail != 1)
            return;
        // The strip grows leftwards as bannerLeft falls below bannerStartLeft. With 736 and 700 it
        // is 36 pixels wide and starts at x = 124 of 160; the clamp stops it at the full width.
        const int shown = std::clamp(m_frame->bannerStartLeft - m_frame->bannerLeft, 0, width());
        QPainter painter(this);
        const QRect strip(width() - shown, 0, shown, height());
        painter.fillRect(strip, QColor(255, 200, 0));
        painter.setPen(Qt::black);
        // The text is centred in the whole widget, not in the strip, so it stays still while the
        // strip grows behind it.
        painter.drawText(QRect(0, 0, width(), height()), Qt::AlignCenter, QStringLiteral("New Message"));
    }

private:
    CMainFrame* m_frame;
};

} // namespace

CMainFrame* GetMainFrame() { return g_mainFrame; }
void SetMainFrame(CMainFrame* frame) { g_mainFrame = frame; }

CMainFrame::CMainFrame()
{
    setObjectName(QStringLiteral("MainFrame"));
    // Until the application sets its own dispatcher, an unhandled command is logged; calling an
    // empty std::function would throw.
    dispatcher = [](int id) { GetActionLog().Write(0, "Command %d has no handler..", id); };
}

CMainFrame::~CMainFrame()
{
    GetActionLog().Write(1, "Main frame destroy..");
    // From here on key events no longer reach eventFilter while the frame is being taken down.
    qApp->removeEventFilter(this);
    // The toolbar hides while the frame's children go; the menu items may be gone by then.
    if (m_toolBar)
        disconnect(m_toolBar, nullptr, this, nullptr);
    // The console's destroyed handler writes to this frame: let it go while the frame is whole.
    delete m_console;
    // Another frame may have been registered since, and its pointer must stay.
    if (g_mainFrame == this)
        g_mainFrame = nullptr;
}

bool CMainFrame::Create()
{
    BuildMenuBar(menuBar(), MainMenuTable());
    for (QAction* top : menuBar()->actions()) {
        // Must be stored before any translation: TopMenu, SetMenuLanguage and ApplySettingsToMenu
        // compare with this property, not with the text.
        top->setProperty(kEnglishTitle, top->text());
        CollectActions(top->menu());
    }
    m_contextMenu = new QMenu(this);
    BuildMenu(m_contextMenu, ContextMenuTable());
    // Collected after the bar, so for an id found in both, Action returns the bar's item and the
    // context menu's goes to m_repeatedActions.
    CollectActions(m_contextMenu);

    CreateToolBar();
    CreateStatusBar();
    m_mdi = new CMDIClient(this);
    setCentralWidget(m_mdi);
    // An action shows no check mark until it is checkable, so this comes before SyncBarChecks.
    for (int id : {cmd::ViewToolBar, cmd::ViewStatusBar})
        for (QAction* item : Actions(id))
            item->setCheckable(true);
    // The bar items' check marks follow the bars, whoever shows or hides them.
    connect(m_toolBar, &QToolBar::visibilityChanged, this, [this] { SyncBarChecks(); });
    SyncBarChecks();
    m_banner = new CaptionBanner(this, menuBar());
    menuBar()->setCornerWidget(m_banner, Qt::TopRightCorner);
    ApplySettingsToMenu();

    StartTimer(kBannerTimer, 200);
    StartTimer(kSecondTimer, 1000);
    StartTimer(kMinuteTimer, 60000);
    StartTimer(kReopenLoginTimer, 1000);
    // Installed on the application because a key press goes to the focused widget; a filter on the
    // frame alone would miss keys typed in the screens.
    qApp->installEventFilter(this);
    // The debug console has no menu item: support staff open it with Ctrl+Alt+Shift+C.
    auto* console = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_C), this);
    connect(console, &QShortcut::activated, this, [this] { OnCommand(33346); });
    MainWindowPlacement::Restore(*this);
    return true;
}

// Walks the pop-ups depth first and connects each command item. emplace keeps the first item of an
// id in m_actions; later ones go to m_repeatedActions and are connected as well.
void CMainFrame::CollectActions(QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        if (action->menu()) {
            CollectActions(action->menu());
            continue;
        }
        // An item without the property reads as 0, which is no command.
        const int id = action->property(kCommandIdProperty).toInt();
        if (id == 0 || action->isSeparator())
            continue;
        // Items of one command in two pop-ups (the reduced Trade) run the same command.
        if (!m_actions.emplace(id, action).second)
            m_repeatedActions.emplace(id, action);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
    }
}

void CMainFrame::CreateToolBar()
{
    m_toolBar = addToolBar(QStringLiteral("Toolbar"));
    m_toolBar->setObjectName(QStringLiteral("128"));
    // The buttons show the toolbar's images at their own size; the text is the tip.
    const CImageList* images = UIResources::GetInstance().GetToolbarImages();
    // An image list without a valid size falls back to 16 by 15.
    m_toolBar->setIconSize(images->GetImageSize().isValid() ? images->GetImageSize() : QSize(16, 15));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // Counts buttons only, since separators have no image: 32778 takes image 0, 32777 image 1,
    // 32802 image 2, and 32786, after the separator, image 3. Adding a button to kToolbar
    // therefore shifts the images of those after it.
    int image = 0;
    for (int id : kToolbar) {
        if (id == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = Action(id);
        if (!action) {
            // A button no menu carries.
            action = new QAction(QStringLiteral("Research"), this);
            // Registered like a menu item, so Action finds it by id as well.
            action->setProperty(kCommandIdProperty, id);
            m_actions.emplace(id, action);
            connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        }
        QRect cell;
        if (images->GetImageRect(image++, cell)) {
            action->setIcon(QIcon(images->Strip().copy(cell)));
            // The menus keep their plain texts.
            action->setIconVisibleInMenu(false);
        }
        m_toolBar->addAction(action);
    }
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    // The message pane (id 0) on the left: the reconnection state, for one.
    auto* messagePane = new QLabel(bar);
    messagePane->setObjectName(QStringLiteral("0"));
    // Stretch 1 here against 2 for PaneLine: the two share the spare width one to two, and the
    // other panes keep their measured width.
    bar->addWidget(messagePane, 1);
    m_panes[0] = messagePane;
    for (const PaneDef& pane : kPanes) {
        auto* label = new QLabel(bar);
        label->setObjectName(QString::number(pane.id));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        const int width = label->fontMetrics().horizontalAdvance(QString::fromLatin1(pane.widthText));
        // PaneLine may shrink to a quarter of its sample: if the blanks measure 320 pixels, its
        // minimum is 80.
        label->setMinimumWidth(pane.id == cmd::PaneLine ? width / 4 : width);
        bar->addPermanentWidget(label, pane.id == cmd::PaneLine ? 2 : 0);
        m_panes[pane.id] = label;
    }
    m_indicator = new CConnectionIndicator(bar);
    bar->addPermanentWidget(m_indicator);
    UpdateStatusPanes();
}

// Uses find, since operator[] would add an empty entry for an unknown id; such an id gives null.
QLabel* CMainFrame::Pane(int id) const
{
    const auto it = m_panes.find(id);
    return it == m_panes.end() ? nullptr : it->second;
}

QAction* CMainFrame::Action(int id) const
{
    const auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

// The item Action returns comes first, then the repeated ones. A repeated item deleted with its
// pop-up has left a null QPointer and is skipped.
std::vector<QAction*> CMainFrame::Actions(int id) const
{
    std::vector<QAction*> items;
    if (QAction* first = Action(id))
        items.push_back(first);
    const auto [from, to] = m_repeatedActions.equal_range(id);
    for (auto it = from; it != to; ++it)
        if (it->second)
            items.push_back(it->second);
    return items;
}

// Also looks through the menus taken out of the bar, so a caller can reach a pop-up that is not on
// display at the moment.
QMenu* CMainFrame::TopMenu(const QString& englishTitle) const
{
    for (QAction* top : menuBar()->actions())
        if (top->property(kEnglishTitle).toString() == englishTitle)
            return top->menu();
    for (QAction* saved : {m_savedManager, m_savedZudur, m_savedSimpleTrade})
        if (saved && saved->property(kEnglishTitle).toString() == englishTitle)
            return saved->menu();
    return nullptr;
}

// Brings the menus and switches into line with the trader, the plug-in and the stored settings.
// The order matters where menus are addressed by position, because each one taken out shifts those
// after it.
void CMainFrame::ApplySettingsToMenu()
{
    QMenuBar* bar = menuBar();
    // Market Watch keeps as many sections as the edition allows.
    if (QMenu* trade = TopMenu(QStringLiteral("&Trade"))) {
        for (QAction* item : trade->actions()) {
            if (!item->menu() || item->property(kLangKeyProperty).toString() != QLatin1String("market_watch"))
                continue;
            QMenu* sections = item->menu();
            // A negative count is treated as 0. With 3 to keep, the entry at index 3 is removed
            // until three are left, the next one moving up each time.
            const int keep = std::max(MarketWatchSectionCount, 0);
            while (sections->actions().size() > keep)
                sections->removeAction(sections->actions().at(keep));
        }
    }
    // removeAction only takes the item out of the pop-up; it stays in m_actions, so its check mark
    // can still be set below.
    if (QMenu* config = TopMenu(QStringLiteral("&Config")); config && Action(33334))
        config->removeAction(Action(33334));

    // Positions count the titles in the bar right now. Past the end it gives null, and
    // insertAction with null appends.
    auto topAt = [bar](int position) -> QAction* {
        const QList<QAction*> tops = bar->actions();
        return position < tops.size() ? tops.at(position) : nullptr;
    };
    // The saved pointer is the guard: without it, a second call for a trader would take out
    // whatever menu had moved to position 2.
    if (CurrentTrader.IsTrader()) {
        if (!m_savedManager) {
            m_savedManager = topAt(2);
            bar->removeAction(m_savedManager);
        }
    } else if (m_savedManager) {
        m_savedManager->setText(QStringLiteral("Manager"));
        bar->insertAction(topAt(2), m_savedManager);
        m_savedManager = nullptr;
    }
    // The quote-analysis pop-up is shown only while its plug-in is loaded.
    if (GetClientConfig().analyserModule) {
        if (m_savedZudur) {
            m_savedZudur->setText(QStringLiteral("ZUDur"));
            // Goes back to position 3 when the Manager menu is in the bar, and to 2 when it is
            // out.
            bar->insertAction(topAt(m_savedManager ? 2 : 3), m_savedZudur);
            m_savedZudur = nullptr;
        }
    } else if (!m_savedZudur) {
        // Matches the title as built, which the text set on the way back in does not change. The
        // removal waits until the loop is over.
        for (QAction* top : bar->actions())
            if (top->property(kEnglishTitle).toString() == QLatin1String("ZUdur"))
                m_savedZudur = top;
        if (m_savedZudur)
            bar->removeAction(m_savedZudur);
    }

    ClientConfig& config = GetClientConfig();
    DBHelper& db = DBHelper::GetInstance();
    // Reads a switch and writes "0" when it has no value, so the settings hold the key from then
    // on.
    auto readSwitch = [&db](const char* section, const char* key) {
        const std::string value = db.GetValue(section, key);
        if (value.empty()) {
            db.SetValue(section, key, "0");
            return 0;
        }
        return db.GetInt(section, key);
    };
    const int hours24 = readSwitch("CLOCK", "GLOBAL");
    GetMarketTimer().Set24Hour(hours24 != 0);
    config.tradeWndLinkage = readSwitch("LINKAGE", "TRADEWND");
    config.acctTraderOrder = readSwitch("TRADEWND", "AcctTrader");
    config.mouseClickMode = readSwitch("MOUSECLICK", "Left_Right");
    config.researchPanelOn = readSwitch("TipRanks", "Display");
    // setChecked does not emit triggered, so setting the marks here does not run the commands.
    auto check = [this](int id, int on) {
        if (QAction* action = Action(id)) {
            action->setCheckable(true);
            action->setChecked(on != 0);
        }
    };
    check(33210, hours24);
    check(33211, config.tradeWndLinkage);
    check(33269, config.acctTraderOrder);
    check(33292, config.mouseClickMode);
    check(33334, config.researchPanelOn);
    ShowLanguage();

    // Happens once per frame. A separate flag is needed because UseSimpleTradeMenu sets the
    // pointer back to null, and a later call would then take out another menu. The place is
    // counted from the end: with eight titles it is index 5.
    if (!m_simpleTradeTaken) {
        m_simpleTradeTaken = true;
        m_savedSimpleTrade = topAt(bar->actions().size() - 3);
        bar->removeAction(m_savedSimpleTrade);
    }
    config.arrowKeys = db.GetInt("CONFIG", "ARROW");
    check(33215, config.arrowKeys);
    // Written back as a number; a file that already holds it is not rewritten.
    if (db.GetValue("CONFIG", "ARROW") != std::to_string(config.arrowKeys))
        db.SetInt("CONFIG", "ARROW", config.arrowKeys);
    bar->update();
}

// Settles which Trade menu stays. Up to level 1 the reduced one replaces the second title and the
// toolbar goes; above that it is deleted. Either way the pointer ends null, so a further call
// finds no reduced menu to place.
void CMainFrame::UseSimpleTradeMenu(int editionLevel)
{
    if (editionLevel <= 1 && m_savedSimpleTrade) {
        QMenuBar* bar = menuBar();
        const QList<QAction*> tops = bar->actions();
        if (tops.size() > 1) {
            QAction* full = tops.at(1);
            // Inserted before the full menu is removed, since that menu marks the place.
            bar->insertAction(full, m_savedSimpleTrade);
            bar->removeAction(full);
        }
        m_savedSimpleTrade->setText(QStringLiteral("Trade"));
        m_toolBar->setEnabled(false);
        m_toolBar->hide();
        SyncBarChecks();
        m_savedSimpleTrade = nullptr;
        return;
    }
    if (m_savedSimpleTrade)
        delete m_savedSimpleTrade->menu();
    m_savedSimpleTrade = nullptr;
}

namespace {

void ApplyLangTexts(QMenu* menu)
{
    for (QAction* action : menu->actions()) {
        ApplyActionLangText(action);
        if (action->menu())
            ApplyLangTexts(action->menu());
    }
}

} // namespace

// Translates only the listed titles and what is under them. Names are compared with the title as
// built, ampersand included but case ignored; a title not in the list keeps its text.
void CMainFrame::SetMenuLanguage()
{
    static const char* const kRenamed[] = {"&file", "&trade", "&config", "&logon", "tools", "&window", "&help", "Language"};
    for (QAction* top : menuBar()->actions()) {
        const QString title = top->property(kEnglishTitle).toString();
        const bool listed = std::any_of(std::begin(kRenamed), std::end(kRenamed),
                                        [&](const char* name) { return title.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; });
        if (!listed)
            continue;
        ApplyActionLangText(top);
        // The entries of the Language menu itself are left as built.
        if (title.compare(QLatin1String("Language"), Qt::CaseInsensitive) != 0)
            ApplyLangTexts(top->menu());
    }
}

void CMainFrame::ShowLanguage()
{
    MarkLanguage(DBHelper::GetInstance().GetInt("LANGUAGE", "LANGID"));
}

void CMainFrame::MarkLanguage(int langId)
{
    // Kept so that OnLanguage can put the marks back after a click.
    m_markedLanguage = langId;
    // The low 10 bits are the primary language, the rest the sub-language: 2052 (0x804) gives 4
    // and 2, 1028 (0x404) gives 4 and 1. So 2057, with primary 9, still marks the item of 1033.
    const int primary = langId & 0x3FF;
    const int sub = langId >> 10;
    for (int id = cmd::LanguageFirst; id <= cmd::LanguageLast; ++id) {
        QAction* action = Action(id);
        if (!action)
            continue;
        const int language = LanguageIdOfCommand(id);
        action->setCheckable(true);
        // Chinese is told apart by its sub-language, the others by the primary language alone.
        const bool match = (language & 0x3FF) == primary && (primary != 4 || (language >> 10) == sub);
        action->setChecked(match);
    }
}

// In the viewport's own coordinates, so it starts at 0,0; an empty rectangle before Create.
QRect CMainFrame::GetMDIClientRect() const
{
    return m_mdi ? m_mdi->viewport()->rect() : QRect();
}

// Writes left, top, right and bottom as four 32-bit little-endian numbers; the buffer must hold 16
// bytes.
int CMainFrame::SaveLayout(uint8_t* buffer) const
{
    const QRect r = geometry();
    // QRect's right and bottom lie inside the rectangle, so 1 is added: left 100 and width 800
    // give right() 899, stored as 900. LoadLayout takes the 1 off again.
    const int32_t values[4] = {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b)
            buffer[i * 4 + b] = static_cast<uint8_t>(static_cast<uint32_t>(values[i]) >> (8 * b));
    return 16;
}

int CMainFrame::LoadLayout(const uint8_t* buffer)
{
    int32_t values[4];
    for (int i = 0; i < 4; ++i) {
        uint32_t v = 0;
        for (int b = 0; b < 4; ++b)
            v |= static_cast<uint32_t>(buffer[i * 4 + b]) << (8 * b);
        values[i] = static_cast<int32_t>(v);
    }
    // An empty or inverted rectangle leaves the window where it is; the 16 bytes still count as
    // read.
    if (values[2] > values[0] && values[3] > values[1])
        setGeometry(QRect(QPoint(values[0], values[1]), QPoint(values[2] - 1, values[3] - 1)));
    update();
    return 16;
}

void CMainFrame::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    bannerMinLeft = 20;
    // Equal edges mean a strip of width 0, so the banner starts afresh after each resize: at width
    // 800 both become 736.
    bannerStartLeft = bannerLeft = width() - 64;
}

void CMainFrame::wheelEvent(QWheelEvent* event)
{
    const QPoint at = event->position().toPoint();
    // Ctrl and the wheel in the top left 10 by 10 pixels open the submenu of the context menu's
    // sixth entry, if there is one. The event goes on to the base class in any case.
    if ((event->modifiers() & Qt::ControlModifier) && at.x() >= 0 && at.y() >= 0 && at.x() < 10 && at.y() < 10) {
        if (QMenu* options = m_contextMenu->actions().value(5) ? m_contextMenu->actions().at(5)->menu() : nullptr)
            options->popup(event->globalPosition().toPoint());
    }
    QMainWindow::wheelEvent(event);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && hotkeyTranslator) {
        const HotkeyHit hit = hotkeyTranslator(*static_cast<QKeyEvent*>(event));
        // Both fields are overwritten at each key press, also when the translator finds nothing.
        lastHotkeyName = hit.name;
        lastHotkeyCommand = hit.command;
        if (!hit.name.isEmpty() && hit.command.compare(QLatin1String("SwitchTWnd"), Qt::CaseInsensitive) == 0) {
            if (activateFirstTradeWindow)
                activateFirstTradeWindow();
            // The key is consumed even when no trading window could be activated; keys bound to
            // other commands are only recorded and travel on.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
