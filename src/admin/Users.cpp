/*
 * Adds, updates, lists and changes the users of the password database, along with their settings
 * row and their request locations. It writes through the program's own statements and works with
 * either kind of sign-in. On a shared sign-in the enciphered password lives in the password row.
 * On a site with own sign-in, the password row's column stays NULL, and each change ends with
 * SetServerPassword or SyncUserRole so the server role follows the rows just written. The Add/Set
 * functions hold their own transaction; InsertUser and UpdateUser run inside the caller's.
 * ListUsers joins the three tables by upper-cased, trimmed ID, and DescribeUsers lays the result
 * out as a text table.
 */
#include "admin/Users.h"

#include "admin/AdminError.h"
#include "admin/Databases.h"
#include "admin/SiteSignIn.h"
#include "app/CurrentUser.h"
#include "base/Errors.h"
#include "cipher/CryptText.h"
#include "db/Quote.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace admin {

namespace {

// Users are written with the program's own statements, which every backend
// runs: translated on the embedded file and PostgreSQL, as written on SQL
// Server.
using db::QuoteOrNull;

bool Exists(db::Connection& connection, const QString& statement)
{
    // True as soon as the statement returns at least one row; the caller decides what the rows
    // mean.
    return !connection.Execute(statement).IsEmpty();
}

bool UserExists(db::Connection& connection, const QString& id)
{
    return Exists(connection, "Select EmployeeID From Password..tbPasswordMain Where EmployeeID = " + db::Quote(id));
}

// No password is stored as none: NULL, which no enciphered password equals.
QString StoredPassword(const QString& password)
{
    // The check runs only for a non-empty password, so an empty one becomes NULL without error.
    // The reason is turned into a sentence: "password has …" becomes "Password has … .".
    const QString unstorable = UnstorablePassword(password);
    if (!unstorable.isEmpty())
        throw AdminError(unstorable.at(0).toUpper() + unstorable.mid(1) + QLatin1Char('.'));
    return QuoteOrNull(password.isEmpty() ? QString() : cipher::EncipherPassword(password));
}

void RequireKnownLocations(db::Connection& connection, const NewUser& user)
{
    // Checks every location before anything is written, so an unknown ID stops the call before the
    // password row exists.
    for (const QString& location : user.locations)
        if (!Exists(connection, "Select LocationID From INVENTORY..tbInvLocation Where LocationID = " + db::Quote(location)))
            throw AdminError(QStringLiteral("Unknown location ID '%1'.").arg(location));
}

// The settings row and the locations of a user whose password row exists.
void InsertUserSettings(db::Connection& connection, const NewUser& user)
{
    // A settings row exists only when issuing is on or verifyTessary is set. Issuing takes the
    // verify flag with false for unset. Verify alone writes only isVerifyTessary. Neither leaves
    // no row, which ListUsers reads as Verify/Save shown.
    if (user.issueTessary)
        connection.Execute("Insert INVENTORY..tbInvUserSettings (UserID, isVerifyTessary, isIssueTessary) Values ("
                           + db::Quote(user.id) + (user.verifyTessary.value_or(false) ? ", 1, 1)" : ", 0, 1)"));
    else if (user.verifyTessary)
        connection.Execute("Insert INVENTORY..tbInvUserSettings (UserID, isVerifyTessary) Values (" + db::Quote(user.id)
                           + (*user.verifyTessary ? ", 1)" : ", 0)"));
    for (const QString& location : user.locations) {
        const QString pair = db::Quote(user.id) + ", " + db::Quote(location);
        // A location listed twice is written once: the pair is inserted only when no row for it
        // exists yet.
        if (!Exists(connection, "Select UserID From INVENTORY..tbInvUserLocation Where UserID = " + db::Quote(user.id)
                                    + " and LocationID = " + db::Quote(location)))
            connection.Execute("Insert INVENTORY..tbInvUserLocation (UserID, LocationID) Values (" + pair + ")");
    }
}

} // namespace

QString UnstorablePassword(const QString& password)
{
    // Returns the characters that the cipher would lose; an empty result means the whole password
    // can be stored.
    const QString lost = cipher::CharactersNotEnciphered(password);
    if (lost.isEmpty())
        return QString();
    QStringList named;
    // Walks code points rather than UTF-16 units, so a character outside the Basic Multilingual
    // Plane is quoted once, whole, instead of as two halves.
    for (const uint c : lost.toUcs4())
        named << QLatin1Char('"') + QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1) + QLatin1Char('"');
    return QStringLiteral("password has characters that cannot be stored: %1; a password keeps Western European "
                          "letters, digits and signs only")
        .arg(named.join(QStringLiteral(", ")));
}

void NewUser::MakeVerifier()
{
    rightCode1 = QStringLiteral("A");
    rightCode2 = QStringLiteral("S");
    verifyTessary = true;
}

namespace {

// Where each user signs in to the server as themselves the server holds
// the password and the user's role carries the rights: both follow the
// user's rows.
void FollowOnServer(db::Connection& connection, const QString& id, const QString& password)
{
    // A given password goes to the server. Without one, the role is still made or brought in step
    // with the rows, and the user cannot sign in until a password is set.
    if (!password.isEmpty())
        SetServerPassword(connection, id, password);
    else
        SyncUserRole(connection, id);
}

} // namespace

void InsertUser(db::Connection& connection, const NewUser& user)
{
    // An ID of only spaces counts as none.
    if (user.id.trimmed().isEmpty())
        throw AdminError(QStringLiteral("A user needs an ID."));
    if (UserExists(connection, user.id))
        throw AdminError(QStringLiteral("User ID '%1' exists already.").arg(user.id));
    RequireKnownLocations(connection, user);
    // On own sign-in the password column gets NULL and the typed password goes to the server after
    // the rows exist.
    const bool ownSignIn = HasOwnSignIn(connection);

    connection.Execute("Insert Password..tbPasswordMain (EmployeeID, Password, departmentid, Right_Code1, Right_Code2, "
                       "LastName, FirstName) Values ("
                       + QStringList{db::Quote(user.id), ownSignIn ? QStringLiteral("Null") : StoredPassword(user.password),
                                     db::Quote(user.department), QuoteOrNull(user.rightCode1), QuoteOrNull(user.rightCode2),
                                     db::Quote(user.lastName), db::Quote(user.firstName)}
                             .join(QStringLiteral(", "))
                       + ")");
    // Runs after the password row, which it requires; FollowOnServer comes last because the role
    // is derived from all of these rows.
    InsertUserSettings(connection, user);
    if (ownSignIn)
        FollowOnServer(connection, user.id, user.password);
}

void UpdateUser(db::Connection& connection, const NewUser& user)
{
    if (!UserExists(connection, user.id))
        throw AdminError(QStringLiteral("Unknown user ID '%1'.").arg(user.id));
    RequireKnownLocations(connection, user);
    const bool ownSignIn = HasOwnSignIn(connection);
    // An empty password leaves the stored one as it is. On own sign-in the column is never
    // written; the server password follows through FollowOnServer instead.
    const bool storesPassword = !user.password.isEmpty() && !ownSignIn;
    connection.Execute("Update Password..tbPasswordMain Set departmentid = " + db::Quote(user.department)
                       + ", Right_Code1 = " + QuoteOrNull(user.rightCode1) + ", Right_Code2 = "
                       + QuoteOrNull(user.rightCode2) + ", LastName = " + db::Quote(user.lastName) + ", FirstName = "
                       + db::Quote(user.firstName)
                       + (storesPassword ? ", Password = " + StoredPassword(user.password) : QString())
                       + " Where EmployeeID = " + db::Quote(user.id));
    // The settings row and the locations are replaced rather than merged: afterwards they hold
    // exactly what the NewUser holds. An unset verifyTessary with issuing off leaves no settings
    // row at all.
    connection.Execute("Delete From INVENTORY..tbInvUserSettings Where UserID = " + db::Quote(user.id));
    connection.Execute("Delete From INVENTORY..tbInvUserLocation Where UserID = " + db::Quote(user.id));
    InsertUserSettings(connection, user);
    if (ownSignIn)
        FollowOnServer(connection, user.id, user.password);
}

void AddUser(db::Connection& connection, const NewUser& user)
{
    db::TransactionGuard transaction(connection);
    InsertUser(connection, user);
    transaction.Commit();
}

void SetPassword(db::Connection& connection, const QString& id, const QString& password)
{
    // Rejected before the transaction opens, since an empty password would otherwise be stored as
    // NULL, meaning none.
    if (password.isEmpty())
        throw AdminError(QStringLiteral("A password cannot be empty."));
    db::TransactionGuard transaction(connection);
    if (!UserExists(connection, id))
        throw AdminError(QStringLiteral("Unknown user ID '%1'.").arg(id));
    // On own sign-in the server holds the password and the password row is not touched.
    if (HasOwnSignIn(connection))
        SetServerPassword(connection, id, password);
    else
        connection.Execute("Update Password..tbPasswordMain Set Password = " + StoredPassword(password)
                           + " Where EmployeeID = " + db::Quote(id));
    transaction.Commit();
}

namespace {

// A column of one row, NULL when the row or the table has no such column.
QVariant ColumnOf(const db::RowSet& rows, int row, const char* column)
{
    const int index = rows.ColumnIndex(QLatin1String(column));
    // A missing column reads as NULL, so a table without isDisabledTessary lists every user as
    // enabled.
    return index < 0 ? QVariant() : rows.RowAt(row).value(index);
}

bool IsOn(const QVariant& flag)
{
    // NULL counts as off.
    return base::NullToDefault(flag, false).toBool();
}

bool SameCode(const QVariant& value, const char* code)
{
    // Compares without case or surrounding spaces: " a " matches "A".
    return value.toString().trimmed().compare(QLatin1String(code), Qt::CaseInsensitive) == 0;
}

// The ID as the password table stores it; throws AdminError for none.
QString StoredUserId(db::Connection& connection, const QString& id)
{
    const db::RowSet rows =
        connection.Execute("Select EmployeeID From Password..tbPasswordMain Where EmployeeID = " + db::Quote(id));
    if (rows.IsEmpty())
        throw AdminError(QStringLiteral("Unknown user ID '%1'.").arg(id));
    // The later statements use this spelling of the ID, not the one the caller typed.
    return rows.RowAt(0).value(0).toString();
}

// Location IDs in the order of their numbers.
bool NumberOrder(const QString& a, const QString& b)
{
    // A shorter ID sorts first and equal lengths sort as text: "9" comes before "10", and "10"
    // before "12".
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

} // namespace

QString UserListing::NoLogIn() const
{
    // The reasons are checked in this order, so a disabled user without a password shows only
    // "disabled".
    if (disabled)
        return QStringLiteral("disabled");
    if (!hasPassword)
        return QStringLiteral("no password");
    const QString dept = department.trimmed();
    // Only the program's department and "00" log in; an empty department is shown as "none".
    if (dept != app::kProgramDepartment && dept != QLatin1String("00"))
        return QStringLiteral("department %1").arg(dept.isEmpty() ? QStringLiteral("none") : dept);
    return {};
}

QVector<UserListing> ListUsers(db::Connection& connection)
{
    const db::RowSet users = connection.Execute(QStringLiteral("Select * From Password..tbPasswordMain Order By EmployeeID"));
    const db::RowSet settings = connection.Execute(QStringLiteral("Select * From INVENTORY..tbInvUserSettings"));
    QHash<QString, int> settingsRow;
    for (int i = 0; i < settings.RecordCount(); ++i)
        settingsRow.insert(ColumnOf(settings, i, "UserID").toString().trimmed().toUpper(), i);
    QHash<QString, QStringList> locations;
    const db::RowSet assigned = connection.Execute(QStringLiteral("Select UserID, LocationID From INVENTORY..tbInvUserLocation"));
    for (const db::RowSet::Row& row : assigned.Rows())
        locations[row.value(0).toString().trimmed().toUpper()] << row.value(1).toString().trimmed();

    // Where the server holds the passwords, a user with a role signs in.
    const bool ownSignIn = HasOwnSignIn(connection);
    QSet<QString> signsIn;
    if (ownSignIn) {
        // With own sign-in, having a password means having a login role on the server; the
        // password column is NULL there and says nothing.
        const db::RowSet roles = ExecuteNative(connection, QStringLiteral("SELECT employee_id FROM tessary.site_user"));
        for (const db::RowSet::Row& row : roles.Rows())
            signsIn.insert(row.value(0).toString().trimmed().toUpper());
    }

    QVector<UserListing> listed;
    for (int i = 0; i < users.RecordCount(); ++i) {
        UserListing user;
        user.id = ColumnOf(users, i, "EmployeeID").toString().trimmed();
        user.lastName = ColumnOf(users, i, "LastName").toString().trimmed();
        user.firstName = ColumnOf(users, i, "FirstName").toString().trimmed();
        user.department = ColumnOf(users, i, "departmentid").toString().trimmed();
        user.hasPassword = ownSignIn ? signsIn.contains(user.id.toUpper())
                                     : !ColumnOf(users, i, "Password").toString().isEmpty();
        user.disabled = IsOn(ColumnOf(users, i, "isDisabledTessary"));
        user.supervisorCodes =
            SameCode(ColumnOf(users, i, "Right_Code1"), "A") && SameCode(ColumnOf(users, i, "Right_Code2"), "S");
        // Authorising needs both the A/S codes and a log-in that NoLogIn lets through.
        user.authorises = user.NoLogIn().isEmpty() && user.supervisorCodes;
        const QString key = user.id.toUpper();
        const auto row = settingsRow.constFind(key);
        // Without a settings row the request screen shows Verify/Save.
        user.verifyButton = row == settingsRow.cend() || IsOn(ColumnOf(settings, *row, "isVerifyTessary"));
        user.issues = row != settingsRow.cend() && IsOn(ColumnOf(settings, *row, "isIssueTessary"));
        user.locations = locations.value(key);
        // Sorted per user with NumberOrder, since the locations table returns them in no set
        // order.
        std::sort(user.locations.begin(), user.locations.end(), NumberOrder);
        listed << user;
    }
    return listed;
}

QString DescribeUsers(const QVector<UserListing>& users)
{
    if (users.isEmpty())
        return QStringLiteral("No users: add them with \"tessary-admin user add\" or the users import.\n");
    const auto yesNo = [](bool yes) { return yes ? QStringLiteral("yes") : QStringLiteral("no"); };
    // The header row counts in the column widths, so a column is never narrower than its title.
    QVector<QStringList> table{{"ID", "NAME", "DEPT", "LOG-IN", "AUTHORISES", "VERIFY/SAVE", "ISSUES", "LOCATIONS"}};
    for (const UserListing& user : users) {
        const QString noLogIn = user.NoLogIn();
        table << QStringList{user.id,
                             user.lastName + (user.firstName.isEmpty() ? QString() : QStringLiteral(", ") + user.firstName),
                             user.department,
                             noLogIn.isEmpty() ? QStringLiteral("yes") : QStringLiteral("no: ") + noLogIn,
                             yesNo(user.authorises),
                             yesNo(user.verifyButton),
                             yesNo(user.issues),
                             user.locations.join(QLatin1Char(' '))};
    }
    // Each column is as wide as its longest cell. Every column but the last is padded by two
    // spaces: with IDs "A1" and "ID", the first column takes four characters.
    QVector<qsizetype> widths(table.first().size(), 0);
    for (const QStringList& row : table)
        for (qsizetype c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], row[c].size());
    QString text;
    for (const QStringList& row : table) {
        QString line;
        for (qsizetype c = 0; c < row.size(); ++c)
            line += c + 1 < row.size() ? row[c].leftJustified(widths[c] + 2) : row[c];
        // Trimming drops the padding left behind by empty trailing cells, such as a user without
        // locations.
        text += line.trimmed() + QLatin1Char('\n');
    }
    text += QStringLiteral("Only users of department %1 or 00 log in; authorising as supervisor also takes the "
                           "rights A and S (user verify).\n")
                .arg(app::kProgramDepartment);
    return text;
}

void SetUserDisabled(db::Connection& connection, const QString& id, bool disabled)
{
    db::TransactionGuard transaction(connection);
    const db::RowSet user =
        connection.Execute("Select * From Password..tbPasswordMain Where EmployeeID = " + db::Quote(id));
    if (user.IsEmpty())
        throw AdminError(QStringLiteral("Unknown user ID '%1'.").arg(id));
    if (!user.HasColumn(QStringLiteral("isDisabledTessary")))
        throw AdminError(QStringLiteral(
            "The password table of this database has no column isDisabledTessary, which marks a disabled user: "
            "\"tessary-admin upgrade\" adds it on PostgreSQL; on SQL Server add it (bit) with the server's tools."));
    connection.Execute(QStringLiteral("Update Password..tbPasswordMain Set isDisabledTessary = %1 Where EmployeeID = ")
                           .arg(disabled ? 1 : 0)
                       + db::Quote(id));
    // Brings the login role in step so that a disabled user loses the server role's rights as
    // well.
    SyncUserRole(connection, id);
    transaction.Commit();
}

void SetVerifyRight(db::Connection& connection, const QString& id, bool verifies)
{
    db::TransactionGuard transaction(connection);
    // Throws for an unknown ID before anything is written.
    const QString stored = StoredUserId(connection, id);
    // The verify right is kept in two places: the A/S codes in the password row and
    // isVerifyTessary in the settings row. Both are set together.
    connection.Execute(
        (verifies ? QStringLiteral("Update Password..tbPasswordMain Set Right_Code1 = 'A', Right_Code2 = 'S'")
                  : QStringLiteral("Update Password..tbPasswordMain Set Right_Code1 = Null, Right_Code2 = Null"))
        + " Where EmployeeID = " + db::Quote(stored));
    const QString flag = verifies ? QStringLiteral("1") : QStringLiteral("0");
    if (Exists(connection, "Select UserID From INVENTORY..tbInvUserSettings Where UserID = " + db::Quote(stored)))
        connection.Execute("Update INVENTORY..tbInvUserSettings Set isVerifyTessary = " + flag + " Where UserID = "
                           + db::Quote(stored));
    else
        connection.Execute("Insert INVENTORY..tbInvUserSettings (UserID, isVerifyTessary) Values (" + db::Quote(stored)
                           + ", " + flag + ")");
    // Runs after both rows are written, because the role is derived from them.
    SyncUserRole(connection, stored);
    transaction.Commit();
}

void SetIssueRight(db::Connection& connection, const QString& id, bool issues)
{
    db::TransactionGuard transaction(connection);
    const QString stored = StoredUserId(connection, id);
    const QString flag = issues ? QStringLiteral("1") : QStringLiteral("0");
    if (Exists(connection, "Select UserID From INVENTORY..tbInvUserSettings Where UserID = " + db::Quote(stored)))
        connection.Execute("Update INVENTORY..tbInvUserSettings Set isIssueTessary = " + flag + " Where UserID = "
                           + db::Quote(stored));
    else
        // Without a settings row a user sees Verify/Save: the new row keeps
        // that as it was.
        connection.Execute("Insert INVENTORY..tbInvUserSettings (UserID, isVerifyTessary, isIssueTessary) Values ("
                           + db::Quote(stored) + ", 1, " + flag + ")");
    // Runs after the settings row is written, so the role picks up the issue setting.
    SyncUserRole(connection, stored);
    transaction.Commit();
}

} // namespace admin
