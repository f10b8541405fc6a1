#pragma once

#include <QMdiSubWindow>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <functional>
#include <vector>

struct ScreenDef;
class QLabel;

// The frame of one screen in the main window's MDI area. Screens whose views come
// later show an empty view that names the screen. It keeps what the screen commands
// and the layout files need: window serial, link group, the detached twin, and the
// frame's layout blob.
class ScreenFrame : public QMdiSubWindow
{
public:
    explicit ScreenFrame(const ScreenDef& def, QWidget* parent = nullptr);
    ~ScreenFrame() override;

    const ScreenDef& Def() const { return m_def; }
    QLabel* View() const { return m_view; }

    int windowSerial = 0;
    // The market-watch section or ticker slot the frame shows; -1 when none.
    int slotIndex = -1;
    // Set on a trading window opened by its command until the first layout save
    // stores its own default orders.
    bool defaultsNotStored = false;
    // The short-hand view's "Confirm For Sending Order" box.
    bool confirmSending = false;
    // The account manager's sheet tab.
    int accountTab = 0;
    // Column widths of the account manager's two grids.
    std::vector<int32_t> columnWidths[2];

    int GetLinkID() const { return m_linkGroup; }
    void SetLinkID(int group) { m_linkGroup = group < 0 || group > 7 ? 0 : group; }

    // Brings the frame forward: its twin while detached, else MDI activation.
    void ActivateWindow();
    void MdiActivateRestore();
    // Moves the screen into a top-level twin window and back.
    void Detach();
    void AttachBack();
    bool IsDetached() const { return m_twin != nullptr; }
    QWidget* GetDetachFrame() const { return m_twin; }

    // The frame's rectangle in the MDI area's coordinates.
    QRect FrameRect() const;
    // Places the frame: an empty width becomes 650, a height of 50 or less 320, and a
    // corner outside the MDI area moves in.
    void PlaceFrame(QRect rect);

    // The layout blob into a buffer of `capacity` bytes; its length.
    int SaveLayout(uint8_t* buffer, int capacity) const;
    // Restores from a blob of `length` bytes; the bytes used. `version` is the
    // layout file's (0 for files whose blobs carry no link ids).
    int LoadLayout(const uint8_t* buffer, int length, int version);

    int SaveDetachLayout(uint8_t* buffer) const;
    int LoadDetachLayout(const uint8_t* buffer, int position, int length);

    // Called when the frame is closing or destroyed (the screen manager forgets it).
    std::function<void(ScreenFrame*)> onGone;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Gone();

    const ScreenDef& m_def;
    QLabel* m_view = nullptr;
    QPointer<QWidget> m_twin;
    int m_linkGroup = 0;
    bool m_gone = false;
};
