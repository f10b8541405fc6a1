/*
 * Ties the settings and the beeper to the grid base: after OK, Config applies font and colours and
 * then rebuilds the rows; Cancel leaves the grid alone.
 */
#include "client/managers/grids/OrderGridView.h"

OrderGridView::OrderGridView(const Traits& traits, const OrderGridSettings& settings, const ManagerBeeper& beeper,
                             QWidget* parent)
    : TraderManagerView(traits, parent), m_settings(settings), m_beeper(beeper)
{
}

void OrderGridView::LoadSettings()
{
    m_settings.Load();
    m_beeper.Load();
}

void OrderGridView::OnConfig()
{
    if (!m_settings.Edit(this))
        return;
    ApplyFont();
    ApplyColours();
    Refill();
}
