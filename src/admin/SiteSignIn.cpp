/*
 * Moves a PostgreSQL site to per-user server sign-in and keeps each user's server role in line
 * with the program's user list. MakeOwnSignIn runs the site DDL once, then SyncRole gives each
 * listed user a role with rights taken from RightsOf. Later changes go through SyncUserRole,
 * SetAdminRight and SetServerPassword, which find the site through SiteName; without own sign-in
 * they either do nothing or refuse. TurnToOwnSignIn does the whole conversion in one transaction
 * and hands out temporary passwords. It records each user in tessary.password_change so the
 * password is changed at the first log-in.
 */
#include "admin/SiteSignIn.h"

#include "admin/AdminError.h"
#include "admin/Databases.h"
#include "admin/Users.h"
#include "db/ServerSecurity.h"

#include <QRandomGenerator>

namespace admin {

namespace {

void Run(db::Connection& connection, const QStringList& statements)
{
    for (const QString& statement : statements)
        ExecuteNative(connection, statement);
}

const UserListing* Find(const QVector<UserListing>& users, const QString& employeeId)
{
    // The match ignores case and the spaces around employeeId; the first matching user is
    // returned.
    for (const UserListing& user : users)
        if (user.id.compare(employeeId.trimmed(), Qt::CaseInsensitive) == 0)
            return &user;
    return nullptr;
}

// The rights the screens show, as the server's roles carry them. Whether a
// user authorises does not hang on a stored password here: the server
// holds the passwords.
db::SiteUserRights RightsOf(UserListing user)
{
    // The copy is taken by value and marked as having a password and not disabled. This way
    // NoLogIn reports only the other reasons that block a log-in.
    user.hasPassword = true;
    user.disabled = false;
    db::SiteUserRights rights;
    rights.verifier = user.NoLogIn().isEmpty() && user.supervisorCodes;
    rights.issuer = user.issues;
    return rights;
}

void SyncRole(db::Connection& connection, const QString& site, const UserListing& user,
              std::optional<bool> admin = std::nullopt)
{
    db::SiteUserRights rights = RightsOf(user);
    // The real disabled flag, cleared in RightsOf, is restored here. admin is passed on as given;
    // only SetAdminRight gives it a value.
    rights.disabled = user.disabled;
    rights.admin = admin;
    Run(connection, db::PgUserRoleDdl(site, user.id, rights));
}

const UserListing& RequireUser(const QVector<UserListing>& users, const QString& employeeId)
{
    const UserListing* user = Find(users, employeeId);
    if (!user)
        throw AdminError(QStringLiteral("Unknown user ID '%1'.").arg(employeeId));
    return *user;
}

} // namespace

bool HasOwnSignIn(db::Connection& connection)
{
    // On any other backend the query is never run.
    return connection.Kind() == db::Backend::PostgreSql
           && ExecuteNative(connection, db::kPgOwnSignInQuery).Field(0).toBool();
}

QString SiteName(db::Connection& connection)
{
    if (!HasOwnSignIn(connection))
        return {};
    const db::RowSet rows = ExecuteNative(connection, db::kPgSiteNameQuery);
    // An empty name stands for "no own sign-in"; the callers below test for it.
    return rows.IsEmpty() ? QString() : rows.Field(0).toString();
}

void MakeOwnSignIn(db::Connection& connection)
{
    if (connection.Kind() != db::Backend::PostgreSql)
        throw AdminError(QStringLiteral("Only a PostgreSQL site signs its users in as themselves."));
    // Calling it again on a converted site does nothing.
    if (HasOwnSignIn(connection))
        return;
    // The users are listed before the sign-in DDL runs, and each of them then gets a role.
    const QVector<UserListing> users = ListUsers(connection);
    const QString site = db::PgSiteName(connection.DatabaseName());
    Run(connection, db::PgOwnSignInDdl(connection.DatabaseName(), site));
    for (const UserListing& user : users)
        SyncRole(connection, site, user);
}

void SyncUserRole(db::Connection& connection, const QString& employeeId)
{
    const QString site = SiteName(connection);
    // Returns silently when there is no own sign-in, unlike SetAdminRight, which refuses.
    if (site.isEmpty())
        return;
    SyncRole(connection, site, RequireUser(ListUsers(connection), employeeId));
}

void SetAdminRight(db::Connection& connection, const QString& employeeId, bool administers)
{
    const QString site = SiteName(connection);
    if (site.isEmpty())
        throw AdminError(QStringLiteral("Only a PostgreSQL site whose users sign in as themselves has "
                                        "administrators among its users."));
    db::TransactionGuard transaction(connection);
    SyncRole(connection, site, RequireUser(ListUsers(connection), employeeId), administers);
    transaction.Commit();
}

void SetServerPassword(db::Connection& connection, const QString& employeeId, const QString& password)
{
    if (password.isEmpty())
        throw AdminError(QStringLiteral("An empty password cannot sign in."));
    // The role is synced first, so it exists before its password is set. Deleting the
    // password_change row then ends any pending change for that user.
    SyncUserRole(connection, employeeId);
    ExecuteNative(connection,
                  db::PgSetPasswordDdl(db::PgLoginRole(employeeId, SiteName(connection)), db::ScramVerifier(password)));
    ExecuteNative(connection, QStringLiteral("DELETE FROM tessary.password_change WHERE employee_id = ?"),
                  {employeeId.trimmed()});
}

namespace {

// A password for one sign-in: no letters that read alike.
QString TemporaryPassword()
{
    // The alphabet leaves out i, l, o, 0 and 1, which leaves 31 characters. Twelve characters are
    // drawn from the system generator.
    static const QString kLetters = QStringLiteral("abcdefghjkmnpqrstuvwxyz23456789");
    QString password;
    for (int i = 0; i < 12; ++i)
        password += kLetters.at(QRandomGenerator::system()->bounded(int(kLetters.size())));
    return password;
}

} // namespace

QString TurnToOwnSignIn(db::Connection& connection)
{
    db::TransactionGuard transaction(connection);
    MakeOwnSignIn(connection);
    QString text = QStringLiteral("Each user now signs in to the server as themselves. Give each user their "
                                  "temporary password, which they change at their first log-in:\n");
    for (const UserListing& user : ListUsers(connection)) {
        // Disabled users are listed without a password and are not recorded for a change.
        if (user.disabled) {
            text += QStringLiteral("  %1  (disabled: no password)\n").arg(user.id);
            continue;
        }
        const QString password = TemporaryPassword();
        SetServerPassword(connection, user.id, password);
        // The insert must follow SetServerPassword, which deletes this user's password_change row;
        // the other order would leave no change pending.
        ExecuteNative(connection, QStringLiteral("INSERT INTO tessary.password_change VALUES (?)"), {user.id});
        text += QStringLiteral("  %1  %2\n").arg(user.id.leftJustified(20), password);
    }
    // Commit comes only after every user has a role and, unless disabled, a temporary password.
    transaction.Commit();
    return text;
}

} // namespace admin
