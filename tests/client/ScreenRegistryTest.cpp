// The screen registry: a registered screen is made by its command and by a layout
// record with its own view and its own blob; a row nobody registered keeps the
// stand-in view.
#include "client/shell/ScreenDef.h"
#include "client/shell/ScreenFrame.h"
#include "client/shell/ScreenManager.h"
#include "client/shell/ScreenRegistry.h"
#include "client/shell/frame/PaneFactory.h"
#include "client/shell/frame/StandInPane.h"
#include "client/shell/frame/LayoutBytes.h"
#include "core/ScreenLayoutFile.h"
#include "tests/client/ShellFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>

#include <cstring>
#include <memory>

namespace {

// A market clock with a view of its own and a blob of its own: the rectangle, then
// the text of its edit.
class TestClockFrame : public ScreenFrame
{
public:
    // The view handed to the base is a QLineEdit, which is what lets Edit() cast View() without a
    // check.
    TestClockFrame(const ScreenDef& def, QMdiArea* mdi) : ScreenFrame(def, mdi, new QLineEdit) {}

    QLineEdit* Edit() const { return static_cast<QLineEdit*>(View()); }

    // The blob is the rectangle in bytes 0 to 15, the text's length in UTF-8 bytes at 16, then the
    // text without a terminator. "09:30 New York" is 14 bytes, so the result is 31.
    int SaveLayout(uint8_t* b, int) override
    {
        PutRectLE(b, FrameRect());
        const QByteArray text = Edit()->text().toUtf8();
        b[16] = static_cast<uint8_t>(text.size());
        std::memcpy(b + 17, text.constData(), static_cast<size_t>(text.size()));
        return 17 + static_cast<int>(text.size());
    }

    int LoadLayout(const uint8_t* b, int length) override
    {
        // The first test must come before the second, which reads b[16]. With a text length of 14,
        // 30 bytes give 0 and leave the window and edit untouched; 31 or more are taken, and the
        // result counts only the bytes used.
        if (length < 17 || length < 17 + b[16])
            return 0;
        SubWindow()->setGeometry(GetRectLE(b));
        Edit()->setText(QString::fromUtf8(reinterpret_cast<const char*>(b + 17), b[16]));
        return 17 + b[16];
    }
};

// A pane family as a frame sees it, its stand-in and a real pane.
class ITestPane
{
public:
    // The tests delete panes through unique_ptr<ITestPane>, so the destructor has to be virtual.
    virtual ~ITestPane() = default;
    virtual QWidget* Widget() = 0;
    virtual void ShowSymbol(const QString& symbol) = 0;
};

class TestPaneStandIn : public StandInPane, public ITestPane
{
public:
    explicit TestPaneStandIn(QWidget* parent) : StandInPane("Test pane", parent) {}
    // ITestPane is no widget itself; a caller holding only the interface reaches the widget here.
    QWidget* Widget() override { return this; }
    // The call's text and the bare symbol are recorded separately, to be read back through Calls()
    // and LastSymbol().
    void ShowSymbol(const QString& symbol) override { RecordSymbol("ShowSymbol " + symbol, symbol); }
};

class RealTestPane : public QLabel, public ITestPane
{
public:
    explicit RealTestPane(QWidget* parent) : QLabel(parent) {}
    QWidget* Widget() override { return this; }
    void ShowSymbol(const QString& symbol) override { setText(symbol); }
};

using TestPanes = PaneFactory<ITestPane, TestPaneStandIn>;

class ScreenRegistryTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        StartApp();
        m_previous = RegisterScreen<TestClockFrame>("frmMktClock");
    }
    void TearDown() override
    {
        // The registration outlives the fixture object, so the factory found in SetUp goes back
        // before the next test.
        RegisterScreen("frmMktClock", m_previous);
        ShellFixture::TearDown();
    }

    ScreenManager& Screens() { return *theApp.Screens(); }

    ScreenFactory m_previous;
};

TEST_F(ScreenRegistryTest, ARegisteredScreenIsMadeByItsCommandAndRoundTripsItsBlob)
{
    theApp.OnCommand(32825); // Market Clock
    QApplication::processEvents();
    ScreenFrame* frame = Screens().Single(*FindScreenByClass("frmMktClock"));
    // The cast gives null for a frame of another class, so this proves that the registered factory
    // made it.
    auto* clock = dynamic_cast<TestClockFrame*>(frame);
    ASSERT_TRUE(clock);
    EXPECT_EQ(frame->StandIn(), nullptr);
    EXPECT_EQ(Screens().Frames("frmMktClock").size(), 1u); // listed as the row says
    // The text and rectangle set here are what the reloaded frame must show, so they have to come
    // from its blob.
    clock->Edit()->setText("09:30 New York");
    frame->SubWindow()->setGeometry(20, 30, 400, 200);

    ScreenLayoutWriter writer;
    ASSERT_EQ(theApp.SaveScreenFile(writer), 1);
    const std::string bytes = writer.Bytes();
    EXPECT_NE(bytes.find("09:30 New York"), std::string::npos);

    theApp.CloseAllScreens();
    QApplication::processEvents();
    // With no frame left, the one found after the load can only come from the layout record.
    ASSERT_TRUE(Screens().Frames().empty());
    ScreenLayoutReader reader(bytes);
    ASSERT_EQ(theApp.LoadScreenFile(reader), 1);
    QApplication::processEvents();

    auto* loaded = dynamic_cast<TestClockFrame*>(Screens().Single(*FindScreenByClass("frmMktClock")));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->Edit()->text(), "09:30 New York");
    EXPECT_EQ(loaded->FrameRect(), QRect(20, 30, 400, 200));
}

TEST_F(ScreenRegistryTest, AnUnregisteredRowKeepsTheStandIn)
{
    EXPECT_TRUE(IsScreenRegistered("frmMktClock"));
    const ScreenDef& def = *FindScreenByClass("frmResearchETF");
    // The test needs a row without a factory; once this class gets one, another row must be
    // chosen.
    ASSERT_FALSE(IsScreenRegistered(def.frameClass));
    theApp.OnCommand(def.command);
    QApplication::processEvents();
    ScreenFrame* frame = Screens().Single(def);
    ASSERT_TRUE(frame);
    ASSERT_TRUE(frame->StandIn());
    EXPECT_EQ(frame->StandIn(), frame->View());
    EXPECT_EQ(frame->StandIn()->text().toStdString(), def.name);
}

TEST_F(ScreenRegistryTest, RegisteringAnEmptyFactoryPutsTheStandInBack)
{
    // Registering returns the factory it replaces, here the one SetUp put in.
    const ScreenFactory mine = RegisterScreen("frmMktClock", ScreenFactory{});
    EXPECT_TRUE(mine);
    EXPECT_FALSE(IsScreenRegistered("frmMktClock"));
    RegisterScreen("frmMktClock", mine);
    EXPECT_TRUE(IsScreenRegistered("frmMktClock"));
}

TEST(PaneFactoryTest, AStandInUntilTheScreenRegistersItsPane)
{
    // The host is declared before the panes so that it is destroyed after them: each pane leaves
    // its parent first, and the host doesn't delete it a second time.
    QWidget host;
    std::unique_ptr<ITestPane> standIn(TestPanes::Create(&host));
    auto* recording = dynamic_cast<TestPaneStandIn*>(standIn.get());
    ASSERT_TRUE(recording);
    standIn->ShowSymbol("IBM");
    standIn->ShowSymbol("MSFT");
    EXPECT_EQ(recording->Calls(), (QStringList{"ShowSymbol IBM", "ShowSymbol MSFT"}));
    EXPECT_EQ(recording->LastSymbol(), "MSFT");
    EXPECT_EQ(recording->parentWidget(), &host);

    // The registration is shared by all users of TestPanes. Nothing was registered before, so
    // `previous` is empty, and registering it again at the end brings back the unregistered state.
    const TestPanes::Make previous = TestPanes::Register([](QWidget* parent) { return new RealTestPane(parent); });
    EXPECT_FALSE(previous);
    std::unique_ptr<ITestPane> real(TestPanes::Create(&host));
    real->ShowSymbol("DEMO");
    ASSERT_TRUE(dynamic_cast<RealTestPane*>(real.get()));
    EXPECT_EQ(static_cast<RealTestPane*>(real.get())->text(), "DEMO");
    TestPanes::Register(previous);
    EXPECT_FALSE(TestPanes::IsRegistered());
}

} // namespace
