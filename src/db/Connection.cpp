/*
 * Base behaviour of a database connection. Every public Execute or OpenCursor entry checks each
 * bound value, then gives observer_ the statement with its values written in as literals, then
 * calls a virtual Do step. The default Do steps write the values into the statement through
 * WithValueMarkersReplaced and run the result as plain text. A backend that overrides them still
 * has its statements shown to the observer as literal text. TransactionGuard rolls back in its
 * destructor unless Commit has completed.
 */
#include "db/Connection.h"

#include "base/Texts.h"
#include "db/DbError.h"
#include "db/Quote.h"
#include "db/TsqlTokenizer.h"

#include <algorithm>

namespace db {

namespace {

// Whether ExecuteWith takes a value of this type (besides NULL of any type).
// Anything else would reach a backend as a text or number that says
// something else (a byte array as 0), so it is refused.
bool IsValueType(int type)
{
    switch (type) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return true;
    default:
        return false;
    }
}

// A number as a statement writes it: an optional minus, then one number
// token of the statement language.
bool IsPlainNumber(const QString& text)
{
    // One leading minus is skipped, and NumberLength from there must cover the whole rest. For
    // "-12", start is 1, the rest is "12", and NumberLength must come to 2.
    const int start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const QStringView number = QStringView(text).mid(start);
    const auto isAsciiDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    // A non-ASCII character anywhere refuses the text, so digits of other scripts never pass.
    if (number.isEmpty() || std::any_of(number.begin(), number.end(), [](QChar c) { return c.unicode() >= 0x80; }))
        return false;
    // The text must begin with a digit, or with a dot that a digit follows. ".5" goes on to the
    // length check, while "." and "-" are refused.
    if (!isAsciiDigit(number.front())
        && !(number.front() == QLatin1Char('.') && number.size() > 1 && isAsciiDigit(number[1])))
        return false;
    return NumberLength(text, start) == number.size();
}

void RequireValueType(const QVariant& value, qsizetype k)
{
    // A number given as text is checked on its text alone, never on the QVariant's type.
    if (const NumberText* number = NumberTextOf(value)) {
        if (!IsPlainNumber(number->text))
            throw DbError(QStringLiteral("Value %1 of the statement is not a number: '%2'.").arg(k + 1).arg(number->text));
        return;
    }
    // NULL of any type passes even when its type is not one of those listed.
    if (!IsValueType(value.typeId()) && !IsNullValue(value))
        throw DbError(QStringLiteral("Value %1 of the statement is of type %2, which a statement cannot take: give "
                                     "a text, a number, a truth value, a date, a date-time or NULL.")
                          .arg(k + 1)
                          .arg(QString::fromLatin1(value.metaType().name())));
}

QString ValueLiteral(const QVariant& value, qsizetype k)
{
    // NULL is tested before the type, so a null string becomes null rather than an empty quoted
    // text.
    if (IsNullValue(value))
        return QStringLiteral("null");
    if (const NumberText* number = NumberTextOf(value))
        return number->text;
    switch (value.typeId()) {
    case QMetaType::QString:
        return Quote(value.toString());
    case QMetaType::Double:
    case QMetaType::Float:
        return base::PlainNumber(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        // A date becomes the start of its day, so dates and date-times are written in the same
        // format.
        return Quote(base::FormatDateTime(DateTimeOfValue(value)));
    default:
        // Only integer types reach this branch without throwing, and each is written through
        // toLongLong.
        RequireValueType(value, k);
        return QString::number(value.toLongLong());
    }
}

} // namespace

RowSet Connection::Execute(const QString& statement)
{
    if (observer_)
        observer_(statement);
    return DoExecute(statement);
}

const NumberText* NumberTextOf(const QVariant& value)
{
    // The type id of NumberText is looked up once and then compared on every call.
    static const int numberText = QMetaType::fromType<NumberText>().id();
    return value.typeId() == numberText ? static_cast<const NumberText*>(value.constData()) : nullptr;
}

QDateTime DateTimeOfValue(const QVariant& value)
{
    return value.typeId() == QMetaType::QDate ? value.toDate().startOfDay() : value.toDateTime();
}

RowSet Connection::ExecuteWith(const QString& statement, const QVariantList& values)
{
    // Every value is checked before the observer hears of the statement, so a refused value is
    // neither reported nor run.
    for (qsizetype k = 0; k < values.size(); ++k)
        RequireValueType(values[k], k);
    if (observer_)
        observer_(WithValuesWritten(statement, values));
    return DoExecuteWith(statement, values);
}

RowSet Connection::DoExecuteWith(const QString& statement, const QVariantList& values)
{
    // The default writes the values into the text. A backend may override this to pass them
    // separately.
    return DoExecute(WithValuesWritten(statement, values));
}

RowSet Connection::ExecuteWithRows(const QString& statement, const QList<QVariantList>& rows)
{
    QStringList written;
    written.reserve(rows.size());
    for (const QVariantList& values : rows) {
        // Every row is checked and written out before any row runs. A bad value or a wrong marker
        // count in a later row throws before the first row reaches the backend.
        for (qsizetype k = 0; k < values.size(); ++k)
            RequireValueType(values[k], k);
        written << WithValuesWritten(statement, values);  // and the markers pair up with the values
    }
    if (observer_)
        for (const QString& text : written)
            observer_(text);
    return DoExecuteWithRows(statement, rows);
}

RowSet Connection::DoExecuteWithRows(const QString& statement, const QList<QVariantList>& rows)
{
    // RowsAffected is summed over the rows, one execution each, and the result carries only that
    // sum.
    int affected = 0;
    for (const QVariantList& values : rows)
        affected += DoExecuteWith(statement, values).RowsAffected();
    RowSet written;
    written.SetRowsAffected(affected);
    return written;
}

QString WithValuesWritten(const QString& statement, const QVariantList& values)
{
    return WithValueMarkersReplaced(statement, values.size(), [&](qsizetype k) { return ValueLiteral(values[k], k); });
}

QString WithValueMarkersReplaced(const QString& statement, qsizetype count,
                                 const std::function<QString(qsizetype)>& replacement)
{
    QString written;
    written.reserve(statement.size() + 16 * count);
    qsizetype next = 0;
    int copied = 0;
    for (int i = 0; i < statement.size();) {
        const QChar c = statement[i];
        // A span for which InertLength is nonzero is skipped whole, so a "?" inside it is never
        // taken as a marker.
        if (const int inert = InertLength(statement, i)) {
            i += inert;
        } else if (c == QLatin1Char('?')) {
            if (next >= count)
                throw DbError(QStringLiteral("The statement has more value markers than values: %1").arg(statement));
            // copied marks the end of the text already copied. For "a=? or b=?" with values 1 and
            // 2, "a=" and then "1" are appended, copied moves past the first "?", and the tail
            // becomes " or b=2".
            written += QStringView(statement).mid(copied, i - copied);
            written += replacement(next++);
            copied = ++i;
        } else {
            ++i;
        }
    }
    // The marker and value counts must match exactly. Extra markers throw in the loop and extra
    // values throw here.
    if (next != count)
        throw DbError(QStringLiteral("The statement has fewer value markers than values: %1").arg(statement));
    written += QStringView(statement).mid(copied);
    return written;
}

std::unique_ptr<Cursor> Connection::OpenCursor(const QString& statement)
{
    if (observer_)
        observer_(statement);
    return DoOpenCursor(statement);
}

std::unique_ptr<Cursor> Connection::DoOpenCursor(const QString& statement)
{
    // The default cursor runs the whole statement first and then serves its rows from the RowSet.
    return std::make_unique<RowSetCursor>(DoExecute(statement));
}

std::unique_ptr<Cursor> Connection::OpenCursorWith(const QString& statement, const QVariantList& values)
{
    for (qsizetype k = 0; k < values.size(); ++k)
        RequireValueType(values[k], k);
    if (observer_)
        observer_(WithValuesWritten(statement, values));
    return DoOpenCursorWith(statement, values);
}

std::unique_ptr<Cursor> Connection::DoOpenCursorWith(const QString& statement, const QVariantList& values)
{
    return DoOpenCursor(WithValuesWritten(statement, values));
}

TransactionGuard::~TransactionGuard()
{
    // done_ is set only after Commit returns, so a commit that throws still gets a rollback here.
    if (done_)
        return;
    try {
        connection_.Rollback();
    } catch (...) {
        // A failed rollback leaves nothing to undo here: the backend drops the
        // transaction with the failure that made us roll back.
    }
}

void TransactionGuard::Commit()
{
    connection_.Commit();
    done_ = true;
}

} // namespace db
