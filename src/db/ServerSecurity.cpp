/*
 * Builds the PostgreSQL statements that make a site sign each user in as their own server role,
 * and the statements and password verifiers for each user afterwards. PgOwnSignInDdl runs once per
 * site and concatenates, in order, the group roles, the identity table and functions, the request
 * policies and trigger, the issue function, the audit, and the privileges. Later parts call
 * functions made by earlier ones, so that order must hold. PgUserRoleDdl then maps one employee to
 * a login role and its group memberships. ScramVerifier computes on the client what
 * PgSetPasswordDdl or PgChangeOwnPasswordDdl hands to the server, so no statement carries a plain
 * password.
 */
#include "db/ServerSecurity.h"

#include "db/Quote.h"
#include "db/ServerSchema.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace db {

namespace {

// The tables only the site's administrators change: the site's record and
// switches, the places, the items and their stock as imported, the
// suppliers and the other reference tables, the users and their rights.
const char* const kAdministeredTables[] = {
    "inventory.tbHospitalInfo",      "inventory.tbPharmaSwitch",       "inventory.tbInvLocation",
    "inventory.tbInvUserLocation",   "inventory.tbInvUserSettings",    "inventory.tbInvMaster",
    "inventory.tbInvent",            "inventory.tbInvKit",             "inventory.tbInvSupplier",
    "inventory.tbInvTerms",          "inventory.tbInvUnitOfMeasure",   "inventory.tbInvClassification",
    "inventory.tbforGeneric",        "inventory.tbforClassification",  "password.tbPasswordMain",
};

// The tables whose every change the audit keeps: the requests, the users
// and their rights and places, the site's record and switches.
const char* const kAuditedTables[] = {
    "inventory.tbInvWithdrawRequest", "password.tbPasswordMain",  "inventory.tbInvUserSettings",
    "inventory.tbInvUserLocation",    "inventory.tbPharmaSwitch", "inventory.tbHospitalInfo",
};

// Appended to every function made here as its own search_path setting, so names inside a security
// definer resolve the same way whatever path the calling session has set.
const QString kSearchPath = QStringLiteral("SET search_path = ") + kPgSearchPath;

// Makes a role when the server has none of that name; roles belong to the
// server, so a site made again finds its roles there.
QString EnsureRole(const QString& role, const QString& options)
{
    // Quote(role) is the name as a string literal for the pg_roles lookup, and PgQuotedRole(role)
    // is the same name as an identifier. An existing role keeps its old options, so callers that
    // need LOGIN or NOLOGIN to hold must set it again (PgUserRoleDdl does).
    return QStringLiteral("DO $d$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = %1) THEN "
                          "CREATE ROLE %2 %3; END IF; END $d$")
        .arg(Quote(role), PgQuotedRole(role), options);
}

// Who is signed in, as the program names users, and what they may do:
// security definers, so that the mapping of roles to users stays unread.
QStringList IdentityDdl(const QString& site)
{
    // sign_in holds the site's name as one row. me() maps session_user to its employee ID through
    // site_user and gives NULL for a role with no row. has_right("verify") on site "tessary" asks
    // whether session_user is a member of "tessary.verify". These functions use session_user
    // rather than current_user, so inside another security definer they still see the signed-in
    // user and not the owner.
    return {
        QStringLiteral("CREATE TABLE tessary.sign_in (site text NOT NULL)"),
        QStringLiteral("INSERT INTO tessary.sign_in VALUES (%1)").arg(Quote(site)),
        QStringLiteral("CREATE TABLE tessary.site_user (employee_id public.citext PRIMARY KEY, "
                       "role_name text NOT NULL UNIQUE)"),
        QStringLiteral("CREATE FUNCTION tessary.me() RETURNS public.citext LANGUAGE sql STABLE SECURITY DEFINER ")
            + kSearchPath
            + QStringLiteral(" AS $f$ SELECT employee_id FROM tessary.site_user WHERE role_name = session_user $f$"),
        QStringLiteral("CREATE FUNCTION tessary.has_right(what text) RETURNS boolean LANGUAGE sql STABLE SECURITY "
                       "DEFINER ")
            + kSearchPath
            + QStringLiteral(" AS $f$ SELECT pg_has_role(session_user, (SELECT site FROM tessary.sign_in) || '.' || "
                             "what, 'MEMBER') $f$"),
        // The users whose password the administrator gave: they choose
        // their own at their next sign-in.
        QStringLiteral("CREATE TABLE tessary.password_change (employee_id public.citext PRIMARY KEY)"),
        QStringLiteral("CREATE FUNCTION tessary.must_change_password() RETURNS boolean LANGUAGE sql STABLE SECURITY "
                       "DEFINER ")
            + kSearchPath
            + QStringLiteral(" AS $f$ SELECT EXISTS (SELECT 1 FROM tessary.password_change WHERE employee_id "
                             "OPERATOR(tessary.=) tessary.me()) $f$"),
        QStringLiteral("CREATE FUNCTION tessary.password_changed() RETURNS void LANGUAGE sql SECURITY DEFINER ")
            + kSearchPath
            + QStringLiteral(" AS $f$ DELETE FROM tessary.password_change WHERE employee_id OPERATOR(tessary.=) "
                             "tessary.me() $f$"),
        QStringLiteral("CREATE FUNCTION tessary.is_own_location(location public.citext) RETURNS boolean LANGUAGE "
                       "sql STABLE SECURITY DEFINER ")
            + kSearchPath
            + QStringLiteral(" AS $f$ SELECT EXISTS (SELECT 1 FROM inventory.tbInvUserLocation WHERE UserID "
                             "OPERATOR(tessary.=) tessary.me() AND LocationID OPERATOR(tessary.=) location) $f$"),
    };
}

// A request is written only as the screens write it: saved (its rows
// deleted and inserted again) while pending, for the user's own
// departments and in her own name; cancelled by her; verified by a
// supervisor in the supervisor's own name. Stock moves and status P come
// from the issue function alone, which runs as the site's owner.
QStringList RequestRulesDdl()
{
    // kPgOpenRequest is a SQL condition on the row, substituted as %1 into each policy below.
    const QString open = kPgOpenRequest;
    // A NULL VerifiedBy and an empty one both count as unverified.
    const QString unverified =
        QStringLiteral("coalesce(VerifiedBy, ''::public.citext) OPERATOR(tessary.=) ''::public.citext");
    // Anyone may read any request. An insert must be unverified, unprocessed, open, in the user's
    // own name and for one of the user's own target locations. Deletes are allowed only on such
    // open, unverified rows, which is how a save deletes and reinserts. An update may touch any
    // open row of the user's locations, or any open row for a verifier. Its WITH CHECK is true
    // because the BEFORE UPDATE trigger decides what the new row may be. The trigger lets members
    // of the table owner through, which covers issue_request because it runs with current_user as
    // the owner. Every other update must keep all line columns equal (same_lines). Otherwise it
    // must be a cancel (Status 'D', ProcessBy = me, own location) or a verification (VerifiedBy =
    // me, verify right, status and process columns untouched). For example, a supervisor who also
    // edits Quantity fails same_lines and gets error 42501, the server's own permission-denied
    // code.
    return {
        QStringLiteral("ALTER TABLE inventory.tbInvWithdrawRequest ENABLE ROW LEVEL SECURITY"),
        QStringLiteral("CREATE POLICY request_read ON inventory.tbInvWithdrawRequest FOR SELECT USING (true)"),
        QStringLiteral("CREATE POLICY request_save ON inventory.tbInvWithdrawRequest FOR INSERT WITH CHECK ("
                       "tessary.is_own_location(TargetLocationID) AND UserID OPERATOR(tessary.=) tessary.me() AND %1 "
                       "AND %2 AND VerifiedDate IS NULL AND ProcessDate IS NULL AND coalesce(ProcessBy, "
                       "''::public.citext) OPERATOR(tessary.=) ''::public.citext)")
            .arg(open, unverified),
        QStringLiteral("CREATE POLICY request_resave ON inventory.tbInvWithdrawRequest FOR DELETE USING ("
                       "tessary.is_own_location(TargetLocationID) AND %1 AND %2)")
            .arg(open, unverified),
        // What the changed row may be is the trigger's to decide: a
        // cancelled row is no longer open.
        QStringLiteral("CREATE POLICY request_change ON inventory.tbInvWithdrawRequest FOR UPDATE USING (%1 AND "
                       "(tessary.is_own_location(TargetLocationID) OR tessary.has_right('verify'))) WITH CHECK (true)")
            .arg(open),
        QStringLiteral(
            "CREATE FUNCTION tessary.request_row_change() RETURNS trigger LANGUAGE plpgsql ")
            + kSearchPath
            + QStringLiteral(
                " AS $f$\n"
                "DECLARE\n"
                "  same_lines boolean := (OLD.DocumentNumber, OLD.ItemID, OLD.Quantity, OLD.UnitCost, OLD.ForRetail,\n"
                "    OLD.isADS, OLD.LocationID, OLD.TargetLocationID, OLD.TransDate, OLD.UserID, OLD.Remarks)\n"
                "    IS NOT DISTINCT FROM (NEW.DocumentNumber, NEW.ItemID, NEW.Quantity, NEW.UnitCost, NEW.ForRetail,\n"
                "    NEW.isADS, NEW.LocationID, NEW.TargetLocationID, NEW.TransDate, NEW.UserID, NEW.Remarks);\n"
                "BEGIN\n"
                "  -- The site's owner, and the functions that run as the owner.\n"
                "  IF pg_has_role(current_user, (SELECT relowner FROM pg_class WHERE oid = TG_RELID), 'MEMBER') THEN\n"
                "    RETURN NEW;\n"
                "  END IF;\n"
                "  -- A cancel: the user's own department's request, in her name.\n"
                "  IF same_lines AND NEW.VerifiedBy IS NOT DISTINCT FROM OLD.VerifiedBy\n"
                "     AND NEW.VerifiedDate IS NOT DISTINCT FROM OLD.VerifiedDate AND NEW.Status = 'D'\n"
                "     AND NEW.ProcessBy = tessary.me() AND tessary.is_own_location(OLD.TargetLocationID) THEN\n"
                "    RETURN NEW;\n"
                "  END IF;\n"
                "  -- A verification: by a supervisor, in the supervisor's own name.\n"
                "  IF same_lines AND NEW.Status IS NOT DISTINCT FROM OLD.Status\n"
                "     AND NEW.ProcessDate IS NOT DISTINCT FROM OLD.ProcessDate\n"
                "     AND NEW.ProcessBy IS NOT DISTINCT FROM OLD.ProcessBy\n"
                "     AND NEW.VerifiedBy = tessary.me() AND tessary.has_right('verify') THEN\n"
                "    RETURN NEW;\n"
                "  END IF;\n"
                "  RAISE EXCEPTION 'permission denied for table tbinvwithdrawrequest' USING ERRCODE = '42501';\n"
                "END $f$"),
        QStringLiteral("CREATE TRIGGER request_row_change BEFORE UPDATE ON inventory.tbInvWithdrawRequest "
                       "FOR EACH ROW EXECUTE FUNCTION tessary.request_row_change()"),
    };
}

// The store's issue of a verified request, as the program's issue writes it
// on any other site (requests/IssueStore), in one function that runs as
// the site's owner: only for a clerk with the issue right at the request's
// store, only within what the request asks, never below the store's
// stock. The program has checked the request against what the clerk saw,
// in the same transaction, before it calls this.
QStringList IssueDdl(const QString& site)
{
    // issue_request runs as the owner and checks everything itself. The caller needs an identity
    // and the issue right. Every row of the document must be verified and have an empty Status.
    // The clerk must belong to the source store (head.LocationID), and any remainder number must
    // be unused. lines is a JSON array of {line, item, issue}. Each issue must lie between 0 and
    // the item's summed requested quantity. The stock decrement matches only when OnHand >= issue,
    // so a zero ROW_COUNT raises and rolls back every line already done. Example: 10 requested and
    // 7 issued moves 7, records a movement, and writes a remainder row of 3 under
    // remainder_number. The whole document then becomes Status 'P'. Functions are executable by
    // PUBLIC by default, hence the REVOKE before the grant to the site's issue role.
    return {
        QStringLiteral(
            "CREATE FUNCTION tessary.issue_request(number public.citext, lines jsonb, remainder_number public.citext, "
            "remarks text) RETURNS void LANGUAGE plpgsql SECURITY DEFINER ")
            + kSearchPath
            + QStringLiteral(
                " AS $f$\n"
                "DECLARE\n"
                "  clerk public.citext := tessary.me();\n"
                "  head record;\n"
                "  line record;\n"
                "  stored record;\n"
                "  taken integer;\n"
                "BEGIN\n"
                "  IF clerk IS NULL OR NOT tessary.has_right('issue') THEN\n"
                "    RAISE EXCEPTION 'permission denied: % may not issue', session_user USING ERRCODE = '42501';\n"
                "  END IF;\n"
                "  SELECT * INTO head FROM inventory.tbInvWithdrawRequest WHERE DocumentNumber = number LIMIT 1;\n"
                "  IF NOT FOUND OR EXISTS (SELECT 1 FROM inventory.tbInvWithdrawRequest WHERE DocumentNumber = number\n"
                "      AND (coalesce(VerifiedBy, '') = '' OR coalesce(Status, '') <> '')) THEN\n"
                "    RAISE EXCEPTION 'Request % is not a verified open request: nothing was issued.', number\n"
                "      USING ERRCODE = '42501';\n"
                "  END IF;\n"
                "  IF NOT tessary.is_own_location(head.LocationID) THEN\n"
                "    RAISE EXCEPTION 'permission denied: % is no clerk of store %', clerk, head.LocationID\n"
                "      USING ERRCODE = '42501';\n"
                "  END IF;\n"
                "  IF remainder_number IS NOT NULL AND EXISTS (SELECT 1 FROM inventory.tbInvWithdrawRequest\n"
                "      WHERE DocumentNumber = remainder_number) THEN\n"
                "    RAISE EXCEPTION 'Document Number already exists. Please assign a new number.';\n"
                "  END IF;\n"
                "  FOR line IN SELECT * FROM jsonb_to_recordset(lines) AS l(line integer, item public.citext,\n"
                "      issue double precision) LOOP\n"
                "    SELECT sum(Quantity) AS requested, min(UnitCost) AS cost, min(ForRetail) AS retail,\n"
                "        max(isADS) AS ads INTO stored\n"
                "      FROM inventory.tbInvWithdrawRequest WHERE DocumentNumber = number AND ItemID = line.item;\n"
                "    IF stored.requested IS NULL OR line.issue IS NULL OR line.issue < 0\n"
                "        OR line.issue > stored.requested THEN\n"
                "      RAISE EXCEPTION 'Request % does not ask for % of %: nothing was issued.', number, line.issue,\n"
                "        line.item USING ERRCODE = '42501';\n"
                "    END IF;\n"
                "    IF line.issue > 0 THEN\n"
                "      UPDATE inventory.tbInvent SET OnHand = OnHand - line.issue\n"
                "        WHERE ItemID = line.item AND LocationID = head.LocationID AND OnHand >= line.issue;\n"
                "      GET DIAGNOSTICS taken = ROW_COUNT;\n"
                "      IF taken < 1 THEN\n"
                "        RAISE EXCEPTION 'Not enough of % is on hand at the store: nothing was issued.', line.item;\n"
                "      END IF;\n"
                "      UPDATE inventory.tbInvent SET OnHand = coalesce(OnHand, 0) + line.issue,\n"
                "          LastDeliveryDate = LOCALTIMESTAMP, LastDeliveryQty = line.issue\n"
                "        WHERE ItemID = line.item AND LocationID = head.TargetLocationID;\n"
                "    END IF;\n"
                "    INSERT INTO inventory.tbInvStockMovement (DocumentNumber, LineNumber, ItemID, FromLocationID,\n"
                "        ToLocationID, RequestedQty, Quantity, UnitCost, UserID, MovementDate)\n"
                "      VALUES (number, line.line, line.item, head.LocationID, head.TargetLocationID, stored.requested,\n"
                "        line.issue, stored.cost, clerk, LOCALTIMESTAMP);\n"
                "    IF remainder_number IS NOT NULL AND stored.requested > line.issue THEN\n"
                "      INSERT INTO inventory.tbInvWithdrawRequest (DocumentNumber, ItemID, Quantity, UnitCost, ForRetail,\n"
                "          isADS, LocationID, TargetLocationID, TransDate, UserID, Remarks)\n"
                "        VALUES (remainder_number, line.item, stored.requested - line.issue, stored.cost, stored.retail,\n"
                "          stored.ads, head.LocationID, head.TargetLocationID, LOCALTIMESTAMP, head.UserID,\n"
                "          left(remarks, 255));\n"
                "    END IF;\n"
                "  END LOOP;\n"
                "  UPDATE inventory.tbInvWithdrawRequest SET Status = 'P', ProcessDate = LOCALTIMESTAMP, ProcessBy = clerk\n"
                "    WHERE DocumentNumber = number;\n"
                "END $f$"),
        QStringLiteral("REVOKE ALL ON FUNCTION tessary.issue_request(public.citext, jsonb, public.citext, text) FROM "
                       "PUBLIC"),
        QStringLiteral("GRANT EXECUTE ON FUNCTION tessary.issue_request(public.citext, jsonb, public.citext, text) "
                       "TO %1")
            .arg(PgQuotedRole(PgRightRole(site, QStringLiteral("issue")))),
    };
}

// Who changed what and when: one row per statement that changed a request,
// a user, a right, a place of a user or a site switch, with the rows before
// and after (no password). Appended by triggers that run as the owner; the
// workstations may only read it.
QStringList AuditDdl()
{
    // Rows come from transition tables, and HAVING count(*) > 0 stops a statement that touched no
    // rows from writing an empty audit row. The unquoted Password column is stored as "password",
    // so removing that key from each row's JSON drops it. The function is a security definer, so
    // the triggers can insert while the workstations hold only SELECT on the table. by_role
    // defaults to the session user, and by_user comes from me().
    QStringList ddl = {
        QStringLiteral("CREATE TABLE tessary.audit (id bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY, "
                       "at timestamptz NOT NULL DEFAULT clock_timestamp(), by_role text NOT NULL DEFAULT "
                       "session_user, by_user text, what text NOT NULL, action text NOT NULL, old_rows jsonb, "
                       "new_rows jsonb)"),
        QStringLiteral("CREATE FUNCTION tessary.audit_rows() RETURNS trigger LANGUAGE plpgsql SECURITY DEFINER ")
            + kSearchPath
            + QStringLiteral(
                " AS $f$\n"
                "DECLARE what text := TG_TABLE_SCHEMA || '.' || TG_TABLE_NAME;\n"
                "BEGIN\n"
                "  IF TG_OP = 'INSERT' THEN\n"
                "    INSERT INTO tessary.audit (by_user, what, action, new_rows)\n"
                "      SELECT tessary.me(), what, TG_OP, jsonb_agg(to_jsonb(n) - 'password') FROM new_rows n\n"
                "      HAVING count(*) > 0;\n"
                "  ELSIF TG_OP = 'UPDATE' THEN\n"
                "    INSERT INTO tessary.audit (by_user, what, action, old_rows, new_rows)\n"
                "      SELECT tessary.me(), what, TG_OP, (SELECT jsonb_agg(to_jsonb(o) - 'password') FROM old_rows o),\n"
                "        jsonb_agg(to_jsonb(n) - 'password') FROM new_rows n HAVING count(*) > 0;\n"
                "  ELSE\n"
                "    INSERT INTO tessary.audit (by_user, what, action, old_rows)\n"
                "      SELECT tessary.me(), what, TG_OP, jsonb_agg(to_jsonb(o) - 'password') FROM old_rows o\n"
                "      HAVING count(*) > 0;\n"
                "  END IF;\n"
                "  RETURN NULL;\n"
                "END $f$"),
    };
    // Each table gets three triggers rather than one, because PostgreSQL allows transition tables
    // only on a trigger for a single event.
    for (const char* table : kAuditedTables) {
        // The part after the schema names the triggers: "password.tbPasswordMain" gives
        // "tbPasswordMain_audit_insert" and so on.
        const QString name = QString::fromLatin1(table).section(QLatin1Char('.'), 1);
        ddl << QStringLiteral("CREATE TRIGGER %1_audit_insert AFTER INSERT ON %2 REFERENCING NEW TABLE AS new_rows "
                              "FOR EACH STATEMENT EXECUTE FUNCTION tessary.audit_rows()")
                   .arg(name, QLatin1String(table))
            << QStringLiteral("CREATE TRIGGER %1_audit_update AFTER UPDATE ON %2 REFERENCING OLD TABLE AS old_rows "
                              "NEW TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION tessary.audit_rows()")
                   .arg(name, QLatin1String(table))
            << QStringLiteral("CREATE TRIGGER %1_audit_delete AFTER DELETE ON %2 REFERENCING OLD TABLE AS old_rows "
                              "FOR EACH STATEMENT EXECUTE FUNCTION tessary.audit_rows()")
                   .arg(name, QLatin1String(table));
    }
    return ddl;
}

// What every user reads and writes, and what the administrators write
// besides. Nothing of the database is anybody's by default.
QStringList PrivilegesDdl(const QString& database, const QString& site)
{
    // Every user holds the request role, and it alone carries CONNECT, so an admin's table rights
    // count only together with it (PgUserRoleDdl always grants it). Revoking from PUBLIC first
    // removes the CONNECT and TEMPORARY the server gives everyone by default. Writes to requests
    // are granted in full at table level; the policies and trigger above narrow them to rows and
    // changes.
    const QString request = PgQuotedRole(PgRightRole(site, QStringLiteral("request")));
    const QString admin = PgQuotedRole(PgRightRole(site, QStringLiteral("admin")));
    // USAGE on the sequences lets inserts draw generated keys. The default privileges cover only
    // tables later created by the role that runs these statements.
    QStringList ddl = {
        QStringLiteral("REVOKE ALL ON DATABASE %1 FROM PUBLIC").arg(PgQuotedRole(database)),
        QStringLiteral("GRANT CONNECT, TEMPORARY ON DATABASE %1 TO %2").arg(PgQuotedRole(database), request),
        QStringLiteral("REVOKE ALL ON SCHEMA inventory, password, tessary FROM PUBLIC"),
        // Nobody's objects in the schema every search path ends with (the
        // servers before 15 let everyone make them there).
        QStringLiteral("REVOKE CREATE ON SCHEMA public FROM PUBLIC"),
        QStringLiteral("GRANT USAGE ON SCHEMA inventory, password, tessary TO %1").arg(request),
        QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA inventory, password TO %1").arg(request),
        QStringLiteral("GRANT SELECT ON tessary.layout, tessary.sign_in, tessary.audit TO %1").arg(request),
        QStringLiteral("GRANT INSERT, UPDATE, DELETE ON inventory.tbInvWithdrawRequest TO %1").arg(request),
        QStringLiteral("GRANT USAGE ON ALL SEQUENCES IN SCHEMA inventory, password TO %1").arg(request),
        // The tables a later version adds are read as these are.
        QStringLiteral("ALTER DEFAULT PRIVILEGES IN SCHEMA inventory, password GRANT SELECT ON TABLES TO %1")
            .arg(request),
    };
    // The admin role gets write rights only, not SELECT; it reads through the request role like
    // everyone else.
    for (const char* table : kAdministeredTables)
        ddl << QStringLiteral("GRANT INSERT, UPDATE, DELETE ON %1 TO %2").arg(QLatin1String(table), admin);
    return ddl;
}

// PBKDF2 with HMAC-SHA-256, one block of 32 bytes: what SCRAM salts a
// password with.
QByteArray SaltedPassword(const QByteArray& password, const QByteArray& salt, int iterations)
{
    // PBKDF2 for a single block: U1 is the HMAC, keyed by the password, of the salt followed by
    // the block index 1 as four big-endian bytes. Each further U is the HMAC of the one before,
    // and every U is XORed into the result. reset() clears the data but keeps the key. With
    // iterations = 1 the result is U1 alone, and it is 32 bytes, the SHA-256 output size.
    QMessageAuthenticationCode hmac(QCryptographicHash::Sha256, password);
    hmac.addData(salt + QByteArray("\0\0\0\1", 4));
    QByteArray u = hmac.result();
    QByteArray salted = u;
    for (int i = 1; i < iterations; ++i) {
        hmac.reset();
        hmac.addData(u);
        u = hmac.result();
        for (int b = 0; b < salted.size(); ++b)
            salted[b] = char(salted[b] ^ u[b]);
    }
    return salted;
}

// Base64 output is plain ASCII, so reading it as Latin-1 loses nothing.
QString Base64(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

// "Tessary" gives "tessary". A site made under another name has to read its name through
// kPgSiteNameQuery instead.
QString PgSiteName(const QString& database)
{
    return database.toLower();
}

QString PgLoginRole(const QString& employeeId, const QString& site)
{
    // " JDela " on site "tessary" gives "jdela@tessary", so IDs differing only in case or
    // surrounding spaces share one role.
    return employeeId.trimmed().toLower() + QLatin1Char('@') + site;
}

QString PgRightRole(const QString& site, const QString& right)
{
    // The same "<site>.<right>" concatenation that has_right builds in SQL; the two must stay
    // alike or every right check fails.
    return site + QLatin1Char('.') + right;
}

QString PgQuotedRole(const QString& role)
{
    // Embedded quotes are doubled, so a"b becomes "a""b". Quoting also keeps the name's case,
    // since quoted identifiers are not folded.
    QString quoted = role;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QStringList PgOwnSignInDdl(const QString& database, const QString& site)
{
    // Each right gets its NOLOGIN group role before any statement grants or names it.
    QStringList ddl;
    for (const QString& right : kSiteRights)
        ddl << EnsureRole(PgRightRole(site, right), QStringLiteral("NOLOGIN"));
    // Clearing the old passwords comes after the audit exists, so its triggers log this update
    // too, with the password key removed from the recorded rows.
    ddl << IdentityDdl(site) << RequestRulesDdl() << IssueDdl(site) << AuditDdl() << PrivilegesDdl(database, site);
    // The ciphered passwords of the shared sign-in have no use here, and a
    // workstation could turn them back into the passwords.
    ddl << QStringLiteral("UPDATE password.tbPasswordMain SET Password = NULL WHERE Password IS NOT NULL");
    return ddl;
}

QStringList PgUserRoleDdl(const QString& site, const QString& employeeId, const SiteUserRights& rights)
{
    // The role is made with LOGIN only when new; the ALTER ROLE that follows sets LOGIN or NOLOGIN
    // every time, which is how disabling and re-enabling reach an existing role. The upsert stores
    // the trimmed ID in its original case and replaces the role name of an existing entry.
    const QString role = PgLoginRole(employeeId, site);
    const QString quoted = PgQuotedRole(role);
    QStringList ddl = {
        EnsureRole(role, QStringLiteral("LOGIN")),
        QStringLiteral("ALTER ROLE %1 %2").arg(quoted, rights.disabled ? QStringLiteral("NOLOGIN") : QStringLiteral("LOGIN")),
        QStringLiteral("INSERT INTO tessary.site_user VALUES (%1, %2) ON CONFLICT (employee_id) DO UPDATE SET "
                       "role_name = EXCLUDED.role_name")
            .arg(Quote(employeeId.trimmed()), Quote(role)),
    };
    // A GRANT of an existing membership only raises a notice, so granting needs no check.
    const auto grant = [&](const QString& right, bool on) {
        const QString group = PgQuotedRole(PgRightRole(site, right));
        // Revoked only where granted, which the server would warn of.
        ddl << (on ? QStringLiteral("GRANT %1 TO %2").arg(group, quoted)
                   : QStringLiteral("DO $d$ BEGIN IF pg_has_role(%1, %2, 'MEMBER') THEN REVOKE %3 FROM %4; END IF; "
                                    "END $d$")
                         .arg(Quote(role), Quote(PgRightRole(site, right)), group, quoted));
    };
    // Always granted: without the request role a user could neither connect nor read.
    grant(QStringLiteral("request"), true);
    grant(QStringLiteral("verify"), rights.verifier);
    grant(QStringLiteral("issue"), rights.issuer);
    // An unset admin adds no statement, so the role's current membership stays as it is.
    if (rights.admin)
        grant(QStringLiteral("admin"), *rights.admin);
    const auto truth = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    // Records the rights as set. 'admin' is read from the server when the statement runs, after
    // the grants above, so it shows the resulting membership even when admin was unset. by_user is
    // the administrator running these statements.
    ddl << QStringLiteral("INSERT INTO tessary.audit (by_user, what, action, new_rows) VALUES (tessary.me(), "
                          "'rights', 'SET', jsonb_build_object('user', %1::text, 'role', %2::text, 'verify', %3, "
                          "'issue', %4, 'admin', pg_has_role(%2, %5, 'MEMBER'), 'disabled', %6))")
               .arg(Quote(employeeId.trimmed()), Quote(role), truth(rights.verifier), truth(rights.issuer),
                    Quote(PgRightRole(site, QStringLiteral("admin"))), truth(rights.disabled));
    return ddl;
}

QString PgSetPasswordDdl(const QString& role, const QString& scramVerifier)
{
    // PostgreSQL stores a password already in SCRAM verifier form as given instead of hashing it
    // again.
    return QStringLiteral("ALTER ROLE %1 PASSWORD %2").arg(PgQuotedRole(role), Quote(scramVerifier));
}

QString PgChangeOwnPasswordDdl(const QString& scramVerifier)
{
    // CURRENT_USER is the signed-in role, so the user needs no role name. kPgPasswordChangedCall
    // then clears her forced-change flag.
    return QStringLiteral("ALTER ROLE CURRENT_USER PASSWORD %1").arg(Quote(scramVerifier));
}

QString ScramVerifier(const QString& password)
{
    // The count is written into the verifier, and the server uses it when the user signs in.
    constexpr int kIterations = 4096;
    // 16 random bytes, filled as four 32-bit words from the system generator.
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), salt.size() / 4);
    // The client normalises the password as the server does (NFKC) before
    // it proves it.
    const QByteArray normalised = password.normalized(QString::NormalizationForm_KC).toUtf8();
    // The normalised password's UTF-8 bytes are the HMAC key for the salted password.
    const QByteArray salted = SaltedPassword(normalised, salt, kIterations);
    // ClientKey is the HMAC, keyed by the salted password, of "Client Key"; hash() takes the
    // message first and the key second.
    const QByteArray clientKey =
        QMessageAuthenticationCode::hash(QByteArrayLiteral("Client Key"), salted, QCryptographicHash::Sha256);
    // Only the hash of ClientKey is stored, so the verifier alone cannot prove the password at
    // sign-in.
    const QByteArray storedKey = QCryptographicHash::hash(clientKey, QCryptographicHash::Sha256);
    const QByteArray serverKey =
        QMessageAuthenticationCode::hash(QByteArrayLiteral("Server Key"), salted, QCryptographicHash::Sha256);
    // The first arg() fills %1 with 4096, and the three-string arg() then fills %2 to %4 in order.
    // The result reads "SCRAM-SHA-256$4096:<salt>$<StoredKey>:<ServerKey>", all Base64.
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(kIterations)
        .arg(Base64(salt), Base64(storedKey), Base64(serverKey));
}

} // namespace db
