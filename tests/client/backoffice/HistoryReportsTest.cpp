// The rules the four history reports share: the span and account checks, the query
// and its answer, local refilters, overlapping queries and answers cut short.
#include "tests/client/backoffice/HistoryReportFixture.h"
#include "tests/support/TestWait.h"

#include "client/backoffice/pickers/dlgSelectAccount.h"
#include "core/Globalization.h"
#include "net/order/CSocketOrderServer.h"
#include "tests/support/TextBytes.h"
#include "ui/grid/CGridCellBase.h"

#include <QApplication>

#include <algorithm>
#include <set>

namespace {

using testpeer::PacketWriter;

// Runs the rules common to the history reports, mostly by looping over kHistoryScreens. A test
// sets the account and span, presses Filter, waits until the view stops waiting, and then compares
// the grid, the status line and the messages. What was really sent is judged at the server's end,
// by counting or comparing the packets Queries finds. Where timing matters, the desk holds its
// answers with Hold until Release sends them, so a test decides when they arrive.
class HistoryReports : public HistoryReportFixture
{
protected:
    void LogOnAlice() { LogOn("alice", "alice1"); }
};

TEST_F(HistoryReports, ANewScreenAsksForYesterdayAndChecksTheSpanAndTheAccountFirst)
{
    LogOnAlice();
    // The span is judged in whole days. An end one hour before the start rounds to none and is
    // sent, a full day before is refused; 7 days pass and 8 do not. Neighbouring cases that send
    // differ in their span, since an unchanged query would only refilter and the count would not
    // rise.
    const struct
    {
        const char* name;
        double fromDays, toDays; // back from now
        const char* account;
        const char* message; // null: the query is sent
    } cases[] = {
        {"0 days", 1, 1, "ALC01", nullptr},
        {"7 days", 7, 0, "ALC01", nullptr},
        {"8 days", 8, 0, "ALC01", "Cannot query data more than 7 days"},
        {"an end an hour before the start: whole days, none", 1, 1 + 1 / 24.0, "ALC01", nullptr},
        {"an end a day before the start", 1, 2, "ALC01", "Invalid input: ending date is ealier than starting date"},
        {"an unknown account", 1, 0, "NOPE01", "Error:Please Select an account!"},
        {"no account", 1, 0, "", "Error:Please Select an account!"},
    };
    for (const HistoryScreen& screen : kHistoryScreens) {
        SCOPED_TRACE(screen.name);
        HistoryReportView* view = Open(screen);
        ASSERT_NE(view, nullptr);
        // Both pickers show yesterday, this moment of the day.
        const std::time_t yesterday = GetMarketTimer().Now() - kDay;
        // The clock runs on between opening the screen and this line, hence the tolerance of 60
        // seconds.
        EXPECT_NEAR(double(PickedMarketTime(*view->FromPicker()->Typed())), double(yesterday), 60);
        EXPECT_EQ(view->FromPicker()->text(), view->ToPicker()->text());
        EXPECT_EQ(view->Page(), 0);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // The server keeps the packets of earlier cases, so a case compares with the count
            // before its own press.
            const size_t sent = Queries(screen).size();
            notify.Clear();
            view->AccountEdit()->setText(QLatin1String(c.account));
            SetSpan(*view, c.fromDays, c.toDays);
            Press(*view, HistoryReportView::kFilterId);
            if (c.message) {
                EXPECT_EQ(notify.Texts(), std::vector<std::string>{c.message});
                EXPECT_FALSE(view->IsWaiting());
                // Lets pending socket events run, so that a query sent by mistake could be seen in
                // the count.
                QApplication::processEvents();
                EXPECT_EQ(Queries(screen).size(), sent);
                continue;
            }
            EXPECT_TRUE(notify.Texts().empty());
            ASSERT_TRUE(QTest::qWaitFor([&] { return !view->IsWaiting(); }, kTestWaitMs));
            EXPECT_EQ(Queries(screen).size(), sent + 1);
            // Page goes from 0 on a new screen to 1 once an answer is in.
            EXPECT_EQ(view->Page(), 1);
        }
    }
}

// A click into a field of a date box and two typed digits set that field, as in a date
// picker: the digits replace the field rather than being refused. A letter typed into
// a field stays, and the filter is refused naming the box, with no query sent.
TEST_F(HistoryReports, TheDateBoxesTakeTypedDigitsFieldByField)
{
    LogOnAlice();
    struct Case
    {
        // The caret is the position after the field's first digit: the month takes places 0 and 1,
        // so 1; the year takes 6 and 7, so 7; the seconds take 15 and 16, so 16.
        const char* field;
        int caret; // in "MM/dd/yy HH:mm:ss", between the field's two digits
        const char* digits;
    };
    const Case cases[] = {
        {"year", 7, "25"}, {"month", 1, "03"}, {"day", 4, "09"}, {"hour", 10, "14"}, {"minute", 13, "35"}, {"second", 16, "07"},
    };
    for (const HistoryScreen& screen : kHistoryScreens) {
        SCOPED_TRACE(screen.name);
        HistoryReportView* view = Open(screen);
        ASSERT_NE(view, nullptr);
        for (TimeBox* picker : {view->FromPicker(), view->ToPicker()}) {
            // Key events need the box to have the focus, and the focus needs an active window.
            picker->window()->activateWindow();
            picker->setFocus();
            TimeBox* edit = picker;
            for (const Case& c : cases) {
                SCOPED_TRACE(c.field);
                int x = 0;
                // Walks right pixel by pixel until a click would put the caret at the wanted
                // place, so the test does not depend on the font's width. The assert below catches
                // a place that is never reached.
                while (x < edit->width() && edit->cursorPositionAt(QPoint(x, edit->height() / 2)) != c.caret)
                    ++x;
                ASSERT_LT(x, edit->width());
                QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
                QTest::keyClicks(picker, QLatin1String(c.digits));
            }
            QTest::keyClick(picker, Qt::Key_Tab);
            // The six typed fields together, with 25 read as the year 2025. The value holds the
            // wall time as typed, labelled UTC.
            EXPECT_EQ(picker->Typed(), QDateTime(QDate(2025, 3, 9), QTime(14, 35, 7), Qt::UTC));
        }
        const struct
        {
            TimeBox* box;
            const char* refusal;
        } boxes[] = {
            {view->FromPicker(), "From must be a date and time written MM/dd/yy HH:mm:ss."},
            {view->ToPicker(), "To must be a date and time written MM/dd/yy HH:mm:ss."},
        };
        for (const auto& box : boxes) {
            const QString before = box.box->text();
            box.box->setFocus();
            box.box->setCursorPosition(2); // the end of the month
            // A one and a capital letter O, not ten. Both characters replace the two digits of the
            // month, and the rest of the text stays.
            QTest::keyClicks(box.box, QStringLiteral("1O"));
            EXPECT_EQ(box.box->text(), QStringLiteral("1O") + before.mid(2));
            const size_t sent = Queries(screen).size();
            view->AccountEdit()->setText(QStringLiteral("ALC01"));
            notify.Clear();
            Press(*view, HistoryReportView::kFilterId);
            EXPECT_EQ(notify.Texts(), std::vector<std::string>{box.refusal});
            QApplication::processEvents();
            EXPECT_EQ(Queries(screen).size(), sent);
            // The refusal leaves the wrong text in the box for the user to correct.
            EXPECT_EQ(box.box->text(), QStringLiteral("1O") + before.mid(2));
            // Restored before the next box is tried; otherwise both would be wrong and the refusal
            // could name the first one again.
            box.box->setText(before);
        }
    }
}

// Checked before any query, so the widths come from the screen's own set-up and not from records.
// Titles must fit their columns, and the columns together must reach at least the width of the
// visible area.
TEST_F(HistoryReports, ANewScreenShowsEveryColumnTitleAndFillsItsGrid)
{
    LogOnAlice();
    for (const HistoryScreen& screen : kHistoryScreens) {
        HistoryReportView* view = Open(screen);
        ASSERT_NE(view, nullptr);
        QApplication::processEvents();
        const CGridCtrl& grid = *view->Grid();
        int total = 0;
        for (int col = 0; col < grid.GetColumnCount(); ++col) {
            total += grid.GetColumnWidth(col);
            EXPECT_GE(grid.GetColumnWidth(col), grid.GetCell(0, col)->GetCellExtent().width())
                << screen.name << " column " << col;
        }
        EXPECT_GE(total, grid.viewport()->width()) << screen.name;
    }
}

// Compares the whole packet: the sub-code, both ends of the span, two zero words, and the account
// by its id 1002 and not by its name.
TEST_F(HistoryReports, TheQueryCarriesTheSpanAndTheAccountAsEachScreenWritesThem)
{
    LogOnAlice();
    for (const HistoryScreen& screen : kHistoryScreens) {
        SCOPED_TRACE(screen.name);
        HistoryReportView* view = Open(screen);
        ASSERT_NE(view, nullptr);
        FilterAccount(*view, "ALC02", 2, 0);
        const std::vector<testpeer::Bytes> sent = Queries(screen);
        ASSERT_EQ(sent.size(), 1u);
        // Read back from the boxes, because FilterAccount derives the span from the clock and the
        // test does not know the exact seconds.
        const auto from = static_cast<uint32_t>(PickedMarketTime(*view->FromPicker()->Typed()));
        const auto to = static_cast<uint32_t>(PickedMarketTime(*view->ToPicker()->Typed()));
        PacketWriter expected = PacketWriter::Order(screen.code);
        expected.U8(screen.querySub).U32(from).U32(to);
        // The position query, code 1102, has no zero words between the span and the account.
        if (screen.code != 1102)
            expected.U32(0).U32(0);
        expected.U32(1002);
        EXPECT_EQ(sent.front(), expected.Done());
    }
}

TEST_F(HistoryReports, AnAccountNoneKnowsShowsTheLanguageTextWhereTheScreenHasOne)
{
    LogOnAlice();
    // A language file with this one text, in UTF-16, is enough to tell a looked-up message from
    // the built-in one. The tickets screen, whose accountLangKey is false, must keep the built-in
    // wording.
    dir.WriteFile("X40c.lng", Utf16LeBytes(u"msg_acct = Choisir un compte!\n"));
    ASSERT_EQ(Globalization::GetInstance().Load(false, "40c", dir.Path()), 1);
    for (const HistoryScreen& screen : kHistoryScreens) {
        SCOPED_TRACE(screen.name);
        HistoryReportView* view = Open(screen);
        ASSERT_NE(view, nullptr);
        view->AccountEdit()->setText(QStringLiteral("NOPE01"));
        notify.Clear();
        Press(*view, HistoryReportView::kFilterId);
        const char* expected = screen.accountLangKey ? "Choisir un compte!" : "Error:Please Select an account!";
        EXPECT_EQ(notify.Texts(), std::vector<std::string>{expected});
    }
    // Globalization is one instance for the whole process, so another language is loaded to keep
    // the test's text from reaching later tests.
    Globalization::GetInstance().Load(true, "409", dir.Path());
}

TEST_F(HistoryReports, TheSameQueryAgainOnlyRefiltersAndLocalFiltersAddAndRemoveTheRightRows)
{
    LogOnAlice();
    // In the order of kHistoryScreens: the number of ALC01's seeded records, and how many of them
    // are MSFT. Tickets have one fewer of both.
    const struct
    {
        size_t all, msft;
    } counts[] = {{3, 2}, {3, 2}, {2, 1}, {3, 2}};
    for (size_t i = 0; i < std::size(kHistoryScreens); ++i) {
        const HistoryScreen& screen = kHistoryScreens[i];
        SCOPED_TRACE(screen.name);
        HistoryReportView* view = Open(screen);
        ASSERT_NE(view, nullptr);
        FilterAccount(*view, "ALC01");
        ASSERT_EQ(Queries(screen).size(), 1u);
        EXPECT_EQ(Column(*view, screen.accountColumn).size(), counts[i].all);
        EXPECT_EQ(view->StatusLine(), QString::asprintf("Total Records: %zu ", counts[i].all));

        // The same account and dates: no query, no duplicate rows.
        Press(*view, HistoryReportView::kFilterId);
        QApplication::processEvents();
        EXPECT_EQ(Queries(screen).size(), 1u);
        EXPECT_FALSE(view->IsWaiting());
        EXPECT_EQ(Column(*view, 1).size(), counts[i].all);
        EXPECT_TRUE(view->IndexAgreesWithGrid());

        // Only the symbol: the other rows go, and come back once when it is cleared.
        Control<QLineEdit>(*view, "1026")->setText(QStringLiteral("MSFT"));
        Press(*view, HistoryReportView::kFilterId);
        const std::vector<QString> symbols = Column(*view, screen.symbolColumn);
        EXPECT_EQ(symbols, std::vector<QString>(counts[i].msft, QStringLiteral("MSFT")));
        EXPECT_TRUE(view->IndexAgreesWithGrid());
        // Clear empties the symbol box; the rows are counted after the Filter press that follows.
        Press(*view, HistoryReportView::kClearId);
        EXPECT_TRUE(Control<QLineEdit>(*view, "1026")->text().isEmpty());
        EXPECT_EQ(view->AccountEdit()->text(), QStringLiteral("ALC01")); // Clear keeps the account
        Press(*view, HistoryReportView::kFilterId);
        EXPECT_EQ(Column(*view, screen.symbolColumn).size(), counts[i].all);
        // The item data of column 0 identifies the record behind a row. A set drops repeats, so
        // its size equals the row count only if no record came back twice.
        std::set<int32_t> records;
        for (int row = 1; row < view->Grid()->GetRowCount(); ++row)
            records.insert(view->Grid()->GetItemData(row, 0));
        EXPECT_EQ(records.size(), counts[i].all);
        EXPECT_TRUE(view->IndexAgreesWithGrid());
        // Still the one query from the start: refiltering and clearing worked on the buffered
        // answer.
        EXPECT_EQ(Queries(screen).size(), 1u);
    }
}

// The position history's Type box takes a typed number whole: a text with letters after
// the digits is refused naming the box, and neither filters by its leading digits nor
// asks the server again.
TEST_F(HistoryReports, ThePositionTypeIsTheWholeTypedNumberOrRefused)
{
    LogOnAlice();
    const HistoryScreen& screen = kHistoryScreens[3];
    HistoryReportView* view = Open(screen);
    ASSERT_NE(view, nullptr);
    FilterAccount(*view, "ALC01");
    ASSERT_EQ(Column(*view, screen.accountColumn).size(), 3u);
    const std::string refusal = "Type must be empty or a whole number from 0 to 255.";
    // The order of the cases matters, since a refused text leaves the rows of the case before.
    // "2abc" still shows the 2 rows of "2", and "1e0" and "1,000" the 1 row of "3". Blanks around
    // a number are accepted.
    const struct
    {
        const char* typed;
        std::string refusal; // empty: filtered
        size_t rows;
    } cases[] = {
        {"2", "", 2}, {"2abc", refusal, 2}, {"3", "", 1}, {"1e0", refusal, 1}, {"1,000", refusal, 1},
        {"", "", 3},  {" 3 ", "", 1},
    };
    auto* type = Control<QComboBox>(*view, "1315");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        type->setEditText(QLatin1String(c.typed));
        notify.Clear();
        Press(*view, HistoryReportView::kFilterId);
        EXPECT_EQ(notify.Texts(), c.refusal.empty() ? std::vector<std::string>{} : std::vector{c.refusal});
        EXPECT_EQ(Column(*view, screen.accountColumn).size(), c.rows);
        EXPECT_EQ(Queries(screen).size(), 1u);
    }
}

// The screens get their answers while logged on, and the connection is cut afterwards. A press of
// Filter then has to work on the buffer even though the dates changed.
TEST_F(HistoryReports, LoggedOffNothingIsSentAndTheOldAnswerIsRefiltered)
{
    LogOnAlice();
    std::vector<HistoryReportView*> views;
    for (const HistoryScreen& screen : kHistoryScreens) {
        views.push_back(Open(screen));
        ASSERT_NE(views.back(), nullptr);
        FilterAccount(*views.back(), "ALC01");
    }
    order->Peer().Cut();
    // The client learns of the cut through its event loop; pressing Filter before that could still
    // send a query.
    ASSERT_TRUE(QTest::qWaitFor([] { return !g_OrderServer.IsLoggedOn(); }, kTestWaitMs));
    for (size_t i = 0; i < views.size(); ++i) {
        const HistoryScreen& screen = kHistoryScreens[i];
        SCOPED_TRACE(screen.name);
        HistoryReportView& view = *views[i];
        Control<QLineEdit>(view, "1026")->setText(QStringLiteral("AAPL"));
        view.AccountEdit()->setText(QStringLiteral("ALC01"));
        SetSpan(view, 5, 0); // other dates: a new query, were the user logged on
        Press(view, HistoryReportView::kFilterId);
        EXPECT_FALSE(view.IsWaiting());
        EXPECT_EQ(Queries(screen).size(), 1u);
        // ALC01 has exactly one AAPL record on each screen, so one row proves that the filter ran
        // over the old answer.
        EXPECT_EQ(Column(view, screen.symbolColumn), std::vector<QString>{QStringLiteral("AAPL")});
    }
}

TEST_F(HistoryReports, OfTwoQueriesInFlightOnlyTheLastOnesRecordsAreShown)
{
    LogOnAlice();
    for (const HistoryScreen& screen : kHistoryScreens) {
        SCOPED_TRACE(screen.name);
        HistoryReportView* view = Open(screen);
        ASSERT_NE(view, nullptr);
        order->History().Hold(true);
        view->AccountEdit()->setText(QStringLiteral("ALC01"));
        SetSpan(*view, 3, 0);
        Press(*view, HistoryReportView::kFilterId);
        // Waiting for the first answer to be held before the second press fixes the order in which
        // the two answers are later sent.
        ASSERT_TRUE(QTest::qWaitFor([&] { return order->History().HeldAnswers() == 1; }, kTestWaitMs));
        // Another account over the same span makes this a new query; the same account would only
        // refilter.
        view->AccountEdit()->setText(QStringLiteral("ALC02"));
        Press(*view, HistoryReportView::kFilterId);
        ASSERT_TRUE(QTest::qWaitFor([&] { return order->History().HeldAnswers() == 2; }, kTestWaitMs));
        EXPECT_EQ(view->QueriesInFlight(), 2);
        order->History().Release(order->Peer());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->IsWaiting(); }, kTestWaitMs));
        // ALC02 has one record and ALC01 has two or more, so a record of the first answer would
        // show as an extra row.
        EXPECT_EQ(Column(*view, screen.accountColumn), std::vector<QString>{QStringLiteral("ALC02")});
        EXPECT_EQ(view->QueriesInFlight(), 0);
    }
}

// The answer of a window that closed is nobody's: the next window of the kind shows its
// own answer only.
TEST_F(HistoryReports, AnAnswerOfAClosedWindowNeverFillsTheNextOne)
{
    LogOnAlice();
    for (const HistoryScreen& screen : kHistoryScreens) {
        SCOPED_TRACE(screen.name);
        HistoryReportView* first = Open(screen);
        ASSERT_NE(first, nullptr);
        order->History().Hold(true);
        // The closed window asks for the other account, so any record that strays into the next
        // window can be told by its name.
        first->AccountEdit()->setText(QStringLiteral("ALC02"));
        SetSpan(*first, 3, 0);
        Press(*first, HistoryReportView::kFilterId);
        ASSERT_TRUE(QTest::qWaitFor([&] { return order->History().HeldAnswers() == 1; }, kTestWaitMs));
        theApp.Screens()->Single(*FindScreenByClass(screen.frameClass))->SubWindow()->close();
        // The closed window is deleted by a posted event. Handling it here makes sure the window
        // is gone, so that the next Open creates a new one instead of finding the old.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(theApp.Screens()->Single(*FindScreenByClass(screen.frameClass)), nullptr);

        HistoryReportView* second = Open(screen);
        ASSERT_NE(second, nullptr);
        second->AccountEdit()->setText(QStringLiteral("ALC01"));
        SetSpan(*second, 3, 0);
        Press(*second, HistoryReportView::kFilterId);
        // Both answers are now held, the closed window's first, and Release sends them while only
        // the second window is there to receive them.
        ASSERT_TRUE(QTest::qWaitFor([&] { return order->History().HeldAnswers() == 2; }, kTestWaitMs));
        order->History().Release(order->Peer());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !second->IsWaiting(); }, kTestWaitMs));
        // The account's name, without the "(day)" some screens put after it.
        std::vector<std::string> accounts;
        for (const QString& cell : Column(*second, screen.accountColumn))
            accounts.push_back(cell.section(u' ', 0, 0).toStdString());
        // The comparison below would also hold for an empty list, so rows have to be there first.
        EXPECT_FALSE(accounts.empty());
        EXPECT_EQ(accounts, std::vector<std::string>(accounts.size(), "ALC01"));
        order->History().Hold(false);
    }
}

TEST_F(HistoryReports, ARecordCutShortIsDroppedAndTheEndMessageStillEndsTheWait)
{
    LogOnAlice();
    HistoryReportView* view = Open(kHistoryScreens[1]); // trades
    ASSERT_NE(view, nullptr);
    // Keeps the desk's real answer back, so the view receives just the two packets the test sends
    // by hand.
    order->History().Hold(true);
    view->AccountEdit()->setText(QStringLiteral("ALC01"));
    Press(*view, HistoryReportView::kFilterId);
    ASSERT_TRUE(QTest::qWaitFor([&] { return order->History().HeldAnswers() == 1; }, kTestWaitMs));
    // A trade record whose mask promises the symbol but whose bytes end after the id.
    order->Peer().Send(PacketWriter::Order(1021).U8(3).U32(1u << 0 | 1u << 18).U32(8199).Done());
    // Sub-code 4 ends the answer and announces one record. The status line still says 0, so it
    // counts the records kept and not the number announced.
    order->Peer().Send(PacketWriter::Order(1021).U8(4).U32(1).Done());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->IsWaiting(); }, kTestWaitMs));
    EXPECT_EQ(view->Grid()->GetRowCount(), 1);
    EXPECT_EQ(view->StatusLine(), QStringLiteral("Total Records: 0 "));
    EXPECT_NE(ActionLogText().find("cut short"), std::string::npos);
    order->History().Hold(false);
}

TEST_F(HistoryReports, AnEmptyAnswerSaysSoInTheStatusLine)
{
    LogOnAlice();
    const char* expected[] = {"Order Records: 0.", "Trade Records: 0.", "Ticket Records: 0.", "Position Records: 0."};
    for (size_t i = 0; i < std::size(kHistoryScreens); ++i) {
        SCOPED_TRACE(kHistoryScreens[i].name);
        HistoryReportView* view = Open(kHistoryScreens[i]);
        ASSERT_NE(view, nullptr);
        // The seeded history lies one to three days back, so a span from six to five days back is
        // valid but finds nothing.
        FilterAccount(*view, "ALC01", 6, 5); // no history on those days
        // An answer that announces no records is worded by kind, unlike the "Total Records: 0 "
        // shown when a record was announced but dropped.
        EXPECT_EQ(view->StatusLine(), QLatin1String(expected[i]));
        EXPECT_EQ(view->Grid()->GetRowCount(), 1);
    }
}

TEST_F(HistoryReports, TheAccountPickerFillsTheAccountBoxAndCancelLeavesIt)
{
    LogOnAlice();
    HistoryReportView* view = Open(kHistoryScreens[0]);
    ASSERT_NE(view, nullptr);
    view->AccountEdit()->setText(QStringLiteral("ALC01"));
    // Set up before the press, because the account box is checked as soon as Press returns and the
    // dialog must have been dealt with by then.
    WhenShown<dlgSelectAccount>([](dlgSelectAccount& dialog) { dialog.reject(); });
    Press(*view, HistoryReportView::kPickAccountId);
    EXPECT_EQ(view->AccountEdit()->text(), QStringLiteral("ALC01"));

    WhenShown<dlgSelectAccount>([](dlgSelectAccount& dialog) {
        CGridCtrl& grid = *dialog.Grid();
        // Starts below the title row and finds the account by its name, so the test does not
        // depend on its place in the list. One click on the cell is enough to take it.
        for (int row = 1; row < grid.GetRowCount(); ++row) {
            QRect cell;
            if (grid.GetItemText(row, dlgSelectList::kColName) == QLatin1String("ALC02") &&
                grid.GetCellRect(row, dlgSelectList::kColName, cell))
                QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
        }
    });
    Press(*view, HistoryReportView::kPickAccountId);
    EXPECT_EQ(view->AccountEdit()->text(), QStringLiteral("ALC02"));
}

TEST_F(HistoryReports, TheTicketsCommandWhileTheTicketHistoryIsActiveOpensAndLogsNothing)
{
    LogOnAlice();
    HistoryReportView* view = Open(kHistoryScreens[2]);
    ASSERT_NE(view, nullptr);
    const std::string logged = ActionLogText();
    const size_t frames = theApp.Screens()->Frames("frmHisTickets").size();
    theApp.OnCommand(33299);
    QApplication::processEvents();
    EXPECT_EQ(theApp.Screens()->Frames("frmHisTickets").size(), frames);
    // Open sends the same command again and must come back with the very same view, not a new one.
    EXPECT_EQ(Open(kHistoryScreens[2]), view);
    // The main frame's own timers may log meanwhile on a slow machine; the command adds
    // no line of its own.
    const std::string after = ActionLogText();
    // The log may only have grown: its old text must still be at the front, so that the search
    // below can begin at the old length and see new lines alone.
    ASSERT_EQ(after.compare(0, logged.size(), logged), 0);
    EXPECT_EQ(after.find("Open history", logged.size()), std::string::npos) << after.substr(logged.size());
}

} // namespace
