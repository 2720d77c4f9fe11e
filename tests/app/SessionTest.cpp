/*
 * Covers what a session starts from: record errors and the null-to-default helper, site switches,
 * the hospital record as it fills a SessionContext, the password check on the embedded and
 * PostgreSQL backends, how unreachable databases are reported, and RunStartup. RunStartup first
 * logs in through a LoginView, then loads the hospital record, and only then opens the screen.
 * TypingLogin plays the dialog and ScriptedPrompts the messages, so the order of these steps can
 * be checked without a user.
 */
#include "app/CurrentUser.h"
#include "base/Errors.h"
#include "app/HospitalInfo.h"
#include "app/SessionContext.h"
#include "app/Startup.h"
#include "base/Texts.h"
#include "cipher/CryptText.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using testing_support::ScriptedPrompts;
using testing_support::TempDatabase;

namespace {

// A log-in dialog that types one ID and password, or closes at once.
struct TypingLogin : app::LoginView {
    // The ID and password that Run passes to LogIn.
    QString id;
    QString password;
    // When set, Run returns without calling LogIn, like a dialog that is closed at once.
    bool close = false;
    // Stays Refused if the dialog closes. Otherwise it holds what the last LogIn answered.
    app::CurrentUser::LogInResult result = app::CurrentUser::LogInResult::Refused;
    void Run(app::CurrentUser& user) override
    {
        if (!close)
            result = user.LogIn(id, password);
    }
};

// Only the file path is set, so every other connection setting keeps its default.
app::ConnectionSettings EmbeddedAt(const QString& path)
{
    app::ConnectionSettings settings;
    settings.databasePath = path;
    return settings;
}

// The password is stored in the form CryptText makes from it, which the log-in check then compares
// against. The last name and first name are there only to fill the row.
void AddUser(TempDatabase& db, const char* id, const char* dept, const QString& password)
{
    db.Insert("tbPasswordMain", {{"EmployeeID", id}, {"departmentid", dept}, {"LastName", "CRUZ"},
                                 {"FirstName", "ANA"},
                                 {"Password", cipher::CryptText("E", "QUENTAVIXLORM", password)}});
}

} // namespace

// An unknown number is reported under a different number, with the given source and a generic
// description. -262144 is still turned into a RecordError, but one lower ends in
// std::overflow_error instead.
TEST(RecordError, NumberSourceAndDescription)
{
    try {
        base::RaiseRecordError(9999, "clsItem:OnHand Property Get");
        FAIL();
    } catch (const base::RecordError& e) {
        EXPECT_EQ(e.Number(), -2147211505);
        EXPECT_EQ(e.Source(), "clsItem:OnHand Property Get");
        EXPECT_EQ(e.Description(), "An unknown error has occurred!");
    }
    EXPECT_THROW(base::RaiseRecordError(-262144, "x"), base::RecordError);
    EXPECT_THROW(base::RaiseRecordError(-262145, "x"), std::overflow_error);
}

// Only a null QVariant takes the default. That means an invalid variant, or a QString-typed
// variant with no value. A stored 0 or an empty string is kept.
TEST(NullToDefault, OnlyNullTakesTheDefault)
{
    EXPECT_EQ(base::NullToDefault(QVariant(), 7).toInt(), 7);
    EXPECT_EQ(base::NullToDefault(QVariant(QMetaType(QMetaType::QString)), "x").toString(), "x");
    EXPECT_EQ(base::NullToDefault(0, 7).toInt(), 0);
    EXPECT_EQ(base::NullToDefault(QString(""), "x").toString(), "");
}

// A switch is on only when its row holds a true KeyValue: 3 is on, 4 (stored 0) is off, and 9 (no
// row at all) is off.
TEST(SiteSwitch, OnOnlyWhenTheRowSaysTrue)
{
    TempDatabase db;
    db.Insert("tbPharmaSwitch", {{"idkey", "3"}, {"KeyValue", 1}});
    db.Insert("tbPharmaSwitch", {{"idkey", "4"}, {"KeyValue", 0}});
    EXPECT_TRUE(app::IsSwitchOn(db.Connection(), "3"));
    EXPECT_FALSE(app::IsSwitchOn(db.Connection(), "4"));
    EXPECT_FALSE(app::IsSwitchOn(db.Connection(), "9"));
}

// Of two records, only the first fills the session. Its NULL Address1 becomes an empty string, and
// its AllowWDZeroOnHand of 1 turns RefuseZeroOnHand on. Its isAutoWithdrawRequestNumber of 1 is
// ignored, because switch 2 has no row here.
TEST(HospitalInfo, FirstRowFillsTheSession)
{
    TempDatabase db;
    db.Insert("tbHospitalInfo", {{"Company", "ST. LUKE"}, {"Address1", QVariant()}, {"ClientName", "KRV"},
                                 {"AllowWDZeroOnHand", 1}, {"isAutoWithdrawRequestNumber", 1}});
    db.Insert("tbHospitalInfo", {{"Company", "SECOND"}, {"ClientName", "QX"}, {"AllowWDZeroOnHand", 0}});
    app::SessionContext session;
    EXPECT_TRUE(app::LoadHospitalInfo(session, db.Connection()));
    EXPECT_EQ(session.HospitalCompany, "ST. LUKE");
    EXPECT_EQ(session.HospitalAddress, "");
    EXPECT_EQ(session.ClientCode, "KRV");
    EXPECT_TRUE(session.RefuseZeroOnHand);
    EXPECT_FALSE(session.TypedRequestNumber) << "switch 2 is off";
    EXPECT_TRUE(base::ParseDateTime(session.ServerDate).has_value()) << session.ServerDate.toStdString();
}

TEST(HospitalInfo, TypedNumbersFollowTheRecordOnlyWithSwitchTwo)
{
    // With switch 2 on, the record decides: 1 gives true, while 0 and NULL both give false. Each
    // case gets a fresh database.
    struct Case { QVariant stored; bool expected; };
    for (const Case& c : {Case{1, true}, Case{0, false}, Case{QVariant(), false}}) {
        TempDatabase db;
        db.Insert("tbPharmaSwitch", {{"idkey", "2"}, {"KeyValue", 1}});
        db.Insert("tbHospitalInfo", {{"ClientName", "X"}, {"AllowWDZeroOnHand", 0},
                                     {"isAutoWithdrawRequestNumber", c.stored}});
        app::SessionContext session;
        app::LoadHospitalInfo(session, db.Connection());
        EXPECT_EQ(session.TypedRequestNumber, c.expected) << c.stored.toString().toStdString();
    }
}

// Runs the log-in checks once for each backend listed in the instantiation below.
class LogIn : public testing::TestWithParam<testing_support::Backend> {};

TEST_P(LogIn, AdmitsTheDepartmentOrZeroZeroWithTheEncipheredPassword)
{
    TESSARY_SKIP_UNLESS_AVAILABLE(GetParam());
    TempDatabase db(GetParam());
    // ANA and DEE share the department asked for. BEN is in 00, which is admitted as well. CID is
    // in department 7, which is refused.
    AddUser(db, "ANA", "4", "Secret1");
    AddUser(db, "BEN", "00", "pw");
    AddUser(db, "CID", "7", "pw");
    AddUser(db, "DEE", "4", "p?ss");
    app::CurrentUser user(nullptr, db.Settings());
    user.PasswordDeptCode = "4";
    using R = app::CurrentUser::LogInResult;
    // DEE's stored password is p?ss, and each of these puts a character the cipher does not keep
    // in place of the ?. Each must be refused rather than matched.
    for (const char* unkept : {"p\u0416ss", "p\u03A9ss", "p\u4E2Dss"})
        EXPECT_EQ(user.LogIn("DEE", QString::fromUtf8(unkept)), R::Refused) << "the cipher keeps no " << unkept;
    EXPECT_EQ(user.LogIn("ANA", "secret1"), R::Refused) << "passwords are case-sensitive";
    EXPECT_EQ(user.LogIn("CID", "pw"), R::Refused) << "another department";
    EXPECT_EQ(user.LogIn("O'HARA", "pw"), R::Refused) << "a quote in the ID is only a wrong ID";
    // None of the four refusals above leaves a connection open.
    EXPECT_FALSE(user.Connected());
    EXPECT_EQ(user.LogIn("BEN", "pw"), R::Accepted);
    EXPECT_EQ(user.LogIn("DEE", "p?ss"), R::Accepted);
    EXPECT_EQ(user.LogIn("ANA", "Secret1"), R::Accepted);
    EXPECT_TRUE(user.Connected());
    // After several accepted log-ins, the employee code is the one from the last.
    EXPECT_EQ(user.EmployeeCode(), "ANA");
}

// Only these two backends are run here, not every backend the other suites use.
INSTANTIATE_TEST_SUITE_P(Backends, LogIn, testing::Values(testing_support::Backend::Embedded, testing_support::Backend::PostgreSql),
                         testing_support::BackendTestName());

TEST(LogInFailure, MissingDatabaseIsReportedNotFatal)
{
    // The folder does not exist, so the database cannot be opened. This must come back as
    // Unreachable with a message, not as an exception.
    app::CurrentUser user(nullptr, EmbeddedAt("/nonexistent/folder/x.db"));
    QString error;
    EXPECT_EQ(user.LogIn("ANA", "x", &error), app::CurrentUser::LogInResult::Unreachable);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(user.Connected());
}

TEST(LogInFailure, ServerThatCannotBeReachedOrLacksTheTablesIsReported)
{
    app::ConnectionSettings nowhere;
    nowhere.backend = app::ConnectionSettings::Backend::PostgreSql;
    // Port 1 on the local host is used so the connection fails at once. This part runs even where
    // no test server is configured.
    nowhere.server = db::ServerLogin::FromUrl(QStringLiteral("postgresql://nobody@127.0.0.1:1/tessary"));
    app::CurrentUser unreachable(nullptr, nowhere);
    QString error;
    EXPECT_EQ(unreachable.LogIn("ANA", "x", &error), app::CurrentUser::LogInResult::Unreachable);
    EXPECT_TRUE(error.startsWith("Cannot connect to the server: ")) << error.toStdString();

    // Everything below needs the test server, so the skip comes after the unreachable check.
    TESSARY_SKIP_UNLESS_AVAILABLE(testing_support::Backend::PostgreSql);
    app::ConnectionSettings empty;
    empty.backend = app::ConnectionSettings::Backend::PostgreSql;
    empty.server = db::ServerLogin::FromUrl(qEnvironmentVariable("TESSARY_TEST_PG"));  // a database without our tables
    app::CurrentUser withoutTables(nullptr, empty);
    EXPECT_EQ(withoutTables.LogIn("ANA", "x", &error), app::CurrentUser::LogInResult::Unreachable);
    // The message is the server's own text about the missing password table, passed through
    // unchanged.
    EXPECT_EQ(error.toStdString(), "relation \"password.tbpasswordmain\" does not exist");
    EXPECT_FALSE(withoutTables.Connected());
}

// RunStartup sets the department code before the dialog runs. So even a closed dialog leaves "4",
// while the callback is never called and the session stays unfilled.
TEST(Startup, ClosedLogInOpensNothingAndReadsNothing)
{
    TempDatabase db;
    TypingLogin login;
    login.close = true;
    app::CurrentUser user(&login, EmbeddedAt(db.Path()));
    app::SessionContext session;
    ScriptedPrompts prompts; // a read of the empty hospital table would show a message
    bool opened = false;
    EXPECT_FALSE(app::RunStartup(session, user, prompts, [&] { opened = true; }));
    EXPECT_FALSE(opened);
    EXPECT_EQ(user.PasswordDeptCode, "4");
    EXPECT_EQ(session.DefaultLocationID, "");
}

// A user who logs in at once, on a database without a hospital record.
struct StartupFixture {
    TempDatabase db;
    TypingLogin login;
    app::SessionContext session;
    ScriptedPrompts prompts;

    StartupFixture()
    {
        AddUser(db, "ANA", "4", "pw");
        login.id = "ANA";
        login.password = "pw";
    }
};

TEST(Startup, LogsInLoadsTheHospitalAndOpensTheScreen)
{
    StartupFixture f;
    f.db.Insert("tbHospitalInfo", {{"Company", "ST. LUKE"}, {"ClientName", "QX"}, {"AllowWDZeroOnHand", 0}});
    app::CurrentUser user(&f.login, EmbeddedAt(f.db.Path()));
    // Captured inside the callback, this shows the hospital record was already loaded when the
    // screen opened.
    QString companyWhenOpened;
    EXPECT_TRUE(app::RunStartup(f.session, user, f.prompts, [&] { companyWhenOpened = f.session.HospitalCompany; }));
    EXPECT_EQ(companyWhenOpened, "ST. LUKE");
    // After a log-in, the session holds location 94 and right code A, while the client code comes
    // from the record.
    EXPECT_EQ(f.session.DefaultLocationID, "94");
    EXPECT_EQ(f.session.RightCode, "A");
    EXPECT_EQ(f.session.ClientCode, "QX");
    EXPECT_EQ(f.session.currentUser, &user);
}

TEST(Startup, WithoutAHospitalRecordSaysSoOnceAndOpensTheScreen)
{
    StartupFixture f;
    app::CurrentUser user(&f.login, EmbeddedAt(f.db.Path()));
    // The one message expected when the hospital table is empty. An unexpected or missing prompt
    // fails the test.
    f.prompts.Expect({"No Hospital information was found", "MESSAGE", forms::Icon::Information, forms::Buttons::Ok});
    bool opened = false;
    EXPECT_TRUE(app::RunStartup(f.session, user, f.prompts, [&] { opened = true; }));
    EXPECT_TRUE(opened);
    // Without a record, the client code stays empty and zero on hand is not refused.
    EXPECT_EQ(f.session.ClientCode, "");
    EXPECT_FALSE(f.session.RefuseZeroOnHand);
}
