// Statements run with their values given apart from the text: each backend
// stores and reads what the statement with the values written in gives. A
// date or a date-time is one to every backend; a value of a type that no
// statement can hold is refused.
#include "db/DbError.h"
#include "support/TempDatabase.h"

#include <QDateTime>
#include <gtest/gtest.h>

using testing_support::Backend;
using testing_support::TempDatabase;

namespace {

// Each test below runs once for every backend listed at the instantiation at the end, and SetUp
// passes that backend to TESSARY_SKIP_UNLESS_AVAILABLE before the test body starts.
class ValuesApart : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override { TESSARY_SKIP_UNLESS_AVAILABLE(GetParam()); }
};

// The statement is in the server's dialect (a database qualifier, and Insert without INTO), so it
// goes through translation. Its seven placeholders take values in column order, counted from 1:
// value 2 is ItemID and value 4 is UnitCost, which the refusal messages further down name. Status
// is always the literal 'P'.
const QString kInsert = QStringLiteral(
    "Insert INVENTORY..tbInvWithdrawRequest (DocumentNumber, ItemID, Quantity, UnitCost, Remarks, TransDate, "
    "VerifiedBy, Status) Values (?, ?, ?, ?, ?, ?, ?, 'P')");

// DocumentNumber is left out of the select, so two requests stored from the same values give equal
// lists. The number is written into the text unquoted, so callers pass plain digits. The seven
// texts come in select order, which puts TransDate at index 4.
QStringList Stored(db::Connection& connection, const char* number)
{
    // RowAt(0) takes the first row only, so the request must already be stored.
    const db::RowSet rows = connection.Execute(
        QStringLiteral("Select ItemID, Quantity, UnitCost, Remarks, TransDate, VerifiedBy, Status From "
                       "INVENTORY..tbInvWithdrawRequest Where DocumentNumber = '%1'").arg(QLatin1String(number)));
    QStringList values;
    for (const QVariant& value : rows.RowAt(0))
        values << (value.isNull() ? QStringLiteral("NULL") : value.toString());
    return values;
}

} // namespace

TEST_P(ValuesApart, StoreWhatTheStatementWithTheValuesWrittenInStores)
{
    TempDatabase db(GetParam());
    db::Connection& connection = db.Connection();
    QStringList seen;
    // The observer records each statement as it is run with its values written in, and
    // seen.value(0) is the first of these.
    connection.SetStatementObserver([&](const QString& statement) { seen << statement; });

    // The ItemID text holds a quote, which must be doubled, and a question mark, which must not be
    // taken for a placeholder. The empty text is kept apart from the NULL at the end.
    const QVariantList values{"7", "P'1 ?", 3, 2.5, QString(""), "03/07/2026 02:05:09 PM", QVariant()};
    connection.ExecuteWith(kInsert, values);
    EXPECT_EQ(seen.value(0).toStdString(),
              "Insert INVENTORY..tbInvWithdrawRequest (DocumentNumber, ItemID, Quantity, UnitCost, Remarks, TransDate, "
              "VerifiedBy, Status) Values ('7', 'P''1 ?', 3, 2.5, '', '03/07/2026 02:05:09 PM', null, 'P')");
    // Only the number changes, so request 8 is the same insert with its values written into the
    // text by WithValuesWritten.
    QVariantList written = values;
    written[0] = "8";
    connection.Execute(db::WithValuesWritten(kInsert, written));
    EXPECT_EQ(Stored(connection, "7"), Stored(connection, "8"));
    // Index 4 is TransDate. The 02:05:09 PM text comes back as 14:05:09 on 7 March 2026, compared
    // through QVariant's own text for that date-time.
    EXPECT_EQ(Stored(connection, "7").value(4), QVariant(QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9))).toString());

    // Another value NULL, another shape; then the first again.
    connection.ExecuteWith(kInsert, {"9", QVariant(), 1, QVariant(), "X", QVariant(), "MSANTOS"});
    // The NULLs come back as "NULL", and Status is the 'P' taken from the statement itself.
    EXPECT_EQ(Stored(connection, "9"),
              (QStringList{"NULL", "1", "NULL", "X", "NULL", "MSANTOS", "P"}));
    // The first values again, after a run with other NULLs, must store exactly what request 7
    // stored, so an earlier run leaves no trace.
    connection.ExecuteWith(kInsert, {"10", "P'1 ?", 3, 2.5, QString(""), "03/07/2026 02:05:09 PM", QVariant()});
    EXPECT_EQ(Stored(connection, "10"), Stored(connection, "7"));

    // One value for seven placeholders, and a value for a statement with none, are both refused
    // with DbError.
    EXPECT_THROW(connection.ExecuteWith(kInsert, {"11"}), db::DbError);
    EXPECT_THROW(connection.ExecuteWith("Delete INVENTORY..tbInvWithdrawRequest", {"11"}), db::DbError);
}

// Rows of one statement given together: each row's statement is observed
// and stored as ExecuteWith stores it, in the order given; one that fails
// fails them all, with the failure ExecuteWith gives for it alone.
TEST_P(ValuesApart, RowsGivenTogetherStoreWhatEachStatementStores)
{
    TempDatabase db(GetParam());
    db::Connection& connection = db.Connection();
    QStringList seen;
    connection.SetStatementObserver([&](const QString& statement) { seen << statement; });
    // All three rows use number 7. The third row gives Quantity as a NumberText, UnitCost as -1
    // and TransDate as a bare QDate.
    const QList<QVariantList> rows{{"7", "P'1 ?", 3, 2.5, QString(""), "03/07/2026 02:05:09 PM", QVariant()},
                                   {"7", QVariant(), 1, QVariant(), "X", QVariant(), "MSANTOS"},
                                   {"7", "Z", QVariant::fromValue(db::NumberText{"21.3400"}), -1, "Y", QDate(2026, 1, 2), "A"}};
    {
        // The guard's scope ends right after Commit. RowsAffected counts the rows of the whole
        // batch, 3 here.
        db::TransactionGuard transaction(connection);
        EXPECT_EQ(connection.ExecuteWithRows(kInsert, rows).RowsAffected(), 3);
        transaction.Commit();
    }
    // ExecuteWithRows must report one statement per row, in the order the rows are given.
    ASSERT_EQ(seen.size(), 3);
    for (int r = 0; r < rows.size(); ++r) {
        EXPECT_EQ(seen[r], db::WithValuesWritten(kInsert, rows[r]));
        // Each row is stored again alone, as 10, 11 and 12, to compare with the batch.
        QVariantList one = rows[r];
        one[0] = QString::number(10 + r);
        connection.ExecuteWith(kInsert, one);
    }
    // This reads the table through db.Native, so SQLite-side SQL with an unqualified name. It
    // joins four columns per row with '|', orders the rows by db.InsertionOrder() and joins them
    // with commas, so stored("'7'") lists the batch rows in the order they were inserted.
    const auto stored = [&](const char* numbers) {
        return testing_support::ColumnTexts(
                   db.Native(QStringLiteral("SELECT coalesce(ItemID, 'NULL') || '|' || Quantity || '|' || coalesce(Remarks, 'NULL') || '|' "
                                            "|| coalesce(VerifiedBy, 'NULL') FROM tbInvWithdrawRequest WHERE DocumentNumber "
                                            "IN (%1) ORDER BY %2")
                                 .arg(QLatin1String(numbers), db.InsertionOrder())))
            .join(QLatin1Char(','))
            .toStdString();
    };
    EXPECT_EQ(stored("'7'"), stored("'10','11','12'"));
    // Row 12 shows that the NumberText "21.3400" reads back as "21.34", and that a QDate is stored
    // as that date at midnight.
    EXPECT_EQ(Stored(connection, "12"), (QStringList{"Z", "21.34", "-1", "Y", QVariant(QDateTime(QDate(2026, 1, 2), QTime(0, 0))).toString(), "A", "P"}));

    // A remark longer than its column: the whole save fails, nothing is kept.
    QList<QVariantList> failing = rows;
    for (QVariantList& row : failing)
        row[0] = "8";
    // The second row's Remarks becomes 256 characters.
    failing[1][4] = QString(256, QLatin1Char('R'));
    // The message from running the long row alone is kept. The ASSERT ensures that run failed, so
    // the batch's message has something to equal.
    std::string alone;
    try {
        connection.ExecuteWith(kInsert, failing[1]);
    } catch (const db::DbError& e) {
        alone = e.Description().toStdString();
    }
    ASSERT_FALSE(alone.empty());
    // The guard is never committed: the exception leaves its scope first. The count below then
    // shows that the batch's first row, stored before the failure, is not kept either.
    try {
        db::TransactionGuard transaction(connection);
        connection.ExecuteWithRows(kInsert, failing);
        ADD_FAILURE() << "the rows were stored";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.Description().toStdString(), alone);
    }
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM tbInvWithdrawRequest WHERE DocumentNumber = '8'"), 0);
    // The second row has one value, so the batch is refused. No guard is open here, yet number 7
    // still counts 3, so the valid first row was not stored.
    EXPECT_THROW(connection.ExecuteWithRows(kInsert, {rows[0], {"9"}}), db::DbError);
    EXPECT_EQ(db.Scalar("SELECT count(*) FROM tbInvWithdrawRequest WHERE DocumentNumber = '7'"), 3);
}

namespace {

// The numbers of the requests found, joined by commas.
std::string Numbers(db::Connection& connection, const char* condition, const QVariantList& values)
{
    // The condition is spliced into the text, and its values are bound apart from it.
    return testing_support::ColumnTexts(
               connection.ExecuteWith(QStringLiteral("Select DocumentNumber From INVENTORY..tbInvWithdrawRequest "
                                                     "Where %1 Order By DocumentNumber")
                                          .arg(QLatin1String(condition)),
                                      values))
        .join(QLatin1Char(','))
        .toStdString();
}

} // namespace

// Two requests whose dates order otherwise as the program's month-first
// texts than in time: a date bound as such a text would find the wrong one.
TEST_P(ValuesApart, DatesAndDateTimesAreStoredAndComparedAsTheDateTimeColumnsHoldThem)
{
    TempDatabase db(GetParam());
    db::Connection& connection = db.Connection();
    QStringList seen;
    connection.SetStatementObserver([&](const QString& statement) { seen << statement; });
    // The 750 ms are not in the observed text, which stops at seconds. The value reads back as
    // 14:05:09, yet "TransDate = ?" bound with it still finds request 1.
    const QDateTime afternoon(QDate(2026, 3, 7), QTime(14, 5, 9, 750));
    const QString insert = QStringLiteral(
        "Insert INVENTORY..tbInvWithdrawRequest (DocumentNumber, TransDate, VerifiedDate, isADS) Values (?, ?, ?, ?)");
    // true is written as 1, and the QDate as its midnight.
    connection.ExecuteWith(insert, {"1", afternoon, QDate(2026, 3, 8), true});
    // A null QDateTime is stored as NULL.
    connection.ExecuteWith(insert, {"2", QDateTime(QDate(2025, 12, 30), QTime(8, 0)), QDateTime(), false});
    EXPECT_EQ(seen.value(0).toStdString(),
              "Insert INVENTORY..tbInvWithdrawRequest (DocumentNumber, TransDate, VerifiedDate, isADS) Values "
              "('1', '03/07/2026 02:05:09 PM', '03/08/2026 12:00:00 AM', 1)");

    const db::RowSet stored = connection.Execute(
        "Select TransDate, VerifiedDate, isADS From INVENTORY..tbInvWithdrawRequest Order By DocumentNumber");
    EXPECT_EQ(stored.RowAt(0).value(0).toDateTime(), QDateTime(QDate(2026, 3, 7), QTime(14, 5, 9)));
    EXPECT_EQ(stored.RowAt(0).value(1).toDateTime(), QDateTime(QDate(2026, 3, 8), QTime(0, 0)));
    EXPECT_EQ(stored.RowAt(0).value(2).toInt(), 1);
    EXPECT_TRUE(stored.RowAt(1).value(1).isNull()) << "a date-time that is none is NULL";
    EXPECT_EQ(stored.RowAt(1).value(2).toInt(), 0);

    // As month-first texts, '12/31/2025' sorts after '03/07/2026'. So "TransDate > ?" finding only
    // 1 shows the values were compared as date-times. In the last case request 2 has no
    // VerifiedDate, so isnull gives 2025-01-01, which is before 2026-01-01.
    const struct {
        const char* condition;
        QVariantList values;
        const char* numbers;
    } cases[] = {
        {"TransDate = ?", {afternoon}, "1"},
        {"TransDate > ?", {QDate(2025, 12, 31)}, "1"},
        {"TransDate < ?", {QDateTime(QDate(2026, 1, 1), QTime(0, 0))}, "2"},
        {"TransDate >= ? And TransDate < ?", {QDate(2026, 3, 7), QDate(2026, 3, 8)}, "1"},
        {"VerifiedDate = ?", {QDate(2026, 3, 8)}, "1"},
        {"isnull(VerifiedDate, ?) < ?", {QDate(2025, 1, 1), QDate(2026, 1, 1)}, "2"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Numbers(connection, c.condition, c.values), c.numbers) << c.condition;

    // A text given for a date-time is read as the server reads one there.
    EXPECT_EQ(Numbers(connection, "TransDate < ?", {"2026-01-01"}), "2");
    try {
        // February 30 is refused with the out-of-range message, and nothing is stored.
        connection.ExecuteWith("Update INVENTORY..tbInvWithdrawRequest Set VerifiedDate = ?", {"02/30/2026"});
        ADD_FAILURE() << "an impossible date was stored";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.Description().toStdString(),
                  "The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.");
    }
}

TEST_P(ValuesApart, AValueOfAnotherTypeIsRefusedByItsTypeBeforeAnythingRuns)
{
    TempDatabase db(GetParam());
    db::Connection& connection = db.Connection();
    const struct {
        QVariant value;
        const char* type;
    } cases[] = {
        {QByteArray("P1"), "QByteArray"},
        {QTime(14, 5), "QTime"},
        {QStringList{"P1"}, "QStringList"},
        {QVariant::fromValue(QChar('P')), "QChar"},
    };
    // Each case puts the value in place 2, ItemID, so the message must say "Value 2" with the Qt
    // type name.
    for (const auto& c : cases) {
        try {
            connection.ExecuteWith(kInsert, {"1", c.value, 1, 1.5, "", QVariant(), QVariant()});
            ADD_FAILURE() << c.type << " was taken";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.Description().toStdString(),
                      std::string("Value 2 of the statement is of type ") + c.type
                          + ", which a statement cannot take: give a text, a number, a truth value, a date, a "
                            "date-time or NULL.");
        }
    }
    // No case stored a row: the count is 0.
    EXPECT_EQ(connection.Execute("Select count(*) From INVENTORY..tbInvWithdrawRequest").Field(0).toInt(), 0);
}

// A number given as the text that writes it goes into the statement as
// written (a unit cost as the grid shows it) and is stored as that literal
// is; a text that is no plain number is refused before anything runs.
TEST_P(ValuesApart, ANumberTextStandsAsWrittenAndIsStoredAsItsLiteral)
{
    TempDatabase db(GetParam());
    db::Connection& connection = db.Connection();
    QStringList seen;
    connection.SetStatementObserver([&](const QString& statement) { seen << statement; });
    // Wraps the text as a NumberText, which goes into the statement unquoted.
    const auto number = [](const char* text) { return QVariant::fromValue(db::NumberText{QString::fromUtf8(text)}); };

    const struct {
        const char* number;
        const char* quantity;
        const char* unitCost;
    } stored[] = {{"1", "5", "21.3400"}, {"2", "-2", ".5"}, {"3", "12", "1.5e2"}};
    for (const auto& row : stored) {
        const QVariantList values{row.number, "P1", number(row.quantity), number(row.unitCost), "", QVariant(),
                                  QVariant()};
        connection.ExecuteWith(kInsert, values);
        QVariantList written = values;
        // The "W" copy is the same insert with its values written in by WithValuesWritten.
        written[0] = QString::fromLatin1(row.number) + "W";
        connection.Execute(db::WithValuesWritten(kInsert, written));
        EXPECT_EQ(Stored(connection, row.number), Stored(connection, (std::string(row.number) + "W").c_str()));
    }
    // 21.3400 appears exactly as given, with no quotes and no rounding.
    EXPECT_EQ(seen.value(0).toStdString(),
              "Insert INVENTORY..tbInvWithdrawRequest (DocumentNumber, ItemID, Quantity, UnitCost, Remarks, TransDate, "
              "VerifiedBy, Status) Values ('1', 'P1', 5, 21.3400, '', null, null, 'P')");
    EXPECT_EQ(Stored(connection, "1").value(2).toDouble(), 21.34);

    // Refused: a grouping comma, an empty text, surrounding blanks, two points, a doubled sign, a
    // plus sign, a hexadecimal form, an exponent with no digits, a non-ASCII character and a
    // trailing semicolon.
    for (const char* notANumber : {"1,000", "", " 5", "5 ", "1.2.3", "--5", "+5", "0x10", "1e", "\u0665", "5;"}) {
        try {
            connection.ExecuteWith(kInsert, {"9", "P1", 1, number(notANumber), "", QVariant(), QVariant()});
            ADD_FAILURE() << notANumber << " was taken";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.Description().toStdString(),
                      std::string("Value 4 of the statement is not a number: '") + notANumber + "'.");
        }
    }
    // No refused text stored anything.
    EXPECT_EQ(connection.Execute("Select count(*) From INVENTORY..tbInvWithdrawRequest Where DocumentNumber = '9'")
                  .Field(0)
                  .toInt(),
              0);
}

// BackendTestName names each instantiation after its backend.
INSTANTIATE_TEST_SUITE_P(Backends, ValuesApart, testing::ValuesIn(testing_support::AllBackends()),
                         testing_support::BackendTestName());
