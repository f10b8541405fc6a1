#pragma once

#include "client/trading/basket/BasketSettings.h"

#include <QDialog>

class CColorPickStatic;
class CFontPickStatic;

// "Basket Order Config": the basket's background, sent and edit colours and its font.
// OK stores them in the settings section BASKET; the basket takes Result() after OK.
class dlgCfgBasket : public QDialog
{
public:
    static constexpr int kBackground = 1595, kSent = 1306, kEdit = 1596, kFont = 1303;

    explicit dlgCfgBasket(const BasketSettings& settings, QWidget* parent = nullptr);

    const BasketSettings& Result() const { return m_settings; }
    void accept() override;

private:
    BasketSettings m_settings;
    CColorPickStatic* m_background;
    CColorPickStatic* m_sent;
    CColorPickStatic* m_edit;
    CFontPickStatic* m_font;
};
