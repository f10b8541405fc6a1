#pragma once

#include "ui/grid/GridRepaintPacer.h"

#include <QWidget>

#include <cstdint>

class QStatusBar;

// The status bar's two connection lights: the order light at the left, the quote
// light at the right. A light is off while its connection is not logged on and
// otherwise steps through four phases with the connection's traffic. Under a busy feed
// the traffic moves the lights at every read: they repaint at most once a display frame.
class CConnectionIndicator : public QWidget
{
public:
    static constexpr int kId = 32847;

    explicit CConnectionIndicator(QStatusBar* statusBar);

    // The connections' state or traffic changed: a light that shows otherwise now is
    // repainted, at the latest as the display frame ends.
    void Changed();

    // Image 0 order off, 1-4 order phases, 5 quote off, 6-9 quote phases.
    static int LightImage(bool quote, bool loggedOn, uint32_t sent, uint32_t received);
    int OrderImage() const;
    int QuoteImage() const;
    // The tool tip of a light: 1 order, 2 quote.
    static QString ToolTipText(int tool);

    QSize sizeHint() const override { return {32, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    int m_painted[2] = {-1, -1}; // the order and quote images last painted
    GridRepaintPacer m_pacer;
};
