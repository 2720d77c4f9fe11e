/*
 * Exercises request storage on each available database backend: a save deletes a request's stored
 * rows and inserts its lines again, new document numbers are handed out, requests are verified and
 * cancelled, and a write is refused when another connection changed the request since it was read.
 * The helpers build a request to save, put rows straight into the table, and read stored item
 * codes back in insertion order. FailingConnection wraps a real connection so that a chosen
 * statement, or the commit, throws. The Storage fixture skips any backend that is not available.
 * Each test, and in the table-driven tests each case, starts from its own TempDatabase, so no case
 * sees another's rows.
 */
#include "db/DbError.h"
#include "requests/RequestStore.h"
#include "support/TempDatabase.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <thread>

using testing_support::Backend;
using testing_support::TempDatabase;

namespace {

// Builds a request under the given number with `lines` lines: line i gets item P<i> and quantity
// i, and only the first line gets "Y" in its last field, which the wire test shows going out as
// isADS '1'. With zero lines the request has no lines at all.
requests::RequestToSave Request(const QString& number, int lines)
{
    requests::RequestToSave r;
    r.documentNumber = number;
    r.transDate = QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9));
    r.locationId = "94";
    r.targetLocationId = "10";
    r.userId = "ANNA";
    r.remarks = "FOR WARD USE";
    for (int i = 1; i <= lines; ++i)
        r.lines << requests::RequestLine{QStringLiteral("P%1").arg(i), QString::number(i), "12.5", "Y", i == 1 ? "Y" : "N"};
    return r;
}

// Puts one row under `number` straight into the table, without going through SaveRequest, so that
// a test starts from known stored rows; columns not named here are left to the database, and later
// tests count on Status and VerifiedBy being null for these rows.
void Store(TempDatabase& db, const char* number, const char* item = "OLD")
{
    db.Insert("tbInvWithdrawRequest", {{"DocumentNumber", number}, {"ItemID", item}, {"Quantity", 1}});
}

// The request as a list of the given view shows it now.
requests::ListedRequest Listed(TempDatabase& db, const QString& number, bool verified)
{
    const requests::StoredRequest now = requests::StoredRequest::Read(db.Connection(), number);
    // `verified` comes from the caller, not from the stored rows, and the second flag is always
    // false. The rows are the ones read just now, so a cancel against this listing matches the
    // current stored state.
    return {number, now.requestedBy, now.transDate, now.targetLocationId, verified, false, now.rows};
}

// Returns the item codes stored under a number in the backend's insertion order, so tests compare
// whole lists including their order; a number with no rows gives an empty list.
QStringList Items(TempDatabase& db, const QString& number)
{
    QStringList items;
    const db::RowSet rows = db.Native(
        "SELECT ItemID FROM tbInvWithdrawRequest WHERE DocumentNumber = ? ORDER BY " + db.InsertionOrder(), {number});
    for (const auto& row : rows.Rows())
        items << row.at(0).toString();
    return items;
}

// Passes statements on to a real connection and makes the chosen one, or
// the commit, fail.
class FailingConnection : public db::Connection {
public:
    // failAtStatement counts from 1 over the statements sent through this wrapper. Because the
    // count is at least 1 once a statement has been recorded, 0 never matches, and a case that
    // fails only the commit passes every statement through.
    FailingConnection(db::Connection& inner, int failAtStatement, bool failCommit)
        : inner_(inner), failAt_(failAtStatement), failCommit_(failCommit) {}
    void BeginTransaction() override { inner_.BeginTransaction(); }
    void Commit() override
    {
        // The throw comes before the inner commit, so the inner transaction is still open; the
        // code under test has to roll it back, which the tests check through InTransaction.
        if (failCommit_)
            throw db::DbError("disk I/O error");
        inner_.Commit();
    }
    void Rollback() override { inner_.Rollback(); }
    bool InTransaction() const override { return inner_.InTransaction(); }
    db::Backend Kind() const override { return inner_.Kind(); }
    QString DatabaseName() const override { return inner_.DatabaseName(); }
    QStringList sent;

protected:
    db::RowSet DoExecute(const QString& statement) override
    {
        // The statement is recorded before the check, so sent.size() is its 1-based position; the
        // failing statement never reaches the inner connection.
        sent << statement;
        if (sent.size() == failAt_)
            throw db::DbError("The connection was lost.");
        return inner_.Execute(statement);
    }

private:
    // Held by reference, so the wrapper must not outlive the TempDatabase whose connection it
    // wraps.
    db::Connection& inner_;
    int failAt_;
    bool failCommit_;
};

// Each storage test runs on every backend.
class Storage : public testing::TestWithParam<Backend> {
protected:
    // Skips the test when the parameter's backend cannot be used here.
    void SetUp() override { TESSARY_SKIP_UNLESS_AVAILABLE(GetParam()); }
};

} // namespace

TEST_P(Storage, WireTextOfTheDeleteAndInserts)
{
    TempDatabase db(GetParam());
    QStringList sent;
    // Records every statement text the connection sends, in order, including the reads that
    // SaveRequest makes.
    db.Connection().SetStatementObserver([&](const QString& s) { sent << s; });
    requests::RequestToSave r = Request("25", 1);
    // Quantity 5 shows that a quantity goes out unquoted, unlike the codes around it.
    r.lines[0].quantity = "5";
    requests::SaveRequest(db.Connection(), r);
    // A typed new number is checked again under the save's lock.
    ASSERT_EQ(sent.size(), 3);
    EXPECT_EQ(sent[0].toStdString(),
              "Select DocumentNumber from Inventory..tbinvWithdrawRequest where DocumentNumber = '25'");
    // The delete is sent even though nothing is stored under 25, so one path serves both new and
    // existing requests.
    EXPECT_EQ(sent[1].toStdString(), "Delete INVENTORY..tbInvWithdrawRequest Where DocumentNumber = '25'");
    EXPECT_EQ(sent[2].toStdString(),
              "Insert INVENTORY..tbInvWithdrawRequest (DocumentNumber, ItemID, Quantity, UnitCost, ForRetail, isADS, "
              "LocationID, TargetLocationID, TransDate, UserID, Remarks) Values ('25','P1',5,12.5,'Y', '1', '94', "
              "'10', '03/07/2026 02:05:09 PM', 'ANNA', 'FOR WARD USE')");
    // Reading the row back natively checks that the date text sent on the wire round-trips to the
    // same QDateTime, and that isADS '1' is stored as the integer 1.
    const db::RowSet row = db.Native("SELECT Quantity, UnitCost, isADS, TransDate FROM tbInvWithdrawRequest");
    EXPECT_EQ(row.Field(0).toDouble(), 5);
    EXPECT_EQ(row.Field(1).toDouble(), 12.5);
    EXPECT_EQ(row.Field(2).toInt(), 1);
    EXPECT_EQ(row.Field(3).toDateTime(), r.transDate);
}

TEST_P(Storage, RewritesTheWholeRequestAndSkipsBlankCodes)
{
    TempDatabase db(GetParam());
    // Four stored rows under 7 (A to D) and one row under 8 that must survive.
    for (const char* item : {"A", "B", "C", "D"})
        Store(db, "7", item);
    Store(db, "8");
    requests::RequestToSave r = Request("7", 3);
    // A code of only spaces counts as blank: of P1, P2 and P3, only P1 and P3 are stored.
    r.lines[1].itemId = "   ";
    // Setting `opened` to what is stored now keeps the save from being refused as a conflict.
    r.opened = requests::StoredRequest::Read(db.Connection(), "7");
    EXPECT_EQ(requests::SaveRequest(db.Connection(), r), "7");
    // None of A to D remain, so the whole request is replaced, not merged.
    EXPECT_EQ(Items(db, "7"), QStringList({"P1", "P3"}));
    EXPECT_EQ(Items(db, "8"), QStringList({"OLD"}));
}

TEST_P(Storage, NewDocNumberNeverANumberThatIsStored)
{
    struct Case { const char* name; QStringList stored; const char* expected; };
    // Only whole numbers count, and the next number is the highest plus one. {7, A12, 12.5} gives
    // 8 because A12 and 12.5 are ignored. {12, "013 ", 13} gives 14 because the padded "013 "
    // counts as 13, so 13 is never handed out again.
    const Case cases[] = {
        {"empty table", {}, "1"},
        {"highest plus one", {"7", "12"}, "13"},
        {"a typed number that is not whole", {"7", "A12", "12.5"}, "8"},
        {"only texts", {"X1"}, "1"},
        {"a padded number hides the next one", {"12", "013 ", "13"}, "14"},
    };
    for (const Case& c : cases) {
        TempDatabase db(GetParam());
        for (const QString& n : c.stored)
            Store(db, n.toLatin1().constData());
        EXPECT_EQ(requests::GetNewDocNumber(db.Connection()), c.expected) << c.name;
        // A request whose number is "NEW" is stored under the same number GetNewDocNumber just
        // reported.
        EXPECT_EQ(requests::SaveRequest(db.Connection(), Request("NEW", 1)), c.expected) << c.name;
        // Each number that was already stored still has its single row.
        for (const QString& n : c.stored)
            EXPECT_EQ(Items(db, n).size(), 1) << c.name << ": " << n.toStdString() << " was touched";
    }
}

TEST_P(Storage, AFailureAtAnyStepLeavesTheStoredRequestAsItWas)
{
    // Statements of a save of three lines over a stored request of two:
    // 1 the check of what is stored, 2 delete, 3 first insert, 4 middle
    // insert, 5 last insert; then commit.
    struct Case { const char* step; int failAt; bool failCommit; };
    // failAt 1 to 5 are the statements listed above; the commit case uses failAt 0, which matches
    // no statement.
    const Case cases[] = {
        {"check", 1, false}, {"delete", 2, false}, {"first insert", 3, false}, {"middle insert", 4, false},
        {"last insert", 5, false}, {"commit", 0, true},
    };
    for (const Case& c : cases) {
        TempDatabase db(GetParam());
        Store(db, "7", "A");
        Store(db, "7", "B");
        requests::RequestToSave r = Request("7", 3);
        r.opened = requests::StoredRequest::Read(db.Connection(), "7");
        // The wrapper sits over the database's own connection, so that same connection can be
        // inspected after the failure.
        FailingConnection failing(db.Connection(), c.failAt, c.failCommit);
        EXPECT_THROW(requests::SaveRequest(failing, r), db::DbError) << c.step;
        // After a failure at any step, no transaction is left open and A and B are still stored,
        // so everything was rolled back.
        EXPECT_FALSE(db.Connection().InTransaction()) << c.step;
        EXPECT_EQ(Items(db, "7"), QStringList({"A", "B"})) << c.step;
        // The same request saves once the fault is gone.
        EXPECT_EQ(requests::SaveRequest(db.Connection(), r), "7") << c.step;
        EXPECT_EQ(Items(db, "7"), QStringList({"P1", "P2", "P3"})) << c.step;
    }
}

TEST_P(Storage, ClientsSavingAtOnceGetDistinctNumbersAndKeepEveryLine)
{
    TempDatabase db(GetParam());
    constexpr int kClients = 8;
    constexpr int kSavesEach = 8;
    std::vector<QStringList> numbers(kClients);
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            // Each client has its own connection, so saves compete only inside the database.
            auto connection = db.OpenAnother();
            for (int i = 0; i < kSavesEach; ++i)
                numbers[c] << requests::SaveRequest(*connection, Request("NEW", 3));
        });
    for (std::thread& t : clients)
        t.join();
    QStringList all;
    for (const QStringList& n : numbers)
        all << n;
    all.sort();
    // With duplicates removed, the count equals 8 × 8 = 64 only if no number was handed out twice.
    all.removeDuplicates();
    EXPECT_EQ(all.size(), kClients * kSavesEach);
    // 64 saves of 3 lines each give 192 rows: no save lost or overwrote another save's lines.
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM tbInvWithdrawRequest"), kClients * kSavesEach * 3);
    EXPECT_EQ(db.Scalar("SELECT COUNT(DISTINCT DocumentNumber) FROM tbInvWithdrawRequest"), kClients * kSavesEach);
}

TEST_P(Storage, RequestStateVerifyAndCancelStatements)
{
    TempDatabase db(GetParam());
    Store(db, "7", "A");
    Store(db, "7", "B");
    QStringList sent;
    // Only Update statements are kept, so the reads made by the calls do not shift the indexes
    // checked below.
    db.Connection().SetStatementObserver([&](const QString& s) {
        if (s.startsWith("Update"))
            sent << s;
    });
    // The number read as " 7 " still finds the rows, and the Update text carries '7' without the
    // spaces.
    requests::RecordVerification(db.Connection(), requests::StoredRequest::Read(db.Connection(), " 7 "), "BOSS");
    requests::VerifySaved(db.Connection(), "7", "BOSS");
    // The listing says verified, which matches the state after the two verifications above, so the
    // cancel is not refused.
    requests::CancelRequest(db.Connection(), Listed(db, "7", true), "ANNA");
    EXPECT_EQ(sent[0].toStdString(), "Update Inventory..tbInvWithdrawRequest set Verifiedby = 'BOSS', verifiedDate "
                                     "= GetDate() where DocumentNumber = '7'");
    EXPECT_EQ(sent[1].toStdString(), "Update INVENTORY..tbInvWithdrawRequest Set VerifiedBy = 'BOSS', VerifiedDate "
                                     "= getdate() Where DocumentNumber = '7'");
    EXPECT_EQ(sent[2].toStdString(), "Update INVENTORY..tbInvWithDrawRequest set Status = 'D', ProcessDate = "
                                     "getdate(), ProcessBy = 'ANNA'  where DocumentNumber = '7'");
    // Both rows under 7 are updated because each statement selects by DocumentNumber alone.
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM tbInvWithdrawRequest WHERE Status = 'D' AND VerifiedBy = 'BOSS' "
                        "AND ProcessDate IS NOT NULL AND VerifiedDate IS NOT NULL"), 2);
    // " 7" is trimmed, and the match is exact rather than by prefix: "70" is not found although 7
    // exists.
    EXPECT_TRUE(requests::DocumentNumberExists(db.Connection(), " 7"));
    EXPECT_FALSE(requests::DocumentNumberExists(db.Connection(), "70"));
}

TEST_P(Storage, ASaveNeverUndoesWhatAnotherConnectionDidSinceTheRequestWasOpened)
{
    using Kind = requests::Conflict::Kind;
    struct Case {
        const char* what;
        std::function<void(db::Connection&, TempDatabase&)> elsewhere;
        Kind kind;
        QString by;
        QStringList items;  // what stays stored
    };
    const Case cases[] = {
        {"cancelled", [](db::Connection& c, TempDatabase& db) { requests::CancelRequest(c, Listed(db, "7", false), "RLIM"); },
         Kind::Cancelled, "RLIM", {"A", "B"}},
        {"verified", [](db::Connection& c, TempDatabase&) {
             requests::RecordVerification(c, requests::StoredRequest::Read(c, "7"), "BOSS"); },
         Kind::Verified, "BOSS", {"A", "B"}},
        {"changed", [](db::Connection& c, TempDatabase&) {
             requests::RequestToSave r = Request("7", 1);
             r.userId = "RLIM";
             r.opened = requests::StoredRequest::Read(c, "7");
             requests::SaveRequest(c, r); },
         Kind::Changed, "RLIM", {"P1"}},
        {"processed", [](db::Connection&, TempDatabase& db) {
             // No call in the library sets the processed state, so the test writes it with native
             // SQL.
             db.Native("UPDATE tbInvWithdrawRequest SET Status = 'P', ProcessBy = 'STORE', ProcessDate = "
                       "'2026-03-08 09:15:00'"); },
         Kind::Processed, "STORE", {"A", "B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDatabase db(GetParam());
        Store(db, "7", "A");
        Store(db, "7", "B");
        requests::RequestToSave mine = Request("7", 3);
        // The snapshot is taken before the other connection acts, so the save that follows is
        // against a state that has changed.
        mine.opened = requests::StoredRequest::Read(db.Connection(), "7");
        const auto other = db.OpenAnother();
        // The other side acts through a second connection, as another workstation would.
        c.elsewhere(*other, db);
        try {
            requests::SaveRequest(db.Connection(), mine);
            ADD_FAILURE() << "saved over it";
        } catch (const requests::ConflictError& e) {
            EXPECT_EQ(int(e.Details().kind), int(c.kind));
            EXPECT_EQ(e.Details().by, c.by);
            EXPECT_TRUE(e.Description().endsWith(" since you opened it.")) << e.Description().toStdString();
        }
        // What stays stored is the other side's result: A and B after a state change, and only P1
        // after the other side's own save.
        EXPECT_EQ(Items(db, "7"), c.items);
        EXPECT_FALSE(db.Connection().InTransaction());
    }
}

TEST_P(Storage, AVerificationOrCancelAfterAnotherChangeWritesNothing)
{
    TempDatabase db(GetParam());
    Store(db, "7", "A");
    // The list shows who asked by name.
    for (const char* user : {"ANNA", "RLIM"})
        db.Insert("tbPasswordMain", {{"EmployeeID", user}, {"LastName", user}, {"FirstName", "X"}});
    requests::StoredRequest saved;
    // The `saved` out-parameter receives the request as stored, with its new number: 8, since 7 is
    // the only number stored.
    requests::SaveRequest(db.Connection(), [] {
        requests::RequestToSave r = Request("NEW", 2);
        return r;
    }(), &saved);
    // The listing is taken before the change below, so it goes stale.
    const requests::ListedRequest listed = Listed(db, saved.number, false);
    const auto other = db.OpenAnother();
    requests::RequestToSave change = Request(saved.number, 1);
    change.userId = "RLIM";
    change.opened = requests::StoredRequest::Read(*other, saved.number);
    // Another connection rewrites the request with one line and a different user.
    requests::SaveRequest(*other, change);

    // A verification from the stale StoredRequest is refused and writes nothing.
    EXPECT_THROW(requests::RecordVerification(db.Connection(), saved, "BOSS"), requests::ConflictError);
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM tbInvWithdrawRequest WHERE VerifiedBy IS NOT NULL"), 0);
    try {
        requests::CancelRequest(db.Connection(), listed, "ANNA");
        ADD_FAILURE() << "cancelled what the list did not show";
    } catch (const requests::ConflictError& e) {
        EXPECT_EQ(e.Description().toStdString(), "Request 8 was changed by RLIM since the list was read.");
    }
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM tbInvWithdrawRequest WHERE Status IS NOT NULL"), 0);
    // As the list shows it now, it cancels.
    requests::CancelRequest(db.Connection(), Listed(db, saved.number, false), "ANNA");
    // Only one row is cancelled because the other connection's save left a single line.
    EXPECT_EQ(db.Scalar("SELECT COUNT(*) FROM tbInvWithdrawRequest WHERE Status = 'D'"), 1);
}

TEST_P(Storage, TwoSavesOfOneOpenedRequestAtOnceExactlyOneWins)
{
    TempDatabase db(GetParam());
    Store(db, "7", "A");
    // One snapshot is shared by both threads, so each save is checked against the same opened
    // state.
    const requests::StoredRequest opened = requests::StoredRequest::Read(db.Connection(), "7");
    std::atomic<int> saved{0};
    std::atomic<int> refused{0};
    std::vector<std::thread> clients;
    for (int c = 1; c <= 2; ++c)
        clients.emplace_back([&, c] {
            auto connection = db.OpenAnother();
            requests::RequestToSave r = Request("7", c);  // different lines on each side
            r.opened = opened;
            try {
                requests::SaveRequest(*connection, r);
                ++saved;
            } catch (const requests::ConflictError&) {
                ++refused;
            }
        });
    for (std::thread& t : clients)
        t.join();
    // Exactly one save wins; the other is refused because the winner has already changed what both
    // opened.
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(refused, 1);
    const qlonglong lines = db.Scalar("SELECT COUNT(*) FROM tbInvWithdrawRequest");
    // Either one line or two, the whole of one side's lines and never a mix.
    EXPECT_TRUE(lines == 1 || lines == 2) << lines;  // one side's lines, whole
}

TEST(RequestConflict, TellsWhoDidWhatAndWhen)
{
    using Kind = requests::Conflict::Kind;
    // A time from today shows only the time of day; a time on another day also shows the date as
    // MM/DD/YYYY.
    const QDateTime today(QDate::currentDate(), QTime(10, 42, 5));
    const QDateTime earlier(QDate(2026, 3, 7), QTime(8, 5));
    struct Case { requests::Conflict conflict; const char* text; };
    // Changed with no time gives no "at", Removed with no user gives no "by", and a false fifth
    // field drops the " since you opened it." ending even though kSinceOpened is passed.
    const Case cases[] = {
        {{Kind::Cancelled, "12", "RLIM", today}, "Request 12 was cancelled by RLIM at 10:42 since you opened it."},
        {{Kind::Verified, "12", "BOSS", earlier}, "Request 12 was verified by BOSS at 08:05 on 03/07/2026 since you opened it."},
        {{Kind::Changed, "12", "RLIM", {}}, "Request 12 was changed by RLIM since you opened it."},
        {{Kind::Removed, "12", {}, {}}, "Request 12 was removed since you opened it."},
        {{Kind::Processed, "12", "STORE", today, false}, "Request 12 was processed by STORE at 10:42."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(requests::ConflictText(c.conflict, requests::kSinceOpened).toStdString(), c.text);
}

// Runs each Storage test once per backend in AllBackends, named by BackendTestName.
INSTANTIATE_TEST_SUITE_P(Backends, Storage, testing::ValuesIn(testing_support::AllBackends()),
                         testing_support::BackendTestName());
