#pragma once

#include "client/backoffice/cards/CardPopup.h"
#include "records/itemPerson.h"

class QComboBox;
class QLabel;
class QLineEdit;
class LimitedTextEdit;
class wndAddress;

// The address card's pop-up: its own copy of the address, edited in place; OK copies
// the changed fields into the copy, adds their bits and hands it to the card.
class dlgAddressPopup : public CardPopup
{
public:
    dlgAddressPopup(wndAddress& card, const itemAddress& address);

    // Takes a full copy of `address` and refills the controls.
    void Load(const itemAddress& address);

    void accept() override;

private:
    wndAddress& m_card;
    itemAddress m_address;
    QLabel* m_id;
    QLineEdit* m_phone;
    QLineEdit* m_fax;
    QLineEdit* m_street;
    QLineEdit* m_city;
    QLineEdit* m_state;
    QLineEdit* m_zip;
    QComboBox* m_country;
    LimitedTextEdit* m_note;
};
