// The server layouts of the demo firm's seed ("Morning" and "Options"): written by the
// client's own layout writer from screens opened by their commands, placed side by side
// and, for the time-and-sales windows, widened to a day's widest print, so that each
// reads back whole, no screen covers another and no print shows cut.
#include "client/shell/CClientApp.h"
#include "client/shell/ScreenFrame.h"
#include "client/shell/ScreenManager.h"
#include "core/ScreenLayoutFile.h"
#include "records/itemTrader.h"
#include "tests/client/DayFigures.h"
#include "tests/client/DemoFirmSeed.h"
#include "tests/client/ShellFixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A screen of a layout: the command that opens it, the symbol it shows (none: empty)
// and where it goes in the main window's screen area.
struct Placed
{
    int command;
    const char* symbol;
    QRect rect;
};

struct SeedLayout
{
    int number;
    const char* name;
    std::vector<Placed> screens;
};

// The main window the layouts open in: whole on a 1280 x 1024 desktop, its title bar
// and borders too. Its screen area is 1260 x 729.
const QRect kMainWindow(10, 30, 1260, 800);

// Every screen in that screen area, the market clock at its own size (its face keeps its
// proportions), the others at about theirs.
const SeedLayout kLayouts[] = {
    {1,
     "Morning",
     {
         {32777, nullptr, QRect(0, 0, 1000, 440)},    // Account Manager
         {33172, "DEMO", QRect(0, 440, 335, 289)},    // Quote Info
         {32936, nullptr, QRect(335, 440, 665, 289)}, // News
         {32825, nullptr, QRect(1000, 0, 245, 40)},   // Market Clock
         {32786, "DEMO", QRect(1000, 40, 260, 689)},  // Time/Sale
     }},
    {2,
     "Options",
     {
         {33172, "DEMO", QRect(0, 0, 335, 270)},     // Quote Info
         {33172, "IBM", QRect(335, 0, 335, 270)},    // Quote Info
         {32825, nullptr, QRect(670, 0, 245, 40)},   // Market Clock
         {32786, "DEMO", QRect(0, 270, 335, 459)},   // Time/Sale
         {32786, "IBM", QRect(335, 270, 335, 459)},  // Time/Sale
     }},
};

std::string Hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char byte : bytes) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 15];
    }
    return hex;
}

class SeedLayouts : public ShellFixture
{
protected:
    void SetUp() override
    {
        StartApp();
        frame->setGeometry(kMainWindow);
        QApplication::processEvents();
        // alice, a plain trader, opens the seed's layouts in the demo.
        CurrentTrader = itemTrader{};
        CurrentTrader.id = 101;
    }

    void TearDown() override
    {
        ShellFixture::TearDown();
        CurrentTrader = itemTrader{};
    }

    ScreenManager& Screens() { return *theApp.Screens(); }

    // The layout's screens opened by their commands and placed, written by the client.
    std::string Written(const SeedLayout& layout)
    {
        theApp.CloseAllScreens();
        QApplication::processEvents();
        for (const Placed& placed : layout.screens) {
            theApp.OnCommand(placed.command);
            QApplication::processEvents();
            ScreenFrame* frame = Screens().Active();
            EXPECT_NE(frame, nullptr) << placed.command;
            if (!frame)
                return {};
            if (placed.symbol)
                frame->SetSymbol(QString::fromLatin1(placed.symbol), 1);
            frame->SubWindow()->setGeometry(placed.rect);
            QApplication::processEvents();
            if (auto* prints = dynamic_cast<frmTimeSell*>(frame))
                dayfigures::ShowDayPrint(*prints);
        }
        ScreenLayoutWriter writer;
        theApp.SaveScreenFile(writer);
        return writer.Bytes();
    }
};

// The seed's layouts read through the client's reader open every screen they hold, with
// no part skipped, the main window on a 1280 x 1024 desktop, each screen in its screen
// area and none over another.
TEST_F(SeedLayouts, OpenWholeWithNoScreenOverAnother)
{
    const testserver::Seed seed = DemoFirmSeed();
    ASSERT_EQ(seed.screens.size(), std::size(kLayouts));
    const QRect area(QPoint(0, 0), Screens().Area()->viewport()->size());
    for (const testserver::SeedScreen& screen : seed.screens) {
        SCOPED_TRACE(screen.name);
        const size_t logged = ActionLogText().size();
        ASSERT_EQ(theApp.ReplaceScreens(screen.data), 1);
        QApplication::processEvents();
        const std::string log = ActionLogText().substr(logged);
        EXPECT_EQ(log.find("Screen layout"), std::string::npos) << log;
        EXPECT_EQ(log.find("skipped"), std::string::npos) << log;

        // The screens of the layout: its records but the main window's and the bars'.
        ScreenLayoutReader reader(screen.data);
        ASSERT_TRUE(reader.ReadMagic());
        size_t records = 0;
        ScreenLayoutReader::Record record;
        while (reader.Next(record) == ScreenLayoutReader::Status::Record) {
            std::string_view block;
            if (record.kind == screenfile::kBarPositions)
                ASSERT_TRUE(reader.ReadBlock(screenfile::kDockTag, block));
            else if (record.kind != screenfile::kMainFrame)
                ++records;
        }
        const std::vector<ScreenFrame*> frames = Screens().Frames();
        EXPECT_EQ(frames.size(), records);
        EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(frame->geometry()));
        for (size_t i = 0; i < frames.size(); ++i) {
            const QRect rect = frames[i]->SubWindow()->geometry();
            EXPECT_TRUE(area.contains(rect)) << frames[i]->Def().frameClass << " at " << rect.x() << "," << rect.y()
                                             << " " << rect.width() << "x" << rect.height() << " in " << area.width()
                                             << "x" << area.height();
            for (size_t j = i + 1; j < frames.size(); ++j)
                EXPECT_FALSE(rect.intersects(frames[j]->SubWindow()->geometry()))
                    << frames[i]->Def().frameClass << " and " << frames[j]->Def().frameClass;
        }
    }
}

// The generator of the seed's "screen" lines: writes each layout of kLayouts with the
// client's writer into res/demo-seed.txt in place of the line of its number. Run it
// after a change of a screen's layout part:
//   varenta_client_tests --gtest_also_run_disabled_tests --gtest_filter=SeedLayouts.DISABLED_WriteTheSeedsLayouts
TEST_F(SeedLayouts, DISABLED_WriteTheSeedsLayouts)
{
    std::ifstream in(VARENTA_DEMO_SEED, std::ios::binary);
    ASSERT_TRUE(in);
    std::string line;
    std::string text;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string keyword;
        int number = 0;
        fields >> keyword >> number;
        for (const SeedLayout& layout : kLayouts) {
            if (keyword == "screen" && number == layout.number) {
                const std::string bytes = Written(layout);
                ASSERT_FALSE(bytes.empty());
                line = "screen   " + std::to_string(layout.number) + "  " + layout.name + "  hex:" + Hex(bytes);
            }
        }
        text += line + "\n";
    }
    in.close();
    std::ofstream out(VARENTA_DEMO_SEED, std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.good());
}

} // namespace
