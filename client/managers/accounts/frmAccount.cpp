#include "client/managers/accounts/frmAccount.h"

#include "client/managers/accounts/ViewAccount.h"
#include "client/shell/ScreenDef.h"
#include "client/shell/frame/CDetachFrame.h"
#include "core/ActionLog.h"
#include "core/Globalization.h"
#include "ui/grid/CGridCtrlEx.h"
#include "ui/grid/UsefulListSize.h"
#include "ui/sheet/CSheetFrame.h"

#include <QCloseEvent>

namespace {

// The detached account manager: a sheet of its own over the same settings. When it
// comes back, the frame's sheet re-reads the column layouts this one stored.
class frmAccountDtc : public CDetachFrame
{
public:
    explicit frmAccountDtc(const ScreenDef& def) : m_def(def) {}

    ViewAccount* Sheet() const { return m_view; }
    // Shows the page the frame showed (the sheet opens on the position page).
    void SelectTab(int page) { m_sheet->SelectTab(page); }

    void OnBeforeAttach() override
    {
        if (m_view)
            m_view->Shutdown();
        if (auto* frame = dynamic_cast<frmAccount*>(GetMDIFrame()))
            frame->Sheet()->ReloadLayouts();
    }

    void AttachBack() override
    {
        if (m_def.attachText)
            GetActionLog().Write(0, "%s", m_def.attachText);
        CDetachFrame::AttachBack();
    }

protected:
    void OnCreateClient() override
    {
        m_sheet = new CSheetFrame(this);
        m_sheet->setObjectName(QStringLiteral("sheet"));
        m_view = frmAccount::BuildSheet(*m_sheet, this);
        SetView(m_sheet);
    }

private:
    const ScreenDef& m_def;
    CSheetFrame* m_sheet = nullptr;
    ViewAccount* m_view = nullptr;
};

} // namespace

QString frmAccount::TabLabels()
{
    std::string position = "Position  ", account = "Account";
    CopyLangText(position, "position");
    CopyLangText(account, "account");
    return QString::fromStdString(position + "\n" + account);
}

ViewAccount* frmAccount::BuildSheet(CSheetFrame& sheet, QWidget* host)
{
    auto* view = new ViewAccount;
    sheet.Create(host, view, TabLabels());
    view->OnInitialUpdate();
    return view;
}

frmAccount::frmAccount(const ScreenDef& def, QMdiArea* mdi)
    : ScreenFrame(def, mdi, new CSheetFrame), m_sheet(static_cast<CSheetFrame*>(View()))
{
    m_sheet->setObjectName(QStringLiteral("sheet"));
    m_view = BuildSheet(*m_sheet, this);
    m_view->onPageChanged = [this](int page) { accountTab = page; };
    accountTab = m_view->Page();
    // Room for the tabs and a useful list, whatever Tile or Cascade asks.
    setMinimumSize(UsefulListSize(fontMetrics()));
    // The record carries the grids' widths; the column layouts of the settings decide them.
    for (int g = 0; g < 2; ++g) {
        const CGridCtrl* grid = g == 0 ? m_view->AccountGrid() : m_view->PositionGrid();
        for (int c = 0; c < grid->GetColumnCount(); ++c)
            columnWidths[g].push_back(grid->GetColumnWidth(c));
    }
}

frmAccount::~frmAccount()
{
    m_view->onPageChanged = nullptr;
    m_view->Shutdown();
}

void frmAccount::closeEvent(QCloseEvent* event)
{
    ScreenFrame::closeEvent(event);
    if (event->isAccepted())
        m_view->Shutdown();
}

CGridCtrl* frmAccount::PrintableGrid() const
{
    return m_view->ShownGrid();
}

int frmAccount::SaveLayout(uint8_t* buffer, int reserved)
{
    // accountTab follows the page as it changes.
    return ScreenFrame::SaveLayout(buffer, reserved);
}

int frmAccount::LoadLayout(const uint8_t* buffer, int length)
{
    const int used = ScreenFrame::LoadLayout(buffer, length);
    if (accountTab == ViewAccount::kPositionPage || accountTab == ViewAccount::kAccountPage)
        m_sheet->SelectTab(accountTab);
    return used;
}

void frmAccount::Detach()
{
    if (IsDetached())
        return;
    if (Def().detachText)
        GetActionLog().Write(0, "%s", Def().detachText);
    CreateDetachFrame<frmAccountDtc>(FrameScreenRect(), Def())->SelectTab(accountTab);
    ShowDetachFrame();
}
