#pragma once

#include "client/shell/frame/frmTemplet.h"

#include <QByteArray>
#include <QSize>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ScreenDef;
class CGridCtrl;
class QLabel;
class QMdiArea;

// The frame of one screen (one of the table of screens): its size, its action-log
// texts, its detached twin and its layout blob. A screen with a view of its own
// derives from it (registered in ScreenRegistry) and passes its view up; the others
// show a stand-in view that names the screen.
class ScreenFrame : public frmTemplet
{
public:
    ScreenFrame(const ScreenDef& def, QMdiArea* mdi);
    ~ScreenFrame() override;

    const ScreenDef& Def() const { return m_def; }
    QWidget* View() const { return m_view; }
    // The stand-in view naming the screen; null when the screen has its own view.
    QLabel* StandIn() const { return m_standIn; }
    // Writes the stand-in's text; nothing when the screen has its own view.
    void SetStandInText(const QString& text);

    // The market-watch section, ticker slot or trading-window index; -1 when none.
    int slotIndex = -1;
    // The size a screen gives its own window when made; invalid: the table's size.
    virtual QSize InitialSize() const { return {}; }
    // The size the window opened at (Window > Cascade gives it back); invalid until
    // the screen manager placed the new window.
    QSize DefaultSize() const { return m_defaultSize; }
    void SetDefaultSize(QSize size);
    // The least size at which the screen is of use: what its controls need, and room
    // for a useful list (its printable grid's, in the grid's font) beside what lies
    // around the list, unless the screen opened smaller than that (a screen without a
    // list: the size it opened at, up to a useful list's). An icon needs only its caption.
    QSize minimumSizeHint() const override;
    // Gives a counted screen its slot once it is made (a trading window takes its own
    // default orders by it).
    virtual void AssignSlot(int slot) { slotIndex = slot; }
    // Set on a trading window opened by its command until the first layout save
    // stores its own default orders.
    bool defaultsNotStored = false;
    // The short-hand view's "Confirm For Sending Order" box.
    bool confirmSending = false;
    // The account manager's sheet tab and the column widths of its two grids.
    int accountTab = 0;
    std::vector<int32_t> columnWidths[2];

    // What File > Print prints while the frame is active: the grid of its view (the view
    // itself or the first grid inside it); null when the screen has nothing to print.
    virtual CGridCtrl* PrintableGrid() const;
    // Called just before File > Print prints PrintableGrid.
    virtual void PrepareToPrint() {}
    // File > Export: enabled while the active frame has an export of its own.
    virtual bool HasFileExport() const { return false; }
    virtual void OnFileExport() {}

    // Brings the frame forward as MDI activation does, restoring it when minimized.
    void MdiActivateRestore();
    void MdiActivate();

    int SetSymbol(const QString& symbol, int initiated) override;
    void Detach() override;
    int GetIconID() const override;
    // Blobs are written into the layout writer's 5000-byte buffer.
    int SaveLayout(uint8_t* buffer, int reserved) override;
    // Reads only within `length`; link ids only from files that carry them.
    int LoadLayout(const uint8_t* buffer, int length) override;

    // A screen whose layout record is followed by a block of its own (a chart's
    // library settings): the block to write after the record, and the record read
    // together with the block that followed it (null when none).
    virtual QByteArray SaveLayoutBlock() { return {}; }
    virtual int LoadLayoutWithBlock(const uint8_t* buffer, int length, const QByteArray*)
    {
        return LoadLayout(buffer, length);
    }

    // Binds a market-watch frame to its section (0-24) right after it is made.
    virtual void SetSection(int section) { slotIndex = section; }
    // A chart's symbol list for a market-watch section; the stand-in view lists them.
    virtual void AddChartSymbols(const std::vector<std::string>& symbols);
    // The screen re-reads its settings (market-watch sections: symbols and columns).
    virtual void ReapplySettings() {}
    // The screen takes its shared column layout again (market-watch sections).
    virtual void ReapplyColumns() {}

    // Called by the screen manager once the new frame has its default place and size,
    // before it is shown: a screen that keeps its own position moves there.
    virtual void OnPlaced() {}
    // Called after every connection set-up, once the session's records are downloaded.
    virtual void OnSessionConnected() {}

    // Called once when the frame closes or goes (the screen manager forgets it).
    std::function<void(ScreenFrame*)> onGone;

protected:
    // A screen with its own view: the frame takes `view` as its client.
    ScreenFrame(const ScreenDef& def, QMdiArea* mdi, QWidget* view);

    void closeEvent(QCloseEvent* event) override;

private:
    void Gone();
    // While this screen is the active one: the screen active before it comes forward.
    void BringBackPrevious();

    const ScreenDef& m_def;
    QWidget* m_view = nullptr;
    QLabel* m_standIn = nullptr;
    QSize m_defaultSize;
    bool m_gone = false;
};
