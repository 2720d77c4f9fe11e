/*
 * Fills the list tab of the request screen. LoadRequestList reads the view chosen by the option
 * group and the Verified box. ShowRows then rebuilds the grid together with listed_, so grid row r
 * and listed_[r - 1] describe the same request, and SelectedRequest relies on that pairing. In the
 * Pendings view, the stored rows of open requests are attached to each entry by trimmed number.
 * Both clicks end in a reload, and the Verified tick also decides whether Edit and Details are
 * enabled.
 */
#include "requests/RequestList.h"

#include "base/Texts.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "forms/BusyCursor.h"
#include "forms/Prompts.h"
#include "requests/RequestQueries.h"

namespace requests {

namespace {

const QString kListFormat = QStringLiteral(
    "Doc #     |Request From                |To                           |Date             |Requested By");
// Six widths for six columns: the sixth column holds the department-from ID that
// SelectedFromLocation reads, and it gets width 0.
const QList<int> kListWidths = {1200, 2000, 2000, 1700, 2200, 0};

// Date-times read the same on every desktop, whatever its locale; to the
// minute, so they fit the date column.
QString CellText(const QVariant& value)
{
    if (value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QDateTime)
        return base::FormatDateTimeToMinute(value.toDateTime());
    return value.toString();
}

} // namespace

RequestList::RequestList(db::Connection& connection, forms::Prompts& prompts, QString employeeId,
                         forms::Button& cmdEdit, forms::Button& cmdDetails, QObject* parent)
    : QObject(parent), connection_(connection), prompts_(prompts), employeeId_(std::move(employeeId)),
      cmdEdit_(cmdEdit), cmdDetails_(cmdDetails)
{
    optOptions.Select(0);
    grdListing.SetCols(6);
    grdListing.SetFormat(kListFormat);
    connect(&optOptions, &forms::OptionGroup::clicked, this, &RequestList::OptionClicked);
    connect(&chkverified, &forms::CheckBox::clicked, this, &RequestList::VerifiedClicked);
}

void RequestList::LoadRequestList()
{
    forms::BusyCursor busy;
    try {
        // Option 0 is Pendings, and the stored rows are read only for it, so processed entries
        // carry an empty stored list.
        const bool pendings = optOptions.IsSelected(0);
        // Read first: a change between the two reads then refuses a cancel
        // rather than letting one through.
        const QHash<QString, QStringList> stored =
            pendings ? ReadOpenRequestRows(connection_, employeeId_, chkverified.IsChecked())
                     : QHash<QString, QStringList>();
        const db::RowSet rows =
            connection_.Execute(RequestListStatement(employeeId_, pendings, chkverified.IsChecked()));
        // Taken before ShowRows clears the grid, so Select can find the same number again
        // afterwards.
        const QString selected = SelectedNumber();
        ShowRows(rows, stored);
        Select(selected);
    } catch (const db::DbError& e) {
        prompts_.Tell(e.Description());
    }
}

void RequestList::ShowRows(const db::RowSet& rows, const QHash<QString, QStringList>& stored)
{
    grdListing.SetEnabled(!rows.IsEmpty());
    grdListing.Clear();
    grdListing.SetCols(6);
    listed_.clear();
    // An empty result still leaves one blank row under the header, and the grid is disabled;
    // SelectedRequest then falls back to that row's blank text.
    if (rows.IsEmpty()) {
        grdListing.SetRows(2);
    } else {
        grdListing.SetRows(rows.RecordCount() + 1);
        for (int r = 0; r < rows.RecordCount(); ++r) {
            const db::RowSet::Row& row = rows.RowAt(r);
            for (int c = 0; c < 6; ++c)
                grdListing.SetText(r + 1, c, CellText(row.value(c)));
            const QString number = row.value(0).toString();
            // Column 0 is the number, 3 the date, 4 the requester and 5 the department-from ID;
            // the two view flags are stored as they stood when the rows were read.
            listed_.append({number, row.value(4).toString(), row.value(3).toDateTime(), row.value(5).toString(),
                            chkverified.IsChecked(), optOptions.IsSelected(1), stored.value(number.trimmed())});
        }
        grdListing.SetColumnWidths(kListWidths);
    }
    grdListing.SetFormat(kListFormat);
}

void RequestList::Select(const QString& number)
{
    if (number.isEmpty())
        return;
    // The match is exact and untrimmed; a number no longer listed leaves the grid on whatever row
    // it is on.
    for (int r = 0; r < listed_.size(); ++r)
        if (listed_[r].number == number)
            return grdListing.SetRow(r + 1);
}

void RequestList::OptionClicked()
{
    const bool processed = optOptions.IsSelected(1);
    // Processed forces the tick on and Pendings forces it off; only a real change runs
    // VerifiedClicked, whose reload comes before the one below.
    const bool tickChanges = chkverified.IsChecked() != processed;
    chkverified.SetEnabled(!processed);
    chkverified.SetChecked(processed);
    if (tickChanges)
        VerifiedClicked();
    LoadRequestList();
}

void RequestList::VerifiedClicked()
{
    LoadRequestList();
    const bool ticked = chkverified.IsChecked();
    // This re-enables even a grid that ShowRows disabled because it was empty.
    if (!ticked)
        grdListing.SetEnabled(true);
    cmdEdit_.SetEnabled(!ticked);
    cmdDetails_.SetEnabled(!ticked);
}

QString RequestList::SelectedNumber() const
{
    return grdListing.Text(grdListing.Row(), kNumberColumn);
}

QString RequestList::SelectedFromLocation() const
{
    return grdListing.Text(grdListing.Row(), kFromLocationColumn);
}

ListedRequest RequestList::SelectedRequest() const
{
    const int r = grdListing.Row();
    // Row 0 is the header, hence the offset of one into listed_.
    if (r >= 1 && r <= listed_.size())
        return listed_[r - 1];
    // Nothing listed there: a request of that number is not as listed.
    return ListedRequest{SelectedNumber(), {}, {}, SelectedFromLocation(), chkverified.IsChecked(),
                         optOptions.IsSelected(1), {}};
}

} // namespace requests
