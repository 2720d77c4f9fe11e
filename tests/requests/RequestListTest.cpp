/*
 * Tests the request list tab, which reads the requests visible to a user into a grid, one row per
 * document. The tab switches between pending and processed views with an option group and a
 * verified tick. ListFixture seeds locations, the user's location, a requester name and four
 * request lines. It builds the list with Edit and Details buttons that the list enables or
 * disables, and records each statement sent so the tests can count list reads.
 */
#include "requests/RequestList.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using testing_support::ScriptedPrompts;
using testing_support::TempDatabase;

namespace {

// Status and verifier are QVariant so a line can leave them null, which keeps it pending and
// unverified.
void AddLine(TempDatabase& db, const char* number, const char* date, QVariant status, QVariant verifiedBy)
{
    db.Insert("tbInvWithdrawRequest", {{"DocumentNumber", number}, {"ItemID", "P1"}, {"LocationID", "94"},
                                       {"TargetLocationID", "10"}, {"TransDate", date}, {"UserID", "ANNA"},
                                       {"Status", status}, {"VerifiedBy", verifiedBy}});
}

struct ListFixture {
    TempDatabase db;
    ScriptedPrompts prompts;
    forms::Button edit{"&Edit"};
    forms::Button details{"DETAILS"};
    std::unique_ptr<requests::RequestList> list;
    QStringList sent;

    ListFixture()
    {
        db.Insert("tbInvLocation", {{"LocationID", "94"}, {"Location", "CENTRAL SUPPLY"}});
        db.Insert("tbInvLocation", {{"LocationID", "10"}, {"Location", "EMERGENCY ROOM"}});
        db.Insert("tbInvUserLocation", {{"UserID", "ANNA"}, {"LocationID", "94"}});
        db.Insert("tbPasswordMain", {{"EmployeeID", "ANNA"}, {"LastName", "CRUZ"}, {"FirstName", "ANNA"}});
        // Two identical lines of document 2 must show as a single row.
        AddLine(db, "2", "2026-03-07 14:05:09", QVariant(), QVariant());
        AddLine(db, "2", "2026-03-07 14:05:09", QVariant(), QVariant());
        AddLine(db, "1", "2026-03-01 08:00:00", QVariant(), QVariant());
        AddLine(db, "3", "2026-03-02 08:00:00", "P", "BOSS");
        // Built before the observer is attached, so statements sent while it is built are not
        // counted.
        list = std::make_unique<requests::RequestList>(db.Connection(), prompts, "ANNA", edit, details);
        db.Connection().SetStatementObserver([this](const QString& s) { sent << s; });
    }

    // Counts the list queries by their opening text.
    qsizetype ListReads() const { return sent.filter("Select distinct A.DocumentNumber").size(); }

    QStringList Column(int c) const
    {
        QStringList values;
        // Row 0 is the header, so values start at row 1.
        for (int r = 1; r < list->grdListing.Rows(); ++r)
            values << list->grdListing.Text(r, c);
        return values;
    }
};

} // namespace

TEST(RequestListTab, PendingRowsOnePerRequestWithReadableDates)
{
    ListFixture f;
    f.list->LoadRequestList();
    EXPECT_TRUE(f.list->grdListing.IsEnabled());
    // The pending view shows only documents 1 and 2, oldest first; the processed document 3 is
    // absent.
    EXPECT_EQ(f.Column(0), QStringList({"1", "2"}));
    // Dates show as month/day/year with 12-hour time.
    EXPECT_EQ(f.Column(3), QStringList({"03/01/2026 08:00 AM", "03/07/2026 02:05 PM"}));
    EXPECT_EQ(f.Column(4), QStringList({"CRUZ, ANNA", "CRUZ, ANNA"}));
    // Header texts are padded with blanks.
    EXPECT_EQ(f.list->grdListing.Text(0, 0), "Doc #     ");
    EXPECT_TRUE(f.list->grdListing.IsColumnHidden(5));
    f.list->grdListing.SetRow(2);
    EXPECT_EQ(f.list->SelectedNumber(), "2");
    // The from-location given for the selected row is the line's target location, 10.
    EXPECT_EQ(f.list->SelectedFromLocation(), "10");
}

TEST(RequestListTab, ProcessedTicksVerifiedLoadsTwiceAndBlocksOpening)
{
    ListFixture f;
    f.list->optOptions.Click(1);
    EXPECT_EQ(f.ListReads(), 2) << "the changed tick runs its own load first";
    EXPECT_TRUE(f.list->chkverified.IsChecked());
    // Choosing processed forces the tick on and locks it, and disables Edit and Details.
    EXPECT_FALSE(f.list->chkverified.IsEnabled());
    EXPECT_FALSE(f.edit.IsEnabled());
    EXPECT_FALSE(f.details.IsEnabled());
    EXPECT_EQ(f.Column(0), QStringList({"3"}));

    f.sent.clear();
    f.list->optOptions.Click(0);
    EXPECT_EQ(f.ListReads(), 2);
    EXPECT_FALSE(f.list->chkverified.IsChecked());
    EXPECT_TRUE(f.edit.IsEnabled());
    EXPECT_EQ(f.Column(0), QStringList({"1", "2"}));
}

TEST(RequestListTab, EmptyViewIsClearedAndDisabledUntilTheTickIsCleared)
{
    ListFixture f;
    f.list->chkverified.Click(); // pending and verified: none
    EXPECT_FALSE(f.list->grdListing.IsEnabled());
    // An empty result leaves one blank row under the header and disables the grid.
    EXPECT_EQ(f.Column(0), QStringList({""}));
    EXPECT_EQ(f.list->grdListing.Text(0, 1), "Request From                ");
    f.list->chkverified.Click();
    EXPECT_TRUE(f.list->grdListing.IsEnabled());
}

TEST(RequestListTab, FailureIsShownAndTheGridKeepsItsRows)
{
    ListFixture f;
    f.list->LoadRequestList();
    f.db.Native("DROP TABLE tbInvUserLocation");
    // The failure text of the missing table is shown in a prompt.
    f.prompts.Expect("no such table: tbinvUserLocation");
    f.list->LoadRequestList();
    // The failed reload leaves the earlier rows in place.
    EXPECT_EQ(f.Column(0), QStringList({"1", "2"}));
}
