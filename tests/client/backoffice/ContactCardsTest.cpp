// The contact cards: placing, the pop-up's life over the card, what OK takes into the
// record and its mask, and the Add Server entry checks.
#include "client/backoffice/cards/CardFields.h"
#include "client/backoffice/cards/DlgAddServer.h"
#include "client/backoffice/cards/dlgAddressPopup.h"
#include "client/backoffice/cards/dlgPersonPopup.h"
#include "client/backoffice/cards/wndAddress.h"
#include "client/backoffice/cards/wndPerson.h"
#include "tests/support/RecordingUserNotify.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The forms name their placeholders by these numbers as text. The layout label's object name and
// the number given to Create must therefore agree, or Create finds nothing to replace.
constexpr int kPersonSlot = 1081;
constexpr int kAddressSlot = 1088;

// A form with the two placeholders the account form has.
class CardForm
{
public:
    // The labels are made without a parent; addWidget gives them to the form. The form is laid out
    // and shown before Create runs, so each card replaces a label that already has its place and
    // size.
    CardForm()
    {
        auto* layout = new QVBoxLayout(&form);
        for (int id : {kPersonSlot, kAddressSlot}) {
            auto* slot = new QLabel(QStringLiteral("card"));
            slot->setObjectName(QString::number(id));
            slot->setMinimumSize(220, 40);
            layout->addWidget(slot);
        }
        form.resize(300, 120);
        form.show();
        person = wndPerson::Create(kPersonSlot, &form);
        address = wndAddress::Create(kAddressSlot, &form);
    }

    // Owns the whole tree: both cards are its children and die with it, so the two pointers below
    // are never deleted here.
    QWidget form;
    wndPerson* person = nullptr;
    wndAddress* address = nullptr;
};

// A record as it would be loaded. The mask starts at 0x01 alone, so a test can tell the bits that
// OK adds from the one that was already there.
itemPerson AnnAdams()
{
    itemPerson p;
    p.id = 71;
    p.presenceMask = 0x01;
    p.kind = 'I';
    CopyText(p.firstName, "Ann");
    CopyText(p.lastName, "Adams");
    return p;
}

// Finds a control by its id as text. EXPECT does not stop the test, so a wrong id is reported and
// null still comes back; callers that use the result at once need an id the pop-up has.
template <class W>
W* PopupChild(QWidget* popup, const char* id)
{
    auto* widget = popup->findChild<W*>(QString::fromLatin1(id));
    EXPECT_NE(widget, nullptr) << id;
    return widget;
}

// Goes through the button itself, so its connection to the OK handling is tested too.
void PressPopupOk(QWidget* popup)
{
    QTest::mouseClick(PopupChild<QPushButton>(popup, "IDOK"), Qt::LeftButton);
}

TEST(ContactCards, TakePlaceOfTheirPlaceholders)
{
    CardForm f;
    ASSERT_NE(f.person, nullptr);
    ASSERT_NE(f.address, nullptr);
    // findChildren searches the whole tree, so zero means that both placeholders are gone and also
    // that neither card brings a QLabel of its own.
    EXPECT_EQ(f.form.findChildren<QLabel*>().size(), 0);
    EXPECT_EQ(f.form.findChild<wndPerson*>("1081"), f.person);
    EXPECT_EQ(f.form.findChild<wndAddress*>("1088"), f.address);
    // No widget of the form is named 4242, and the answer is null rather than a card without a
    // place.
    EXPECT_EQ(wndPerson::Create(4242, &f.form), nullptr);
}

TEST(ContactCards, ASimpleClickLeavesThePopupOpenAtTheCardsCorner)
{
    CardForm f;
    f.person->SetPerson(AnnAdams());
    // A click is a press and a release at one point. The pop-up's corner lies on the card's
    // corner, so (5, 5) is inside the pop-up and the release does not count as one outside it.
    QTest::mouseClick(f.person, Qt::LeftButton, {}, QPoint(5, 5));
    CardPopup* popup = f.person->Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(popup->pos(), f.person->mapToGlobal(QPoint(0, 0)));
    EXPECT_EQ(PopupChild<QLabel>(popup, "1099")->text(), "71");
    EXPECT_EQ(PopupChild<QComboBox>(popup, "1104")->currentText(), "I : individual");

    // A release outside the pop-up closes it.
    QTest::mousePress(f.person, Qt::LeftButton, {}, QPoint(5, 5));
    // The release is sent to the card, so its point must end up in the card's coordinates. It
    // starts on the screen, 40 pixels right of and below the pop-up's frame, and is mapped through
    // the pop-up and back before the card maps it.
    const QPoint outside = popup->mapFromGlobal(popup->frameGeometry().bottomRight() + QPoint(40, 40));
    QTest::mouseRelease(f.person, Qt::LeftButton, {}, f.person->mapFromGlobal(popup->mapToGlobal(outside)));
    // Closing this way leaves the card without a pop-up, whereas after OK the pop-up still exists
    // and is only hidden.
    EXPECT_EQ(f.person->Popup(), nullptr);
}

TEST(ContactCards, APopupNeverOutlivesItsCard)
{
    // Held by pointer so that the form can be destroyed in the middle of the test.
    auto f = std::make_unique<CardForm>();
    QTest::mouseClick(f->address, Qt::LeftButton, {}, QPoint(5, 5));
    // QPointer turns null when its object is destroyed, which makes the pop-up's end visible
    // without touching freed memory.
    QPointer<CardPopup> popup = f->address->Popup();
    ASSERT_FALSE(popup.isNull());
    f.reset();
    EXPECT_TRUE(popup.isNull());
}

TEST(ContactCards, TheMiddleInitialTakesTwoCharacters)
{
    CardForm f;
    QTest::mouseClick(f.person, Qt::LeftButton, {}, QPoint(5, 5));
    auto* middle = PopupChild<QLineEdit>(f.person->Popup(), "1082");
    // Typed key by key as a user would: X and Y are taken and the Z is dropped.
    QTest::keyClicks(middle, "XYZ");
    EXPECT_EQ(middle->text(), "XY");
}

TEST(ContactCards, OkWithoutEditsKeepsTheMask)
{
    CardForm f;
    f.person->SetPerson(AnnAdams());
    QTest::mouseClick(f.person, Qt::LeftButton, {}, QPoint(5, 5));
    PressPopupOk(f.person->Popup());
    // OK adds bits only for fields that differ from the record, so an untouched pop-up leaves
    // exactly the 0x01 it was given.
    EXPECT_EQ(f.person->GetChangedFields(), 0x01u);
    EXPECT_FALSE(f.person->Popup()->isVisible());
}

TEST(ContactCards, OkTakesTheChangedPersonFieldsWithTheirBits)
{
    CardForm f;
    f.person->SetPerson(AnnAdams());
    QTest::mouseClick(f.person, Qt::LeftButton, {}, QPoint(5, 5));
    CardPopup* popup = f.person->Popup();
    // The kind is picked from the list, where entry 4 stands for 'L', while the title is free text
    // typed into an editable combo. Both ways of changing a combo must be noticed.
    PopupChild<QComboBox>(popup, "1104")->setCurrentIndex(4);
    PopupChild<QComboBox>(popup, "1101")->setEditText("Chair");
    PopupChild<QLineEdit>(popup, "1102")->setText("Anna");
    PressPopupOk(popup);

    itemPerson out;
    f.person->GetPerson(out);
    // Three changed fields add three bits: 0x01 + 0x04 + 0x08 + 0x20 = 0x2D. The untouched last
    // name adds none.
    EXPECT_EQ(out.presenceMask, 0x01u | 0x04 | 0x08 | 0x20);
    EXPECT_EQ(out.kind, 'L');
    EXPECT_EQ(TextOf(out.title), "Chair");
    EXPECT_EQ(TextOf(out.firstName), "Anna");

    // Cancel leaves the card as it was.
    QTest::mouseClick(f.person, Qt::LeftButton, {}, QPoint(5, 5));
    // Uses the pointer taken before OK. This relies on the second click showing the same pop-up
    // again instead of making a new one.
    PopupChild<QLineEdit>(popup, "1103")->setText("Brown");
    QTest::mouseClick(PopupChild<QPushButton>(popup, "IDCANCEL"), Qt::LeftButton);
    f.person->GetPerson(out);
    EXPECT_EQ(TextOf(out.lastName), "Adams");
}

TEST(ContactCards, OkTakesTheChangedAddressFieldsWithTheirBits)
{
    CardForm f;
    itemAddress a;
    a.id = 9;
    a.presenceMask = 1;
    CopyText(a.city, "Boston");
    f.address->SetAddress(a);
    QTest::mouseClick(f.address, Qt::LeftButton, {}, QPoint(5, 5));
    CardPopup* popup = f.address->Popup();
    EXPECT_EQ(PopupChild<QLineEdit>(popup, "1091")->text(), "Boston");
    PopupChild<QLineEdit>(popup, "1090")->setText("1 Main St");
    // Nine digits on purpose: the record has room for seven, so the text is cut when OK takes it.
    PopupChild<QLineEdit>(popup, "1093")->setText("021100000");
    PopupChild<QComboBox>(popup, "1094")->setEditText("USA");
    PressPopupOk(popup);

    itemAddress out;
    f.address->GetAddress(out);
    // Three edits add three bits to the 1 already set: 0x01 + 0x10 + 0x80 + 0x100 = 0x191. The
    // city was shown but not changed, so it adds nothing.
    EXPECT_EQ(out.presenceMask, 0x01u | 0x10 | 0x80 | 0x100);
    EXPECT_EQ(TextOf(out.zip), "0211000");
    EXPECT_EQ(f.address->GetAddressID(), 9u);
    // The one-line text joins the street, city and zip as stored, so it shows the cut zip; the USA
    // from box 1094 is not part of it.
    EXPECT_EQ(out.GetText(), "1 Main St Boston  0211000");
}

TEST(ContactCards, SetOnTheCardRefillsAnOpenPopup)
{
    CardForm f;
    QTest::mouseClick(f.person, Qt::LeftButton, {}, QPoint(5, 5));
    // A card that was never given a record shows "New" where a stored one shows its id.
    EXPECT_EQ(PopupChild<QLabel>(f.person->Popup(), "1099")->text(), "New");
    f.person->SetPerson(AnnAdams());
    EXPECT_EQ(PopupChild<QLabel>(f.person->Popup(), "1099")->text(), "71");
    EXPECT_EQ(PopupChild<QLineEdit>(f.person->Popup(), "1103")->text(), "Adams");
}

TEST(CardFields, TextsAreCutToTheFieldWithoutSplittingACharacter)
{
    // The byte count includes the closing zero, so 8 bytes keep 7 digits. The accented letter
    // takes two bytes: "ab" with it is 4 bytes and fits into 5, but "abc" with it is 5 and needs
    // 6. A plain cut at 4 would leave half the letter, so the whole letter goes.
    const struct
    {
        QString text;
        size_t bytes;
        std::string fitted;
    } cases[] = {
        {"Boston", 20, "Boston"},
        {"0211000099", 8, "0211000"},
        {QString::fromUtf8("ab\xC3\xA9"), 5, "ab\xC3\xA9"},
        {QString::fromUtf8("abc\xC3\xA9"), 5, "abc"},
        {"", 3, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cardfields::Fit(c.text, c.bytes), c.fitted) << c.text.toStdString();
}

TEST(DlgAddServer, ChecksTheAddressAndTheNote)
{
    // The cases stand on both sides of each limit: an address of 2 or 21 characters is refused,
    // one of 3 or 20 passes, and a note may have 20 but not 21.
    const struct
    {
        QString address, note;
        const char* message; // null: accepted
    } cases[] = {
        {"ab", "", "The error server address format"},
        {QString(21, 'a'), "", "The error server address format"},
        {"abc", QString(21, 'n'), "The note information is too long!"},
        {QString(20, 'a'), QString(20, 'n'), nullptr},
    };
    for (const auto& c : cases) {
        // A new recorder and a new dialog for each case, so no message or result carries over from
        // the one before.
        RecordingUserNotify notify;
        DlgAddServer dialog;
        dialog.findChild<QLineEdit*>("1028")->setText(c.address);
        dialog.findChild<QLineEdit*>("1029")->setText(c.note);
        dialog.findChild<QLineEdit*>("1009")->setText("9000");
        dialog.accept();
        if (c.message) {
            EXPECT_EQ(notify.Texts(), std::vector<std::string>{c.message}) << c.address.toStdString();
            // Rejected is also the result of a dialog that has not finished, so this shows that
            // accept() returned without closing it as accepted.
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
        } else {
            EXPECT_TRUE(notify.Texts().empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.Address(), c.address);
            EXPECT_EQ(dialog.Note(), c.note);
            EXPECT_EQ(dialog.Port(), "9000");
        }
    }
}

// The port box takes every key typed; OK reads its whole text as a port from 1 to 65535
// or refuses it naming the box, and the dialog stays open with nothing taken.
TEST(DlgAddServer, ThePortBoxTakesEveryKeyAndRefusesWhatIsNoPort)
{
    const std::string refusal = "Port must be a whole number from 1 to 65535.";
    // The numbers sit at the edges: 0 and 65536 are refused, 1 and 65535 taken, and eleven nines
    // overflow 32 bits. Plain blanks around the number are dropped, a no-break space is not.
    // "1,000" is a proper group, "0,500" is not. The no-break space is a literal of its own
    // because a hex escape would swallow the digits after it.
    const struct
    {
        QString typed;
        const char* port; // null: refused
    } cases[] = {
        {"8O8O", nullptr}, {"2O", nullptr},          {"1e3", nullptr},      {"nan", nullptr},
        {"0,500", nullptr}, {QString::fromUtf8("\xC2\xA0" "8080"), nullptr}, {"0", nullptr},
        {"-1", nullptr},   {"65536", nullptr},       {"99999999999", nullptr}, {"", nullptr},
        {"8080", "8080"},  {" 65535 ", "65535"},     {"1,000", "1000"},    {"1", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        RecordingUserNotify notify;
        DlgAddServer dialog;
        dialog.findChild<QLineEdit*>("1028")->setText("host.example");
        auto* port = dialog.findChild<QLineEdit*>("1009");
        // Real key events, because a validator on the box could drop some of them; the next line
        // proves that none was dropped.
        QTest::keyClicks(port, c.typed);
        EXPECT_EQ(port->text(), c.typed);
        dialog.accept();
        if (c.port) {
            EXPECT_TRUE(notify.Texts().empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
            EXPECT_EQ(dialog.Port(), c.port);
        } else {
            EXPECT_EQ(notify.Texts(), std::vector<std::string>{refusal});
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
            // The box still holds the refused text, but Port() gives only what an accepted OK has
            // taken.
            EXPECT_EQ(dialog.Port(), "");
        }
    }
}

} // namespace
