/*
 * Rewrites T-SQL token streams in place. Each pass takes the tokenizer's Tokens and edits them by
 * index: it drops comments and N prefixes, adds a missing FROM or INTO, moves TOP to a trailing
 * LIMIT, and replaces conversion calls with a target's own forms. TokenWraps collects insertions
 * by positions found in the unchanged stream and applies them in one pass, so no insertion shifts
 * another's position. DateTimeTexts and QualifierLength only read the stream and return indexes or
 * counts for callers to act on. Inserted tokens carry their own leading blanks, so JoinTokens
 * still spaces the output.
 */
#include "db/TsqlRewrites.h"

#include "db/DbError.h"

#include <QSet>
#include <algorithm>

namespace db {

namespace {

// True when the token at i (i >= 1) comes right after SELECT, SELECT DISTINCT or SELECT ALL; the i
// >= 2 test keeps the second form from reading before the start.
bool FollowsSelect(const Tokens& t, int i)
{
    if (t[i - 1].IsWord(QLatin1String("select")))
        return true;
    return i >= 2 && (t[i - 1].IsWord(QLatin1String("distinct")) || t[i - 1].IsWord(QLatin1String("all")))
           && t[i - 2].IsWord(QLatin1String("select"));
}

} // namespace

void DropComments(Tokens& t)
{
    for (Token& token : t) {
        // Closed comments live in a token's leading text, so any non-space character there means a
        // comment; the whole run becomes one blank, which keeps the token apart from its
        // neighbour.
        const bool commented = std::any_of(token.leading.cbegin(), token.leading.cend(), [](QChar c) { return !c.isSpace(); });
        if (commented)
            token.leading = QStringLiteral(" ");
    }
}

void DropUnicodePrefixes(Tokens& t)
{
    for (int i = 0; i + 1 < t.size(); ++i) {
        // Only an N written tight against its quote is a prefix; N 'x', with a blank between,
        // stays a word followed by a text.
        if (t[i].IsWord(QLatin1String("n")) && t[i + 1].kind == TokenKind::String && t[i + 1].leading.isEmpty()) {
            if (i > 0 && t[i - 1].kind == TokenKind::String && t[i].leading.isEmpty())
                throw DbError(IncorrectSyntaxNear(t[i + 1].parameter >= 0 ? QStringLiteral("?") : StringValue(t[i + 1].text)));
            // After the removal t[i] is the literal, which the loop then steps over.
            t[i + 1].leading = t[i].leading;
            t.removeAt(i);
        }
    }
}

void AddMissingFromAndInto(Tokens& t)
{
    // Only the statement's first two tokens are looked at.
    if (t.size() < 2)
        return;
    if (t[0].IsWord(QLatin1String("delete")) && !t[1].IsWord(QLatin1String("from")))
        t.insert(1, Word(QStringLiteral("FROM")));
    else if (t[0].IsWord(QLatin1String("insert")) && !t[1].IsWord(QLatin1String("into")))
        t.insert(1, Word(QStringLiteral("INTO")));
}

void MoveTopToLimit(Tokens& t)
{
    for (int i = 1; i < t.size(); ++i) {
        if (!t[i].IsWord(QLatin1String("top")) || !FollowsSelect(t, i))
            continue;
        // length is the number of tokens removed with TOP: two for TOP 5, four for TOP (5); a TOP
        // with any other count, such as an expression, stays as written.
        int length = 0;
        QString count;
        if (i + 1 < t.size() && t[i + 1].kind == TokenKind::Number) {
            count = t[i + 1].text;
            length = 2;
        } else if (i + 3 < t.size() && t[i + 1].IsPunct('(') && t[i + 2].kind == TokenKind::Number && t[i + 3].IsPunct(')')) {
            count = t[i + 2].text;
            length = 4;
        } else {
            continue;
        }
        if (i + length < t.size())
            t[i + length].leading = t[i].leading;
        t.remove(i, length);
        // Counted from where TOP stood, the end is the ')' closing a subselect, a ';' or the end
        // of the stream, and LIMIT n goes just before it: SELECT TOP 5 a FROM t ORDER BY a becomes
        // SELECT a FROM t ORDER BY a LIMIT 5.
        const int end = EndOfGroup(t, i);
        t.insert(end, Word(QStringLiteral("LIMIT")));
        t.insert(end + 1, MakeToken(TokenKind::Number, count, QStringLiteral(" ")));
    }
}

void TokenWraps::Around(int begin, int end, Tokens before, Tokens after)
{
    // Positions are stored as given, against the stream that Apply will receive, so each must lie
    // within [0, tokens.size()].
    wraps_.push_back({begin, end, std::move(before), std::move(after)});
}

void TokenWraps::Apply(Tokens& tokens) const
{
    if (wraps_.isEmpty())
        return;
    // At each place: the wraps that close there, innermost first, then those
    // that open there, outermost first.
    QVector<QVector<int>> opening(tokens.size() + 1);
    QVector<QVector<int>> closing(tokens.size() + 1);
    for (int k = 0; k < wraps_.size(); ++k) {
        opening[wraps_[k].begin] << k;
        closing[wraps_[k].end] << k;
    }
    // Openings are ordered by later end first, and for equal ends the later-added wrap first;
    // closings by later begin first, and for equal begins the earlier-added wrap first. So wraps A
    // then B around the same tokens give B's before, A's before, the tokens, A's after, B's after.
    const auto outerFirst = [this](int a, int b) {
        return wraps_[a].end != wraps_[b].end ? wraps_[a].end > wraps_[b].end : a > b;
    };
    const auto innerFirst = [this](int a, int b) {
        return wraps_[a].begin != wraps_[b].begin ? wraps_[a].begin > wraps_[b].begin : a < b;
    };
    Tokens wrapped;
    wrapped.reserve(tokens.size() + 4 * wraps_.size());
    for (int i = 0; i <= tokens.size(); ++i) {
        std::sort(closing[i].begin(), closing[i].end(), innerFirst);
        for (int k : std::as_const(closing[i]))
            wrapped << wraps_[k].after;
        if (i == tokens.size())
            break;
        Token token = tokens[i];
        std::sort(opening[i].begin(), opening[i].end(), outerFirst);
        for (int k : std::as_const(opening[i])) {
            // The first opening token takes the wrapped token's blanks, which are then cleared, so
            // later opening tokens and the wrapped token get none.
            for (Token t : wraps_[k].before) {
                t.leading = token.leading;
                token.leading.clear();
                wrapped << t;
            }
        }
        wrapped << token;
    }
    tokens = std::move(wrapped);
}

namespace {

// The values of INSERT INTO t (columns) VALUES (values) that go to date-time
// columns.
void InsertedDateTimes(const Tokens& t, const Catalog& catalog, QVector<int>& texts)
{
    if (t.size() < 4 || !t[0].IsWord(QLatin1String("insert")) || !t[1].IsWord(QLatin1String("into")) || !t[2].IsName())
        return;
    int name = 2;
    // Steps to the last part of a qualified name: from db..t the index moves one to the second
    // dot, then two to t; from db.owner.t it moves two, then two again.
    while (name + 2 < t.size() && t[name + 1].IsPunct('.'))
        name += t[name + 2].IsPunct('.') ? 1 : 2;
    const TableDef* table = t[name].IsName() ? catalog.FindTable(NameValue(t[name])) : nullptr;
    const int open = name + 1;
    if (!table || open >= t.size() || !t[open].IsPunct('('))
        return;
    const int columnsEnd = MatchingClose(t, open);
    if (columnsEnd + 2 >= t.size() || !t[columnsEnd + 1].IsWord(QLatin1String("values")) || !t[columnsEnd + 2].IsPunct('('))
        return;
    const int valuesOpen = columnsEnd + 2;
    const auto columns = SplitAtCommas(t, open + 1, columnsEnd);
    const auto values = SplitAtCommas(t, valuesOpen + 1, MatchingClose(t, valuesOpen));
    // Columns and values pair by position, and the shorter list bounds the pairs; only a bare
    // column paired with a lone text literal is taken, so a value such as 'a' + 'b' is skipped.
    for (int k = 0; k < columns.size() && k < values.size(); ++k) {
        const auto [columnBegin, columnEnd] = columns[k];
        const auto [valueBegin, valueEnd] = values[k];
        if (columnEnd - columnBegin != 1 || valueEnd - valueBegin != 1 || t[valueBegin].kind != TokenKind::String)
            continue;
        const ColumnDef* column = table->FindColumn(NameValue(t[columnBegin]));
        if (column && column->type == ColumnType::DateTime)
            texts << valueBegin;
    }
}

} // namespace

QVector<int> DateTimeTexts(const Tokens& t, const Catalog& catalog)
{
    QVector<int> texts;
    InsertedDateTimes(t, catalog, texts);
    // A name followed by '(' is a function call, not a column; a column is judged through the
    // catalog by its name alone.
    const auto isDateTimeName = [&](int i) {
        return t[i].IsName() && !(i + 1 < t.size() && t[i + 1].IsPunct('(')) && catalog.IsDateTimeColumn(NameValue(t[i]));
    };
    for (int i = 0; i < t.size(); ++i) {
        if (t[i].kind != TokenKind::String || texts.contains(i))
            continue;
        // A text counts when a comparison operator joins it to such a name on either side, as in d
        // >= 'x' or 'x' < d; texts already found in the INSERT values are not listed twice.
        if ((i >= 2 && IsComparison(t[i - 1]) && isDateTimeName(i - 2))
            || (i + 2 < t.size() && IsComparison(t[i + 1]) && isDateTimeName(i + 2)))
            texts << i;
    }
    return texts;
}

int QualifierLength(const Tokens& t, int i)
{
    const auto dot = [&](int k) { return k < t.size() && t[k].IsPunct('.') && t[k].leading.isEmpty(); };
    const auto name = [&](int k) { return k < t.size() && t[k].IsName() && t[k].leading.isEmpty(); };
    if (i >= t.size() || !t[i].IsName())
        return 0;
    if (dot(i + 1) && dot(i + 2) && name(i + 3))
        return 3;
    if (dot(i + 1) && name(i + 2) && dot(i + 3) && name(i + 4))
        return 4;
    // dbo.t counts only when no dot stands before dbo, so a dbo inside a longer qualifier is not
    // taken on its own.
    if (t[i].IsWord(QLatin1String("dbo")) && dot(i + 1) && name(i + 2) && (i == 0 || !t[i - 1].IsPunct('.')))
        return 2;
    return 0;
}

bool IsIntType(const QString& type)
{
    static const QSet<QString> kTypes = {"int", "integer", "smallint", "tinyint", "bigint"};
    return kTypes.contains(type.toLower());
}

bool IsCharType(const QString& type)
{
    static const QSet<QString> kTypes = {"varchar", "char", "nvarchar", "nchar", "text", "ntext"};
    return kTypes.contains(type.toLower());
}

bool IsRealType(const QString& type)
{
    static const QSet<QString> kTypes = {"float", "real", "decimal", "numeric", "money", "smallmoney"};
    return kTypes.contains(type.toLower());
}

namespace {

// Where the parts of a conversion call are.
struct Conversion {
    int close = 0;
    QString type;
    int lengthBegin = 0, lengthEnd = 0;  // the "(n)" after the type, when any
    int valueBegin = 0, valueEnd = 0;
};

std::optional<Conversion> FindConversion(const Tokens& t, int call)
{
    if (call + 1 >= t.size())
        return std::nullopt;
    const int close = MatchingClose(t, call + 1);
    if (close >= t.size())
        return std::nullopt;
    if (t[call].IsWord(QLatin1String("convert"))) {
        // Convert(type[(n)], value): the first argument's first token is the type and the rest of
        // it is the length, so varchar(10) leaves the three tokens ( 10 ). Exactly two top-level
        // arguments are needed, and an empty first argument is refused.
        const auto args = SplitAtCommas(t, call + 2, close);
        if (args.size() != 2 || args[0].first >= args[0].second)
            return std::nullopt;
        return Conversion{close, t[args[0].first].text, args[0].first + 1, args[0].second, args[1].first, args[1].second};
    }
    int as = -1;
    int depth = 0;
    // Cast(value as type): the last AS at the call's own level splits the value from the type, so
    // an AS inside nested parentheses is not taken.
    for (int k = call + 2; k < close; ++k) {
        depth += t[k].IsPunct('(') ? 1 : t[k].IsPunct(')') ? -1 : 0;
        if (depth == 0 && t[k].IsWord(QLatin1String("as")))
            as = k;
    }
    if (as < 0 || as + 1 >= close)
        return std::nullopt;
    return Conversion{close, t[as + 1].text, as + 2, close, call + 2, as};
}

} // namespace

void RewriteConversion(Tokens& t, int call, const ConversionTarget& target)
{
    const std::optional<Conversion> c = FindConversion(t, call);
    if (!c)
        return;
    Tokens replacement;
    // The value is copied out before the call is removed; its first token loses its blanks so it
    // sits right after the new '('.
    Tokens value = t.mid(c->valueBegin, c->valueEnd - c->valueBegin);
    if (!value.isEmpty())
        value[0].leading.clear();
    if (IsIntType(c->type)) {
        replacement << Word(target.intFunction, t[call].leading) << Punct('(') << value << Punct(')');
    } else if (IsCharType(c->type)) {
        replacement << Word(target.varcharFunction, t[call].leading) << Punct('(') << value;
        // A length counts only when written exactly as ( number ); otherwise, for example with
        // varchar(max), defaultLength is used, and when that is empty the function gets one
        // argument.
        if (c->lengthEnd - c->lengthBegin == 3 && t[c->lengthBegin].IsPunct('(') && t[c->lengthBegin + 1].kind == TokenKind::Number)
            replacement << Punct(',') << MakeToken(TokenKind::Number, t[c->lengthBegin + 1].text);
        else if (!target.defaultLength.isEmpty())
            replacement << Punct(',') << MakeToken(TokenKind::Number, target.defaultLength);
        replacement << Punct(')');
    } else if (IsRealType(c->type)) {
        replacement << Word(QStringLiteral("CAST"), t[call].leading) << Punct('(') << value << Word(QStringLiteral("AS"))
                    << Word(target.realType) << Punct(')');
    } else {
        return;
    }
    // The whole call, from its name through its ')', is removed, and the replacement is inserted
    // token by token at the same place; its first token carries the call's blanks.
    t.remove(call, c->close - call + 1);
    for (int k = 0; k < replacement.size(); ++k)
        t.insert(call + k, replacement[k]);
}

} // namespace db
