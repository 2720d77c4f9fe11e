// tessary-admin: creates site and demo databases, sets what a site sets,
// looks after users, imports records, points workstations at the site and
// runs single statements. Only the command line is read here; the work is
// done by the admin library.
#include "admin/AdminError.h"
#include "admin/Databases.h"
#include "admin/Import.h"
#include "admin/Site.h"
#include "admin/SiteSignIn.h"
#include "admin/SqlCommand.h"
#include "admin/Users.h"
#include "admin/Workstation.h"
#include "app/ConnectionSettings.h"
#include "base/Memory.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <iostream>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

// Usage() fills %1 with the import column help. UsageOf splits this text on its two-space
// "tessary-admin " synopsis lines and its four-space continuation lines, so a new command has to
// keep that indent to get a usage of its own.
const char* const kUsage =
    "Usage:\n"
    "  PATH is a database file, or a server: postgresql://USER@HOST:PORT/DATABASE or\n"
    "  sqlserver://USER@HOST:PORT/DATABASE?driver=NAME (or ?dsn=NAME). The server's password is\n"
    "  taken from TESSARY_PASSWORD (PostgreSQL also: PGPASSWORD, ~/.pgpass) or asked for.\n"
    "  check and backup work on database files; upgrade on files and PostgreSQL.\n"
    "  tessary-admin init PATH [--hospital NAME] [--address LINE] [--address2 LINE] [--code CODE]\n"
    "                          [--shared-sign-in]\n"
    "                                           create a new site database: the hospital record\n"
    "                                           (its name and address head every printed request)\n"
    "                                           and the site switches, all off; no other rows.\n"
    "      On PostgreSQL each user signs in to the server as themselves and the server decides\n"
    "      what each may do; --shared-sign-in keeps the one role of the URL for every user.\n"
    "  tessary-admin site PATH [--hospital NAME] [--address LINE] [--address2 LINE] [--code CODE]\n"
    "                     [--typed-numbers on|off] [--refuse-zero-on-hand on|off]\n"
    "                     [--switch NAME=on|off]...\n"
    "      Shows the hospital record and the site switches, with what each does; the options set\n"
    "      them (a switch by its name or number, such as --switch stock-limit=on or --switch 5=on).\n"
    "      The program reads the hospital record when it starts, a switch whenever it acts.\n"
    "  tessary-admin connect [--system] [PATH]\n"
    "      Points the program at the site database PATH: in your own connection settings, or with\n"
    "      --system (as root) in this computer's, which every user without settings of their own\n"
    "      follows (/etc/xdg/Tessary/connection.ini). The database is opened first; no password is\n"
    "      written. Without PATH: shows what the program opens and why.\n"
    "  tessary-admin demo PATH [--shared-sign-in]   create the demo database\n"
    "  tessary-admin sql PATH STATEMENT         run one statement as the program sends it\n"
    "  tessary-admin upgrade PATH [--shared-sign-in]\n"
    "      Brings a database of an older version up to date. A PostgreSQL site of the shared\n"
    "      sign-in becomes one where each user signs in as themselves (unless --shared-sign-in):\n"
    "      each user gets a temporary password, listed here, to change at their first log-in.\n"
    "  tessary-admin check PATH                 run the database's integrity check\n"
    "  tessary-admin backup PATH DEST           copy the database to a new file, also while in use\n"
    "  tessary-admin user add PATH ID --last L --first F [--password P] [--dept D] [--verifier] [--issuer]\n"
    "                         [--location LOCID]...\n"
    "  tessary-admin user passwd PATH ID [PASSWORD]\n"
    "      Without a password on the command line (where other users of the machine can read it)\n"
    "      the password is asked for without echo, twice, or read from standard input when that\n"
    "      is not a terminal.\n"
    "  tessary-admin user list PATH             list the users: who may log in (or why not),\n"
    "                                           authorise, verify and issue, and their locations\n"
    "  tessary-admin user disable PATH ID       the user can no longer log in or authorise\n"
    "  tessary-admin user enable PATH ID        undoes disable\n"
    "  tessary-admin user verify PATH ID on|off gives or takes the right to verify requests\n"
    "                                           (Verify/Save, and authorising as supervisor)\n"
    "  tessary-admin user issuer PATH ID on|off gives or takes the store's right to issue\n"
    "  tessary-admin user admin PATH ID on|off  makes the user an administrator of a PostgreSQL\n"
    "                                           site whose users sign in as themselves, or not\n"
    "  tessary-admin import PATH KIND FILE.csv [--dry-run] [--update]\n"
    "      KIND is terms, suppliers, units, classifications, generic_classes, generics, locations,\n"
    "      items, stock, kits or users; import them in that order (each refers to those before).\n"
    "      The file is UTF-8, comma-separated, quoted as spreadsheets write it, with a header row\n"
    "      naming the columns (any order; names without regard to case). All or nothing: a file\n"
    "      with any bad row imports nothing and lists every bad row with its line. --dry-run\n"
    "      checks without writing; --update changes records whose code exists (otherwise\n"
    "      refused). On a terminal the rows read, checked and written are shown as it goes.\n"
    "%1"
    "  tessary-admin default-path               print where the program looks without settings\n"
    "  tessary-admin --help                     print this text\n"
    "  tessary-admin --version                  print the version\n";

QString Usage()
{
    return QString::fromLatin1(kUsage).arg(admin::ImportColumnsHelp());
}

// The usage of one command: its lines of the usage text (the synopsis and
// what follows it up to the next command); the whole text for a command it
// does not name. "user add", "user passwd" and the other user commands are
// commands of their own.
QString UsageOf(const QStringList& args)
{
    // For "user" the subcommand is joined on, so that "user passwd" finds only its own synopsis; a
    // bare "user" matches every user line.
    QString command = args.value(0);
    if (command == QLatin1String("user") && args.size() > 1)
        command += QLatin1Char(' ') + args[1];
    const QString synopsis = QStringLiteral("  tessary-admin ");
    QString lines;
    bool inside = false;
    for (const QString& line : Usage().split(QLatin1Char('\n'))) {
        // A synopsis line starts or stops collecting. A line indented by fewer than four spaces,
        // such as the notes at the head, stops it, while four-space continuation lines are kept.
        // For {"sql", ...} only "  tessary-admin sql PATH STATEMENT ..." is collected; requiring a
        // space after the command keeps "user" from matching a different word that merely starts
        // with it.
        if (line.startsWith(synopsis))
            inside = line.startsWith(synopsis + command + QLatin1Char(' '));
        else if (!line.startsWith(QStringLiteral("    ")))
            inside = false;  // the notes at the head
        if (inside)
            lines += line + QLatin1Char('\n');
    }
    // With no command, or one that no synopsis names, the full text is shown.
    return command.isEmpty() || lines.isEmpty() ? Usage() : QStringLiteral("Usage:\n") + lines;
}

// main's exit status when the command line is wrong.
constexpr int kUsageError = 2;

// Thrown while the command line is being read; main prints the message followed by the usage of
// the command concerned.
struct UsageError {
    QString message;
};

// One line of standard input, echo off when it is a terminal.
QString ReadLine(bool hidden)
{
    termios saved{};
    // Echo is turned off only when standard input is a terminal whose settings could be read, so
    // that they can be restored.
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal && hidden) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // TCSAFLUSH also discards input typed ahead before the prompt.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    }
    std::string line;
    const bool read = bool(std::getline(std::cin, line));
    if (terminal && hidden) {
        // The saved settings are restored before any throw below, so the terminal is not left
        // without echo; the newline stands in for the Enter key that was not echoed.
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
        std::fputs("\n", stderr);
    }
    // End of input with no line counts as no password.
    if (!read)
        throw admin::AdminError(QStringLiteral("No password given."));
    return QString::fromStdString(line);
}

// The password the operator types (twice, unseen) or pipes in.
QString ReadPassword()
{
    // Piped input is read once, without a prompt and without a second entry to compare.
    if (!isatty(STDIN_FILENO))
        return ReadLine(false);
    std::fputs("Password: ", stderr);
    const QString first = ReadLine(true);
    std::fputs("Password again: ", stderr);
    // A mismatch throws before anything is written.
    if (ReadLine(true) != first)
        throw admin::AdminError(QStringLiteral("The two passwords differ; nothing was changed."));
    return first;
}

// Asks for a server's password on the terminal, without echo; nothing to
// ask with when standard input is no terminal (it may carry a user's
// password).
admin::PasswordPrompt ServerPasswordPrompt()
{
    // An empty prompt means the library gets no way to ask. On a pipe, standard input may already
    // carry the user's password, which ReadPassword consumes.
    if (!isatty(STDIN_FILENO))
        return {};
    // The prompt goes to stderr so that stdout carries only the command's output.
    return [](const QString& who) {
        std::fputs(QStringLiteral("Server password for %1: ").arg(who).toLocal8Bit().constData(), stderr);
        return ReadLine(true);
    };
}

// Reads the options of "user add" that follow PATH and ID.
admin::NewUser ParseNewUser(const QString& id, const QStringList& options)
{
    admin::NewUser user;
    user.id = id;
    bool hasLast = false, hasFirst = false, hasPassword = false;
    // --verifier and --issuer take no value; every other option consumes the next argument. For
    // example, {"--dept", "4", "--location", "10", "--location", "94"} gives department 4 and two
    // locations.
    for (int i = 0; i < options.size(); ++i) {
        const QString& option = options[i];
        if (option == QLatin1String("--verifier")) {
            user.MakeVerifier();
            continue;
        }
        if (option == QLatin1String("--issuer")) {
            user.issueTessary = true;
            continue;
        }
        // An option given last, with nothing after it, lacks its value.
        if (i + 1 >= options.size())
            throw UsageError{QStringLiteral("Option %1 needs a value.").arg(option)};
        const QString value = options[++i];
        if (option == QLatin1String("--last")) {
            user.lastName = value;
            hasLast = true;
        } else if (option == QLatin1String("--first")) {
            user.firstName = value;
            hasFirst = true;
        } else if (option == QLatin1String("--password")) {
            user.password = value;
            hasPassword = true;
        } else if (option == QLatin1String("--dept")) {
            user.department = value;
        } else if (option == QLatin1String("--location")) {
            user.locations << value;
        } else {
            throw UsageError{QStringLiteral("Unknown option %1.").arg(option)};
        }
    }
    if (!hasLast || !hasFirst)
        throw UsageError{QStringLiteral("user add needs --last and --first.")};
    // The password is asked for only after every option has parsed, so a usage error never prompts
    // first.
    if (!hasPassword)
        user.password = ReadPassword();
    return user;
}

// Reads the options of "init" that follow PATH: those of the hospital
// record that "site" takes too.
admin::Hospital ParseHospital(const QStringList& options)
{
    admin::SiteChange change;
    try {
        // The library's AdminError becomes a UsageError, so the usage is printed with the message.
        change = admin::SiteChange::FromOptions(options);
    } catch (const admin::AdminError& e) {
        throw UsageError{e.Message()};
    }
    static const QStringList hospitalOptions{"--hospital", "--address", "--address2", "--code"};
    // Each hospital option takes one value, so options sit at even positions. Options that
    // FromOptions accepts for "site", such as --typed-numbers, are refused for init.
    for (int i = 0; i < options.size(); i += 2)
        if (!hospitalOptions.contains(options[i]))
            throw UsageError{QStringLiteral("Unknown option %1.").arg(options[i])};
    // A field that was not given becomes an empty string.
    return {change.name.value_or(QString()), change.address1.value_or(QString()), change.address2.value_or(QString()),
            change.code.value_or(QString())};
}

// Takes --shared-sign-in out of the arguments: the users of a PostgreSQL
// site then sign in as the URL's one role, as before.
admin::SignIn TakeSignIn(QStringList& args)
{
    // Every occurrence is removed wherever it stands, so its position among the other arguments
    // does not matter.
    return args.removeAll(QStringLiteral("--shared-sign-in")) > 0 ? admin::SignIn::Shared : admin::SignIn::Own;
}

void RequireCount(const QStringList& args, int count)
{
    // The count includes the command word: "sql PATH STATEMENT" needs exactly 3.
    if (args.size() != count)
        throw UsageError{QStringLiteral("Wrong number of arguments for %1.").arg(args.value(0))};
}

// Runs the command the arguments name; throws UsageError when they name none.
void Dispatch(const QStringList& args, QTextStream& out)
{
    const QString command = args.value(0);
    if (command == QLatin1String("init")) {
        // A copy is made because TakeSignIn removes from the list it is given.
        QStringList rest = args;
        const admin::SignIn signIn = TakeSignIn(rest);
        // init only checks for PATH; any further options go to ParseHospital.
        if (rest.size() < 2)
            throw UsageError{QStringLiteral("init needs PATH.")};
        admin::InitSite(rest[1], ParseHospital(rest.mid(2)), ServerPasswordPrompt(), signIn);
    } else if (command == QLatin1String("demo")) {
        QStringList rest = args;
        const admin::SignIn signIn = TakeSignIn(rest);
        RequireCount(rest, 2);
        // The demo database is built with today's date.
        admin::CreateDemoDatabase(rest[1], QDate::currentDate(), ServerPasswordPrompt(), signIn);
    } else if (command == QLatin1String("sql")) {
        RequireCount(args, 3);
        out << admin::RunStatement(*admin::OpenSiteDatabase(args[1], ServerPasswordPrompt()), args[2]);
    } else if (command == QLatin1String("upgrade")) {
        QStringList rest = args;
        const admin::SignIn signIn = TakeSignIn(rest);
        RequireCount(rest, 2);
        out << admin::UpgradeSiteDatabase(rest[1], ServerPasswordPrompt(), signIn) << '\n';
    } else if (command == QLatin1String("site")) {
        if (args.size() < 2)
            throw UsageError{QStringLiteral("site needs PATH.")};
        admin::SiteChange change;
        try {
            change = admin::SiteChange::FromOptions(args.mid(2));
        } catch (const admin::AdminError& e) {
            throw UsageError{e.Message()};
        }
        const auto connection = admin::OpenSiteDatabase(args[1], ServerPasswordPrompt());
        // Without options the settings are only shown; with them, they are changed first and then
        // read back for display.
        if (!change.IsEmpty())
            admin::ChangeSiteSettings(*connection, change);
        out << admin::DescribeSiteSettings(admin::ReadSiteSettings(*connection));
    } else if (command == QLatin1String("connect")) {
        QStringList rest = args.mid(1);
        // --system may stand before or after PATH.
        const bool system = rest.removeAll(QStringLiteral("--system")) > 0;
        // After --system is removed, any argument starting with "--" is an unknown option.
        if (rest.size() > 1 || (!rest.isEmpty() && rest.first().startsWith(QLatin1String("--"))))
            throw UsageError{rest.size() > 1 ? QStringLiteral("connect takes one PATH.")
                                             : QStringLiteral("Unknown option %1.").arg(rest.first())};
        if (rest.isEmpty())
            out << admin::DescribeConnection();
        else
            out << admin::ConnectProgram(rest.first(),
                                         system ? app::ConnectionSettings::Scope::Computer
                                                : app::ConnectionSettings::Scope::User,
                                         ServerPasswordPrompt());
    } else if (command == QLatin1String("user") && args.value(1) == QLatin1String("list")) {
        // The count includes "user" and "list": user list PATH makes 3.
        if (args.size() != 3)
            throw UsageError{QStringLiteral("Wrong number of arguments for user list.")};
        out << admin::DescribeUsers(admin::ListUsers(*admin::OpenSiteDatabase(args[2], ServerPasswordPrompt())));
    } else if (command == QLatin1String("user")
               && (args.value(1) == QLatin1String("disable") || args.value(1) == QLatin1String("enable"))) {
        if (args.size() != 4)
            throw UsageError{QStringLiteral("Wrong number of arguments for user %1.").arg(args[1])};
        const bool disable = args[1] == QLatin1String("disable");
        admin::SetUserDisabled(*admin::OpenSiteDatabase(args[2], ServerPasswordPrompt()), args[3], disable);
        out << (disable ? QStringLiteral("User %1 is disabled: they can no longer log in or authorise.\n")
                        : QStringLiteral("User %1 is enabled.\n"))
                   .arg(args[3]);
    } else if (command == QLatin1String("user") && args.value(1) == QLatin1String("verify")) {
        // OnOff is applied to value(4), which is empty when the argument is missing; the count
        // check then rejects both a missing and a misspelt on or off.
        const std::optional<bool> on = admin::OnOff(args.value(4));
        if (args.size() != 5 || !on)
            throw UsageError{QStringLiteral("user verify needs PATH, ID and on or off.")};
        admin::SetVerifyRight(*admin::OpenSiteDatabase(args[2], ServerPasswordPrompt()), args[3], *on);
        out << (*on ? QStringLiteral("User %1 may verify requests and authorise as supervisor.\n")
                    : QStringLiteral("User %1 no longer verifies requests nor authorises.\n"))
                   .arg(args[3]);
    } else if (command == QLatin1String("user")
               && (args.value(1) == QLatin1String("issuer") || args.value(1) == QLatin1String("admin"))) {
        const std::optional<bool> on = admin::OnOff(args.value(4));
        if (args.size() != 5 || !on)
            throw UsageError{QStringLiteral("user %1 needs PATH, ID and on or off.").arg(args[1])};
        // Opened once here and used by whichever of the two branches runs.
        const auto site = admin::OpenSiteDatabase(args[2], ServerPasswordPrompt());
        if (args[1] == QLatin1String("issuer")) {
            admin::SetIssueRight(*site, args[3], *on);
            out << (*on ? QStringLiteral("User %1 may issue verified requests from the stores they work in.\n")
                        : QStringLiteral("User %1 no longer issues requests.\n"))
                       .arg(args[3]);
        } else {
            admin::SetAdminRight(*site, args[3], *on);
            out << (*on ? QStringLiteral("User %1 administers the site.\n")
                        : QStringLiteral("User %1 no longer administers the site.\n"))
                       .arg(args[3]);
        }
    } else if (command == QLatin1String("check")) {
        RequireCount(args, 2);
        QString report;
        // The report is printed even when it finds problems, and the AdminError that follows makes
        // the run end as a failure.
        const bool sound = admin::CheckSiteDatabase(args[1], &report);
        out << report << '\n';
        if (!sound)
            throw admin::AdminError(QStringLiteral("The check found problems."));
    } else if (command == QLatin1String("backup")) {
        RequireCount(args, 3);
        // backup opens the database as a file rather than through OpenSiteDatabase, so no server
        // password is asked for.
        admin::OpenDatabaseFile(args[1])->File().BackupTo(args[2]);
        out << QStringLiteral("The database \"%1\" was copied to \"%2\".").arg(args[1], args[2]) << '\n';
    } else if (command == QLatin1String("user") && args.value(1) == QLatin1String("add")) {
        if (args.size() < 4)
            throw UsageError{QStringLiteral("user add needs PATH and ID.")};
        // ParseNewUser may read the new user's password before the database is opened.
        const admin::NewUser user = ParseNewUser(args[3], args.mid(4));
        admin::AddUser(*admin::OpenSiteDatabase(args[2], ServerPasswordPrompt()), user);
    } else if (command == QLatin1String("user") && args.value(1) == QLatin1String("passwd")) {
        if (args.size() != 4 && args.size() != 5)
            throw UsageError{QStringLiteral("Wrong number of arguments for user passwd.")};
        // With five arguments the password comes from the command line; otherwise it is asked for
        // or read from the pipe.
        const QString password = args.size() == 5 ? args[4] : ReadPassword();
        admin::SetPassword(*admin::OpenSiteDatabase(args[2], ServerPasswordPrompt()), args[3], password);
    } else if (command == QLatin1String("import")) {
        if (args.size() < 4)
            throw UsageError{QStringLiteral("import needs PATH, KIND and FILE.csv.")};
        const std::optional<admin::ImportKind> kind = admin::ImportKindNamed(args[2]);
        if (!kind)
            throw UsageError{QStringLiteral("Unknown kind of import %1.").arg(args[2])};
        admin::ImportOptions options;
        // Only --dry-run and --update may follow FILE.csv, in any order.
        for (const QString& option : args.mid(4)) {
            if (option == QLatin1String("--dry-run"))
                options.dryRun = true;
            else if (option == QLatin1String("--update"))
                options.update = true;
            else
                throw UsageError{QStringLiteral("Unknown option %1.").arg(option)};
        }
        const auto connection = admin::OpenSiteDatabase(args[1], ServerPasswordPrompt());
        admin::ImportSummary summary;
        {
            // On a terminal only; cleared before the summary and any refusal.
            admin::ProgressLine progress(stderr);
            options.progress = progress.Reporter();
            summary = admin::ImportFile(*connection, *kind, args[3], options);
        }
        out << admin::DescribeImport(*kind, summary, options, args[1]);
    } else if (command == QLatin1String("default-path")) {
        RequireCount(args, 1);
        // default-path takes no further arguments.
        out << app::ConnectionSettings::DefaultDatabasePath() << '\n';
    } else {
        // With no arguments at all, UsageOf falls back to the full text.
        throw UsageError{command.isEmpty() ? QStringLiteral("No command given.")
                                           : QStringLiteral("Unknown command %1.").arg(command)};
    }
}

} // namespace

int main(int argc, char** argv)
{
    base::KeepFreedMemory();
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The program's own name is dropped, so args[0] is the command.
    const QStringList args = application.arguments().mid(1);

    // --help and --version are handled before Dispatch, so they work whatever follows them.
    if (args.value(0) == QLatin1String("--help") || args.value(0) == QLatin1String("-h")) {
        out << Usage();
        return 0;
    }
    if (args.value(0) == QLatin1String("--version")) {
        out << "tessary-admin " << TESSARY_VERSION << '\n';
        return 0;
    }
    try {
        // A UsageError that reaches this point prints its message and the command's usage to
        // stderr, and the run ends with kUsageError.
        return admin::RunReportingFailure([&] { Dispatch(args, out); }, err);
    } catch (const UsageError& e) {
        err << e.message << '\n' << UsageOf(args);
        return kUsageError;
    }
}
