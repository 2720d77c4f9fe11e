#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace db {

// A PostgreSQL site where each user signs in to the server as themselves.
//
// Every user of the program is a login role of the server, named after the
// site ("jdela@tessary"); the server checks the password. The rights are
// group roles of the site: every user is a member of "<site>.request",
// supervisors of "<site>.verify", store clerks of "<site>.issue", the site's
// administrators of "<site>.admin". What each may read and write is the
// server's to decide: table privileges, row-level policies on the requests,
// a trigger that lets a request row change only as a cancel or a
// verification does, and the issue as one function of the server. Roles are
// the server's and not the database's, hence the site's name in theirs.
//
// The rights the program shows (the supervisor's codes, the verify and
// issue settings) stay in their tables, as the screens read them; the admin
// command keeps the roles in step with them.

// The rights a site gives as group roles.
inline const QStringList kSiteRights = {QStringLiteral("request"), QStringLiteral("verify"),
                                        QStringLiteral("issue"), QStringLiteral("admin")};

// The site's name as its roles carry it: the database's, in lower case,
// unless the site was made under another name (see PgSiteNameQuery).
QString PgSiteName(const QString& database);
// The login role of a user of the program: the user ID in lower case, "@",
// the site's name.
QString PgLoginRole(const QString& employeeId, const QString& site);
// The group role of one of kSiteRights.
QString PgRightRole(const QString& site, const QString& right);
// A role's name as an identifier in a statement.
QString PgQuotedRole(const QString& role);

// Reads the site's name on a site with own sign-in.
inline const QString kPgSiteNameQuery = QStringLiteral("SELECT site FROM tessary.sign_in");
// Whether the site signs its users in as themselves (one row, a truth value).
inline const QString kPgOwnSignInQuery = QStringLiteral("SELECT to_regclass('tessary.sign_in') IS NOT NULL");

// What turns a site of the current layout into one where each user signs in
// as themselves, in one transaction of the database's owner (who may create
// roles): the group roles, the privileges, the request rules, the issue
// function and the audit. Users come later, one by one (PgUserRoleDdl).
QStringList PgOwnSignInDdl(const QString& database, const QString& site);

// The login role of one user with these rights, made or brought in step
// with them; `password` empty leaves the role's password as it is (a new
// role without one cannot sign in). `verifier` and `issuer` are the rights
// the screens show; `admin` the site's administrator.
struct SiteUserRights {
    bool verifier = false;
    bool issuer = false;
    // The site's administrator; unset leaves the role's membership as it is
    // (the right is the server's alone: no table of the program holds it).
    std::optional<bool> admin;
    bool disabled = false;
};
QStringList PgUserRoleDdl(const QString& site, const QString& employeeId, const SiteUserRights& rights);

// The statement that sets a login role's password: the password itself
// never reaches the statement, only the verifier the server stores.
QString PgSetPasswordDdl(const QString& role, const QString& scramVerifier);

// What a signed-in user runs to choose her own password (the verifier of
// ScramVerifier), and whether she must: the administrator gave the one she
// has.
QString PgChangeOwnPasswordDdl(const QString& scramVerifier);
inline const QString kPgMustChangePasswordQuery = QStringLiteral("SELECT tessary.must_change_password()");
inline const QString kPgPasswordChangedCall = QStringLiteral("SELECT tessary.password_changed()");

// The SCRAM-SHA-256 verifier of a password as the server keeps it
// ("SCRAM-SHA-256$4096:salt$StoredKey:ServerKey"), with a fresh salt.
QString ScramVerifier(const QString& password);

} // namespace db
