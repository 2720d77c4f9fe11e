#pragma once

#include "db/Connection.h"

#include <QString>

namespace admin {

// A PostgreSQL site where each user signs in to the server as themselves
// (db/ServerSecurity.h says what the server then allows whom).

// Whether the site signs its users in as themselves.
bool HasOwnSignIn(db::Connection& connection);
// The site's name in its roles; empty on a site with the shared sign-in.
QString SiteName(db::Connection& connection);

// Turns the site into one where each user signs in as themselves, inside
// the caller's transaction, as the database's owner: the site's group
// roles, privileges and rules, and a login role for every user with the
// rights the tables give them. No role gets a password here: a user signs
// in once one is set (SetServerPassword). The ciphered passwords of the
// shared sign-in are emptied.
void MakeOwnSignIn(db::Connection& connection);

// MakeOwnSignIn in a transaction of its own, every user given a temporary
// password that they change at their first sign-in. Returns the lines for
// the operator: the users and their temporary passwords.
QString TurnToOwnSignIn(db::Connection& connection);

// Brings the user's login role in step with the user's rows (the
// supervisor's rights, the issue setting, disabled or not), making it when
// missing; inside the caller's transaction. Nothing on a shared sign-in.
void SyncUserRole(db::Connection& connection, const QString& employeeId);

// Makes the user an administrator of the site (the reference tables, the
// site's record and switches, the users' rows) or takes the right away.
// Throws AdminError on a site without own sign-in, where the server does
// not tell users apart.
void SetAdminRight(db::Connection& connection, const QString& employeeId, bool administers);

// Sets the password the server checks when the user signs in. Throws
// AdminError for an unknown user or an empty password.
void SetServerPassword(db::Connection& connection, const QString& employeeId, const QString& password);

} // namespace admin
