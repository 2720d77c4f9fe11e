/*
 * Writes a date-time as "yyyy-MM-dd HH:mm:ss" text digit by digit, and checks stored text in two
 * steps: its shape against that form, then its range through ReadDateTime.
 */
#include "db/EmbeddedFormat.h"

#include "db/DateTimeText.h"

#include <QDateTime>

namespace db {

QByteArray StoredDateTime(const QDateTime& value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    char text[20];
    // Fills `digits` places right to left, so smaller numbers get leading zeros: month 3 in two
    // places gives "03".
    const auto put = [&text](int at, int number, int digits) {
        for (int i = digits - 1; i >= 0; --i, number /= 10)
            text[at + i] = char('0' + number % 10);
    };
    put(0, date.year(), 4);
    text[4] = '-';
    put(5, date.month(), 2);
    text[7] = '-';
    put(8, date.day(), 2);
    text[10] = ' ';
    put(11, time.hour(), 2);
    text[13] = ':';
    put(14, time.minute(), 2);
    text[16] = ':';
    put(17, time.second(), 2);
    return QByteArray(text, 19);
}

bool IsStoredDateTime(QByteArrayView text)
{
    static const char kForm[] = "0000-00-00 00:00:00.000";
    // 19 is no fraction; 21 to 23 is a point and one to three digits, so 20, a bare point, is
    // refused.
    if (text.size() != 19 && (text.size() < 21 || text.size() > 23))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kForm[i] == '0' ? !digit : text[i] != kForm[i])
            return false;
    }
    // The shape passes month 13 or February 30; ReadDateTime refuses those and years outside 1753
    // to 9999.
    return ReadDateTime(QString::fromLatin1(text)).value.has_value();
}

} // namespace db
