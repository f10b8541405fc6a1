/*
 * Holds a copy of one person record, shows the name once the record has an id, and hands the
 * record to the pop-up, both when that is built and when a new person arrives while it is open.
 */
#include "client/backoffice/cards/wndPerson.h"

#include "client/backoffice/cards/dlgPersonPopup.h"

wndPerson::wndPerson(QWidget* parent) : ContactCard(parent, Badge(QStringLiteral("P"))) {}

wndPerson* wndPerson::Create(int controlId, QWidget* parent)
{
    auto* card = new wndPerson(nullptr);
    if (TakePlaceOf(card, controlId, parent))
        return card;
    delete card;
    return nullptr;
}

void wndPerson::SetPerson(const itemPerson& person)
{
    // Copied first, so that the repaint and the pop-up both read the new record.
    m_person = person;
    update();
    if (dlgPersonPopup* popup = PersonPopup())
        popup->Load(m_person);
}

dlgPersonPopup* wndPerson::PersonPopup() const
{
    return static_cast<dlgPersonPopup*>(Popup());
}

QString wndPerson::CardText() const
{
    // A person not stored yet shows nothing.
    return m_person.id ? QString::fromStdString(m_person.GetName()) : QString();
}

CardPopup* wndPerson::MakePopup()
{
    return new dlgPersonPopup(*this, m_person);
}
