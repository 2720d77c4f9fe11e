/*
 * Logs a user in and owns the one open connection, by one of two paths. With the shared sign-in,
 * the connection is opened from settings_ and the enciphered password is matched in the password
 * table. Where each user signs in as themselves, the server checks the password while opening a
 * connection as that user's role. Both paths end in Admit, which checks the disabled mark and sets
 * employeeCode_ and connected_. wrongPasswords_ is asked to wait before each check and told the
 * outcome after it; searchReads_ is built lazily from opened_ and dropped whenever connection_ is
 * replaced or the password changes.
 */
#include "app/CurrentUser.h"

#include "base/Errors.h"
#include "cipher/CryptText.h"
#include "db/DbError.h"
#include "db/Quote.h"
#include "db/ServerConnection.h"
#include "db/ServerSecurity.h"

namespace app {

bool IsUserDisabled(db::Connection& connection, const QString& employeeId)
{
    // All columns are read so that a table without the mark still answers; HasColumn then decides,
    // and a null mark counts as false.
    const db::RowSet rows =
        connection.Execute("Select * From Password..tbPasswordMain Where EmployeeID = " + db::Quote(employeeId));
    const QString disabled = QStringLiteral("isDisabledTessary");
    return !rows.IsEmpty() && rows.HasColumn(disabled)
           && base::NullToDefault(rows.Field(disabled), false).toBool();
}

QString DisabledUserNotice(const QString& employeeId)
{
    return QStringLiteral("User ID %1 is disabled: ask the site's administrator to enable it.").arg(employeeId);
}

CurrentUser::CurrentUser(LoginView* view, ConnectionSettings settings)
    : view_(view), settings_(std::move(settings)) {}

void CurrentUser::ShowMain()
{
    // Cleared before the dialog runs, so an earlier log-in does not count; with no view it stays
    // false.
    connected_ = false;
    if (view_)
        view_->Run(*this);
}

namespace {

// The users of the log-in's department, or of "00", with this ID; the
// shared sign-in adds the enciphered password to compare.
QString LogInStatement(const QString& employeeId, const QString& department)
{
    return "Select EmployeeID From Password..tbPasswordMain Where EmployeeID = " + db::Quote(employeeId)
           + " and departmentid in (" + db::Quote(department) + ",'00')";
}

} // namespace

CurrentUser::LogInResult CurrentUser::LogIn(const QString& employeeId, const QString& password, QString* error)
{
    // Both flags are reset first, so a refused or failed try leaves no user admitted and no stale
    // demand to change the password.
    connected_ = false;
    mustChangePassword_ = false;
    if (OwnSignIn())
        return LogInAsSelf(employeeId, password, error);
    try {
        // The connection is opened once and reused by later tries; opened_ records what it was
        // opened with, for the search reads.
        if (!connection_) {
            connection_ = settings_.Open();
            opened_ = settings_;
        }
        // A user without a password has none that works: not even an
        // empty one. Nor does a password the cipher cannot keep: it would
        // match a stored "?" with any such character.
        if (!cipher::IsEncipherable(password))
            return LogInResult::Refused;
        // Waiting comes before the query, so a guess for a throttled ID gets no answer until its
        // delay is over.
        wrongPasswords_.AwaitTurn(employeeId);
        const QString enciphered = cipher::EncipherPassword(password);
        // The password is part of the WHERE clause, so an unknown ID and a wrong password both
        // return no rows and cannot be told apart.
        const db::RowSet rows = connection_->Execute(LogInStatement(employeeId, PasswordDeptCode)
                                                     + " and Password = " + db::Quote(enciphered));
        if (rows.IsEmpty()) {
            wrongPasswords_.Refused(employeeId);
            return LogInResult::Refused;
        }
        // The password was right: no guess to count, whatever follows.
        wrongPasswords_.Accepted(employeeId);
        return Admit(employeeId, rows);
    } catch (const db::DbError& e) {
        // Both connections are dropped, so the next LogIn reopens from settings_ instead of
        // reusing a broken one.
        searchReads_.reset();
        connection_.reset();
        if (error)
            *error = e.Description();
        return LogInResult::Unreachable;
    } catch (const std::exception& e) {
        // The cipher refuses passwords too long to encipher.
        if (error)
            *error = QString::fromStdString(e.what());
        return LogInResult::Refused;
    }
}

CurrentUser::LogInResult CurrentUser::LogInAsSelf(const QString& employeeId, const QString& password, QString* error)
{
    // An empty password is refused before any waiting, counting or connection.
    if (password.isEmpty())
        return LogInResult::Refused;
    wrongPasswords_.AwaitTurn(employeeId);
    // Any earlier connection is dropped, because this path opens a new one as the user's own role.
    searchReads_.reset();
    connection_.reset();
    LogInResult result = LogInResult::Refused;
    connection_ = SignIn(employeeId, password, &result, error);
    // Only Refused counts as a wrong guess. Disabled means the password was right but the user is
    // not admitted, and Unreachable says nothing about the password.
    if (result == LogInResult::Refused)
        wrongPasswords_.Refused(employeeId);
    if (result != LogInResult::Accepted)
        return result;
    wrongPasswords_.Accepted(employeeId);
    // opened_ holds the user's role and password, so search reads sign in as the same user.
    opened_ = settings_.SignedInAs(employeeId, password);
    try {
        // No password clause here: the server has already checked it.
        const db::RowSet rows = connection_->Execute(LogInStatement(employeeId, PasswordDeptCode));
        // The server knows the user, but this program is not for their
        // department.
        if (rows.IsEmpty()) {
            connection_.reset();
            return LogInResult::Refused;
        }
        const LogInResult admitted = Admit(employeeId, rows);
        if (admitted == LogInResult::Accepted)
            mustChangePassword_ = dynamic_cast<db::ServerConnection&>(*connection_)
                                      .ExecuteNative(db::kPgMustChangePasswordQuery)
                                      .Field(0)
                                      .toBool();
        return admitted;
    } catch (const db::DbError& e) {
        connection_.reset();
        if (error)
            *error = e.Description();
        return LogInResult::Unreachable;
    }
}

CurrentUser::LogInResult CurrentUser::Admit(const QString& employeeId, const db::RowSet& found)
{
    // The mark is checked only after the password matched, so only someone who gave the right
    // password learns the user is disabled; connected_ stays false.
    if (IsUserDisabled(*connection_, employeeId))
        return LogInResult::Disabled;
    // The ID is taken as stored in the found row, not as typed.
    employeeCode_ = found.Field(QStringLiteral("EmployeeID")).toString();
    connected_ = true;
    return LogInResult::Accepted;
}

QString CurrentUser::ChangeOwnPassword(const QString& password)
{
    if (password.isEmpty())
        return QStringLiteral("A password cannot be empty.");
    try {
        // A connection that is not a server connection throws bad_cast, and the reply tells where
        // such passwords are set.
        auto& server = dynamic_cast<db::ServerConnection&>(sqlconnection());
        server.ExecuteNative(db::PgChangeOwnPasswordDdl(db::ScramVerifier(password)));
        server.ExecuteNative(db::kPgPasswordChangedCall);
    } catch (const std::bad_cast&) {
        return QStringLiteral("Passwords of this site are set with tessary-admin user passwd.");
    } catch (const db::DbError& e) {
        return e.Description();
    }
    // New background connections must use the new password. The existing BackgroundReads captured
    // a copy of the old one, so it is dropped and rebuilt at the next search.
    opened_.server.password = password;
    searchReads_.reset();
    mustChangePassword_ = false;
    return {};
}

std::unique_ptr<db::Connection> CurrentUser::SignIn(const QString& employeeId, const QString& password,
                                                    LogInResult* result, QString* error) const
{
    *result = LogInResult::Refused;
    // No server attempt for an empty password: it is Refused.
    if (password.isEmpty())
        return {};
    try {
        std::unique_ptr<db::Connection> connection = settings_.SignedInAs(employeeId, password).Open();
        *result = LogInResult::Accepted;
        return connection;
    } catch (const db::DbError& e) {
        // The server's refusal text picks the result. "password authentication failed …" and "role
        // "x" does not exist" both give Refused, so an unknown ID looks like a wrong password. Any
        // other text gives Unreachable and is the only one copied to *error.
        const QString why = e.Description();
        // The server checks the password before it looks whether the role
        // may sign in: this refusal means the password was right.
        if (why.contains(QLatin1String("is not permitted to log in")))
            *result = LogInResult::Disabled;
        else if (why.contains(QLatin1String("password authentication failed"))
                 || why.contains(QLatin1String("no password supplied"))
                 || (why.contains(QLatin1String("role \"")) && why.contains(QLatin1String("does not exist"))))
            *result = LogInResult::Refused;
        else {
            *result = LogInResult::Unreachable;
            if (error)
                *error = why;
        }
        return {};
    }
}

db::Connection& CurrentUser::sqlconnection() const
{
    if (!connection_)
        throw db::DbError(QStringLiteral("No database connection is open."));
    return *connection_;
}

QString CurrentUser::ServerName() const
{
    return settings_.backend == ConnectionSettings::Backend::Embedded ? settings_.databasePath
                                                                      : settings_.server.host;
}

QString CurrentUser::Database() const
{
    // The open connection's own name wins; the configured database is shown before one is open.
    return connection_ ? connection_->DatabaseName() : settings_.server.database;
}

void CurrentUser::SetSettings(const ConnectionSettings& settings)
{
    // Everything opened with the old settings is dropped; adopted_ is cleared so OwnSignIn can
    // follow the new settings.
    settings_ = settings;
    searchReads_.reset();
    connection_.reset();
    adopted_ = false;
    connected_ = false;
}

void CurrentUser::UseConnection(std::unique_ptr<db::Connection> connection)
{
    searchReads_.reset();
    connection_ = std::move(connection);
    // With adopted_ set, SearchReads returns null and OwnSignIn is false.
    adopted_ = true;
}

db::BackgroundReads* CurrentUser::SearchReads()
{
    if (!connected_ || adopted_)
        return nullptr;
    if (!searchReads_)
        searchReads_ = std::make_unique<db::BackgroundReads>([settings = opened_] { return settings.Open(); });
    return searchReads_.get();
}

} // namespace app
