#pragma once

#include <QMdiSubWindow>
#include <QPointer>

class QMdiArea;
class viewMsgEdit;

// The compose window: a plain MDI child hosting viewMsgEdit. It opens where the last
// one was closed (MAILEDIT/WNDPOS) and deletes itself when closed.
class frmMsgEdit : public QMdiSubWindow
{
public:
    explicit frmMsgEdit(QMdiArea* area);
    ~frmMsgEdit() override;

    viewMsgEdit* View() const { return m_view; }
    // Fills the window to answer a mail: To = the sender, "Re:" before the title, the
    // old body quoted line by line below an empty line. 1, or 0 without a view.
    int PrepareReply(const QString& from, const QString& title, const QString& body);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    viewMsgEdit* m_view;
    bool m_positionSaved = false;
};

// The compose window opened by "New"; empty when none is open. One opened by
// "Reply" is never kept here.
extern QPointer<frmMsgEdit> ComposeSlot;
