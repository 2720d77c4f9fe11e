#include "db/DateTimeText.h"

namespace db {

namespace {

const QString kNoDateTime = QStringLiteral("Conversion failed when converting date and/or time from character string.");
const QString kOutOfRange =
    QStringLiteral("The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.");

bool IsDateSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('-') || c == QLatin1Char('.'); }

int DaysIn(int year, int month)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Reads a text one part after another.
class Reader {
public:
    explicit Reader(QStringView text) : s_(text) {}

    bool AtEnd() const { return i_ >= s_.size(); }
    QChar Next() const { return AtEnd() ? QChar() : s_[i_]; }
    qsizetype Position() const { return i_; }
    void Rewind(qsizetype position) { i_ = position; }

    bool Take(QChar c)
    {
        if (Next() != c)
            return false;
        ++i_;
        return true;
    }
    bool SkipBlanks()
    {
        const qsizetype start = i_;
        while (!AtEnd() && s_[i_].isSpace())
            ++i_;
        return i_ > start;
    }
    // Up to `most` ASCII digits into *value; how many were read.
    int Digits(int most, int* value)
    {
        int count = 0;
        *value = 0;
        while (count < most && !AtEnd() && s_[i_] >= QLatin1Char('0') && s_[i_] <= QLatin1Char('9')) {
            *value = *value * 10 + (s_[i_].unicode() - '0');
            ++i_;
            ++count;
        }
        return count;
    }
    // AM or PM, in any case: 'A' or 'P', else a null character.
    QChar Half()
    {
        if (i_ + 1 >= s_.size() || s_[i_ + 1].toUpper() != QLatin1Char('M'))
            return {};
        const QChar half = s_[i_].toUpper();
        if (half != QLatin1Char('A') && half != QLatin1Char('P'))
            return {};
        i_ += 2;
        return half;
    }

private:
    QStringView s_;
    qsizetype i_ = 0;
};

// The date at the reader's start, if it starts with one: whether it read
// one, and where a T may follow it (a year-first date with dashes, or
// yyyymmdd). False, with the reader where it was, when the text starts
// with no date; *failed when it starts with a broken one.
bool ReadDate(Reader& r, DateTimeValue& v, bool* isoForm, bool* failed)
{
    const qsizetype start = r.Position();
    int first = 0;
    const int digits = r.Digits(8, &first);
    const QChar separator = r.Next();
    if (digits == 8 && (r.AtEnd() || separator.isSpace() || separator == QLatin1Char('T'))) {
        v.year = first / 10000;
        v.month = first / 100 % 100;
        v.day = first % 100;
        *isoForm = true;
        return true;
    }
    if ((digits != 4 && digits != 1 && digits != 2) || !IsDateSeparator(separator)) {
        r.Rewind(start);
        return false;
    }
    r.Take(separator);
    int second = 0;
    int third = 0;
    int thirdDigits = 0;
    *failed = r.Digits(2, &second) == 0 || !r.Take(separator) || (thirdDigits = r.Digits(4, &third)) == 0;
    if (*failed)
        return false;
    if (digits == 4) {
        *failed = thirdDigits > 2;
        v.year = first;
        v.month = second;
        v.day = third;
        *isoForm = separator == QLatin1Char('-');
        return !*failed;
    }
    *failed = thirdDigits != 2 && thirdDigits != 4;
    v.month = first;
    v.day = second;
    v.year = thirdDigits == 2 ? (third < 50 ? 2000 + third : 1900 + third) : third;
    return !*failed;
}

// The time at the reader's position, to the text's end: false when there is
// none that the server reads.
bool ReadTime(Reader& r, DateTimeValue& v)
{
    if (r.Digits(2, &v.hour) == 0)
        return false;
    const bool minutes = r.Take(QLatin1Char(':'));
    if (minutes) {
        if (r.Digits(2, &v.minute) == 0)
            return false;
        if (r.Take(QLatin1Char(':'))) {
            if (r.Digits(2, &v.second) == 0)
                return false;
            const bool fraction = r.Take(QLatin1Char('.'));
            if (fraction || r.Take(QLatin1Char(':'))) {
                const int digits = r.Digits(3, &v.millisecond);
                if (digits == 0)
                    return false;
                for (int d = digits; fraction && d < 3; ++d)
                    v.millisecond *= 10;
            }
        }
    }
    r.SkipBlanks();
    const QChar half = r.Half();
    if (!r.AtEnd() || (!minutes && half.isNull()))
        return false;
    if (v.minute > 59 || v.second > 59)
        return false;
    if (half.isNull())
        return v.hour <= 23;
    if (v.hour > 12)
        return false;
    v.hour = v.hour % 12 + (half == QLatin1Char('P') ? 12 : 0);
    return true;
}

void PutNumber(char* at, int number, int digits)
{
    for (int i = digits - 1; i >= 0; --i, number /= 10)
        at[i] = char('0' + number % 10);
}

} // namespace

QByteArray DateTimeValue::Iso(bool milliseconds) const
{
    char text[23] = {'0', '0', '0', '0', '-', '0', '0', '-', '0', '0', ' ', '0',
                     '0', ':', '0', '0', ':', '0', '0', '.', '0', '0', '0'};
    PutNumber(text, year, 4);
    PutNumber(text + 5, month, 2);
    PutNumber(text + 8, day, 2);
    PutNumber(text + 11, hour, 2);
    PutNumber(text + 14, minute, 2);
    PutNumber(text + 17, second, 2);
    PutNumber(text + 20, millisecond, 3);
    return QByteArray(text, milliseconds ? 23 : 19);
}

DateTimeReading ReadDateTime(QStringView text)
{
    DateTimeValue v;
    Reader r(text.trimmed());
    if (r.AtEnd())
        return {v, {}};
    bool isoForm = false;
    bool failed = false;
    const bool date = ReadDate(r, v, &isoForm, &failed);
    if (failed)
        return {std::nullopt, kNoDateTime};
    // A time follows a date after a blank (or a T), or stands alone.
    const bool time = !date || !r.AtEnd();
    if (date && time && !(isoForm && r.Take(QLatin1Char('T'))) && !r.SkipBlanks())
        return {std::nullopt, kNoDateTime};
    if (time && !ReadTime(r, v))
        return {std::nullopt, kNoDateTime};
    if (v.year < 1753 || v.year > 9999 || v.month < 1 || v.month > 12 || v.day < 1 || v.day > DaysIn(v.year, v.month))
        return {std::nullopt, kOutOfRange};
    return {v, {}};
}

} // namespace db
