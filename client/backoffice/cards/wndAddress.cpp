/*
 * Holds a copy of one address record, shows its text on the card and hands the record to the
 * pop-up, both when that is built and when a new address arrives while it is open.
 */
#include "client/backoffice/cards/wndAddress.h"

#include "client/backoffice/cards/dlgAddressPopup.h"

wndAddress::wndAddress(QWidget* parent) : ContactCard(parent, Badge(QStringLiteral("@"))) {}

wndAddress* wndAddress::Create(int controlId, QWidget* parent)
{
    auto* card = new wndAddress(nullptr);
    if (TakePlaceOf(card, controlId, parent))
        return card;
    // The card was built without a parent, so nothing else would free it once no control gave up
    // its place.
    delete card;
    return nullptr;
}

void wndAddress::SetAddress(const itemAddress& address)
{
    m_address = address;
    update();
    if (dlgAddressPopup* popup = AddressPopup())
        popup->Load(m_address);
}

dlgAddressPopup* wndAddress::AddressPopup() const
{
    return static_cast<dlgAddressPopup*>(Popup());
}

QString wndAddress::CardText() const
{
    return QString::fromStdString(m_address.GetText());
}

CardPopup* wndAddress::MakePopup()
{
    return new dlgAddressPopup(*this, m_address);
}
