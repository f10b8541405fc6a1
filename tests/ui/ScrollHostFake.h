#pragma once

#include "ui/controls/IScrollBarHost.h"

#include <QWidget>

#include <utility>
#include <vector>

// A window with a scripted scroll state that records the scroll codes it is sent, and
// moves its position on a thumb track as a real window would.
class ScrollHostFake : public QWidget, public IScrollBarHost
{
public:
    SCROLLINFO info[2];
    bool hasInfo = true;
    std::vector<std::pair<int, int>> codes[2]; // (code, position) per bar

    bool GetScrollInfo(int bar, SCROLLINFO& out) const override
    {
        if (!hasInfo || (bar != SB_HORZ && bar != SB_VERT))
            return false;
        out = info[bar];
        return true;
    }
    void SetScrollInfo(int bar, const SCROLLINFO& in, bool) override { info[bar].nPos = in.nPos; }
    void OnScrollBarCode(int bar, int code, int position) override { codes[bar].emplace_back(code, position); }
    QWidget* ScrollHostWidget() override { return this; }
};
