#pragma once

#include "client/shell/ScreenFrame.h"

class viewMessage;
struct itemMail;

// The message tool ("Chat"): the frame of the message list. It opens where it was
// last closed (MAIL/WNDPOS) and keeps no layout blob.
class frmMessage : public ScreenFrame
{
public:
    frmMessage(const ScreenDef& def, QMdiArea* mdi);

    viewMessage* MessageView() const { return m_view; }
    // Resynchronises the list with the mail list; the mail itself is not needed.
    void AddMessage(const itemMail* mail);

    void OnPlaced() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    frmMessage(const ScreenDef& def, QMdiArea* mdi, viewMessage* view);

    viewMessage* m_view;
    bool m_closed = false;
};
