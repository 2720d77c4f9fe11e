/*
 * Adds an issue command for store clerks to the request list. The button starts hidden, and
 * FollowView shows it only while the user holds the issue right, the list's first option is chosen
 * and its verified box is checked. Issue re-reads the selected request and turns it away if it
 * changed since it was listed or lies outside the user's locations. Otherwise it runs the issue
 * dialog; on acceptance it reports the result, reloads the list and prints a slip.
 */
#include "requests/StoreIssuing.h"

#include "app/CurrentUser.h"
#include "app/SessionContext.h"
#include "db/DbError.h"
#include "forms/BusyCursor.h"
#include "forms/Label.h"
#include "forms/Prompts.h"
#include "reports/Printing.h"
#include "reports/ReportError.h"
#include "reports/ViewerOpener.h"
#include "requests/IssueDialog.h"
#include "requests/PrintContext.h"
#include "requests/RequestList.h"
#include "requests/RequestQueries.h"
#include "requests/RequestStore.h"

namespace requests {

StoreIssuing::StoreIssuing(app::SessionContext& session, forms::Prompts& prompts, forms::DialogHost& dialogs,
                           reports::ViewerOpener& viewers, RequestList& list, forms::Label& status, QObject* parent)
    : QObject(parent), session_(session), prompts_(prompts), dialogs_(dialogs), viewers_(viewers), list_(list),
      status_(status)
{
    cmdIssue.SetVisible(false);
    connect(&cmdIssue, &forms::Button::clicked, this, &StoreIssuing::Issue);
    // After the list's own handlers, which set the view.
    connect(&list_.optOptions, &forms::OptionGroup::clicked, this, &StoreIssuing::FollowView);
    connect(&list_.chkverified, &forms::CheckBox::clicked, this, &StoreIssuing::FollowView);
}

// Dereferences session_.currentUser with no check, so a user must be signed in before any database
// work here.
db::Connection& StoreIssuing::Connection() const
{
    return session_.currentUser->sqlconnection();
}

QString StoreIssuing::UserId() const
{
    return session_.currentUser->EmployeeCode();
}

void StoreIssuing::SetRight(bool mayIssue)
{
    mayIssue_ = mayIssue;
    // Recomputed at once, so a right granted or withdrawn shows on the button without waiting for
    // a list click.
    FollowView();
}

void StoreIssuing::FollowView()
{
    // All three must hold: with the right granted but the verified box unchecked, the button stays
    // hidden.
    cmdIssue.SetVisible(mayIssue_ && list_.optOptions.IsSelected(0) && list_.chkverified.IsChecked());
}

void StoreIssuing::Issue()
{
    if (!mayIssue_)
        return;
    const ListedRequest listed = list_.SelectedRequest();
    // A blank or all-space number means nothing usable is selected.
    if (listed.number.trimmed().isEmpty())
        return;
    IssueDialog dialog(Connection(), prompts_, UserId());
    dialog.SetThroughServer(session_.currentUser && session_.currentUser->OwnSignIn());
    try {
        forms::BusyCursor busy;
        const IssueDraft draft = ReadIssue(Connection(), listed.number);
        // The list may be older than what is stored: an issue starts only
        // from a request still verified and open.
        std::optional<Conflict> conflict = CancelConflict(listed, draft.stored);
        // A request that is not cancelled but is no longer verified is reported as changed, with
        // no time known.
        if (!conflict && !draft.stored.IsVerified())
            conflict = Conflict{Conflict::Kind::Changed, draft.stored.number, draft.stored.userId, QDateTime()};
        if (conflict) {
            prompts_.Tell(ConflictText(*conflict, kSinceListed), forms::Icon::Exclamation);
            list_.LoadRequestList();
            return;
        }
        // The store issues: its own clerks, not the departments that ask it.
        if (!IsUserLocation(Connection(), UserId(), draft.stored.locationId)) {
            prompts_.Tell(QStringLiteral("User not Authorized for this Location."), forms::Icon::Information);
            return;
        }
        dialog.Load(draft);
    } catch (const db::DbError& e) {
        prompts_.Tell(e.Description());
        return;
    }
    // Runs outside the try block, so database errors raised while the dialog is open are not
    // caught here.
    const forms::DialogResult result = dialogs_.Run(dialog);
    if (result != forms::DialogResult::Accepted) {
        // Even a cancelled dialog may have found the request changed elsewhere, which leaves the
        // list stale.
        if (dialog.ChangedElsewhere())
            list_.LoadRequestList();
        return;
    }
    const QString number = dialog.Number();
    // With number 5 and remainder 16, the caption reads "Request 5 issued; the rest is request
    // 16."
    status_.SetCaption(dialog.RemainderNumber().isEmpty()
                           ? QStringLiteral("Request %1 issued.").arg(number)
                           : QStringLiteral("Request %1 issued; the rest is request %2.")
                                 .arg(number, dialog.RemainderNumber()));
    list_.LoadRequestList();
    PrintSlip(number);
}

// Fills the slip report with the hospital's name, its address and the request number, then opens
// it in a viewer. Report and database errors become prompts and leave the issue as it stands.
void StoreIssuing::PrintSlip(const QString& number)
{
    try {
        forms::BusyCursor busy;
        const std::shared_ptr<reports::Report> report =
            reports::PrintReport(reports::ReportFilePath(kIssueSlipFile),
                                 {session_.HospitalCompany, session_.HospitalAddress, number}, PrintContextOf(session_));
        viewers_.ShowReportViewer(report, false, QStringLiteral("Issue Slip"));
    } catch (const reports::ReportError& e) {
        prompts_.Tell(e.Description());
    } catch (const db::DbError& e) {
        prompts_.Tell(e.Description());
    }
}

} // namespace requests
