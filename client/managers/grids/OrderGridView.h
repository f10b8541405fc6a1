#pragma once

#include "client/managers/grids/ManagerGridSettings.h"
#include "client/managers/grids/OrderGridSettings.h"
#include "client/managers/grids/TraderManagerView.h"
#include "client/managers/grids/dlgOrderRequestNew.h"

#include <string>

// The base of the order and execution manager grids: the screen's ORDERMGMT settings
// (background and grid font), its beeper and its filter dialog, and Config, which edits
// the settings and shows the grid again in them.
class OrderGridView : public TraderManagerView
{
public:
    const OrderGridSettings& GetSettings() const { return m_settings; }
    dlgOrderRequestNew& Filter() { return m_filter; }
    const ManagerBeeper& Beeper() const { return m_beeper; }

protected:
    OrderGridView(const Traits& traits, const OrderGridSettings& settings, const ManagerBeeper& beeper,
                  QWidget* parent);

    // Loads the settings and the beeper.
    void LoadSettings() override;
    COLORREF Background() const override { return m_settings.back; }
    const std::string& FontText() const override { return m_settings.font; }
    void OnConfig() override;

    OrderGridSettings m_settings;
    ManagerBeeper m_beeper;
    dlgOrderRequestNew m_filter;
};
