/*
 * Reads what a stored request holds and decides whether a save, a rewrite or a cancel would undo
 * work stored by another workstation. StoredRequest::Read and ReadOpenRequestRows both turn each
 * row's compared columns into one text and sort those texts, so a read kept from earlier and a
 * fresh read are equal exactly when the rows match. SaveConflict, RewriteConflict and
 * CancelConflict compare the earlier read with the fresh one and return a Conflict, and
 * ConflictText turns that Conflict into the sentence the user sees. Both readers must use the same
 * column list and the same text form, or equal requests would compare unequal.
 */
#include "requests/RequestState.h"

#include "db/Connection.h"
#include "db/Quote.h"

#include <QDate>

namespace requests {

namespace {

// The columns every row is compared by, then the requester's name as the
// list shows it (derived from UserID, so not compared twice).
const QString kComparedColumnList = QStringLiteral(
    "ItemID, Quantity, UnitCost, ForRetail, isADS, LocationID, TargetLocationID, TransDate, UserID, Remarks, "
    "VerifiedBy, VerifiedDate, Status, ProcessDate, ProcessBy");
// Must match the number of names in kComparedColumnList: RowText reads indexes 0 to 14, and
// ReadOpenRequestRows expects DocumentNumber at index 15, just after them.
constexpr int kComparedColumns = 15;
// Ends in "DocumentNumber = " so that Read can append the quoted number.
const QString kStateColumns =
    QStringLiteral("Select ") + kComparedColumnList
    + QStringLiteral(", (Select Top 1 LastName + ', ' + FirstName From Password..tbPasswordMain Where EmployeeID = "
                     "A.UserID) as RequestedBy From INVENTORY..tbInvWithdrawRequest A Where A.DocumentNumber = ");

// One value as text for comparing, NULL apart from every text and date-times
// to the millisecond (two verifications in one second still differ).
QString CompareText(const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("\u2205");
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(Qt::ISODateWithMs);
    // Seventeen significant digits keep two doubles that differ only in their last bits as
    // different texts.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 17);
    return value.toString();
}

// One row's compared values as one text.
QString RowText(const db::RowSet::Row& row)
{
    QStringList values;
    // The columns after the compared ones, such as RequestedBy or DocumentNumber, are left out of
    // the row's text.
    for (int c = 0; c < kComparedColumns; ++c)
        values << CompareText(row.value(c));
    return values.join(QChar(0x1f));
}

QString Text(const db::RowSet& rows, const char* column)
{
    const QVariant value = rows.Field(QLatin1String(column));
    return value.isNull() ? QString() : value.toString();
}

QDateTime Date(const db::RowSet& rows, const char* column)
{
    const QVariant value = rows.Field(QLatin1String(column));
    return value.isNull() ? QDateTime() : value.toDateTime();
}

bool SameText(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Takes who and when from the process fields, because cancelling stamps ProcessBy and ProcessDate
// too.
Conflict Ended(const StoredRequest& now, Conflict::Kind kind, bool sinceRead)
{
    return {kind, now.number, now.processBy, now.processDate, sinceRead};
}

Conflict VerifiedOrChanged(const StoredRequest& now)
{
    // A request that is not verified is reported as Changed, with the requester as the one who did
    // it and no time.
    if (now.IsVerified())
        return {Conflict::Kind::Verified, now.number, now.verifiedBy, now.verifiedDate};
    return {Conflict::Kind::Changed, now.number, now.userId, QDateTime()};
}

QString KindText(Conflict::Kind kind)
{
    switch (kind) {
    case Conflict::Kind::Cancelled: return QStringLiteral("cancelled");
    case Conflict::Kind::Processed: return QStringLiteral("processed");
    case Conflict::Kind::Verified: return QStringLiteral("verified");
    case Conflict::Kind::Changed: return QStringLiteral("changed");
    case Conflict::Kind::Removed: return QStringLiteral("removed");
    }
    // Reached only for a value outside the enum; the sentence then has no verb.
    return QString();
}

// "at 10:42" today, "at 10:42 on 03/07/2026" on another day.
QString WhenText(const QDateTime& at)
{
    QString text = QStringLiteral(" at ") + at.toString(QStringLiteral("HH:mm"));
    // The date is added only when it differs from the local current date.
    if (at.date() != QDate::currentDate())
        text += QStringLiteral(" on ") + at.toString(QStringLiteral("MM/dd/yyyy"));
    return text;
}

} // namespace

bool StoredRequest::IsCancelled() const
{
    return status.trimmed().compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
}

bool StoredRequest::IsProcessed() const
{
    return status.trimmed().compare(QLatin1String("P"), Qt::CaseInsensitive) == 0;
}

StoredRequest StoredRequest::Read(db::Connection& connection, const QString& number)
{
    StoredRequest request;
    request.number = number.trimmed();
    db::RowSet rows = connection.Execute(kStateColumns + db::Quote(request.number));
    // With no rows only the number is set, so Exists() is false and every other field stays empty.
    if (rows.IsEmpty())
        return request;
    for (const db::RowSet::Row& row : rows.Rows())
        request.rows << RowText(row);
    // Sorting makes the result independent of the order in which the server returns the rows.
    request.rows.sort();
    // Text and Date read the row the set is positioned on, so the header fields are taken from the
    // first row.
    rows.MoveFirst();
    request.status = Text(rows, "Status");
    request.verifiedBy = Text(rows, "VerifiedBy");
    request.verifiedDate = Date(rows, "VerifiedDate");
    request.processBy = Text(rows, "ProcessBy");
    request.processDate = Date(rows, "ProcessDate");
    request.userId = Text(rows, "UserID");
    request.requestedBy = Text(rows, "RequestedBy");
    request.transDate = Date(rows, "TransDate");
    request.locationId = Text(rows, "LocationID");
    request.targetLocationId = Text(rows, "TargetLocationID");
    return request;
}

QHash<QString, QStringList> ReadOpenRequestRows(db::Connection& connection, const QString& userId, bool verified)
{
    const db::RowSet rows = connection.Execute(
        QStringLiteral("Select ") + kComparedColumnList
        + QStringLiteral(", DocumentNumber From INVENTORY..tbinvwithdrawrequest Where LocationID In (Select "
                         "LocationID From INVENTORY..tbinvUserLocation Where UserID = ")
        + db::Quote(userId) + QStringLiteral(") and isnull(Status,'') = '' and isnull(VerifiedBy,'') ")
        + (verified ? QStringLiteral("<> ''") : QStringLiteral("= ''")));
    QHash<QString, QStringList> requests;
    for (const db::RowSet::Row& row : rows.Rows())
        requests[row.value(kComparedColumns).toString().trimmed()] << RowText(row);
    for (QStringList& requestRows : requests)
        requestRows.sort();
    return requests;
}

std::optional<Conflict> SaveConflict(const StoredRequest& opened, const StoredRequest& now)
{
    // Cancelled and Processed are checked before the rows are compared, so an ended request is
    // refused even when its rows are unchanged; sinceRead is false when it was already in that
    // state when opened.
    if (now.IsCancelled())
        return Ended(now, Conflict::Kind::Cancelled, !opened.IsCancelled());
    if (now.IsProcessed())
        return Ended(now, Conflict::Kind::Processed, !opened.IsProcessed());
    if (now.rows == opened.rows)
        return std::nullopt;
    // Reached only when the rows differ, so an absent request here is one that was removed after
    // it was read.
    if (!now.Exists())
        return Conflict{Conflict::Kind::Removed, opened.number, QString(), QDateTime()};
    // A request whose verifier and date are unchanged but whose rows differ falls through to
    // Changed.
    if (now.IsVerified() && (now.verifiedBy != opened.verifiedBy || now.verifiedDate != opened.verifiedDate))
        return VerifiedOrChanged(now);
    return Conflict{Conflict::Kind::Changed, now.number, now.userId, QDateTime()};
}

std::optional<Conflict> RewriteConflict(const StoredRequest& opened, const StoredRequest& now)
{
    if (std::optional<Conflict> conflict = SaveConflict(opened, now))
        return conflict;
    // Opened again after a refusal, the request was verified already: the
    // rows a save writes carry no verifier, so the save would quietly make
    // it pending again.
    if (now.IsVerified())
        return Conflict{Conflict::Kind::Verified, now.number, now.verifiedBy, now.verifiedDate, false};
    return std::nullopt;
}

std::optional<Conflict> CancelConflict(const ListedRequest& listed, const StoredRequest& now)
{
    if (!now.Exists())
        return Conflict{Conflict::Kind::Removed, listed.number.trimmed(), QString(), QDateTime()};
    if (now.IsCancelled())
        return Ended(now, Conflict::Kind::Cancelled, true);
    // Processed stock has left the store: cancelling would disown it.
    if (now.IsProcessed())
        return Ended(now, Conflict::Kind::Processed, !listed.processed);
    // For example, listed as pending but now verified gives a Verified conflict; listed as
    // verified but now without a verifier gives Changed.
    if (now.IsVerified() != listed.verified)
        return VerifiedOrChanged(now);
    // Only the target location is compared with trimming and without case; the date, the
    // requester's name and the rows must match exactly.
    if (now.transDate != listed.transDate || !SameText(now.targetLocationId, listed.targetLocationId)
        || now.requestedBy != listed.requestedBy || now.rows != listed.rows)
        return Conflict{Conflict::Kind::Changed, now.number, now.userId, QDateTime()};
    return std::nullopt;
}

QString ConflictText(const Conflict& conflict, const QString& since)
{
    // For example, {Processed, "12", by empty, at invalid, sinceRead true} with since "since the
    // list was read" gives "Request 12 was processed since the list was read."
    QString text = QStringLiteral("Request %1 was %2").arg(conflict.number, KindText(conflict.kind));
    if (!conflict.by.trimmed().isEmpty())
        text += QStringLiteral(" by ") + conflict.by.trimmed();
    if (conflict.at.isValid())
        text += WhenText(conflict.at);
    if (conflict.sinceRead)
        text += QLatin1Char(' ') + since;
    return text + QLatin1Char('.');
}

} // namespace requests
