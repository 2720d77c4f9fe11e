/*
 * Points this computer's program at a database and describes where it points. ConnectProgram
 * builds settings from a path or a server URL and rejects incomplete ones. It then opens the
 * database as the program would (refusing a file on a network share, or a server without the
 * program's schema) and writes the settings to the user's or the computer's file. It returns the
 * text for the operator. DescribeConnection reports which settings file is followed and what a
 * user without settings of their own opens.
 */
#include "admin/Workstation.h"

#include "admin/SiteSignIn.h"

#include "admin/AdminError.h"
#include "db/DbError.h"
#include "db/ServerConnection.h"

#include <QFileInfo>
#include <sys/vfs.h>

namespace admin {

namespace {

// The settings file of a scope.
QString FileOf(app::ConnectionSettings::Scope scope)
{
    // The computer's scope writes the file in the first system configuration folder; any other
    // scope writes the user's own file.
    return scope == app::ConnectionSettings::Scope::Computer ? app::ConnectionSettings::SystemSettingsFilePath()
                                                             : app::ConnectionSettings::SettingsFilePath();
}

// Every workstation user writes a shared file and its folder (SQLite keeps
// its -wal and -shm files beside it): said when only the owner may.
QString SharedFileNote(const QString& path)
{
    QStringList owned;
    // Looks at the file and at its folder. A path is listed when neither its group nor others may
    // write it, for example "/srv/tessary.db (owner alice)".
    for (const QFileInfo& info : {QFileInfo(path), QFileInfo(QFileInfo(path).absolutePath())})
        if (!(info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther)))
            owned << QStringLiteral("\"%1\" (owner %2)").arg(info.absoluteFilePath(), info.owner());
    if (owned.isEmpty())
        return {};
    return QStringLiteral("Note: only the owner may write %1. Every user who runs the program must be able to "
                          "write the database file and its folder: give them a group that may write both.\n")
        .arg(owned.join(QStringLiteral(" and ")));
}

// Opens the database the settings name as the program would, without
// leaving anything behind; throws what refuses it.
// Returns the site's name on a PostgreSQL site where each user signs in as
// themselves, else nothing.
QString CheckDatabase(const QString& target, const app::ConnectionSettings& settings, const PasswordPrompt& prompt)
{
    if (settings.backend == app::ConnectionSettings::Backend::Embedded) {
        // Only the folder is checked, since the file may not exist yet.
        const QString network = NetworkFileSystem(QFileInfo(settings.databasePath).absolutePath());
        if (!network.isEmpty())
            throw AdminError(QStringLiteral(
                "\"%1\" is on a network share (%2): the locks of a database file and the -shm file beside it do "
                "not hold across a network, and workstations sharing the file there would damage it. Keep the "
                "file on a local disk of the one computer that uses it, or put the site on a PostgreSQL server "
                "for several workstations. Nothing was written.")
                                 .arg(settings.databasePath, network));
        OpenDatabaseFile(settings.databasePath);
        return {};
    }
    // On a server, the connection is used only for these checks and is closed when this function
    // returns.
    const std::unique_ptr<db::Connection> connection = OpenSiteDatabase(target, prompt);
    // The schema check applies only to server connections; any other connection goes straight to
    // SiteName.
    if (auto* server = dynamic_cast<db::ServerConnection*>(connection.get()); server && !server->HasSchema())
        throw AdminError(QStringLiteral("%1 holds no site of the program: make one with \"tessary-admin init %1\". "
                                        "Nothing was written.")
                             .arg(settings.Target()));
    // An empty result means the site uses the shared sign-in.
    return SiteName(*connection);
}

} // namespace

QString NetworkFileSystem(const QString& path)
{
    struct statfs info {};
    // When statfs fails, for example on a path that does not exist, the path is not treated as a
    // network file system and the caller goes on.
    if (statfs(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    // Compares the file system type reported by statfs with a fixed set of type values. Each known
    // one gives the name that appears in the error message, and any other type counts as local.
    switch (static_cast<unsigned long>(info.f_type)) {
    case 0x6969: return QStringLiteral("nfs");
    case 0x517B: return QStringLiteral("smb");
    case 0xFF534D42: return QStringLiteral("cifs");
    case 0xFE534D42: return QStringLiteral("smb2");
    case 0x5346414F: return QStringLiteral("afs");
    case 0x73757245: return QStringLiteral("coda");
    case 0x01021997: return QStringLiteral("9p");
    case 0x00C36400: return QStringLiteral("ceph");
    default: return {};
    }
}

QString ConnectProgram(const QString& target, app::ConnectionSettings::Scope scope, const PasswordPrompt& prompt)
{
    app::ConnectionSettings settings = app::ConnectionSettings::ForTarget(target);
    const QString problem = settings.Problem();
    if (!problem.isEmpty())
        throw AdminError(problem);
    // Only database errors raised while checking are turned into AdminError with "Nothing was
    // written."; the settings file is written after this point.
    try {
        // The site's name is stored with the settings; an empty name leaves the shared sign-in.
        settings.site = CheckDatabase(target, settings, prompt);
    } catch (const db::DbError& e) {
        throw AdminError(e.Description() + QStringLiteral(" Nothing was written."));
    }
    // Each user signs in as themselves: the role that ran the command is
    // nobody's at the workstations.
    if (settings.OwnSignIn())
        settings.server.user.clear();
    const QString file = FileOf(scope);
    // WriteTo reports a failure as text rather than throwing, and this adds the hint about root
    // for the computer's file.
    const QString failure = settings.WriteTo(file, scope);
    if (!failure.isEmpty())
        throw AdminError(failure + (scope == app::ConnectionSettings::Scope::Computer
                                        ? QStringLiteral(" The computer's settings are written as root (sudo).")
                                        : QString()));

    const bool computer = scope == app::ConnectionSettings::Scope::Computer;
    QString text = computer ? QStringLiteral("Every user of this computer without connection settings of their own "
                                             "now opens %1 (settings: %2).\n")
                            : QStringLiteral("You now open %1 (settings: %2).\n");
    text = text.arg(settings.Target(), file);
    // Only one note is added. Own sign-in takes precedence, then any server, and the shared-file
    // note applies only to an embedded file in the computer's scope.
    if (settings.OwnSignIn())
        text += QStringLiteral("Each user signs in to the server with their own user ID and password in the log-in "
                               "window; no password is kept.\n");
    else if (settings.backend != app::ConnectionSettings::Backend::Embedded)
        text += QStringLiteral("No password is kept: each user types theirs in the log-in window's Connection... "
                               "dialog, or the server trusts them (~/.pgpass, PGPASSWORD, its own rules).\n");
    else if (computer)
        text += SharedFileNote(settings.databasePath);
    const QString own = app::ConnectionSettings::SettingsFilePath();
    // The user's own file is read before the computer's, so it shadows what was just written.
    if (computer && QFileInfo(own).isFile())
        text += QStringLiteral("Your own settings (%1) still come first for you: delete them to follow the "
                               "computer's.\n")
                    .arg(own);
    return text;
}

QString DescribeConnection()
{
    const app::ConnectionSettings settings = app::ConnectionSettings::Load();
    QString text = QStringLiteral("You open %1\n").arg(settings.Target());
    text += settings.source.isEmpty()
                ? QStringLiteral("  (no connection settings: the default database file)\n")
                : QStringLiteral("  (settings: %1)\n").arg(settings.source);
    // The computer's file that a user without settings follows: the first
    // of the system's folders that holds one.
    for (const QString& computer : app::ConnectionSettings::SettingsFilePaths().mid(1))
        if (QFileInfo(computer).isFile())
            return text + QStringLiteral("The computer's settings (%1) open %2\n")
                              .arg(computer, app::ConnectionSettings::LoadFrom(computer).Target());
    return text + QStringLiteral("The computer has no settings (%1).\n")
                      .arg(app::ConnectionSettings::SystemSettingsFilePath());
}

} // namespace admin
