/*
 * Checks that message dialogs can be answered without a window: an answer queued beforehand is
 * returned by the next dialog, and what was shown is recorded in order with text and kind. The
 * second test pins which kind each dialog type leads to.
 */
#include "common/Dialogs.h"

#include <gtest/gtest.h>

using namespace Gobelinox;

TEST(DialogSeam, AnswersAheadOfTimeAndRecords)
{
    // Discards what was recorded earlier in the same process, since the count below expects
    // exactly two.
    DialogSeam::takeShown();
    DialogSeam::pushAnswer(Dialogs::mrYes);
    EXPECT_EQ(Dialogs::MessageDialog(QStringLiteral("Slet ?"), Dialogs::mtConfirmation), Dialogs::mrYes);
    // Nothing queued: as if the window were closed without a button.
    EXPECT_EQ(Dialogs::ShowInformationMessage(QStringLiteral("Gemt.")), Dialogs::mrCancel);
    const auto shown = DialogSeam::takeShown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, QStringLiteral("Slet ?"));
    EXPECT_EQ(shown[0].kind, Dialogs::dkConfirmation);
    EXPECT_EQ(shown[1].kind, Dialogs::dkInformation);
}

TEST(DialogSeam, StandardTypesMapToKinds)
{
    EXPECT_EQ(Dialogs::kindForDialogType(Dialogs::mtWarning), Dialogs::dkWarning);
    EXPECT_EQ(Dialogs::kindForDialogType(Dialogs::mtError), Dialogs::dkError);
    EXPECT_EQ(Dialogs::kindForDialogType(Dialogs::mtInformation), Dialogs::dkInformation);
    EXPECT_EQ(Dialogs::kindForDialogType(Dialogs::mtConfirmation), Dialogs::dkConfirmation);
    EXPECT_EQ(Dialogs::kindForDialogType(Dialogs::mtCustom), Dialogs::dkConfirmation);
    // The number 9 gives information while mtCustom gives confirmation, so the two cannot share
    // one default.
    EXPECT_EQ(Dialogs::kindForDialogType(9), Dialogs::dkInformation);
}
