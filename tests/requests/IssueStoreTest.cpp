// The store issuing a verified request: the stock moves, the request is
// processed, and nothing is ever half done or taken below zero.

#include "db/DbError.h"
#include "requests/IssueStore.h"
#include "requests/RequestStore.h"
#include "support/TempDatabase.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <barrier>
#include <thread>

using testing_support::Backend;
using testing_support::TempDatabase;

namespace {

// The central supply room (94) holds 40 gauze (P1), 3 syringes (P2) and no
// cotton (P3). The emergency room (10) keeps gauze only, 2 of it. Request 7
// from the emergency room asks for 10 gauze, 5 syringes and 2 cotton, and a
// supervisor verified it.
struct Store {
    TempDatabase db;

    explicit Store(Backend backend) : db(backend)
    {
        db.DiscardAfterUse();
        db.Insert("tbInvMaster", {{"ItemID", "P1"}, {"ItemName", "GAUZE"}, {"ItemDesc", "4X4"}});
        db.Insert("tbInvMaster", {{"ItemID", "P2"}, {"ItemName", "SYRINGE"}, {"ItemDesc", "5ML"}});
        db.Insert("tbInvMaster", {{"ItemID", "P3"}, {"ItemName", "COTTON"}, {"ItemDesc", "ROLL"}});
        db.Insert("tbInvent", {{"ItemID", "P1"}, {"LocationID", "94"}, {"OnHand", 40}});
        db.Insert("tbInvent", {{"ItemID", "P2"}, {"LocationID", "94"}, {"OnHand", 3}});
        db.Insert("tbInvent", {{"ItemID", "P3"}, {"LocationID", "94"}, {"OnHand", 0}});
        db.Insert("tbInvent", {{"ItemID", "P1"}, {"LocationID", "10"}, {"OnHand", 2}});
        db.Insert("tbPasswordMain", {{"EmployeeID", "RLIM"}, {"LastName", "LIM"}, {"FirstName", "ROBERTO"}});
        // Request 7 has three lines: 10 gauze at 2.5, 5 syringes at 4 and 2 cotton at 1 each.
        Line("7", "P1", 10, 2.5);
        Line("7", "P2", 5, 4);
        Line("7", "P3", 2, 1);
    }

    // Adds one line of a request from store 94 to room 10, verified by BOSS unless verifiedBy says
    // otherwise. Every line of a document shares the same requester, dates and remarks, and a
    // remainder request copies the requester and remarks.
    void Line(const char* number, const char* item, double quantity, double cost, const char* verifiedBy = "BOSS")
    {
        db.Insert("tbInvWithdrawRequest",
                  {{"DocumentNumber", number}, {"ItemID", item}, {"Quantity", quantity}, {"UnitCost", cost},
                   {"ForRetail", "N"}, {"isADS", 0}, {"LocationID", "94"}, {"TargetLocationID", "10"},
                   {"TransDate", "2026-03-07 08:00:00"}, {"UserID", "ANNA"}, {"Remarks", "FOR WARD USE"},
                   {"VerifiedBy", verifiedBy}, {"VerifiedDate", "2026-03-07 09:00:00"}});
    }

    // The clerk's order as the dialog starts it: each line the smaller of
    // the request and the stock.
    requests::IssueOrder Order(db::Connection& connection, const QString& number = "7", bool rest = false)
    {
        // ReadIssue trims the number and caps each line's issue at the store's stock, so the order
        // starts as a clerk accepting the defaults would send it. The connection parameter lets a
        // second workstation open the same request.
        const requests::IssueDraft draft = requests::ReadIssue(connection, number);
        // The stored request read here goes with the order. If the rows change after this read,
        // IssueRequest refuses the order, as the conflict cases show.
        return {draft.stored, draft.lines, "CLERK", draft.remarks, rest};
    }
    requests::IssueOrder Order(const QString& number = "7", bool rest = false)
    {
        return Order(db.Connection(), number, rest);
    }

    double OnHand(const char* item, const char* location)
    {
        // Reads the stock of one item at one location as a number.
        return db.Native("SELECT OnHand FROM tbInvent WHERE ItemID = ? AND LocationID = ?", {item, location})
            .Field(0)
            .toDouble();
    }

    // Everything an issue may write, as text.
    QStringList Everything()
    {
        // Joins all three tables into one list of pipe-separated rows, with nulls shown as "-".
        // Two snapshots are therefore equal only if nothing was written between them. The fixed
        // ORDER BY keeps row order from affecting the comparison.
        QStringList all;
        for (const QString& sql :
             {QStringLiteral("SELECT ItemID, LocationID, OnHand, LastDeliveryQty FROM tbInvent ORDER BY ItemID, LocationID"),
              QStringLiteral("SELECT DocumentNumber, ItemID, Quantity, Status, ProcessBy, Remarks FROM "
                             "tbInvWithdrawRequest ORDER BY DocumentNumber, ItemID"),
              QStringLiteral("SELECT DocumentNumber, ItemID, Quantity FROM tbInvStockMovement ORDER BY "
                             "DocumentNumber, LineNumber")}) {
            const db::RowSet rows = db.Native(sql);
            for (const db::RowSet::Row& row : rows.Rows()) {
                QStringList cells;
                for (const QVariant& cell : row)
                    cells << (cell.isNull() ? QStringLiteral("-") : cell.toString());
                all << cells.join('|');
            }
        }
        return all;
    }

    // Does the same as Everything, but for one query with bound values.
    QStringList Rows(const QString& sql, const QVariantList& binds = {})
    {
        QStringList texts;
        const db::RowSet rows = db.Native(sql, binds);
        for (const db::RowSet::Row& row : rows.Rows()) {
            QStringList cells;
            for (const QVariant& cell : row)
                cells << (cell.isNull() ? QStringLiteral("-") : cell.toString());
            texts << cells.join('|');
        }
        return texts;
    }
};

class Issuing : public testing::TestWithParam<Backend> {
protected:
    // Every test in the suite is skipped on a backend that is not available.
    void SetUp() override { TESSARY_SKIP_UNLESS_AVAILABLE(GetParam()); }
};

} // namespace

TEST_P(Issuing, TheDraftIssuesWhatTheStoreHasOfEachLine)
{
    Store f(GetParam());
    // The number is given with blanks around it and still finds request 7.
    const requests::IssueDraft draft = requests::ReadIssue(f.db.Connection(), " 7 ");
    ASSERT_EQ(draft.lines.size(), 3);
    QStringList lines;
    for (const requests::IssueLine& l : draft.lines)
        lines << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(l.lineNo).arg(l.itemId, l.name).arg(l.requested).arg(l.onHand).arg(l.issue);
    // By name, as a store clerk picks them.
    EXPECT_EQ(lines, QStringList({"1 P3 COTTON ROLL 2 0 0", "2 P1 GAUZE 4X4 10 40 10", "3 P2 SYRINGE 5ML 5 3 3"}));
    EXPECT_EQ(draft.remarks, "FOR WARD USE");
    // The stored request carries the supervisor's verification.
    EXPECT_TRUE(draft.stored.IsVerified());
}

TEST_P(Issuing, InFullTheStockMovesAndTheRequestIsProcessed)
{
    Store f(GetParam());
    // Request 8 has a single gauze line, so exactly two stock updates are sent.
    f.Line("8", "P1", 10, 2.5);
    QStringList sent;
    // The observer sees every statement text sent; only the stock updates are kept here.
    f.db.Connection().SetStatementObserver([&](const QString& s) {
        if (s.startsWith("Update INVENTORY..tbInvent"))
            sent << s;
    });
    // An empty string means no remainder request was created.
    EXPECT_EQ(requests::IssueRequest(f.db.Connection(), f.Order("8")), QString());

    // Relative updates, the store's guarded so that it never goes below zero.
    EXPECT_EQ(sent, QStringList({"Update INVENTORY..tbInvent Set OnHand = OnHand - 10 Where ItemID = 'P1' And "
                                 "LocationID = '94' And OnHand >= 10",
                                 "Update INVENTORY..tbInvent Set OnHand = isnull(OnHand, 0) + 10, LastDeliveryDate = "
                                 "GetDate(), LastDeliveryQty = 10 Where ItemID = 'P1' And LocationID = '10'"}));
    // The store's 40 minus 10 leaves 30. The room's 2 plus 10 gives 12, and the room's delivery
    // date and quantity are set.
    EXPECT_EQ(f.OnHand("P1", "94"), 30);
    EXPECT_EQ(f.OnHand("P1", "10"), 12);
    EXPECT_EQ(f.Rows("SELECT LastDeliveryQty FROM tbInvent WHERE LocationID = '10' AND LastDeliveryDate IS NOT NULL"),
              QStringList{"10"});
    // The movement row records requested and issued quantity, unit cost and the issuing clerk.
    EXPECT_EQ(f.Rows("SELECT DocumentNumber, LineNumber, ItemID, FromLocationID, ToLocationID, RequestedQty, Quantity, "
                     "UnitCost, UserID FROM tbInvStockMovement WHERE MovementDate IS NOT NULL"),
              QStringList{"8|1|P1|94|10|10|10|2.5|CLERK"});
    // Only the processed request has a process date; its status becomes P, with the clerk as
    // processor.
    EXPECT_EQ(f.Rows("SELECT DocumentNumber, Status, ProcessBy FROM tbInvWithdrawRequest WHERE ProcessDate IS NOT NULL"),
              QStringList{"8|P|CLERK"});
}

TEST_P(Issuing, InPartTheRequestEndsWithWhatWasIssued)
{
    Store f(GetParam());
    // The default order for request 7 issues cotton 0, gauze 10 and syringes 3.
    EXPECT_EQ(requests::IssueRequest(f.db.Connection(), f.Order()), QString());
    // Gauze goes 40 - 10 = 30, syringes 3 - 3 = 0, and cotton stays at 0.
    EXPECT_EQ(f.OnHand("P1", "94"), 30);
    EXPECT_EQ(f.OnHand("P2", "94"), 0);
    EXPECT_EQ(f.OnHand("P3", "94"), 0);
    // The emergency room keeps no syringes: it gets them without a stock row.
    EXPECT_EQ(f.Rows("SELECT ItemID, OnHand FROM tbInvent WHERE LocationID = '10'"), QStringList{"P1|12"});
    // A movement row for every line, what was not issued included.
    EXPECT_EQ(f.Rows("SELECT ItemID, RequestedQty, Quantity FROM tbInvStockMovement ORDER BY LineNumber"),
              QStringList({"P3|2|0", "P1|10|10", "P2|5|3"}));
    // All three lines of request 7 end processed, even though syringes and cotton fell short.
    EXPECT_EQ(f.Rows("SELECT DISTINCT DocumentNumber, Status FROM tbInvWithdrawRequest"), QStringList{"7|P"});
}

TEST_P(Issuing, TheRestBecomesAPendingRequestNumberedAsANewOne)
{
    Store f(GetParam());
    // An unrelated document 12 is the highest number present, so the remainder request gets 13.
    f.db.Insert("tbInvWithdrawRequest", {{"DocumentNumber", "12"}, {"ItemID", "P1"}, {"Quantity", 1}});
    requests::IssueOrder order = f.Order("7", true);
    // Index 1 is gauze, since lines are ordered by name.
    order.lines[1].issue = 4;  // gauze: 4 of 10
    // With rest set, each line's shortfall goes into a new request, and its number is returned.
    EXPECT_EQ(requests::IssueRequest(f.db.Connection(), order), "13");
    // 40 - 4 leaves 36 in the store.
    EXPECT_EQ(f.OnHand("P1", "94"), 36);
    // Remainder quantities are requested minus issued: gauze 10 - 4 = 6, syringes 5 - 3 = 2,
    // cotton 2 - 0 = 2. Cost, locations and requester carry over, and the remarks are prefixed.
    // The new request starts with no verifier and no status.
    EXPECT_EQ(f.Rows("SELECT ItemID, Quantity, UnitCost, LocationID, TargetLocationID, UserID, Remarks, "
                     "coalesce(VerifiedBy, '-'), coalesce(Status, '-') FROM tbInvWithdrawRequest "
                     "WHERE DocumentNumber = '13' AND TransDate IS NOT NULL ORDER BY ItemID"),
              QStringList({"P1|6|2.5|94|10|ANNA|Remainder of request 7: FOR WARD USE|-|-",
                           "P2|2|4|94|10|ANNA|Remainder of request 7: FOR WARD USE|-|-",
                           "P3|2|1|94|10|ANNA|Remainder of request 7: FOR WARD USE|-|-"}));
    // Request 7 itself is still marked processed.
    EXPECT_EQ(f.Rows("SELECT DISTINCT Status FROM tbInvWithdrawRequest WHERE DocumentNumber = '7'"), QStringList{"P"});

    // Issued in full, there is no rest to request.
    f.Line("8", "P1", 5, 2.5);
    // Request 8 asks for 5 gauze with 36 in stock, so nothing is left over and no number is
    // returned.
    EXPECT_EQ(requests::IssueRequest(f.db.Connection(), f.Order("8", true)), QString());
    // Documents 7, 8, 12 and 13 exist; no new one was made for request 8.
    EXPECT_EQ(f.db.Scalar("SELECT COUNT(DISTINCT DocumentNumber) FROM tbInvWithdrawRequest"), 4);
}

TEST(RemainderRemarks, NameTheRequestTheyContinueWithinTheColumn)
{
    // The number is trimmed. Remarks follow after a colon only when they are not blank, and are
    // trimmed themselves.
    EXPECT_EQ(requests::RemainderRemarks(" 7 ", ""), "Remainder of request 7");
    EXPECT_EQ(requests::RemainderRemarks("7", " ICU "), "Remainder of request 7: ICU");
    // Long remarks are cut so the whole text is at most 255 characters.
    EXPECT_EQ(requests::RemainderRemarks("7", QString(300, 'X')).size(), 255);
}

TEST_P(Issuing, RefusedWhenTheRequestChangedSinceItWasOpened)
{
    // What another workstation did after the clerk opened request 7.
    struct Case {
        const char* what;
        std::function<void(Store&, db::Connection&)> elsewhere;
        const char* message;  // a pattern: the time of day varies
    };
    const Case cases[] = {
        {"cancelled",
         [](Store&, db::Connection& other) {
             // Cancelling from the other connection uses the request details read fresh there.
             const requests::StoredRequest now = requests::StoredRequest::Read(other, "7");
             requests::CancelRequest(
                 other, {"7", now.requestedBy, now.transDate, now.targetLocationId, true, false, now.rows}, "RLIM");
         },
         R"(Request 7 was cancelled by RLIM at \d\d:\d\d( on [\d/]+)? since you opened it\.)"},
        {"issued by another clerk",
         [](Store& f, db::Connection& other) {
             // The other clerk issues the same request under a different ID.
             requests::IssueOrder order = f.Order(other);
             order.userId = "RLIM";
             requests::IssueRequest(other, order);
         },
         R"(Request 7 was processed by RLIM at \d\d:\d\d( on [\d/]+)? since you opened it\.)"},
        // The program no longer saves over a verification, but another
        // tool, or an earlier version, may still rewrite the rows.
        {"rewritten without its verifier",
         [](Store&, db::Connection& other) {
             // Rewrites the rows directly, clearing the verifier and changing the requester.
             other.Execute("Update INVENTORY..tbInvWithdrawRequest Set VerifiedBy = NULL, UserID = 'RLIM' "
                           "Where DocumentNumber = '7'");
         },
         R"(Request 7 was changed by RLIM since you opened it\.)"},
    };
    for (const Case& c : cases) {
        // A fresh store for each case, so one case's change does not carry into the next.
        Store f(GetParam());
        // The order is read before the other connection acts, which is what makes it out of date.
        const requests::IssueOrder order = f.Order();
        const auto other = f.db.OpenAnother();
        c.elsewhere(f, *other);
        // Taken after the other change, so the comparison shows only what the refused issue wrote.
        const QStringList before = f.Everything();
        try {
            requests::IssueRequest(f.db.Connection(), order);
            ADD_FAILURE() << "issued what was " << c.what;
        } catch (const requests::ConflictError& e) {
            // The pattern is anchored at both ends, so the whole description must match.
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1$").arg(c.message)).match(e.Description()).hasMatch())
                << c.what << ": " << e.Description().toStdString();
        }
        EXPECT_EQ(f.Everything(), before) << c.what;
        // The refused issue leaves no transaction open on the connection.
        EXPECT_FALSE(f.db.Connection().InTransaction()) << c.what;
    }
}

TEST_P(Issuing, AClerkWhoReadTheStockBeforeAnotherIssuedItCannotTakeItBelowZero)
{
    Store f(GetParam());
    // Two requests for 30 gauze each, against 40 held.
    f.Line("8", "P1", 30, 2.5);
    f.Line("9", "P1", 30, 2.5);
    // Both clerks open their request while 40 are on hand: each may issue 30.
    const auto other = f.db.OpenAnother();
    const requests::IssueOrder mine = f.Order("8");
    const requests::IssueOrder theirs = f.Order(*other, "9");
    // Each order's proposed issue is 30, read while 40 were on hand.
    ASSERT_EQ(mine.lines[0].issue, 30);
    ASSERT_EQ(theirs.lines[0].issue, 30);

    // The other clerk's issue leaves 10 in the store.
    requests::IssueRequest(*other, theirs);
    const QStringList afterTheirs = f.Everything();
    try {
        // The guarded update finds fewer than 30, so the issue is refused as short stock and names
        // what is on hand now.
        requests::IssueRequest(f.db.Connection(), mine);
        ADD_FAILURE() << "issued stock that was gone";
    } catch (const requests::ShortStockError& e) {
        EXPECT_EQ(e.Description().toStdString(),
                  "Only 10 of GAUZE 4X4 (P1) is on hand at the store now, not 30: nothing was issued.");
        EXPECT_EQ(e.ItemId(), "P1");
    }
    // The refusal writes nothing.
    EXPECT_EQ(f.Everything(), afterTheirs);
    EXPECT_EQ(f.OnHand("P1", "94"), 10);
}

TEST_P(Issuing, TwoClerksIssuingAtOnceNeverTakeTheStockBelowZero)
{
    Store f(GetParam());
    constexpr int kClerks = 4;
    // Each request wants 15 gauze of the 40: only two can be issued in full.
    for (int c = 0; c < kClerks; ++c)
        f.Line(QByteArray::number(20 + c).constData(), "P1", 15, 2.5);
    std::vector<requests::IssueOrder> orders;
    for (int c = 0; c < kClerks; ++c)
        orders.push_back(f.Order(QString::number(20 + c)));
    std::vector<int> issued(kClerks, 0);
    // The barrier holds every thread until all have opened their connections, so the issues start
    // together.
    std::barrier start(kClerks);
    std::vector<std::thread> clerks;
    for (int c = 0; c < kClerks; ++c)
        clerks.emplace_back([&, c] {
            // Each clerk works on its own connection.
            auto connection = f.db.OpenAnother();
            start.arrive_and_wait();
            try {
                requests::IssueRequest(*connection, orders[c]);
                issued[c] = 1;
            } catch (const requests::ShortStockError&) {
            } catch (const db::DbError&) {
                issued[c] = -1;  // no clerk should fail otherwise
            }
        });
    for (std::thread& t : clerks)
        t.join();
    // Two issues of 15 take 30 of the 40. A third would need 15 of the remaining 10, so exactly
    // two succeed, leaving 10 on hand, two movement rows and two processed requests.
    EXPECT_EQ(std::count(issued.begin(), issued.end(), 1), 2);
    EXPECT_EQ(std::count(issued.begin(), issued.end(), -1), 0);
    EXPECT_EQ(f.OnHand("P1", "94"), 10);
    EXPECT_EQ(f.db.Scalar("SELECT COUNT(*) FROM tbInvStockMovement"), 2);
    EXPECT_EQ(f.db.Scalar("SELECT COUNT(*) FROM tbInvWithdrawRequest WHERE Status = 'P'"), 2);
}

TEST_P(Issuing, AStatementRefusedAnywhereInTheIssueLeavesNothingHalfIssued)
{
    // How many statements an issue with a rest sends, counted on a first run.
    int statements = 0;
    {
        // The first run counts the statements of a full issue with a remainder, on an untouched
        // store.
        Store f(GetParam());
        const requests::IssueOrder order = f.Order("7", true);
        f.db.Connection().SetStatementObserver([&](const QString&) { ++statements; });
        requests::IssueRequest(f.db.Connection(), order);
    }
    // At least nine statements, so the loop covers several failure points.
    ASSERT_GT(statements, 8);
    // Each pass makes a different statement fail, from the first to the last.
    for (int failAt = 1; failAt <= statements; ++failAt) {
        Store f(GetParam());
        const requests::IssueOrder order = f.Order("7", true);
        const QStringList before = f.Everything();
        int sent = 0;
        QString refused;
        // As a program killed there: that statement and every one after it
        // never reach the database.
        f.db.Connection().SetStatementObserver([&](const QString& s) {
            // From statement failAt on, every statement throws before it is sent. The first
            // refused text labels the failure messages.
            if (++sent >= failAt) {
                if (refused.isEmpty())
                    refused = s;
                throw db::DbError("The connection was lost.");
            }
        });
        // Each failure point must surface as a DbError, roll back and leave the tables as they
        // were.
        EXPECT_THROW(requests::IssueRequest(f.db.Connection(), order), db::DbError) << failAt;
        EXPECT_FALSE(f.db.Connection().InTransaction()) << refused.toStdString();
        EXPECT_EQ(f.Everything(), before) << refused.toStdString();
        // Once the fault is gone the same issue goes through.
        f.db.Connection().SetStatementObserver({});
        // With the observer removed, the same order succeeds. Its remainder is numbered 8, so no
        // earlier attempt left a document behind.
        EXPECT_EQ(requests::IssueRequest(f.db.Connection(), order), "8") << refused.toStdString();
    }
}

// Runs the Issuing suite once for each backend.
INSTANTIATE_TEST_SUITE_P(Backends, Issuing, testing::ValuesIn(testing_support::AllBackends()),
                         testing_support::BackendTestName());
