#pragma once

#include "client/backoffice/cards/ContactCard.h"
#include "records/itemPerson.h"

#include <cstdint>

class dlgPersonPopup;

// The person card of the account, trader and branch forms: the owner or contact
// person's name, edited in its pop-up; the form reads the record back and sends it
// with its own record. The card never talks to the server.
class wndPerson : public ContactCard
{
public:
    // Takes the place of the parent's control `controlId`; null when there is none.
    static wndPerson* Create(int controlId, QWidget* parent);

    // The card's record becomes a full copy of `person` (mask included); an open
    // pop-up takes the same copy.
    void SetPerson(const itemPerson& person);
    void GetPerson(itemPerson& out) const { out = m_person; }
    uint32_t GetPersonID() const { return m_person.id; }
    // The record's change mask; the forms send the record when it is greater than 1.
    uint32_t GetChangedFields() const { return m_person.presenceMask; }

    dlgPersonPopup* PersonPopup() const;

protected:
    QString CardText() const override;
    CardPopup* MakePopup() override;

private:
    explicit wndPerson(QWidget* parent);

    itemPerson m_person;
};
