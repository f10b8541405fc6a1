/*
 * Joins the branch list and the branch form in one screen and passes notified records on to them.
 * A selection in the list loads that branch into the form; changed branches go to both panes,
 * changed addresses and persons to the list only. g_open points to the open screen from
 * construction until Forget, which closing and destruction both call.
 */
#include "client/backoffice/branches/frmBranch.h"

#include "client/backoffice/branches/viewBranch.h"
#include "client/backoffice/branches/viewBranchlst.h"
#include "core/ActionLog.h"
#include "records/itemBranch.h"
#include "records/itemPerson.h"

#include <QCloseEvent>
#include <QSplitter>

namespace branchframe {
namespace {

frmBranch* g_open = nullptr;

// The list pane (first) and the form pane (second).
QSplitter* MakePanes()
{
    auto* splitter = new QSplitter(Qt::Horizontal);
    auto* list = new viewBranchlst;
    auto* form = new viewBranch;
    splitter->addWidget(list);
    splitter->addWidget(form);
    splitter->setSizes({600, 400});
    form->SetList(list);
    return splitter;
}

} // namespace
} // namespace branchframe

// MakePanes runs before the base class is constructed, so it cannot set members; the panes are
// fetched back from the splitter by position instead.
frmBranch::frmBranch(const ScreenDef& def, QMdiArea* mdi) : ScreenFrame(def, mdi, branchframe::MakePanes())
{
    GetActionLog().Write(0, "Open branch..");
    auto* panes = static_cast<QSplitter*>(View());
    m_list = static_cast<viewBranchlst*>(panes->widget(0));
    m_form = static_cast<viewBranch*>(panes->widget(1));
    branchframe::g_open = this;
    m_list->selectionChanged = [this](uint32_t id) { m_form->Load(id); };
    m_branchListener = {BranchChanged(), [this](const itemBranch& branch) { OnBranchChanged(branch); }};
    m_addressListener = {AddressChanged(), [this](const itemAddress& address) { OnAddressChanged(address); }};
    m_personListener = {PersonChanged(), [this](const itemPerson& person) { OnPersonChanged(person); }};
    m_list->Fill();
}

frmBranch::~frmBranch()
{
    Forget();
}

// Runs twice for a closed screen: on the accepted close and in the destructor. The test on g_open
// makes the second call do nothing, so the log gets one close line and a screen opened in between
// keeps its pointer.
void frmBranch::Forget()
{
    if (branchframe::g_open != this)
        return;
    branchframe::g_open = nullptr;
    m_branchListener.Reset();
    m_addressListener.Reset();
    m_personListener.Reset();
    GetActionLog().Write(0, "Close branch..");
}

void frmBranch::closeEvent(QCloseEvent* event)
{
    // The base class may refuse the close, so the event is read only after it has decided.
    ScreenFrame::closeEvent(event);
    // The window is deleted later: it stops taking records now.
    if (event->isAccepted())
        Forget();
}

frmBranch* frmBranch::Open()
{
    return branchframe::g_open;
}

CGridCtrl* frmBranch::PrintableGrid() const
{
    return &m_list->Grid();
}

void frmBranch::OnBranchChanged(const itemBranch& branch)
{
    m_list->UpdateRow(branch);
    m_form->OnBranchChanged(branch);
}

void frmBranch::OnAddressChanged(const itemAddress& address)
{
    m_list->OnAddressChanged(address);
}

void frmBranch::OnPersonChanged(const itemPerson& person)
{
    m_list->OnPersonChanged(person);
}
