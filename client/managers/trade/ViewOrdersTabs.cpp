// The tickets, trades, log and symbols tabs of the trade manager, and the commands
// whose dialogs belong to them (Config, Executed Beeper, Show Detail). Until they are
// built the four grids stay empty and the three commands are greyed.
#include "client/managers/trade/ViewOrders.h"

#include "ui/grid/CGridCtrlEx.h"

void ViewOrders::SetUpOtherGrid(int, CGridCtrlEx& grid)
{
    grid.SetColumnCount(1);
}

void ViewOrders::ListenOtherTabs() {}

void ViewOrders::ColourOtherTabs()
{
    TicketsGrid()->SetGridBkColor(m_settings.tradesBack);
    TradesGrid()->SetGridBkColor(m_settings.tradesBack);
    LogGrid()->SetGridBkColor(m_settings.logBack);
    SymbolsGrid()->SetGridBkColor(m_settings.symbolsBack);
}

int ViewOrders::OnTradeUpdate(const itemTrade&, uint32_t, int)
{
    return 1;
}

int ViewOrders::OnOrderEvent(const itemOrderEvent&)
{
    return 1;
}

int ViewOrders::OnSecInfoUpdate(const SecInfo&)
{
    return 1;
}

void ViewOrders::ClearTickets() {}

void ViewOrders::FillTrades() {}

void ViewOrders::LoadTodayLog() {}

void ViewOrders::OnConfig() {}

void ViewOrders::OnExecutedBeeper() {}

void ViewOrders::OnShowDetail() {}

bool ViewOrders::IsCommandBuilt(Command id) const
{
    return id != Command::Config && id != Command::ExecutedBeeper && id != Command::ShowDetail;
}
