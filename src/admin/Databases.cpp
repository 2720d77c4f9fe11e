/*
 * Opens, creates, upgrades and checks site databases, using a server connection when the target
 * parses as a server URL and the embedded SQLite file otherwise. Creation goes through BuildSite:
 * it makes the database with CreateSiteDatabase, then runs a fill step (the site records, or the
 * demo data) and, where asked, the own sign-in, all inside one transaction. If filling throws,
 * BuildSite removes the file it made. Every server connection comes from OpenServer, which looks
 * for a password in the environment and then asks the prompt once. UpgradeSiteDatabase and
 * ExecuteNative pick their path by backend in the same way.
 */
#include "admin/Databases.h"

#include "app/HospitalInfo.h"
#include "db/DbError.h"
#include "db/ServerConnection.h"
#include "db/ServerSchema.h"

#include "admin/DemoData.h"
#include "admin/Site.h"
#include "admin/SiteSignIn.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

namespace admin {

namespace {

std::unique_ptr<db::ServerConnection> OpenServer(const QString& url, const PasswordPrompt& prompt)
{
    db::ServerLogin login = db::ServerLogin::FromUrl(url);
    // A URL without a password takes TESSARY_PASSWORD; if that is empty too, the first Open runs
    // with no password at all.
    if (login.password.isEmpty())
        login.password = qEnvironmentVariable("TESSARY_PASSWORD");
    try {
        return db::ServerConnection::Open(login);
    } catch (const db::DbError&) {
        // Asked once, when no password was given at all and the server
        // would not have us without one.
        if (!login.password.isEmpty() || !prompt)
            throw;
    }
    // The prompt names the login as user@host, or user@DSN when the URL gave no host. A failure of
    // this second Open goes to the caller, so the prompt is asked at most once.
    login.password = prompt(QStringLiteral("%1@%2").arg(login.user, login.host.isEmpty() ? login.odbcDsn : login.host));
    return db::ServerConnection::Open(login);
}

} // namespace

// For a URL the schema is created on the server, and that same connection is returned. For a path,
// the file itself is made by SqliteConnection::Create.
std::unique_ptr<db::Connection> CreateSiteDatabase(const QString& target, const PasswordPrompt& prompt)
{
    if (db::ServerLogin::IsUrl(target)) {
        auto server = OpenServer(target, prompt);
        server->CreateSchema();
        return server;
    }
    // mkpath makes every missing folder of the parent path. It is skipped when the target already
    // exists.
    if (!QFileInfo::exists(target))
        QDir().mkpath(QFileInfo(target).absolutePath());
    return db::SqliteConnection::Create(target);
}

void WriteSiteRecords(db::Connection& connection, const Hospital& hospital)
{
    // The Hospital fields are copied into a SiteChange. Each known site switch is then inserted
    // with false, so a new site starts with all of them off.
    SiteChange record;
    record.name = hospital.name;
    record.address1 = hospital.address1;
    record.address2 = hospital.address2;
    record.code = hospital.code;
    InsertHospitalRecord(connection, record);
    for (const app::SiteSwitch& s : app::SiteSwitches())
        InsertSiteSwitch(connection, s, false);
}

namespace {

// Makes the site database and fills it in one transaction. Only a file this
// call created can be left half-filled here, so removing it loses nothing.
void BuildSite(const QString& target, const PasswordPrompt& prompt, const std::function<void(db::Connection&)>& fill)
{
    // Creation stays outside the try, so a failure while creating removes nothing; a file that was
    // there before is never deleted here.
    auto connection = CreateSiteDatabase(target, prompt);
    try {
        db::TransactionGuard transaction(*connection);
        fill(*connection);
        transaction.Commit();
    } catch (...) {
        // The connection is released before RemoveFiles runs, so the file is closed when it is
        // removed. By this point the transaction guard has left scope without Commit.
        connection.reset();
        // A server target keeps whatever was made. Only a file target is removed, and the error is
        // then rethrown.
        if (!db::ServerLogin::IsUrl(target))
            db::SqliteFile::RemoveFiles(target);
        throw;
    }
}

} // namespace

namespace {

bool SignsInOwn(const db::Connection& connection, SignIn signIn)
{
    // False for SignIn::Shared, for files and for SQL Server, so callers skip the role setup in
    // all of those cases.
    return signIn == SignIn::Own && connection.Kind() == db::Backend::PostgreSql;
}

} // namespace

void InitSite(const QString& target, const Hospital& hospital, const PasswordPrompt& prompt, SignIn signIn)
{
    BuildSite(target, prompt, [&](db::Connection& connection) {
        WriteSiteRecords(connection, hospital);
        if (SignsInOwn(connection, signIn))
            MakeOwnSignIn(connection);
    });
}

void CreateDemoDatabase(const QString& target, const QDate& today, const PasswordPrompt& prompt, SignIn signIn)
{
    // The demo rows go in with the embedded file's and PostgreSQL's own
    // statements (tables named bare), which SQL Server's two databases do
    // not take: refused before anything is made.
    if (db::ServerLogin::IsUrl(target) && db::ServerLogin::FromUrl(target).backend == db::Backend::SqlServer)
        throw db::DbError(QStringLiteral("The demo site is made on a database file or on PostgreSQL; on SQL Server use "
                                         "init, then add your own rows."));
    BuildSite(target, prompt, [&](db::Connection& connection) {
        BuildDemoData(connection, today);
        if (!SignsInOwn(connection, signIn))
            return;
        // The own sign-in and the demo users' server passwords go into the same transaction as the
        // demo rows, so a failure here also removes a demo file.
        MakeOwnSignIn(connection);
        for (const DemoLogin& login : kDemoLogins)
            SetServerPassword(connection, QString::fromLatin1(login.id), QString::fromLatin1(login.password));
    });
}

std::unique_ptr<db::Connection> OpenSiteDatabase(const QString& target, const PasswordPrompt& prompt)
{
    if (db::ServerLogin::IsUrl(target))
        return OpenServer(target, prompt);
    return db::SqliteConnection::Open(target);
}

std::unique_ptr<db::SqliteConnection> OpenDatabaseFile(const QString& path)
{
    if (db::ServerLogin::IsUrl(path))
        throw db::DbError(QStringLiteral("This command works on a database file only; the server keeps its own."));
    return db::SqliteConnection::Open(path, db::SqliteConnection::Access::ReadOnly);
}

db::RowSet ExecuteNative(db::Connection& connection, const QString& sql, const QVariantList& binds)
{
    // A server connection runs the statement itself. Any other connection must be a
    // SqliteConnection; otherwise the reference cast throws std::bad_cast.
    if (auto* server = dynamic_cast<db::ServerConnection*>(&connection))
        return server->ExecuteNative(sql, binds);
    return dynamic_cast<db::SqliteConnection&>(connection).ExecuteNative(sql, binds);
}

QString UpgradeSiteDatabase(const QString& path, const PasswordPrompt& prompt, SignIn signIn)
{
    if (db::ServerLogin::IsUrl(path)) {
        // A server's tables are its owner's: what this version added is
        // added where missing, nothing else is touched.
        if (db::ServerLogin::FromUrl(path).backend != db::Backend::PostgreSql)
            throw db::DbError(QStringLiteral(
                "On SQL Server add what this version added with the server's own tools, as \"tessary-admin init\" "
                "makes it on an empty database: the table tbInvStockMovement, the column isIssueTessary (bit) of "
                "tbInvUserSettings and the column isDisabledTessary (bit) of Password's tbPasswordMain."));
        auto server = OpenServer(path, prompt);
        // UpgradeSchema returns the layout from before, and CurrentLayout the one after. For
        // example, was 3 and now 5 gives "was upgraded from layout 3 to 5"; equal values mean
        // nothing was added.
        const int was = server->UpgradeSchema();
        const int now = server->CurrentLayout();
        const QString complete = QStringLiteral(": it has every table, column and index of this version.");
        QString text = was == now ? QStringLiteral("The database \"%1\" is up to date (layout %2)")
                                        .arg(server->DatabaseName())
                                        .arg(now)
                                  : QStringLiteral("The database \"%1\" was upgraded from layout %2 to %3")
                                        .arg(server->DatabaseName())
                                        .arg(was)
                                        .arg(now);
        text += complete;
        // The conversion runs only when own sign-in was asked for and is not there yet. Its list
        // of temporary passwords is appended on a new line.
        if (signIn == SignIn::Own && !HasOwnSignIn(*server))
            text += QLatin1Char('\n') + TurnToOwnSignIn(*server);
        return text;
    }
    // Upgrade returns the file's layout from before; matching kSchemaVersion means it was already
    // current.
    const int was = db::SqliteConnection::Upgrade(path);
    if (was == db::SqliteFile::kSchemaVersion)
        return QStringLiteral("The database \"%1\" is up to date (layout %2).").arg(path).arg(was);
    return QStringLiteral("The database \"%1\" was upgraded from layout %2 to %3.")
        .arg(path)
        .arg(was)
        .arg(db::SqliteFile::kSchemaVersion);
}

bool CheckSiteDatabase(const QString& path, QString* report)
{
    // OpenDatabaseFile opens read-only and throws for a URL, so this check covers files only.
    // report must not be null; each problem goes on its own indented line.
    const QStringList problems = OpenDatabaseFile(path)->File().IntegrityProblems();
    if (problems.isEmpty()) {
        *report = QStringLiteral("The database \"%1\" is sound.").arg(path);
        return true;
    }
    *report = QStringLiteral("The database \"%1\" is damaged:\n  %2").arg(path, problems.join(QStringLiteral("\n  ")));
    return false;
}

} // namespace admin
