// Server addresses as the admin command and the settings give them, the
// ODBC connection strings made of them, and the failure texts of the
// drivers as the program shows them.
#include "db/DbError.h"
#include "db/PostgreSqlDialect.h"
#include "db/SqlServerDialect.h"
#include "db/ServerConnection.h"
#include "db/ServerLogin.h"

#include <QSqlError>
#include <gtest/gtest.h>

using db::ServerLogin;

TEST(ServerLogin, ReadsTheUrlsOfBothServers)
{
    const ServerLogin pg = ServerLogin::FromUrl("postgresql://clerk@db.example:5433/tessary");
    EXPECT_EQ(pg.backend, db::Backend::PostgreSql);
    EXPECT_EQ(pg.driver, ServerLogin::Driver::Native);
    EXPECT_EQ(pg.host, "db.example");
    EXPECT_EQ(pg.port, 5433);
    EXPECT_EQ(pg.user, "clerk");
    EXPECT_EQ(pg.database, "tessary");
    EXPECT_TRUE(pg.password.isEmpty());
    EXPECT_EQ(pg.ToUrl(), "postgresql://clerk@db.example:5433/tessary");

    const ServerLogin ss = ServerLogin::FromUrl("sqlserver://sa:p%3Bw@dbhost?driver=ODBC%20Driver%2018%20for%20SQL%20Server");
    EXPECT_EQ(ss.backend, db::Backend::SqlServer);
    EXPECT_EQ(ss.driver, ServerLogin::Driver::Odbc);
    EXPECT_EQ(ss.database, "INVENTORY");
    EXPECT_EQ(ss.password, "p;w");
    EXPECT_EQ(ss.odbcDriver, "ODBC Driver 18 for SQL Server");
    EXPECT_FALSE(ss.ToUrl().contains("p;w")) << "the password stays out of what is shown";

    EXPECT_EQ(ServerLogin::FromUrl("sqlserver://sa@dbhost:1433/INVENTORY").odbcDriver, "FreeTDS");
    // PostgreSQL through ODBC is the same backend over another driver.
    const ServerLogin odbcPg = ServerLogin::FromUrl("odbc-postgresql://clerk@db.example/tessary");
    EXPECT_EQ(odbcPg.backend, db::Backend::PostgreSql);
    EXPECT_EQ(odbcPg.driver, ServerLogin::Driver::Odbc);
    EXPECT_EQ(odbcPg.odbcDriver, "PostgreSQL Unicode");
    EXPECT_EQ(odbcPg.ToUrl(), "odbc-postgresql://clerk@db.example/tessary?driver=PostgreSQL Unicode");
    EXPECT_TRUE(ServerLogin::IsUrl("postgresql://x@y/z"));
    EXPECT_FALSE(ServerLogin::IsUrl("/home/clerk/site.db"));
    for (const char* bad : {"mysql://x@y/z", "postgresql:///tessary", "sqlserver://"})
        EXPECT_THROW(ServerLogin::FromUrl(bad), db::DbError) << bad;
}

TEST(OdbcConnectionString, DriverOrDsnWithTheirPortsAndBracedValues)
{
    struct Case { const char* url; const char* expected; };
    const Case cases[] = {
        {"sqlserver://sa@dbhost:1433/INVENTORY?driver=FreeTDS",
         "DRIVER={FreeTDS};SERVER=dbhost;PORT=1433;DATABASE=INVENTORY;UID=sa;"},
        {"sqlserver://sa@dbhost:1444/INVENTORY?driver=ODBC%20Driver%2018%20for%20SQL%20Server",
         "DRIVER={ODBC Driver 18 for SQL Server};SERVER=dbhost,1444;DATABASE=INVENTORY;UID=sa;"},
        {"sqlserver://sa:a%3Bb%7Dc@dbhost/INVENTORY?dsn=Site%20DB",
         "DSN=Site DB;DATABASE=INVENTORY;UID=sa;PWD={a;b}}c};"},
        {"odbc-postgresql://clerk@127.0.0.1:5432/tessary",
         "DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=5432;DATABASE=tessary;UID=clerk;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::OdbcConnectionString(ServerLogin::FromUrl(c.url)).toStdString(), c.expected) << c.url;
}

TEST(ServerFailure, TheServersMessageWithoutTheDriversDecorations)
{
    db::PostgreSqlDialect postgres(QStringLiteral("tessary"));
    db::SqlServerDialect sqlServer;
    struct Case { const db::ServerDialect& dialect; const char* databaseText; const char* shown; };
    const Case cases[] = {
        {postgres, "ERROR:  relation \"inventory.tbnope\" does not exist\nLINE 1: Select * From inventory.tbNope\n                      ^\n",
         "relation \"inventory.tbnope\" does not exist"},
        {postgres, "ERROR:  Conversion failed when converting the varchar value 'A12' to data type int.\n"
                   "CONTEXT:  PL/pgSQL function tessary.tsql_int(text) line 6 at RAISE\n",
         "Conversion failed when converting the varchar value 'A12' to data type int."},
        {postgres, "ERROR: relation \"inventory.tbnope\" does not exist;\nError while executing the query 42P01",
         "relation \"inventory.tbnope\" does not exist"},
        {sqlServer, "[FreeTDS][SQL Server]Invalid object name 'INVENTORY..tbNope'. 42S02",
         "Invalid object name 'INVENTORY..tbNope'."},
        {postgres, "ERROR:  new row for relation \"tbinvlocation\" violates check constraint \"tessary_length_location\"\n",
         "String or binary data would be truncated."},
    };
    for (const Case& c : cases) {
        const QSqlError error(QString(), QString::fromLatin1(c.databaseText));
        EXPECT_EQ(c.dialect.RefusalText(db::ServerConnection::DriverMessage(error)).toStdString(), c.shown);
    }
}
