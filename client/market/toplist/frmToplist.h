#pragma once

#include "client/shell/ScreenFrame.h"

class TopListGrid;
class frmToplistDtc;

// The top-list screen: six market-wide lists of 20 symbols for one price band in one
// grid. The quote connection fills the lists in the market model and tells the frame
// which band arrived; a picked symbol goes to the frame's link group. Kind 11 in
// layout files.
class frmToplist : public ScreenFrame
{
public:
    enum Command
    {
        kConfig = 33337,
        kFitInScreen = 33338,
    };
    // The market-wide subscription the lists come on, for the frame and its twin.
    static constexpr int kMarketKind = 0;

    frmToplist(const ScreenDef& def, QMdiArea* mdi);
    ~frmToplist() override;

    TopListGrid* Grid() const { return m_grid; }
    frmToplistDtc* Twin() const;

    // Lists of `band` arrived (or the settings changed): the twin's grid first while
    // detached, then the caption and the grid when the band is the level shown.
    void UpdateList(int band);
    void LoadSettings();
    void SaveSettings() const;
    void ApplySettings();
    // "Config" and "Fit in Screen"; other ids are ignored.
    void OnTopListCommand(int id);
    // The Top20 pop-up at a screen point; the chosen command runs on `owner`'s grid.
    static void ShowTop20Menu(QWidget* owner, QPoint point, const std::function<void(int)>& run);

    void Detach() override;
    int SaveLayout(uint8_t* buffer, int reserved) override;
    int LoadLayout(const uint8_t* buffer, int length) override;

    // The twin's side of attaching back: the frame takes the settings the twin wrote
    // and the market-wide lists again.
    void OnAttachedBack();

private:
    void SubscribeLists(bool on);

    TopListGrid* m_grid;
    int m_listener = 0;
    bool m_subscribed = false;
};

// The settings dialog over `grid`: a changed value is stored and its key written at
// once; returns whether anything changed.
bool RunToplistConfig(QWidget* parent, TopListGrid& grid);
