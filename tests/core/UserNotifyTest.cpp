/*
 * Checks how ShowMessage answers with and without a recording service in place, and where
 * ProgramDirectory gets its path from.
 */
#include "core/IUserNotify.h"
#include "core/ProgramDir.h"
#include "tests/support/RecordingUserNotify.h"
#include "tests/support/TempProgramDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(UserNotify, ARecordingServiceSeesEveryMessageAndAnswersFromItsScript)
{
    RecordingUserNotify notify;
    notify.Script({PromptAnswer::Yes});
    EXPECT_EQ(ShowMessage("Do you want to quit?", PromptButtons::YesNo), PromptAnswer::Yes);
    EXPECT_EQ(ShowMessage("Order Server Disconnect!"), PromptAnswer::Ok);
    // The script held one answer and the first question used it up, so this one falls back to
    // Cancel, as the message before it fell back to Ok.
    EXPECT_EQ(ShowMessage("Retry?", PromptButtons::RetryCancel), PromptAnswer::Cancel);
    ASSERT_EQ(notify.Messages().size(), 3u);
    EXPECT_EQ(notify.Messages()[0].caption, "Varenta");
    EXPECT_EQ(notify.Texts()[1], "Order Server Disconnect!");
}

// The recorder of the test above is local to it, so no service is installed here.
TEST(UserNotify, WithoutAServiceAQuestionChangesNothing)
{
    EXPECT_EQ(ShowMessage("Do you want to quit?", PromptButtons::YesNo), PromptAnswer::No);
    EXPECT_EQ(ShowMessage("Note", PromptButtons::Ok), PromptAnswer::Ok);
}

TEST(ProgramDir, VarentaHomeOverridesTheExecutablesDirectory)
{
    {
        TempProgramDir dir;
        EXPECT_EQ(ProgramDirectory(), dir.Path());
    }
    unsetenv("VARENTA_HOME");
    const std::string exe = ExecutablePath();
    ASSERT_FALSE(exe.empty());
    // The cut falls after the last slash, so the directory keeps it: "/opt/x/app" gives "/opt/x/".
    EXPECT_EQ(ProgramDirectory(), exe.substr(0, exe.rfind('/') + 1));
}

} // namespace
