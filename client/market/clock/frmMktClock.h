#pragma once

#include "client/market/clock/MktClockOptions.h"
#include "client/shell/ScreenFrame.h"

#include <functional>

class MktClockFace;
class QDialog;

// The market clock: a small MDI window showing the market time as an analog dial or
// digital text. Its caption band shows only while the title-bar option is on; a
// right click opens "Market Clock Config", a drag on the face moves the window. The
// rectangle and options come from MKTCLOCK/INIT at creation and go back at closing.
class frmMktClock : public ScreenFrame
{
public:
    static constexpr int kTimerId = 100;
    static constexpr int kTimerMs = 200;

    frmMktClock(const ScreenDef& def, QMdiArea* mdi);
    ~frmMktClock() override;

    const MktClockOptions& Options() const { return m_options; }
    MktClockFace* Face() const { return m_face; }

    int SaveLayout(uint8_t* buffer, int reserved) override;
    int LoadLayout(const uint8_t* buffer, int length) override;

    // Timer 100: a repaint when the market second has changed; on top while asked.
    void OnTick();
    // The configuration dialog at a right click; `run` shows it (tests answer it).
    void OnConfigure();
    std::function<int(QDialog&)> runDialog;
    // The dialog's values on OK: a hide request closes the clock.
    void ApplyConfig(int32_t face, int32_t longFormat, int32_t flags);

    // The time the face last showed.
    std::time_t LastShown() const { return m_lastShown; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void ApplyTitleBar();
    void ApplyLook();
    // To the stored rectangle: as stored (a layout's), or widened to show a digital
    // time at its height where the area has room (the settings').
    enum class Fit
    {
        Widen,
        AsStored
    };
    void Place(Fit fit);
    void FitFace(QSize chrome);
    void SaveInit();

    MktClockOptions m_options;
    MktClockFace* m_face;
    int m_timer = 0;
    std::time_t m_lastShown = 0;
    bool m_placed = false;
    bool m_saved = false;
};
