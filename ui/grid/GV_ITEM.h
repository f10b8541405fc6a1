#pragma once

#include "ui/ColorRef.h"
#include "core/text/LogFont.h"
#include "ui/grid/GridDefs.h"

#include <QString>

#include <cstdint>

// One cell described in full, to set or read several attributes in one call; the mask
// (GVIF_...) says which fields are meant.
struct GV_ITEM
{
    int row = 0;
    int col = 0;
    uint32_t mask = 0;
    uint32_t nState = 0;
    uint32_t nFormat = 0;
    int iImage = -1;
    COLORREF crBkClr = CLR_DEFAULT;
    COLORREF crFgClr = CLR_DEFAULT;
    int32_t lParam = 0;
    LogFont lfFont;
    uint32_t nMargin = 0;
    QString strText;
};
