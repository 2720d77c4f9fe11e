#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <optional>

namespace db {

// A date-time of the server's datetime type: a day from 1753 to 9999 and a
// time of day, without a time zone.
struct DateTimeValue {
    int year = 1900;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;

    // "yyyy-MM-dd HH:mm:ss", with ".zzz" when `milliseconds`: the form
    // every backend reads alike.
    QByteArray Iso(bool milliseconds) const;
};

// A text as the server reads it where it meets a date-time (stored in a
// datetime column, compared with one), its dates month first; or the
// server's refusal. Read are: a date m/d/y, m-d-y or m.d.y (a year of two
// digits is 1950 to 2049), y-m-d, y/m/d or y.m.d with a year of four
// digits, or yyyymmdd; a time h:mm[:ss[.fff]] with AM or PM or without;
// either alone (the day 1900-01-01, the time midnight) or both, the time
// after a blank (or a T after y-m-d); an empty text is 1900-01-01. Not
// read (refused as texts that are no date-time): months by name, the
// server's other language and date-order settings.
struct DateTimeReading {
    std::optional<DateTimeValue> value;
    QString refusal;
};
DateTimeReading ReadDateTime(QStringView text);

} // namespace db
