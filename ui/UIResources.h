#pragma once

#include "ui/CImageList.h"

#include <QPixmap>

#include <array>

class CGridCtrl;

// The images several kinds of windows share, made once at start-up: the grids' icons,
// the scroll-bar skin, the frames' caption buttons, the link-colour marks, the
// connection indicators, the research gauges and the spin-button arrows. Windows keep
// the address an accessor gives, never a copy. A window that asks before `Load` gets
// an empty image and draws without it.
class UIResources
{
public:
    static UIResources& GetInstance();
    virtual ~UIResources();

    // Makes every image; called once by the application's start-up.
    void Load();

    const CImageList* GetUIImageList() const { return &m_icons; }
    const CImageList* GetTradeHistoryImageList() const { return &m_historyIcons; }
    const CImageList* GetConnectionImageList() const { return &m_connection; }
    // Lists 0 to 6; null outside.
    const CImageList* GetCaptionButtonImages(int index) const;
    // The main toolbar's buttons, 16 x 15 each, in the order of the toolbar's buttons.
    static constexpr int kToolbarImageCount = 17;
    const CImageList* GetToolbarImages() const { return &m_toolbar; }
    const CImageList* GetGaugeMarkImages() const { return &m_gaugeMarks; }
    const CImageList* GetGaugeImage() const { return &m_gaugeFace; }
    const CImageList* GetGaugeLabelImages() const { return &m_gaugeLabels; }
    const QPixmap* GetScrollBarSkin() const { return &m_scrollBarSkin; }
    // The spin buttons' skins (12 x 10 cells: up and down arrows, normal and hot): the
    // light one of the cancel/replace dialog and the dark one of the order-entry window.
    const QPixmap* GetSpinBitmap() const { return &m_spin; }
    const QPixmap* GetSpinBitmapAlt() const { return &m_spinAlt; }
    // Marks 0 to 7 in the order none, red, yellow, green, orange, blue, purple, all;
    // null outside.
    const QPixmap* GetLinkColorBitmap(int index) const;

private:
    UIResources() = default;

    CImageList m_icons;
    CImageList m_historyIcons;
    CImageList m_connection;
    std::array<CImageList, 7> m_captionButtons;
    CImageList m_toolbar;
    CImageList m_gaugeMarks;
    CImageList m_gaugeFace;
    CImageList m_gaugeLabels;
    QPixmap m_scrollBarSkin;
    QPixmap m_spin;
    QPixmap m_spinAlt;
    std::array<QPixmap, 8> m_linkColours;
};

// The accessors as the windows call them.
const CImageList* GetUIImageList();
const CImageList* GetTradeHistoryImageList();
const QPixmap* GetScrollBarSkin();

// Prepares a grid for the dark list views: no title tips, double buffering, dark
// headers with light text, dark grid lines.
void SetGridDarkColors(CGridCtrl* grid);
