/*
 * Checks the texts, button states and lifetime of the update windows by calling their handlers
 * directly, with no server or download behind them. A table covers the percent calculation first.
 * The progress dialog is then taken from checking to a result, and has to delete itself once it
 * closes. The notice is only filled and read, without being shown.
 */
#include "client/update/CUpdateHelper.h"
#include "client/update/dlgUpgrade.h"
#include "client/update/dlgUpgradeInfo.h"
#include "tests/support/TestWait.h"
#include "ui/GdiQt.h"
#include "ui/controls/FontManager.h"
#include "ui/controls/MultiLineEdit.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(UpdateDialogs, DownloadPercent)
{
    struct Case
    {
        // The percent is cut off, not rounded: 1023 of 2048 is 49.95 and gives 49. A maximum of
        // zero or below gives 0, so an unknown size cannot cause a division by zero.
        int64_t progress, maximum;
        int percent;
    } cases[] = {{1023, 2048, 49}, {0, 0, 0}, {5, 0, 0}, {5, -1, 0}, {2048, 2048, 100}, {1, 3, 33}, {0, 10, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(DownloadPercent(c.progress, c.maximum), c.percent) << c.progress << " of " << c.maximum;
}

TEST(UpdateDialogs, ProgressDialogStates)
{
    CUpdateHelper manager;
    manager.SetRunningVersion("3, 12, 6, 6");
    auto* dialog = new dlgUpgrade(manager, nullptr);
    // Turns null when the dialog is deleted, so the test can see that without touching a dangling
    // pointer.
    QPointer<dlgUpgrade> alive(dialog);
    dialog->SetCheckingMode();
    dialog->OnInitDialog();
    dialog->show();
    EXPECT_EQ(dialog->statusText->text(), "Checking for updates...Please wait.");
    EXPECT_FALSE(dialog->progress->isVisible());
    EXPECT_FALSE(dialog->button->isVisible());
    EXPECT_EQ(dialog->statusText->font(), ToQFont(*FontManager::Instance().GetFont(FontManager::UpdateDialog)));
    EXPECT_TRUE(dialog->statusText->font().bold());

    // Hidden button: pressing it does nothing; closing the window does nothing either.
    dialog->OnButton();
    dialog->close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(alive);
    EXPECT_TRUE(dialog->isVisible());

    dialog->OnUpdateProgress(49);
    EXPECT_EQ(dialog->progress->value(), 49);
    EXPECT_EQ(dialog->percentText->text(), "49% ");

    dialog->OnUpdateChecked(false);
    // The commas of the version set above come out as dots, with the spaces after them kept.
    EXPECT_EQ(dialog->statusText->text(), "Your version 3. 12. 6. 6 is up to date. Thank you for your use. ");
    EXPECT_EQ(dialog->State(), dlgUpgrade::CloseState);
    EXPECT_EQ(dialog->button->text(), "Close");
    EXPECT_TRUE(dialog->button->isVisible());

    dialog->OnUpdateDone(true);
    EXPECT_EQ(dialog->button->text(), "Install");
    // A failed result after a good one takes the install offer back, so the click below closes the
    // window.
    dialog->OnUpdateDone(false);
    EXPECT_EQ(dialog->State(), dlgUpgrade::CloseState);
    QTest::mouseClick(dialog->button, Qt::LeftButton);
    // The deletion may come only after the click returns, so events are run until it happens.
    EXPECT_TRUE(QTest::qWaitFor([&alive] { return alive.isNull(); }, kTestWaitMs));
}

TEST(UpdateDialogs, NewVersionFoundClosesTheProgressDialog)
{
    CUpdateHelper manager;
    auto* dialog = new dlgUpgrade(manager, nullptr);
    QPointer<dlgUpgrade> alive(dialog);
    dialog->SetCheckingMode();
    dialog->OnInitDialog();
    dialog->show();
    dialog->OnUpdateChecked(true);
    EXPECT_EQ(dialog->statusText->text(), "Found new version. Please wait...");
    EXPECT_TRUE(QTest::qWaitFor([&alive] { return alive.isNull(); }, kTestWaitMs));
}

TEST(UpdateDialogs, NoticeWithoutLineBreaksIsOneParagraph)
{
    CUpdateHelper manager;
    auto* notice = new dlgUpgradeInfo(manager, nullptr);
    notice->OnInitDialog();
    EXPECT_EQ(notice->headline->text(), "A new version  of Quillan is here.");
    EXPECT_EQ(notice->notes->toPlainText(), "");
    EXPECT_TRUE(notice->notes->isReadOnly());
    EXPECT_EQ(notice->skipButton->text(), "Skip This Version");
    EXPECT_EQ(notice->remindButton->text(), "Remind me later");
    EXPECT_EQ(notice->updateButton->text(), "Update Now");
    // Created without a parent and not closed here, so the test has to free it.
    delete notice;
}

} // namespace
