#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class QDateTime;

namespace db {

// How the embedded database stores a date-time: sortable text.
inline const QString kEmbeddedDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// A date-time in that form, as UTF-8, written digit by digit: a save binds
// one for every line, and QDateTime::toString costs more than the insert.
QByteArray StoredDateTime(const QDateTime& value);

// Whether a stored text is a date-time in that form (a fraction of a second
// of up to three digits allowed) that the server holds: a real day from 1753
// to 9999 and a time of day. What another program, or an earlier version of
// this one, wrote into a date-time column may be none.
bool IsStoredDateTime(QByteArrayView text);

} // namespace db
