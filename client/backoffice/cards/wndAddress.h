#pragma once

#include "client/backoffice/cards/ContactCard.h"
#include "records/itemPerson.h"

#include <cstdint>

class dlgAddressPopup;

// The address card of the account, trader and branch forms. It shows the address
// text and edits the address in its pop-up; the form reads the record back and sends
// it with its own record. The card never talks to the server.
class wndAddress : public ContactCard
{
public:
    // Takes the place of the parent's control `controlId`; null when there is none.
    static wndAddress* Create(int controlId, QWidget* parent);

    // The card's record becomes a full copy of `address` (mask included); an open
    // pop-up takes the same copy.
    void SetAddress(const itemAddress& address);
    void GetAddress(itemAddress& out) const { out = m_address; }
    uint32_t GetAddressID() const { return m_address.id; }
    // The record's change mask; the forms send the record when it is greater than 1.
    uint32_t GetChangedFields() const { return m_address.presenceMask; }

    dlgAddressPopup* AddressPopup() const;

protected:
    QString CardText() const override;
    CardPopup* MakePopup() override;

private:
    explicit wndAddress(QWidget* parent);

    itemAddress m_address;
};
