// The news story view: the link a double click opens (through a recording opener),
// and the look it starts with.
#include "client/market/news/NewsStoryLink.h"
#include "client/market/news/viewNewsDetail.h"
#include "tests/client/ShellFixture.h"
#include "tests/support/TestWait.h"

#include <QTest>

namespace {

// Double clicks on a story are tested without a browser: SetUp puts in an opener that records each
// address in opened and reports success, and TearDown puts the earlier one back before the
// application goes down. The first test hands texts straight to the link search; the second shows
// a real view, clicks it and then changes its look. Both read the outcome from opened, which has
// to be cleared between cases.
class NewsDetail : public ShellFixture
{
protected:
    void SetUp() override
    {
        previous = SetNewsUrlOpener([this](const QUrl& url) {
            opened.push_back(url.toString());
            return true;
        });
    }
    void TearDown() override
    {
        SetNewsUrlOpener(previous);
        ShellFixture::TearDown();
    }

    NewsUrlOpener previous;
    QStringList opened;
};

TEST_F(NewsDetail, ADoubleClickOpensOnlyTheFirstEarlyWebLinkEndedByABlankOrALineFeed)
{
    struct Case
    {
        const char* what;
        QString text;
        QString link; // empty: nothing opens
    };
    // 99 letters put the link at index 99, the last start that still opens; one more letter moves
    // it to 100, where nothing opens.
    const QString filler99(99, QLatin1Char('a'));
    const Case cases[] = {
        {"a blank ends it", "See http://news.example/a1 for more\n", "http://news.example/a1"},
        {"a line feed ends it", "http://news.example/b\nand then words", "http://news.example/b"},
        {"the first link", "http://one.example/ x http://two.example/ y\n", "http://one.example/"},
        {"starting at 99", filler99 + "http://late.example/ x\n", "http://late.example/"},
        {"starting at 100", filler99 + "ahttp://late.example/ x\n", ""},
        {"at the very end", "Read http://end.example/z", ""},
        {"blank after, no line feed anywhere after", "\nRead http://end.example/z now", ""},
        {"line feed after, no blank", "Read http://end.example/z\n", ""},
        {"no host", "http:whatever now\n", ""},
        {"no link", "Plain text\n", ""},
        {"https is not looked for", "https://secure.example/ x\n", ""},
    };
    for (const Case& c : cases) {
        opened.clear();
        EXPECT_EQ(OpenNewsStoryLink(c.text), !c.link.isEmpty()) << c.what;
        EXPECT_EQ(opened, c.link.isEmpty() ? QStringList() : QStringList{c.link}) << c.what;
    }
}

TEST_F(NewsDetail, TheViewIsReadOnlyBlueOnWhiteWithoutSettingsAndOpensTheLinkWhereverClicked)
{
    // The stored colours are emptied first, so the white and blue checked below are defaults.
    StartApp({{"<COLOR>16777215,16711680,12632256,255,16777215,16711680</COLOR>", "<COLOR></COLOR>"}});
    viewNewsDetail view(nullptr);
    EXPECT_TRUE(view.isReadOnly());
    EXPECT_EQ(view.Background(), 16777215u);
    EXPECT_EQ(view.TextColour(), 16711680u) << "RGB 0, 0, 255";
    EXPECT_EQ(view.FontText(), "Arial,-12,0,400,0,0,1240216");
    EXPECT_EQ(view.lineWrapMode(), QPlainTextEdit::WidgetWidth);

    view.SetText("Headline <b>not bold</b>\nMore at http://story.example/full now.\n" + QString(40, QLatin1Char('x')));
    EXPECT_EQ(view.Text().left(24), "Headline <b>not bold</b>") << "plain text";
    view.resize(300, 200);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view, kTestWaitMs));
    // The click lands near the bottom left corner, away from the link, so opening it can't depend
    // on the word under the mouse.
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, QPoint(5, view.viewport()->height() - 5));
    EXPECT_EQ(opened, QStringList{"http://story.example/full"});

    // Red is the low byte of these colour numbers, so 0x00FFFF is full red and green: QColor(255,
    // 255, 0), yellow.
    viewNewsDetail::ApplyLookToAll(0x000000, 0x00FFFF, "Courier,-14,0,400,0,0,1");
    EXPECT_EQ(view.Background(), 0u);
    EXPECT_EQ(view.FontText(), "Courier,-14,0,400,0,0,1");
    EXPECT_EQ(view.palette().color(QPalette::Base), QColor(0, 0, 0));
    EXPECT_EQ(view.palette().color(QPalette::Text), QColor(255, 255, 0));
}

} // namespace
