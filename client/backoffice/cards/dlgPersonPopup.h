#pragma once

#include "client/backoffice/cards/CardPopup.h"
#include "records/itemPerson.h"

class LimitedTextEdit;
class QComboBox;
class QLabel;
class QLineEdit;
class wndPerson;

// The person card's pop-up: its own copy of the person, edited in place; OK copies
// the changed fields into the copy, adds their bits and hands it to the card.
class dlgPersonPopup : public CardPopup
{
public:
    // The "Type" entries; the record keeps the first character.
    static constexpr const char* kTypes[] = {"I : individual",
                                             "C: corporation",
                                             "S: sole proprietorship",
                                             "P: Partership",
                                             "L: LLC(limited liability company)",
                                             "T: trust"};
    static constexpr const char* kTitles[] = {"Sr.",       "Mr.",      "Ms.",       "Dr.",
                                              "President", "Vice President", "Treasurer", "Secretary"};

    dlgPersonPopup(wndPerson& card, const itemPerson& person);

    // Takes a full copy of `person` and refills the controls.
    void Load(const itemPerson& person);

    void accept() override;

private:
    wndPerson& m_card;
    itemPerson m_person;
    QLabel* m_id;
    QComboBox* m_type;
    QComboBox* m_title;
    QLineEdit* m_entity;
    QLineEdit* m_first;
    QLineEdit* m_middle;
    QLineEdit* m_last;
    QLineEdit* m_phone;
    QLineEdit* m_email;
    LimitedTextEdit* m_note;
};
