/*
 * A modal log-in window. Run binds a CurrentUser for the length of exec(). TryLogIn passes the
 * typed ID and password to that user's LogIn and turns each result into acceptance or a red
 * problem line. EditSettings changes which database the next try opens. When an accepted user must
 * change password, a second dialog built on the stack asks for a new one typed twice, and
 * cancelling it keeps the log-in window open. The trying_ flag blocks re-entry into TryLogIn and
 * closing during a try, and a null user_ outside Run makes the slots do nothing.
 */
#include "app/widgets/LoginDialog.h"

#include "app/widgets/ConnectionSettingsDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

namespace {

// The database the log-in opens, and whose settings name it: the user's
// own, the computer's, or none (the default file).
QString DescribeDatabase(const ConnectionSettings& settings)
{
    // An embedded backend is shown as a database, any other as a server, and both name
    // Settings().Target().
    QString text = settings.backend == ConnectionSettings::Backend::Embedded
                       ? QObject::tr("Database: %1").arg(settings.Target())
                       : QObject::tr("Server: %1").arg(settings.Target());
    // An empty source means no settings file was read. A source equal to the user's own settings
    // file adds no second line, and any other source is shown as this computer's settings.
    if (settings.source.isEmpty())
        text += QLatin1Char('\n') + QObject::tr("(no connection settings: the default database file)");
    else if (settings.source != ConnectionSettings::SettingsFilePath())
        text += QLatin1Char('\n') + QObject::tr("(this computer's settings: %1)").arg(settings.source);
    return text;
}

// The user signed in with a password the site's administrator gave: she
// chooses her own, typed twice, before she goes on. False when she would
// not.
bool ChooseOwnPassword(CurrentUser& user, QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QObject::tr("Tessary - Choose Your Password"));
    dialog.setObjectName(QStringLiteral("NewPasswordDialog"));
    auto* intro = new QLabel(QObject::tr("Your password was given by the site's administrator. Choose your own "
                                         "to go on."),
                             &dialog);
    intro->setWordWrap(true);
    auto* first = new QLineEdit(&dialog);
    first->setObjectName(QStringLiteral("txtNewPassword"));
    auto* second = new QLineEdit(&dialog);
    second->setObjectName(QStringLiteral("txtNewPasswordAgain"));
    for (QLineEdit* box : {first, second}) {
        box->setEchoMode(QLineEdit::Password);
        box->setMaxLength(kPasswordBoxLength);
    }
    auto* problem = new QLabel(&dialog);
    problem->setStyleSheet(QStringLiteral("color: #b00020;"));
    problem->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(QObject::tr("&New password:"), first);
    form->addRow(QObject::tr("&Again:"), second);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(problem);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // OK does not close the dialog by itself. It accepts only when both boxes match and
    // ChangeOwnPassword returns an empty refusal. Any refusal is shown, both boxes are cleared and
    // typing starts again in the first. Capturing by reference is sound because exec() returns
    // before these locals go.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        QString refusal;
        if (first->text() != second->text())
            refusal = QObject::tr("The two passwords differ: type the same password twice.");
        else
            refusal = user.ChangeOwnPassword(first->text());
        if (refusal.isEmpty())
            return dialog.accept();
        problem->setText(refusal);
        first->clear();
        second->clear();
        first->setFocus();
    });
    dialog.setMinimumWidth(380);
    // True only when a new password was taken. Cancel, Escape or closing the window all give
    // false.
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

LoginDialog::LoginDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Tessary - Log In"));
    setObjectName(QStringLiteral("LoginDialog"));

    userId_ = new QLineEdit(this);
    userId_->setObjectName(QStringLiteral("txtLoginUserID"));
    userId_->setMaxLength(20);
    password_ = new QLineEdit(this);
    password_->setObjectName(QStringLiteral("txtLoginPassword"));
    password_->setEchoMode(QLineEdit::Password);
    password_->setMaxLength(kPasswordBoxLength);

    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("lblLoginProblem"));
    problem_->setStyleSheet(QStringLiteral("color: #b00020;"));
    problem_->setWordWrap(true);
    // Hidden until ShowProblem has text to show, so an empty red line takes no room.
    problem_->hide();
    database_ = new QLabel(this);
    database_->setObjectName(QStringLiteral("lblLoginDatabase"));
    database_->setWordWrap(true);
    database_->setStyleSheet(QStringLiteral("color: palette(mid);"));

    auto* form = new QFormLayout;
    form->addRow(tr("&User ID:"), userId_);
    form->addRow(tr("&Password:"), password_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* logIn = buttons->addButton(tr("&Log In"), QDialogButtonBox::AcceptRole);
    logIn->setObjectName(QStringLiteral("cmdLogIn"));
    logIn->setDefault(true);
    logIn_ = logIn;
    buttons->addButton(QDialogButtonBox::Cancel);
    QPushButton* settings = buttons->addButton(tr("&Connection..."), QDialogButtonBox::ResetRole);
    settings->setObjectName(QStringLiteral("cmdConnection"));
    // Only Log In answers Enter. This button does not become the default when it has focus.
    settings->setAutoDefault(false);
    // Log In goes to TryLogIn, not to the box's accepted signal, so the window closes only through
    // accept() after a successful try.
    connect(logIn, &QPushButton::clicked, this, &LoginDialog::TryLogIn);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(settings, &QPushButton::clicked, this, &LoginDialog::EditSettings);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(tr("<b>Tessary</b><br>Department stock requests"), this);
    layout->addWidget(heading);
    layout->addLayout(form);
    layout->addWidget(problem_);
    layout->addWidget(database_);
    layout->addWidget(buttons);
    setMinimumWidth(380);
}

void LoginDialog::Run(CurrentUser& user)
{
    // user_ is set only while exec() runs. TryLogIn and EditSettings return at once without it.
    user_ = &user;
    database_->setText(DescribeDatabase(user.Settings()));
    userId_->setFocus();
    exec();
    user_ = nullptr;
}

void LoginDialog::TryLogIn()
{
    if (!user_)
        return;
    // A second click or Enter can arrive while LogIn waits and the window keeps handling events;
    // this drops it.
    if (trying_)
        return;
    // The ID is trimmed, but the password is passed exactly as typed.
    const QString id = userId_->text().trimmed();
    QString error;
    // A slowed-down try keeps the window painting while it waits; the
    // button says that the try is under way.
    trying_ = true;
    logIn_->setEnabled(false);
    const CurrentUser::LogInResult result = user_->LogIn(id, password_->text(), &error);
    logIn_->setEnabled(true);
    trying_ = false;
    switch (result) {
    case CurrentUser::LogInResult::Accepted:
        // An accepted log-in whose user must change password finishes only when ChooseOwnPassword
        // returns true.
        if (user_->MustChangePassword() && !ChooseOwnPassword(*user_, this)) {
            // Signed out again: the given password does not go on.
            user_->SetSettings(user_->Settings());
            ShowProblem(tr("Choose your own password to go on."));
            password_->clear();
            password_->setFocus();
            return;
        }
        accept();
        return;
    case CurrentUser::LogInResult::Refused: {
        QString problem = tr("The user ID or the password is not valid. Please try again.");
        // Notice may add a word about this ID's wrong passwords; an empty notice adds nothing.
        const QString notice = user_->WrongPasswords().Notice(id);
        if (!notice.isEmpty())
            problem += QLatin1Char(' ') + notice;
        ShowProblem(problem);
        password_->clear();
        password_->setFocus();
        return;
    }
    case CurrentUser::LogInResult::Disabled:
        // The ID stays filled in, and focus goes to it since that account cannot log in.
        ShowProblem(DisabledUserNotice(id));
        password_->clear();
        userId_->setFocus();
        return;
    case CurrentUser::LogInResult::Unreachable:
        // Neither box is cleared here, so the user can change the connection and try again with
        // the same entries.
        ShowProblem(tr("The database could not be opened: %1").arg(error));
        return;
    }
}

// Closing the window while a try waits would leave that try's answer
// with nobody to take it: the try ends first.
void LoginDialog::reject()
{
    if (!trying_)
        QDialog::reject();
}

void LoginDialog::EditSettings()
{
    if (!user_)
        return;
    // The settings dialog starts from the current settings. Cancelling leaves them, the file and
    // the shown database as they were.
    ConnectionSettingsDialog dialog(user_->Settings(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ConnectionSettings settings = dialog.Settings();
    settings.Save();
    // Once saved, the settings come from the user's own file, so DescribeDatabase shows no second
    // line for them.
    settings.source = ConnectionSettings::SettingsFilePath();
    user_->SetSettings(settings);
    database_->setText(DescribeDatabase(settings));
    // A problem shown so far came from the earlier database, so it is hidden.
    problem_->hide();
    adjustSize();
}

// The window grows to show the problem beside what it shows already,
// instead of squeezing the boxes and the database's name.
void LoginDialog::ShowProblem(const QString& text)
{
    problem_->setText(text);
    problem_->show();
    adjustSize();
}

} // namespace app
