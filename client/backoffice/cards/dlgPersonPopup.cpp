/*
 * Edits a private copy of a person and gives it to the card on OK. Load fills the copy and the
 * controls, turning the one-character kind into a row of the type list. accept does the reverse,
 * marks each changed field in presenceMask and passes the result to SetPerson. The other texts go
 * through Show and Take, which convert between the fixed fields and the controls.
 */
#include "client/backoffice/cards/dlgPersonPopup.h"

#include "client/backoffice/cards/CardFields.h"
#include "client/backoffice/cards/LimitedTextEdit.h"
#include "client/backoffice/cards/wndPerson.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

QLineEdit* PersonEdit(const char* name, int limit)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(limit);
    return edit;
}

} // namespace

dlgPersonPopup::dlgPersonPopup(wndPerson& card, const itemPerson& person)
    : CardPopup(&card),
      m_card(card),
      m_id(new QLabel),
      m_type(new QComboBox),
      m_title(new QComboBox),
      m_entity(PersonEdit("1100", 50)),
      m_first(PersonEdit("1102", 20)),
      m_middle(PersonEdit("1082", 2)),
      m_last(PersonEdit("1103", 24)),
      m_phone(PersonEdit("1084", 49)),
      m_email(PersonEdit("1085", 49)),
      m_note(new LimitedTextEdit(254))
{
    m_id->setObjectName("1099");
    m_type->setObjectName("1104");
    for (const char* type : kTypes)
        m_type->addItem(QString::fromLatin1(type));
    m_title->setObjectName("1101");
    // This must come before the lineEdit() call below, which returns null for a combo box that is
    // not editable. It also lets the user type a title that is not in the list.
    m_title->setEditable(true);
    for (const char* title : kTitles)
        m_title->addItem(QString::fromLatin1(title));
    m_title->lineEdit()->setMaxLength(20);
    m_note->setObjectName("1086");

    auto* names = new QHBoxLayout;
    names->addWidget(m_first, 3);
    names->addWidget(m_middle, 1);
    names->addWidget(m_last, 3);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("ID"), m_id);
    form->addRow(QStringLiteral("Type"), m_type);
    form->addRow(QStringLiteral("Title"), m_title);
    form->addRow(QStringLiteral("Entity Name"), m_entity);
    form->addRow(QStringLiteral("Name"), names);
    form->addRow(QStringLiteral("Phone"), m_phone);
    form->addRow(QStringLiteral("Email"), m_email);
    form->addRow(m_note);
    SetBody(form);
    Load(person);
}

void dlgPersonPopup::Load(const itemPerson& person)
{
    using cardfields::Show;
    m_person = person;
    m_id->setText(IdText(person.id));
    // Starts with no selection, so a kind of 0, or one that no entry begins with, does not leave
    // the previous person's type showing.
    m_type->setCurrentIndex(-1);
    // The kind is matched against each entry's first character: 'C' skips "I : individual" and
    // selects row 1. A kind of 0 ends the loop before the first comparison.
    for (int row = 0; person.kind && row < m_type->count(); ++row)
        if (m_type->itemText(row).startsWith(QChar(person.kind))) {
            m_type->setCurrentIndex(row);
            break;
        }
    // Adding items to an empty combo box selects the first one, so the record's own title, even an
    // empty one, has to replace that text.
    m_title->setEditText(Show(person.title));
    m_entity->setText(Show(person.entityName));
    m_first->setText(Show(person.firstName));
    m_middle->setText(Show(person.middleInitial));
    m_last->setText(Show(person.lastName));
    m_phone->setText(Show(person.phone));
    m_email->setText(Show(person.email));
    m_note->setPlainText(Show(person.note));
    Status()->setText(StatusLine(person.createTime, person.modifyTime));
}

void dlgPersonPopup::accept()
{
    using cardfields::Take;
    itemPerson& p = m_person;
    // Collects the changes without clearing earlier bits. A new last name and email, for example,
    // add 0x0080 and 0x0400, which is 0x0480.
    const auto take = [&p](bool changed, uint32_t bit) {
        if (changed)
            p.presenceMask |= bit;
    };
    const QString type = m_type->currentText();
    // With no type selected the text is empty and at(0) would be out of range, so the kind becomes
    // 0. Otherwise "S: sole proprietorship" gives 'S'.
    const uint8_t kind = type.isEmpty() ? 0 : static_cast<uint8_t>(type.at(0).toLatin1());
    // The comparison must come before the assignment below, or the kind would always look
    // unchanged and its bit would not be set.
    take(kind != p.kind, 0x0004);
    p.kind = kind;
    take(Take(p.title, m_title->currentText()), 0x0008);
    take(Take(p.entityName, m_entity->text()), 0x0010);
    take(Take(p.firstName, m_first->text()), 0x0020);
    take(Take(p.middleInitial, m_middle->text()), 0x0040);
    take(Take(p.lastName, m_last->text()), 0x0080);
    take(Take(p.phone, m_phone->text()), 0x0200);
    take(Take(p.email, m_email->text()), 0x0400);
    take(Take(p.note, m_note->toPlainText()), 0x2000);
    // The card receives a copy of its own, so a Load during SetPerson cannot change the record
    // being passed.
    const itemPerson edited = p;
    m_card.SetPerson(edited);
    QDialog::accept();
}
