/*
 * Tests the supervisor password check and the dialog that uses it, against a scratch database
 * seeded with users whose passwords are stored enciphered. GetPassword runs once per database
 * backend over a table of user and password cases. The dialog tests drive the dialog through
 * BeginRun, Activate, text entry and Enter, and ScriptedPrompts holds, in order, the message boxes
 * each step must raise. ThrottledDialog gives a PasswordThrottle a fake clock that moves only by
 * the waits the throttle asks for, so the slowing of repeated wrong guesses is checked without
 * real sleeping.
 */
#include "app/CurrentUser.h"
#include "app/PasswordThrottle.h"
#include "cipher/CryptText.h"
#include "dialogs/SupervisorPassword.h"
#include "support/ScriptedPrompts.h"
#include "support/TempDatabase.h"

#include <gtest/gtest.h>

using testing_support::ScriptedPrompts;
using testing_support::TempDatabase;

namespace {

// Seeds one user with a fixed first right code. The department and second right code are what the
// acceptance cases vary. The password is stored through cipher::EncipherPassword, so the column
// holds cipher text rather than the typed password.
void AddUser(TempDatabase& db, const char* id, const char* dept, const char* right2, const char* password)
{
    db.Insert("tbPasswordMain", {{"EmployeeID", id}, {"departmentid", dept}, {"Right_Code1", "A"},
                                 {"Right_Code2", right2}, {"Password", cipher::EncipherPassword(password)}});
}

} // namespace

class GetPassword : public testing::TestWithParam<testing_support::Backend> {};

TEST_P(GetPassword, OnlyAuthorisingUsersWithTheirPassword)
{
    TESSARY_SKIP_UNLESS_AVAILABLE(GetParam());
    // Each backend gets its own database, so the five users are seeded afresh for each
    // instantiation.
    TempDatabase db(GetParam());
    AddUser(db, "BOSS", "00", "S", "Chief1");
    AddUser(db, "HEAD", "4", "S", "pw");
    AddUser(db, "CLERK", "4", "U", "pw");
    AddUser(db, "OTHER", "7", "S", "pw");
    AddUser(db, "QUIZ", "4", "S", "p?ss");
    // Acceptance is case sensitive, since the lowercase variant of the right password is refused.
    // A second right code of U is refused where S passes, and OTHER differs from HEAD only in its
    // department yet is refused. An unknown ID, and an ID holding a quote, are refused rather than
    // making the check fail.
    struct Case { const char* id; const char* password; bool accepted; };
    const Case cases[] = {
        {"BOSS", "Chief1", true}, {"BOSS", "chief1", false}, {"HEAD", "pw", true},
        {"CLERK", "pw", false}, {"OTHER", "pw", false}, {"NOBODY", "pw", false}, {"O'HARA", "pw", false},
        // The cipher writes what it cannot keep as "?": only a typed "?"
        // matches a stored one.
        {"QUIZ", "p?ss", true}, {"QUIZ", "p\u0416ss", false}, {"QUIZ", "p\u03A9ss", false},
        {"QUIZ", "p\u4E2Dss", false},
    };
    // The streamed ID and password name the failing case in the test output.
    for (const Case& c : cases)
        EXPECT_EQ(dialogs::GetPassword(db.Connection(), c.id, QString::fromUtf8(c.password)), c.accepted)
            << c.id << "/" << c.password;
}

TEST(SupervisorPassword, WrongThenRightWithBlanksAround)
{
    TempDatabase db;
    AddUser(db, "BOSS", "00", "S", "Chief1");
    ScriptedPrompts prompts;
    app::PasswordThrottle wrongPasswords;
    dialogs::SupervisorPassword dialog(db.Connection(), prompts, wrongPasswords);
    dialog.BeginRun();
    dialog.Activate();
    EXPECT_EQ(dialog.focus.Current(), &dialog.txtUserID);
    // Blanks around the ID still find the user, while the box itself keeps them, as the check
    // after the wrong try shows.
    dialog.txtUserID.SetText("  BOSS ");
    dialog.EnterInUserID();
    EXPECT_EQ(dialog.focus.Current(), &dialog.txtPassword);

    dialog.txtPassword.SetText("wrong");
    // Expect queues the box the next step must raise. A wrong password shows an information box
    // and leaves the dialog open, with focus back on the password box.
    prompts.Expect({"Password not valid!", "Tessary", forms::Icon::Information, forms::Buttons::Ok});
    dialog.EnterInPassword();
    EXPECT_TRUE(dialog.IsOpen());
    EXPECT_FALSE(dialog.OKCharge());
    EXPECT_EQ(dialog.focus.Current(), &dialog.txtPassword);
    EXPECT_EQ(dialog.txtUserID.Text(), "  BOSS ") << "both boxes keep their text";

    dialog.txtPassword.SetText("Chief1");
    // Clicking the Enter button accepts as pressing Enter in the password box does. Acceptance
    // closes the dialog, sets OKCharge and gives the trimmed ID through VerifyID.
    dialog.cmdEnter.Click();
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_TRUE(dialog.OKCharge());
    EXPECT_EQ(dialog.VerifyID(), "BOSS");

    // A new showing starts afresh, and Esc leaves nothing accepted.
    dialog.BeginRun();
    // BeginRun and Activate clear OKCharge and VerifyID, so an earlier acceptance never carries
    // into the next showing.
    dialog.Activate();
    EXPECT_FALSE(dialog.OKCharge());
    EXPECT_EQ(dialog.VerifyID(), "");
    // Escape closes the dialog with a Rejected result and nothing accepted.
    dialog.Escape();
    EXPECT_FALSE(dialog.IsOpen());
    EXPECT_EQ(dialog.Result(), forms::DialogResult::Rejected);
    EXPECT_FALSE(dialog.OKCharge());
}

namespace {

// The dialog on a database with one supervisor, its throttle on a clock that
// only the waits move.
struct ThrottledDialog {
    TempDatabase db;
    ScriptedPrompts prompts;
    // Starts at the clock's epoch; only the sleep callback below moves it.
    std::chrono::steady_clock::time_point now{};
    QList<std::chrono::milliseconds> waits;
    // The throttle takes a clock and a sleep function. The sleep here appends each requested wait
    // to waits and advances now by it, so waits lists every delay in order and no real time
    // passes.
    app::PasswordThrottle wrongPasswords{[this] { return now; }, [this](std::chrono::milliseconds wait) {
                                             waits << wait;
                                             now += wait;
                                         }};
    // Declared after the throttle, so the throttle is already built when the dialog takes a
    // reference to it.
    dialogs::SupervisorPassword dialog{db.Connection(), prompts, wrongPasswords};

    // Leaves the dialog shown with the ID already typed, so each Try only sets the password.
    ThrottledDialog()
    {
        AddUser(db, "BOSS", "00", "S", "Chief1");
        dialog.BeginRun();
        dialog.Activate();
        dialog.txtUserID.SetText("BOSS");
    }

    void Try(const QString& password)
    {
        dialog.txtPassword.SetText(password);
        dialog.ClickEnter();
    }
};

} // namespace

TEST(SupervisorPassword, TheBoxTakesWhatTheLogInTakesAndACipherRefusalLeavesTheDialogUsable)
{
    ThrottledDialog f;
    // A 40000-character text is cut down to kPasswordBoxLength by the box's maximum length.
    f.dialog.txtPassword.SetText(QString(40000, QLatin1Char('x')));
    EXPECT_EQ(f.dialog.txtPassword.Text().size(), app::kPasswordBoxLength);

    // Were the box ever longer, the cipher's refusal is told, not fatal.
    f.dialog.txtPassword.SetMaxLength(0);
    f.prompts.Expect({"CryptText: text or key too long", "Tessary", forms::Icon::Critical, forms::Buttons::Ok});
    f.Try(QString(40000, QLatin1Char('x')));
    EXPECT_TRUE(f.dialog.IsOpen());
    EXPECT_EQ(f.dialog.focus.Current(), &f.dialog.txtPassword);
    f.Try("Chief1");
    EXPECT_TRUE(f.dialog.OKCharge());
    // AllAnswered confirms that every queued prompt was shown.
    EXPECT_TRUE(f.prompts.AllAnswered());
}

TEST(SupervisorPassword, RepeatedWrongPasswordsAreAnsweredMoreSlowlyAndSaySo)
{
    ThrottledDialog f;
    const QString refused = "Password not valid!";
    const QString slowed = " Too many wrong passwords for this user ID: the next try is answered after %1.";
    // The first three wrong guesses get the plain refusal. The fourth and fifth add a notice of
    // the delay before the next try: 1 second, then 2 seconds.
    for (const QString& text : {refused, refused, refused, refused + QString(slowed).arg("1 second"),
                                refused + QString(slowed).arg("2 seconds")})
        f.prompts.Expect({text, "Tessary", forms::Icon::Information, forms::Buttons::Ok});
    for (int i = 0; i < 5; ++i)
        f.Try(QStringLiteral("guess%1").arg(i));
    // After five guesses only 1 second was waited: the fifth try paid the delay the fourth
    // announced, and the 2 seconds announced by the fifth are still owed.
    EXPECT_EQ(f.waits, (QList<std::chrono::milliseconds>{std::chrono::seconds(1)}));

    // An empty password is no guess; the right one waits its turn, gets in
    // and forgets the wrong ones.
    f.prompts.Expect({refused, "Tessary", forms::Icon::Information, forms::Buttons::Ok});
    // The empty password gets the plain refusal with no notice and is not counted. The right
    // password then pays the owed 2 seconds before it is accepted.
    f.Try("");
    f.Try("Chief1");
    EXPECT_EQ(f.waits, (QList<std::chrono::milliseconds>{std::chrono::seconds(1), std::chrono::seconds(2)}));
    EXPECT_TRUE(f.dialog.OKCharge());
    // Success clears the record for the ID: nothing is owed and there is no notice.
    EXPECT_EQ(f.wrongPasswords.Owed("BOSS").count(), 0);
    EXPECT_EQ(f.wrongPasswords.Notice("BOSS"), "");
    EXPECT_TRUE(f.prompts.AllAnswered());
}

// Runs GetPassword once for each backend from AllBackends, with BackendTestName naming each
// instance.
INSTANTIATE_TEST_SUITE_P(Backends, GetPassword, testing::ValuesIn(testing_support::AllBackends()),
                         testing_support::BackendTestName());
