/*
 * Edits a private copy of an address and gives it to the card on OK. Load fills both the copy and
 * the controls; accept moves the controls' text back through Take, marks each changed field in
 * presenceMask and calls SetAddress. Until then the card's record is untouched, so Cancel needs no
 * undo.
 */
#include "client/backoffice/cards/dlgAddressPopup.h"

#include "client/backoffice/cards/CardFields.h"
#include "client/backoffice/cards/wndAddress.h"
#include "client/backoffice/cards/LimitedTextEdit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

QLineEdit* AddressEdit(const char* name, int limit)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    // The box counts UTF-16 units while Take cuts by UTF-8 bytes, so text within this limit may
    // still be shortened: 49 letters "é" take 98 bytes.
    edit->setMaxLength(limit);
    return edit;
}

} // namespace

dlgAddressPopup::dlgAddressPopup(wndAddress& card, const itemAddress& address)
    : CardPopup(&card),
      m_card(card),
      m_id(new QLabel),
      m_phone(AddressEdit("1095", 49)),
      m_fax(AddressEdit("1096", 49)),
      m_street(AddressEdit("1090", 49)),
      m_city(AddressEdit("1091", 19)),
      m_state(AddressEdit("1092", 11)),
      m_zip(AddressEdit("1093", 7)),
      m_country(new QComboBox),
      m_note(new LimitedTextEdit(255))
{
    m_id->setObjectName("1089");
    m_country->setObjectName("1094");
    m_country->setEditable(true);
    // An editable combo box has a line edit only after setEditable(true); before that lineEdit()
    // returns null.
    m_country->lineEdit()->setMaxLength(19);
    m_note->setObjectName("1042");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("ID"), m_id);
    form->addRow(QStringLiteral("Phone"), m_phone);
    form->addRow(QStringLiteral("Fax"), m_fax);
    form->addRow(QStringLiteral("Address"), m_street);
    form->addRow(QStringLiteral("City"), m_city);
    form->addRow(QStringLiteral("State"), m_state);
    form->addRow(QStringLiteral("Zip"), m_zip);
    form->addRow(QStringLiteral("Country"), m_country);
    form->addRow(m_note);
    SetBody(form);
    Load(address);
}

void dlgAddressPopup::Load(const itemAddress& address)
{
    using cardfields::Show;
    // The whole record is kept, so fields without a control here go back to the card with their
    // values.
    m_address = address;
    m_id->setText(IdText(address.id));
    m_phone->setText(Show(address.phone));
    m_fax->setText(Show(address.fax));
    m_street->setText(Show(address.street));
    m_city->setText(Show(address.city));
    m_state->setText(Show(address.state));
    m_zip->setText(Show(address.zip));
    m_country->setEditText(Show(address.country));
    m_note->setPlainText(Show(address.note));
    Status()->setText(StatusLine(address.createTime, address.modifyTime));
}

void dlgAddressPopup::accept()
{
    using cardfields::Take;
    itemAddress& a = m_address;
    // Bits are only added, so those already in the mask stay. If just the phone and the city
    // changed, 0x0004 and 0x0020 add 0x0024.
    const auto take = [&a](bool changed, uint32_t bit) {
        if (changed)
            a.presenceMask |= bit;
    };
    take(Take(a.phone, m_phone->text()), 0x0004);
    take(Take(a.fax, m_fax->text()), 0x0008);
    take(Take(a.street, m_street->text()), 0x0010);
    take(Take(a.city, m_city->text()), 0x0020);
    take(Take(a.state, m_state->text()), 0x0040);
    take(Take(a.zip, m_zip->text()), 0x0080);
    take(Take(a.country, m_country->currentText()), 0x0100);
    take(Take(a.note, m_note->toPlainText()), 0x1000);
    // A separate copy keeps the record handed over stable even if m_address is refilled through
    // Load during the call.
    const itemAddress edited = a;
    m_card.SetAddress(edited);
    QDialog::accept();
}
