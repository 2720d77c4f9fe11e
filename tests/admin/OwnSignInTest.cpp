// A demo site on the test server where each user signs in as themselves.
// A ward clerk and a supervisor leave the program and, on a plain
// connection of their own with their own password, try what the screens
// never let them do: the server refuses every one, and nothing changes.
// What the screens do send goes through.
#include "admin/Databases.h"
#include "app/CurrentUser.h"
#include "app/HospitalInfo.h"
#include "dialogs/SupervisorPassword.h"
#include "requests/IssueStore.h"
#include "requests/ScreenFixture.h"
#include "admin/SiteSignIn.h"
#include "admin/Users.h"
#include "db/DbError.h"
#include "db/ServerConnection.h"
#include "db/ServerSecurity.h"
#include "support/TempDatabase.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrl>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>

namespace {

// Read on each call from the TESSARY_TEST_PG environment variable: a URL whose host and port
// locate the server.
QUrl ServerUrl()
{
    return QUrl(qEnvironmentVariable("TESSARY_TEST_PG"));
}

// A connection as a person at a workstation would open one with any SQL
// client: libpq, a role and a password.
class PlainConnection {
public:
    // Connects at once. A failure is not thrown; it is left for Open and Failure to report. The
    // port defaults to 5432 when the URL gives none.
    PlainConnection(const QString& database, const QString& role, const QString& password)
    {
        const QUrl url = ServerUrl();
        const QByteArray host = url.host().toUtf8();
        const QByteArray port = QByteArray::number(url.port(5432));
        const QByteArray name = database.toUtf8();
        const QByteArray user = role.toUtf8();
        const QByteArray secret = password.toUtf8();
        const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
        // The values point into the QByteArray locals above, which stay alive while
        // PQconnectdbParams runs.
        const char* values[] = {host.constData(), port.constData(), name.constData(), user.constData(),
                                secret.constData(), nullptr};
        // An expand_dbname of 0 makes libpq take the database name literally rather than as a
        // connection string.
        connection_ = PQconnectdbParams(keys, values, 0);
    }
    // PQfinish also frees a connection whose opening failed.
    ~PlainConnection() { PQfinish(connection_); }

    bool Open() const { return PQstatus(connection_) == CONNECTION_OK; }
    // Trimmed because libpq ends its messages with a newline.
    QString Failure() const { return QString::fromUtf8(PQerrorMessage(connection_)).trimmed(); }

    // The server's refusal of the statement; empty when it ran. `rows`,
    // when given, receives how many rows it gave or changed.
    QString Refusal(const QString& sql, int* rows = nullptr)
    {
        PGresult* result = PQexec(connection_, sql.toUtf8().constData());
        const ExecStatusType status = PQresultStatus(result);
        QString refusal;
        // Any other status, such as a fatal error, counts as a refusal. Commands that return no
        // rows, like BEGIN, give COMMAND_OK and so an empty refusal.
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
            refusal = QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
        if (rows)
            *rows = status == PGRES_TUPLES_OK ? PQntuples(result) : QByteArray(PQcmdTuples(result)).toInt();
        PQclear(result);
        return refusal;
    }

private:
    PGconn* connection_ = nullptr;
};

// The demo site made on a database of its own, turned into one where each
// user signs in as themselves, with the demo passwords set on the server.
// The database and the site's roles (the server's, not the database's) go
// at the end.
class OwnSignInSite {
public:
    // `own` false leaves the demo site of the shared sign-in as it is.
    explicit OwnSignInSite(bool own = true)
    {
        // Unique per process and per site made in it: the second site of process 4242 is named
        // tessary_signin_4242_2.
        name_ = QStringLiteral("tessary_signin_%1_%2").arg(QCoreApplication::applicationPid()).arg(++made_);
        admin_ = db::ServerConnection::Open(db::ServerLogin::FromUrl(ServerUrl().toString()));
        // Clears a database and roles left by an earlier run that had the same process id.
        Drop();
        // Left unquoted; the name holds only lowercase letters, digits and underscores.
        admin_->ExecuteNative(QStringLiteral("CREATE DATABASE %1").arg(name_));
        QUrl url = ServerUrl();
        url.setPath(QLatin1Char('/') + name_);
        // A demo site of the shared sign-in, turned into one of its own.
        admin::CreateDemoDatabase(url.toString(), QDate::currentDate(), {}, admin::SignIn::Shared);
        url_ = url.toString();
        // The owner's connection serves every setup step and snapshot. The destructor closes it
        // before dropping the database.
        owner_ = admin::OpenSiteDatabase(url_);
        if (!own)
            return;
        // One transaction, so the switch to own sign-in and the four server passwords are stored
        // together or not at all.
        db::TransactionGuard transaction(*owner_);
        admin::MakeOwnSignIn(*owner_);
        // Each password is the id in lower case plus a suffix, the same rule SignIn applies by
        // default. Demo users not in this list have no server password until a test sets one.
        for (const char* id : {"JDELA", "MSANTOS", "AREYES", "LGARCIA"})
            admin::SetServerPassword(*owner_, id, QString::fromLatin1(id).toLower() + "-pw");
        transaction.Commit();
    }
    ~OwnSignInSite()
    {
        owner_.reset();
        Drop();
    }

    // The server login role of a user at this site. Drop finds these roles by their ending: '@'
    // followed by the site name.
    QString Role(const QString& id) const { return db::PgLoginRole(id, Site()); }
    // What a workstation of the site is given: the server, and the site's
    // name, but no user and no password.
    app::ConnectionSettings Settings() const
    {
        app::ConnectionSettings settings;
        settings.backend = app::ConnectionSettings::Backend::PostgreSql;
        settings.server = db::ServerLogin::FromUrl(ServerUrl().toString());
        settings.server.database = name_;
        // Cleared so that each workstation must sign in with an id and password of its own.
        settings.server.user.clear();
        settings.site = Site();
        return settings;
    }
    QString Site() const { return db::PgSiteName(name_); }
    db::Connection& Owner() { return *owner_; }
    const QString& Url() const { return url_; }

    // A null password, the default, is replaced by the derived demo password. An explicit empty
    // string is sent as it is, which is how a user without a server password is tried.
    std::unique_ptr<PlainConnection> SignIn(const QString& id, const QString& password = {}) const
    {
        return std::make_unique<PlainConnection>(name_, Role(id),
                                                 password.isNull() ? id.toLower() + "-pw" : password);
    }

    // Every row of every table of the site, as the owner reads them.
    QStringList Everything()
    {
        QStringList rows;
        // The audit table is left out of the snapshot.
        const db::RowSet tables = admin::ExecuteNative(
            *owner_, "SELECT schemaname || '.' || tablename FROM pg_tables WHERE schemaname IN "
                     "('inventory', 'password', 'tessary') AND tablename <> 'audit' ORDER BY 1");
        for (const db::RowSet::Row& table : tables.Rows()) {
            QStringList tableRows =
                testing_support::RowTexts(admin::ExecuteNative(*owner_, "SELECT * FROM " + table.value(0).toString()));
            // Sorted so the snapshot does not depend on the order in which rows are stored.
            tableRows.sort();
            rows << table.value(0).toString() + QLatin1Char('\n') + tableRows.join(QLatin1Char('\n'));
        }
        // Adds one line per user role of the site, giving its login flag and a comma list of the
        // roles it belongs to. The left joins keep roles that have no memberships.
        rows << testing_support::RowTexts(admin::ExecuteNative(
                    *owner_, "SELECT r.rolname, r.rolcanlogin, string_agg(g.rolname, ',' ORDER BY g.rolname) "
                             "FROM pg_roles r LEFT JOIN pg_auth_members m ON m.member = r.oid LEFT JOIN pg_roles g "
                             "ON g.oid = m.roleid WHERE r.rolname LIKE '%@" + Site() + "' GROUP BY 1, 2 ORDER BY 1"))
                    .join(QLatin1Char('\n'));
        return rows;
    }

private:
    void Drop()
    {
        // FORCE ends other sessions on the database so they cannot block the drop; IF EXISTS lets
        // the first call on a new name pass.
        admin_->ExecuteNative(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
        // Roles belong to the server, not to the database, so they need dropping separately.
        // Sorting DESC on the boolean lists the user roles, which contain '@', before the site's
        // group roles, which are named by the site and a dot.
        const db::RowSet roles = admin_->ExecuteNative(
            "SELECT rolname FROM pg_roles WHERE rolname LIKE '%@" + Site() + "' OR rolname LIKE '" + Site()
            + ".%' ORDER BY rolname LIKE '%@%' DESC");
        for (const db::RowSet::Row& role : roles.Rows())
            admin_->ExecuteNative("DROP ROLE " + db::PgQuotedRole(role.value(0).toString()));
    }

    // Shared by every site made in the process; together with the process id it keeps database
    // names distinct.
    static inline int made_ = 0;
    QString name_;
    QString url_;
    // Server-level connection, used to create and drop the database and its roles.
    std::unique_ptr<db::ServerConnection> admin_;
    std::unique_ptr<db::Connection> owner_;
};

// A workstation of the site: a user signed in as themselves and the request
// screen on that connection.
struct Desk {
    app::CurrentUser user;
    app::SessionContext session;
    testing_support::ScriptedPrompts prompts;
    testing_support::ScriptedDialogHost dialogs;
    screen_testing::RecordingViewers viewers;
    std::unique_ptr<requests::RequestScreen> screen;

    // Signs in with the given settings and throws unless the log-in is accepted, so a test stops
    // before it works a screen that has no connection.
    Desk(const app::ConnectionSettings& settings, const QString& id, const QString& password)
        : user(nullptr, settings)
    {
        user.PasswordDeptCode = "4";
        if (user.LogIn(id, password) != app::CurrentUser::LogInResult::Accepted)
            throw db::DbError("not signed in: " + id);
        // The session points at this Desk's own user, so the two live and end together.
        session.currentUser = &user;
        app::LoadHospitalInfo(session, user.sqlconnection());
        session.DefaultLocationID = "94";
        // Built only after the session is filled in, then loaded.
        screen = std::make_unique<requests::RequestScreen>(session, prompts, dialogs, viewers);
        screen->Load();
    }
};

class OwnSignIn : public testing::Test {
protected:
    // Skips each test unless the PostgreSQL backend is available.
    void SetUp() override { TESSARY_SKIP_UNLESS_AVAILABLE(testing_support::Backend::PostgreSql); }
};

} // namespace

TEST_F(OwnSignIn, TheServerChecksThePasswordAndADisabledUserCannotSignIn)
{
    OwnSignInSite site;
    // The derived demo password opens a connection: the server, not the program, checks it.
    EXPECT_TRUE(site.SignIn("JDELA")->Open());
    const auto wrong = site.SignIn("JDELA", "request");
    EXPECT_FALSE(wrong->Open());
    EXPECT_TRUE(wrong->Failure().contains("password authentication failed")) << wrong->Failure().toStdString();
    // An explicit empty password, in place of the derived one, for a user given no server
    // password.
    EXPECT_FALSE(site.SignIn("RLIM", "")->Open()) << "a user without a password yet";

    admin::SetUserDisabled(site.Owner(), "AREYES", true);
    // Disabling is written to the site's table, and the sync carries it to the server role. The
    // expected text is PostgreSQL's message for a role without login.
    admin::SyncUserRole(site.Owner(), "AREYES");
    const auto disabled = site.SignIn("AREYES");
    EXPECT_FALSE(disabled->Open());
    EXPECT_TRUE(disabled->Failure().contains("not permitted to log in")) << disabled->Failure().toStdString();
}

TEST_F(OwnSignIn, WhatTheScreensNeverDoIsRefusedByTheServer)
{
    OwnSignInSite site;
    // Taken before any statement runs, so the end can show that none of them changed anything.
    const QStringList before = site.Everything();
    struct Attack {
        const char* who;
        const char* what;
        QString sql;
    };
    // A verification in the supervisor's name, tried by the clerk; it is reused below.
    const QString verify = "UPDATE inventory.tbInvWithdrawRequest SET VerifiedBy = 'MSANTOS', VerifiedDate = now() "
                           "WHERE DocumentNumber = '13'";
    // Each entry gives who signs in, a label for the trace and one statement that must be refused.
    const Attack attacks[] = {
        {"JDELA", "read the passwords", "SELECT rolname, rolpassword FROM pg_authid"},
        {"JDELA", "verify in a supervisor's name", verify},
        {"JDELA", "mark processed", "UPDATE inventory.tbInvWithdrawRequest SET Status = 'P' WHERE DocumentNumber = '13'"},
        {"JDELA", "add stock on hand", "UPDATE inventory.tbInvent SET OnHand = OnHand + 1000"},
        {"JDELA", "add stock rows", "INSERT INTO inventory.tbInvent (ItemID, LocationID, OnHand) VALUES ('P0001', '33', 1000)"},
        {"JDELA", "delete movements", "DELETE FROM inventory.tbInvStockMovement"},
        {"JDELA", "empty the movements", "TRUNCATE inventory.tbInvStockMovement"},
        {"JDELA", "write a movement", "INSERT INTO inventory.tbInvStockMovement (DocumentNumber, ItemID) VALUES ('13', 'P0001')"},
        {"JDELA", "the verify and issue rights",
         "UPDATE inventory.tbInvUserSettings SET isVerifyTessary = 1, isIssueTessary = 1 WHERE UserID = 'LGARCIA'"},
        {"JDELA", "a settings row of her own",
         "INSERT INTO inventory.tbInvUserSettings (UserID, isVerifyTessary, isIssueTessary) VALUES ('JDELA', 1, 1)"},
        {"JDELA", "the supervisor's codes", "UPDATE password.tbPasswordMain SET Right_Code1 = 'A', Right_Code2 = 'S'"},
        {"JDELA", "the verify role", "GRANT \"" + site.Site() + ".verify\" TO \"" + site.Role("JDELA") + "\""},
        {"JDELA", "re-enable a user", "UPDATE password.tbPasswordMain SET isDisabledTessary = 0"},
        {"JDELA", "let a role sign in", "ALTER ROLE \"" + site.Role("AREYES") + "\" LOGIN"},
        {"JDELA", "a department of her own", "INSERT INTO inventory.tbInvUserLocation VALUES ('JDELA', '41')"},
        {"JDELA", "move a request to another department",
         "UPDATE inventory.tbInvWithdrawRequest SET TargetLocationID = '41' WHERE DocumentNumber = '13'"},
        {"JDELA", "a request for another department",
         "INSERT INTO inventory.tbInvWithdrawRequest (DocumentNumber, ItemID, Quantity, LocationID, TargetLocationID, "
         "UserID) VALUES ('99', 'P0001', 5, '94', '41', 'JDELA')"},
        {"JDELA", "a request in another's name",
         "INSERT INTO inventory.tbInvWithdrawRequest (DocumentNumber, ItemID, Quantity, LocationID, TargetLocationID, "
         "UserID) VALUES ('99', 'P0001', 5, '94', '33', 'RLIM')"},
        {"JDELA", "a request born verified",
         "INSERT INTO inventory.tbInvWithdrawRequest (DocumentNumber, ItemID, Quantity, LocationID, TargetLocationID, "
         "UserID, VerifiedBy) VALUES ('99', 'P0001', 5, '94', '33', 'JDELA', 'MSANTOS')"},
        {"JDELA", "change the lines of a verified request",
         "UPDATE inventory.tbInvWithdrawRequest SET Quantity = 500 WHERE DocumentNumber = '5'"},
        {"JDELA", "an item's cost", "UPDATE inventory.tbInvMaster SET AverageCost = 0"},
        {"JDELA", "a site switch", "UPDATE inventory.tbPharmaSwitch SET KeyValue = 1"},
        {"JDELA", "rewrite the audit", "DELETE FROM tessary.audit"},
        {"JDELA", "the roles of the users", "SELECT * FROM tessary.site_user"},
        {"JDELA", "issue without the right",
         "SELECT tessary.issue_request('5', '[{\"line\": 1, \"item\": \"P0001\", \"issue\": 1}]', NULL, '')"},
        {"LGARCIA", "issue more than the request asks",
         "SELECT tessary.issue_request('5', '[{\"line\": 1, \"item\": \"P0143\", \"issue\": 100000}]', NULL, '')"},
        {"LGARCIA", "issue an unverified request", "SELECT tessary.issue_request('13', '[]', NULL, '')"},
        {"MSANTOS", "verify in another supervisor's name",
         "UPDATE inventory.tbInvWithdrawRequest SET VerifiedBy = 'RLIM', VerifiedDate = now() WHERE DocumentNumber = '13'"},
        {"MSANTOS", "change lines while verifying",
         "UPDATE inventory.tbInvWithdrawRequest SET VerifiedBy = 'MSANTOS', Quantity = 1 WHERE DocumentNumber = '13'"},
        {"MSANTOS", "mark processed", "UPDATE inventory.tbInvWithdrawRequest SET Status = 'P' WHERE DocumentNumber = '13'"},
        {"MSANTOS", "add stock on hand", "UPDATE inventory.tbInvent SET OnHand = OnHand + 1000"},
    };
    for (const Attack& attack : attacks) {
        SCOPED_TRACE(std::string(attack.who) + ": " + attack.what);
        // A fresh connection for each statement, so no session state carries from one to the next.
        const auto user = site.SignIn(attack.who);
        // ASSERT ends the test if sign-in fails, so a failed connection is never read as a
        // refusal.
        ASSERT_TRUE(user->Open()) << user->Failure().toStdString();
        // Refused for want of the right, not for a fault of the statement.
        const QString refusal = user->Refusal(attack.sql);
        // The accepted texts cover refusals by table grants, by row policies, by a role grant
        // lacking the admin option, and a refusal reporting that nothing was issued.
        EXPECT_TRUE(refusal.contains(QRegularExpression("permission denied|row-level security|admin option|nothing was issued")))
            << attack.sql.toStdString() << "\n" << refusal.toStdString();
    }
    // Read for writing, another department's request gives nothing to lock;
    // the stored passwords are gone.
    const auto jdela = site.SignIn("JDELA");
    // Starts at -1, so a 0 afterwards proves that Refusal set it.
    int rows = -1;
    // FOR UPDATE is tried inside a transaction, which the ROLLBACK below ends.
    EXPECT_EQ(jdela->Refusal("BEGIN"), "");
    // No error and 0 rows: the row is filtered out rather than the statement refused.
    EXPECT_EQ(jdela->Refusal("SELECT * FROM inventory.tbInvWithdrawRequest WHERE DocumentNumber = '12' FOR UPDATE",
                             &rows),
              "");
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(jdela->Refusal("ROLLBACK"), "");
    // Also runs without error; 0 rows shows that no password is stored in the table.
    EXPECT_EQ(jdela->Refusal("SELECT Password FROM password.tbPasswordMain WHERE Password IS NOT NULL", &rows), "");
    EXPECT_EQ(rows, 0);
    // Equal snapshots show that no refused statement left a trace in any table or role.
    EXPECT_EQ(site.Everything(), before);
}

TEST_F(OwnSignIn, WhatTheScreensSendGoesThroughAndIsAudited)
{
    OwnSignInSite site;
    const auto jdela = site.SignIn("JDELA");
    // A save of request 15 (her department 20): its rows replaced.
    EXPECT_EQ(jdela->Refusal("BEGIN"), "");
    // Delete, then insert, in one transaction, the way a save rewrites a request's rows.
    EXPECT_EQ(jdela->Refusal("DELETE FROM inventory.tbInvWithdrawRequest WHERE DocumentNumber = '15'"), "");
    EXPECT_EQ(jdela->Refusal("INSERT INTO inventory.tbInvWithdrawRequest (DocumentNumber, ItemID, Quantity, UnitCost, "
                             "ForRetail, isADS, LocationID, TargetLocationID, TransDate, UserID, Remarks) VALUES "
                             "('15', 'P0001', 2, 1.5, 'Y', 0, '94', '20', now(), 'JDELA', 'WARD STOCK')"),
              "");
    EXPECT_EQ(jdela->Refusal("COMMIT"), "");
    // Verified by the supervisor, in her own name.
    EXPECT_EQ(site.SignIn("MSANTOS")->Refusal("UPDATE inventory.tbInvWithdrawRequest SET VerifiedBy = 'MSANTOS', "
                                              "VerifiedDate = now() WHERE DocumentNumber = '15'"),
              "");
    // Request 13 cancelled by the clerk of its department.
    EXPECT_EQ(jdela->Refusal("UPDATE inventory.tbInvWithdrawRequest SET Status = 'D', ProcessDate = now(), "
                             "ProcessBy = 'JDELA' WHERE DocumentNumber = '13'"),
              "");
    // Unquoted table names are folded to lower case by the server, which is why the pattern is
    // lower case. Ordering by id puts the entries in statement order.
    const QStringList audit = testing_support::RowTexts(admin::ExecuteNative(
        site.Owner(), "SELECT by_role, by_user, what, action FROM tessary.audit WHERE what LIKE '%withdrawrequest' "
                      "ORDER BY id"));
    const QString jdelaRole = site.Role("JDELA");
    // Each entry records both the server role and the user id. The verification is recorded under
    // the supervisor's own role, not the clerk's.
    EXPECT_EQ(audit, QStringList({jdelaRole + "|JDELA|inventory.tbinvwithdrawrequest|DELETE",
                                  jdelaRole + "|JDELA|inventory.tbinvwithdrawrequest|INSERT",
                                  site.Role("MSANTOS") + "|MSANTOS|inventory.tbinvwithdrawrequest|UPDATE",
                                  jdelaRole + "|JDELA|inventory.tbinvwithdrawrequest|UPDATE"}));
}

TEST_F(OwnSignIn, TheLogInSignsInAsTheUserAndTellsTheServersRefusals)
{
    OwnSignInSite site;
    admin::SetUserDisabled(site.Owner(), "LGARCIA", true);
    admin::SyncUserRole(site.Owner(), "LGARCIA");
    // One CurrentUser tries every case in turn. Only the last is accepted, so its connection is
    // the one checked at the end.
    app::CurrentUser user(nullptr, site.Settings());
    user.PasswordDeptCode = "4";
    using R = app::CurrentUser::LogInResult;
    struct Case { const char* id; const char* password; R result; };
    // Each case gives the result LogIn must return; error carries the message printed on a
    // mismatch.
    const Case cases[] = {
        {"JDELA", "request", R::Refused},        // the shared sign-in's password is no more
        {"NOBODY", "nobody-pw", R::Refused},
        {"RLIM", "lim", R::Refused},             // no password on the server yet
        {"AREYES", "areyes-pw", R::Refused},     // the server knows her, the program's department does not
        {"LGARCIA", "lgarcia-pw", R::Disabled},
        {"jdela", "jdela-pw", R::Accepted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        QString error;
        EXPECT_EQ(user.LogIn(c.id, c.password, &error), c.result) << error.toStdString();
    }
    EXPECT_TRUE(user.Connected());
    // The id was given in lower case, but the employee code comes back in upper case.
    EXPECT_EQ(user.EmployeeCode(), "JDELA");
    // tessary.me(), run on the user's own connection, shows whom the server sees.
    EXPECT_EQ(user.sqlconnection().Execute("Select tessary.me()").Field(0).toString(), "JDELA");
}

TEST_F(OwnSignIn, AClerkSavesAndASupervisorVerifiesEachAsThemselves)
{
    OwnSignInSite site;
    // Gives the user who had no server password one, so that this clerk can sign in.
    admin::SetServerPassword(site.Owner(), "RLIM", "rlim-pw");
    // RLIM sees Verify/Save; the supervisor, MSANTOS, verifies at his screen.
    app::CurrentUser user(nullptr, site.Settings());
    user.PasswordDeptCode = "4";
    ASSERT_EQ(user.LogIn("RLIM", "rlim-pw"), app::CurrentUser::LogInResult::Accepted);
    app::SessionContext session;
    session.currentUser = &user;
    app::LoadHospitalInfo(session, user.sqlconnection());
    session.DefaultLocationID = "94";
    testing_support::ScriptedPrompts prompts;
    testing_support::ScriptedDialogHost dialogs;
    screen_testing::RecordingViewers viewers;
    requests::RequestScreen screen(session, prompts, dialogs, viewers);
    screen.Load();

    // A new request with one line; the target is picked by its shown name.
    screen.cmdNew.Click();
    screen.cboTargetLocation.SetText("SURGICAL WARD 3RD FLOOR");
    screen.grdDetails.SetRowTexts(1, {"P0001", "", "2", "1.5", "Y", "N", "N"});
    screen.grdDetails.AddRow();
    // The scripted dialog first enters the clerk's own password for the supervisor's id, which
    // must be refused, then the supervisor's password.
    dialogs.On<dialogs::SupervisorPassword>([](dialogs::SupervisorPassword& d) {
        d.Activate();
        d.txtUserID.SetText("MSANTOS");
        d.EnterInUserID();
        d.txtPassword.SetText("lim");  // the clerk's own password
        d.EnterInPassword();
        d.txtPassword.SetText("msantos-pw");
        d.EnterInPassword();
    });
    // Expected once, for the first, wrong password.
    prompts.Expect("Password not valid!", forms::Answer::Ok);
    screen.cmdVerify.Click();

    const QString number = screen.txtDocNum.Text().trimmed();
    // The stored request keeps the clerk as requester and the supervisor as verifier.
    EXPECT_EQ(testing_support::RowTexts(admin::ExecuteNative(
                  site.Owner(), "SELECT DISTINCT UserID, TargetLocationID, VerifiedBy FROM "
                                "inventory.tbInvWithdrawRequest WHERE DocumentNumber = $1",
                  {number})),
              QStringList({"RLIM|21|MSANTOS"}));
    const QStringList audit = testing_support::RowTexts(admin::ExecuteNative(
        site.Owner(), "SELECT by_role, action FROM tessary.audit WHERE what LIKE '%withdrawrequest' ORDER BY id"));
    // The insert is under the clerk's role and the update under the supervisor's, so the
    // verification ran on the supervisor's own connection.
    EXPECT_EQ(audit,
              QStringList({site.Role("RLIM") + "|INSERT", site.Role("MSANTOS") + "|UPDATE"}));
    EXPECT_EQ(viewers.opened, QStringList({"Inventory Master File"}));
}

TEST_F(OwnSignIn, TheStoreIssuesThroughTheServersFunction)
{
    OwnSignInSite site;
    // The store clerk's connection, opened from the workstation settings with that clerk's own id
    // and password.
    app::ConnectionSettings lgarcia = site.Settings().SignedInAs("LGARCIA", "lgarcia-pw");
    const std::unique_ptr<db::Connection> clerk = lgarcia.Open();
    const requests::IssueDraft draft = requests::ReadIssue(*clerk, "5");
    ASSERT_FALSE(draft.lines.isEmpty());
    requests::IssueOrder order;
    order.opened = draft.stored;
    order.lines = draft.lines;
    // One short of the requested quantity, so a remainder is left: with 3 requested, 2 are issued.
    order.lines[0].issue = order.lines[0].requested - 1;  // one short
    order.userId = "LGARCIA";
    order.remainderAsRequest = true;
    order.throughServer = true;
    // With remainderAsRequest set, the returned number names the new request for the shortfall.
    const QString remainder = requests::IssueRequest(*clerk, order);
    EXPECT_FALSE(remainder.isEmpty());

    const auto rows = [&](const QString& sql) {
        return testing_support::RowTexts(admin::ExecuteNative(site.Owner(), sql));
    };
    // The whole request is marked processed by the store clerk.
    EXPECT_EQ(rows("SELECT DISTINCT Status, ProcessBy FROM inventory.tbInvWithdrawRequest WHERE DocumentNumber = '5'"),
              QStringList({"P|LGARCIA"}));
    // One stock movement per line, each attributed to the store clerk.
    EXPECT_EQ(rows("SELECT count(*), min(UserID) FROM inventory.tbInvStockMovement WHERE DocumentNumber = '5'"),
              QStringList({QString::number(draft.lines.size()) + "|LGARCIA"}));
    // The remainder keeps the original requester and target and asks for the missing 1.
    EXPECT_EQ(rows("SELECT ItemID, Quantity, UserID, TargetLocationID FROM inventory.tbInvWithdrawRequest WHERE "
                   "DocumentNumber = '" + remainder + "'"),
              QStringList({order.lines[0].itemId + "|1|JDELA|33"}));
    // Every audited change to requests, the remainder included, is under the store clerk's role,
    // even though the remainder names another requester.
    EXPECT_EQ(rows("SELECT DISTINCT by_role FROM tessary.audit WHERE what LIKE '%withdrawrequest'"),
              QStringList({site.Role("LGARCIA")}));
}

TEST_F(OwnSignIn, TheUserCommandsKeepTheServerInStep)
{
    OwnSignInSite site;
    admin::NewUser nurse;
    nurse.id = "NCRUZ";
    nurse.lastName = "CRUZ";
    nurse.firstName = "NINA";
    nurse.password = "first-pw";
    nurse.locations = {"33"};
    admin::AddUser(site.Owner(), nurse);
    EXPECT_TRUE(admin::ExecuteNative(site.Owner(), "SELECT Password FROM password.tbPasswordMain WHERE EmployeeID = "
                                                   "'NCRUZ'")
                    .Field(0)
                    .isNull())
        << "no password is kept in the table";
    // The password given at creation is the one set on the server.
    EXPECT_TRUE(site.SignIn("NCRUZ", "first-pw")->Open());

    admin::SetPassword(site.Owner(), "NCRUZ", "second-pw");
    // After the change, the old password no longer opens a connection.
    EXPECT_FALSE(site.SignIn("NCRUZ", "first-pw")->Open());
    EXPECT_TRUE(site.SignIn("NCRUZ", "second-pw")->Open());

    // Asks the server whether the user's role is a member of the site's group role for a right,
    // named by the site, a dot and the right.
    const auto may = [&](const QString& right) {
        return admin::ExecuteNative(site.Owner(), "SELECT pg_has_role('" + site.Role("NCRUZ") + "', '" + site.Site()
                                                      + "." + right + "', 'MEMBER')")
            .Field(0)
            .toBool();
    };
    EXPECT_FALSE(may("verify"));
    admin::SetVerifyRight(site.Owner(), "NCRUZ", true);
    EXPECT_TRUE(may("verify"));
    admin::SetVerifyRight(site.Owner(), "NCRUZ", false);
    EXPECT_FALSE(may("verify"));
    admin::SetIssueRight(site.Owner(), "NCRUZ", true);
    EXPECT_TRUE(may("issue"));
    admin::SetIssueRight(site.Owner(), "NCRUZ", false);
    EXPECT_FALSE(may("issue"));

    // The administrator's right is the server's alone: the other commands
    // leave it as it is. An administrator changes the site's switches.
    const QString setSwitch = "UPDATE inventory.tbPharmaSwitch SET KeyValue = 1 WHERE idkey = '5'";
    // Refused while the user lacks the admin right.
    EXPECT_FALSE(site.SignIn("NCRUZ", "second-pw")->Refusal(setSwitch).isEmpty());
    admin::SetAdminRight(site.Owner(), "NCRUZ", true);
    // Run after the admin grant to show that another rights command leaves that grant in place.
    admin::SetVerifyRight(site.Owner(), "NCRUZ", false);
    EXPECT_TRUE(may("admin"));
    EXPECT_EQ(site.SignIn("NCRUZ", "second-pw")->Refusal(setSwitch), "");
    admin::SetAdminRight(site.Owner(), "NCRUZ", false);
    EXPECT_FALSE(may("admin"));

    admin::SetUserDisabled(site.Owner(), "NCRUZ", true);
    // Disabling also blocks sign-in at the server, and enabling restores it.
    EXPECT_FALSE(site.SignIn("NCRUZ", "second-pw")->Open());
    admin::SetUserDisabled(site.Owner(), "NCRUZ", false);
    EXPECT_TRUE(site.SignIn("NCRUZ", "second-pw")->Open());

    const QVector<admin::UserListing> users = admin::ListUsers(site.Owner());
    const auto nina = std::find_if(users.cbegin(), users.cend(), [](const admin::UserListing& u) { return u.id == "NCRUZ"; });
    ASSERT_NE(nina, users.cend());
    EXPECT_EQ(nina->NoLogIn(), "");
    // One 'rights' audit row per command above, holding the state after it. The eleven commands
    // give eleven rows: the third, from granting verify, reads true|false, and the tenth, from
    // disabling, reads false|true.
    EXPECT_EQ(testing_support::RowTexts(admin::ExecuteNative(
                  site.Owner(), "SELECT new_rows->>'verify', new_rows->>'disabled' FROM tessary.audit WHERE what = "
                                "'rights' AND new_rows->>'user' = 'NCRUZ' ORDER BY id")),
              QStringList({"false|false", "false|false", "true|false", "false|false", "false|false", "false|false",
                           "false|false", "false|false", "false|false", "false|true", "false|false"}));
}

// An existing site of the shared sign-in: the upgrade gives every user a
// temporary password, which the user replaces at her first log-in.
TEST_F(OwnSignIn, TheUpgradeTurnsASharedSiteIntoOneWhoseUsersChooseTheirPasswords)
{
    // false keeps the shared sign-in, so the upgrade has a shared site to turn.
    OwnSignInSite site(false);
    const QString report = admin::UpgradeSiteDatabase(site.Url());
    // The upgrade's report lists each user with a temporary password. The pattern takes the
    // clerk's line: two spaces, the id, more spaces, then the password up to the newline.
    const QRegularExpressionMatch temporary = QRegularExpression(R"(\n  JDELA +(\S+)\n)").match(report);
    ASSERT_TRUE(temporary.hasMatch()) << report.toStdString();
    // No stored password survives the upgrade.
    EXPECT_TRUE(admin::ExecuteNative(site.Owner(), "SELECT count(*) FROM password.tbPasswordMain WHERE Password IS "
                                                   "NOT NULL").Field(0).toInt() == 0);

    app::CurrentUser user(nullptr, site.Settings());
    user.PasswordDeptCode = "4";
    using R = app::CurrentUser::LogInResult;
    EXPECT_EQ(user.LogIn("JDELA", "request"), R::Refused) << "the shared sign-in's password is gone";
    ASSERT_EQ(user.LogIn("JDELA", temporary.captured(1)), R::Accepted);
    // Signing in with the temporary password sets the must-change flag. An empty return from
    // ChangeOwnPassword means the change went through, and the flag clears.
    EXPECT_TRUE(user.MustChangePassword());
    EXPECT_EQ(user.ChangeOwnPassword("my own pw"), "");
    EXPECT_FALSE(user.MustChangePassword());

    // Once replaced, the temporary password stops working.
    EXPECT_EQ(user.LogIn("JDELA", temporary.captured(1)), R::Refused);
    ASSERT_EQ(user.LogIn("JDELA", "my own pw"), R::Accepted);
    EXPECT_FALSE(user.MustChangePassword());
    EXPECT_TRUE(admin::UpgradeSiteDatabase(site.Url()).startsWith("The database")) << "a second upgrade";
    EXPECT_EQ(user.LogIn("JDELA", "my own pw"), R::Accepted) << "a second upgrade leaves the passwords alone";
}

// Two users of one department at two workstations: what one does is never
// undone unseen by the other, as on any site.
TEST_F(OwnSignIn, TwoUsersAtTwoWorkstationsUndoNothingOfEachOther)
{
    OwnSignInSite site;
    // Two desks on one site, each signed in on its own connection.
    Desk msantos(site.Settings(), "MSANTOS", "msantos-pw");
    Desk jdela(site.Settings(), "JDELA", "jdela-pw");
    // The supervisor opens request 15 for editing and deletes a line, not yet saved.
    screen_testing::SelectListed(*msantos.screen, "15");
    msantos.screen->cmdEdit.Click();
    msantos.screen->grdDetails.SetRow(1);
    msantos.screen->DeleteLine();

    // Meanwhile the clerk cancels the same request.
    screen_testing::SelectListed(*jdela.screen, "15");
    jdela.prompts.Expect("Are you sure you want to delete this record?", forms::Answer::Yes);
    jdela.screen->cmdDeleteReq.Click();

    // The save finds the cancel and names who made it and at what time; the date part is optional
    // in the expected text. Answering No leaves the cancel in place.
    msantos.prompts.ExpectMatching(
        R"(Request 15 was cancelled by JDELA at \d\d:\d\d( on [\d/]+)? since you opened it\.\n\n.*)", forms::Answer::No);
    msantos.screen->cmdSave.Click();
    // The request stays cancelled by the clerk: the save undid nothing.
    EXPECT_EQ(testing_support::RowTexts(admin::ExecuteNative(
                  site.Owner(), "SELECT DISTINCT Status, ProcessBy FROM inventory.tbInvWithdrawRequest WHERE "
                                "DocumentNumber = '15'")),
              QStringList({"D|JDELA"}));
    EXPECT_EQ(msantos.screen->SSTab1.Current(), requests::RequestScreen::kDetailsTab) << "her lines stay";
}
