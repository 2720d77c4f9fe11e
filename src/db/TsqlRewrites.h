#pragma once

#include "db/Catalog.h"
#include "db/TsqlTokenizer.h"

#include <optional>

namespace db {

// Rewrites of the program's T-SQL that every translated target needs alike.

// A comment becomes a blank: a target may read comments otherwise (SQLite
// nests no block comments), and a line comment at the end would swallow what
// a translation adds there (a LIMIT).
void DropComments(Tokens& tokens);

// N'text' is a Unicode literal on the server; the targets' texts are Unicode
// anyway. Throws DbError, as the server's syntax error, for one right after
// another literal ('a'N'b'): the server reads two literals there, which
// the prefix dropped would join into one ('a''b', a text a'b).
void DropUnicodePrefixes(Tokens& tokens);
// "Delete t Where" and "Insert t (...)" leave out FROM and INTO.
void AddMissingFromAndInto(Tokens& tokens);
// SELECT [DISTINCT] TOP n ... becomes SELECT [DISTINCT] ... LIMIT n, the
// limit placed at the end of the select that TOP belongs to.
void MoveTopToLimit(Tokens& tokens);

// Tokens put around ranges of a token stream, all at once, so that the
// places found before any of them was put stay where they were.
class TokenWraps {
public:
    // Puts `before` and `after` around the tokens [begin, end); of two wraps
    // around the same tokens, the one added later goes outside.
    void Around(int begin, int end, Tokens before, Tokens after);
    // The first opening token takes the blanks before the wrapped tokens;
    // the others, and the wrapped tokens, go without.
    void Apply(Tokens& tokens) const;

private:
    struct Wrap {
        int begin;
        int end;
        Tokens before;
        Tokens after;
    };
    QVector<Wrap> wraps_;
};

// Where literal texts meet a date-time column of the catalog, to be read as
// date-times there: the values that an INSERT INTO t (columns) VALUES
// (values) gives one, and the texts compared with one or set to one
// (col op 'text', 'text' op col). Table names may be qualified.
QVector<int> DateTimeTexts(const Tokens& tokens, const Catalog& catalog);

// How many tokens qualify the table name that follows them at `i`:
// 3 for db..t, 4 for db.owner.t, 2 for dbo.t; 0 when none starts there. The
// database, when named, is the token at `i`.
int QualifierLength(const Tokens& tokens, int i);

// The server's type names by kind.
bool IsIntType(const QString& type);
bool IsCharType(const QString& type);
bool IsRealType(const QString& type);

// How a target converts: int and varchar through functions of its own,
// real numbers by CAST to its type.
struct ConversionTarget {
    QString intFunction;
    QString varcharFunction;
    QString realType;
    QString defaultLength;  // the varchar length when the call gives none; empty: the function's own
};
// Replaces the conversion call whose name is at `call` (Convert(type[(n)],
// value) or Cast(value as type)) by the target's; a malformed call, or one
// to another type, stays as written.
void RewriteConversion(Tokens& tokens, int call, const ConversionTarget& target);

} // namespace db
