/*
 * Reads, writes and applies the INI file that says which database the program opens: an embedded
 * file or a PostgreSQL or SQL Server server. Load takes the user's own file first, then the system
 * configuration folders in order, and falls back to defaults. ForTarget builds settings from a
 * command-line path or URL. WriteTo creates the file with its permissions before QSettings writes
 * into it. ServerLogin, Target and Open turn the settings into a login, a printable target and a
 * connection.
 */
#include "app/ConnectionSettings.h"

#include "db/DbError.h"
#include "db/ServerConnection.h"
#include "db/ServerSecurity.h"
#include "db/SqliteConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace app {

namespace {

QString BackendName(ConnectionSettings::Backend backend)
{
    switch (backend) {
    case ConnectionSettings::Backend::Embedded: return QStringLiteral("embedded");
    case ConnectionSettings::Backend::SqlServer: return QStringLiteral("sqlserver");
    case ConnectionSettings::Backend::PostgreSql: return QStringLiteral("postgresql");
    }
    // Reached only for a value outside the enumeration.
    return QStringLiteral("embedded");
}

ConnectionSettings::Backend BackendFromName(const QString& name)
{
    // Any other name, empty included, means the embedded file.
    if (name == QLatin1String("sqlserver"))
        return ConnectionSettings::Backend::SqlServer;
    if (name == QLatin1String("postgresql"))
        return ConnectionSettings::Backend::PostgreSql;
    return ConnectionSettings::Backend::Embedded;
}

// Appended to a configuration folder to give the settings file's path.
const QString kSettingsFile = QStringLiteral("/Tessary/connection.ini");

// The system's configuration folders ($XDG_CONFIG_DIRS, /etc/xdg by
// default), most important first: those of the configuration locations
// that are not the user's own.
QStringList SystemConfigFolders()
{
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    // Removes the user's own writable location, leaving only the system's folders.
    folders.removeAll(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    return folders;
}

} // namespace

QString ConnectionSettings::SettingsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + kSettingsFile;
}

QString ConnectionSettings::SystemSettingsFilePath()
{
    // Falls back to /etc/xdg when the system reports no configuration folders.
    return SystemConfigFolders().value(0, QStringLiteral("/etc/xdg")) + kSettingsFile;
}

QStringList ConnectionSettings::SettingsFilePaths()
{
    QStringList paths{SettingsFilePath()};
    for (const QString& folder : SystemConfigFolders())
        paths << folder + kSettingsFile;
    return paths;
}

QString ConnectionSettings::DefaultDatabasePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Tessary/tessary.db");
}

ConnectionSettings ConnectionSettings::Load()
{
    // The first existing file wins, the user's own included, and the files are not merged.
    for (const QString& path : SettingsFilePaths())
        if (QFileInfo(path).isFile())
            return LoadFrom(path);
    // No file: the defaults, read from where the user's file would be.
    ConnectionSettings settings = LoadFrom(SettingsFilePath());
    // With no file, the defaults are returned and the empty source tells DescribeConnection that
    // no settings exist.
    settings.source.clear();
    return settings;
}

ConnectionSettings ConnectionSettings::LoadFrom(const QString& path)
{
    ConnectionSettings settings;
    settings.source = path;
    QSettings file(path, QSettings::IniFormat);
    settings.backend = BackendFromName(file.value(QStringLiteral("backend")).toString());
    // Defaults apply for missing keys: the per-user database file, port 0 and the database
    // INVENTORY.
    settings.databasePath = file.value(QStringLiteral("embedded/path"), DefaultDatabasePath()).toString();
    db::ServerLogin& server = settings.server;
    server.host = file.value(QStringLiteral("server/name")).toString();
    server.port = file.value(QStringLiteral("server/port"), 0).toInt();
    server.database = file.value(QStringLiteral("server/database"), QStringLiteral("INVENTORY")).toString();
    server.user = file.value(QStringLiteral("server/user")).toString();
    server.odbcDsn = file.value(QStringLiteral("server/dsn")).toString();
    server.odbcDriver = file.value(QStringLiteral("server/driver")).toString();
    settings.site = file.value(QStringLiteral("server/site")).toString();
    settings.rememberPassword = file.value(QStringLiteral("server/rememberPassword"), false).toBool();
    // A stored password is read only when the file says to remember it.
    if (settings.rememberPassword)
        server.password = file.value(QStringLiteral("server/password")).toString();
    return settings;
}

ConnectionSettings ConnectionSettings::ForTarget(const QString& pathOrUrl)
{
    ConnectionSettings settings;
    if (!db::ServerLogin::IsUrl(pathOrUrl)) {
        // Anything that is not a server URL is taken as a file path, made absolute so the written
        // settings do not depend on the current folder.
        settings.databasePath = QFileInfo(pathOrUrl).absoluteFilePath();
        return settings;
    }
    db::ServerLogin login = db::ServerLogin::FromUrl(pathOrUrl);
    if (login.backend == Backend::PostgreSql && login.driver != db::ServerLogin::Driver::Native)
        throw db::DbError(QStringLiteral("The program reaches PostgreSQL through its own driver: write the server as "
                                         "postgresql://USER@HOST:PORT/DATABASE."));
    // A password given in the URL is dropped so that it is never written to the settings file.
    login.password.clear();
    settings.backend = login.backend;
    settings.server = login;
    return settings;
}

void ConnectionSettings::Save() const
{
    WriteTo(SettingsFilePath(), Scope::User);
}

QString ConnectionSettings::WriteTo(const QString& path, Scope scope) const
{
    const bool computer = scope == Scope::Computer;
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    // Measured before mkpath, so permissions are set only on a folder this call makes and an
    // existing one keeps its own.
    const bool madeFolder = !QFileInfo::exists(folder);
    if (!QDir().mkpath(folder))
        return QStringLiteral("Cannot make the folder \"%1\".").arg(folder);
    // Every user reads the computer's settings, whatever the umask of the
    // one who wrote them.
    const QFileDevice::Permissions everyoneReads = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                   | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (computer && madeFolder)
        QFile::setPermissions(folder, everyoneReads | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                          | QFileDevice::ExeOther);
    {
        // Made with its permissions before anything is written into it: the
        // user's private.
        QFile created(path);
        // Append creates the file without cutting an existing one, so its permissions are in place
        // before QSettings writes any value.
        if (!created.open(QIODevice::Append))
            return QStringLiteral("Cannot write \"%1\": %2").arg(path, created.errorString());
        created.setPermissions(computer ? everyoneReads : QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QSettings file(path, QSettings::IniFormat);
    file.setValue(QStringLiteral("backend"), BackendName(backend));
    file.setValue(QStringLiteral("embedded/path"), databasePath);
    file.setValue(QStringLiteral("server/name"), server.host);
    file.setValue(QStringLiteral("server/port"), server.port);
    file.setValue(QStringLiteral("server/database"), server.database);
    file.setValue(QStringLiteral("server/user"), server.user);
    file.setValue(QStringLiteral("server/dsn"), server.odbcDsn);
    file.setValue(QStringLiteral("server/driver"), server.odbcDriver);
    if (site.isEmpty())
        file.remove(QStringLiteral("server/site"));
    else
        file.setValue(QStringLiteral("server/site"), site);
    // The computer's file never keeps a password, even when the settings ask to remember one.
    const bool keepPassword = rememberPassword && !computer;
    file.setValue(QStringLiteral("server/rememberPassword"), keepPassword);
    if (keepPassword)
        file.setValue(QStringLiteral("server/password"), server.password);
    else
        file.remove(QStringLiteral("server/password"));
    file.sync();
    // The status is read after sync, when write failures show.
    if (file.status() != QSettings::NoError)
        return QStringLiteral("Cannot write \"%1\".").arg(path);
    return {};
}

ConnectionSettings ConnectionSettings::SignedInAs(const QString& employeeId, const QString& password) const
{
    ConnectionSettings signedIn = *this;
    // The server role is the one PgLoginRole derives from the employee ID and the site. The
    // password is used for this connection only and is not remembered.
    signedIn.server.user = db::PgLoginRole(employeeId, site);
    signedIn.server.password = password;
    signedIn.rememberPassword = false;
    return signedIn;
}

db::ServerLogin ConnectionSettings::ServerLogin() const
{
    db::ServerLogin login = server;
    // Any backend other than SQL Server is treated as PostgreSQL with the native driver.
    login.backend = backend == Backend::SqlServer ? Backend::SqlServer : Backend::PostgreSql;
    login.driver = backend == Backend::SqlServer ? db::ServerLogin::Driver::Odbc : db::ServerLogin::Driver::Native;
    // With neither a DSN nor a driver named, SQL Server goes through the FreeTDS ODBC driver.
    if (login.backend == Backend::SqlServer && login.odbcDsn.isEmpty() && login.odbcDriver.isEmpty())
        login.odbcDriver = QStringLiteral("FreeTDS");
    return login;
}

QString ConnectionSettings::Target() const
{
    if (backend == Backend::Embedded)
        return databasePath.isEmpty() ? DefaultDatabasePath() : databasePath;
    return ServerLogin().ToUrl();
}

QString ConnectionSettings::Problem() const
{
    // An embedded file needs no server. Otherwise a host is required, except on SQL Server, where
    // an ODBC data source can stand in for one.
    if (backend == Backend::Embedded || !server.host.trimmed().isEmpty())
        return {};
    if (backend == Backend::SqlServer && !server.odbcDsn.trimmed().isEmpty())
        return {};
    return backend == Backend::SqlServer
               ? QStringLiteral("No server is given: write the name or address of the database server, or an ODBC "
                                "data source.")
               : QStringLiteral("No server is given: write the name or address of the database server (localhost "
                                "for this computer).");
}

QString ConnectionSettings::TestConnection() const
{
    const QString problem = Problem();
    if (!problem.isEmpty())
        return problem;
    try {
        // The connection is opened only as a test and is closed as soon as the returned pointer is
        // discarded. Empty means success.
        Open();
    } catch (const db::DbError& e) {
        return e.Description();
    }
    return {};
}

std::unique_ptr<db::Connection> ConnectionSettings::Open() const
{
    if (backend == Backend::Embedded)
        return db::SqliteConnection::Open(databasePath.isEmpty() ? DefaultDatabasePath() : databasePath);
    return db::ServerConnection::Open(ServerLogin());
}

} // namespace app
