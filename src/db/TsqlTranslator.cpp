#include "db/TsqlTranslator.h"

#include "db/DateTimeText.h"
#include "db/DbError.h"
#include "db/FirstRowsPlan.h"
#include "db/Quote.h"
#include "db/TsqlExpressions.h"
#include "db/TsqlFunctions.h"
#include "db/TsqlRewrites.h"
#include "db/TsqlTokenizer.h"

#include <algorithm>

namespace db {

namespace {

// Translations kept before the cache starts afresh; statements carry their
// values, so an unbounded cache would grow with every distinct value.
constexpr int kCacheLimit = 4000;

// The tokens as SQLite reads them. SQLite's brackets hold no "]": a
// bracketed name that holds one ([a]]b] names a]b) goes in backquotes,
// where SQLite reads a doubled one as one.
QString SqliteText(const Tokens& tokens)
{
    const auto holdsBracket = [](const Token& t) {
        return t.kind == TokenKind::Bracketed && t.text.startsWith(QLatin1Char('['))
               && t.text.indexOf(QLatin1Char(']')) < t.text.size() - 1;
    };
    if (std::none_of(tokens.cbegin(), tokens.cend(), holdsBracket))
        return JoinTokens(tokens);
    Tokens quoted = tokens;
    for (Token& t : quoted)
        if (holdsBracket(t))
            t.text = QLatin1Char('`') + NameValue(t).replace(QLatin1Char('`'), QLatin1String("``")) + QLatin1Char('`');
    return JoinTokens(quoted);
}

// Rewrites one statement's tokens into SQLite's dialect.
class StatementRewriter {
public:
    StatementRewriter(const Catalog& catalog, Tokens tokens, Plan plan)
        : catalog_(catalog), t_(std::move(tokens)), plan_(plan) {}

    Translation Run()
    {
        DropComments(t_);
        DropUnicodePrefixes(t_);
        StripQualifiers();
        AddMissingFromAndInto(t_);
        MoveTopToLimit(t_);
        RewriteDateTexts();
        RewriteArithmetic();
        RewriteFunctions();
        RewriteMaxOfInt();
        CollateColumnlessComparisons();
        BoundLikePatterns();
        if (plan_ == Plan::FirstRows) {
            const FirstRowsPlans plans = PlanForFirstRows(t_);
            return {SqliteText(plans.byOrder), SqliteText(plans.byShortList), plans.listCount, dateTimeColumns_,
                    dateParameters_};
        }
        return {SqliteText(t_), {}, {}, dateTimeColumns_, dateParameters_};
    }

private:
    // INVENTORY..t, Password..t, db.dbo.t and dbo.t name the one embedded table t.
    void StripQualifiers()
    {
        for (int i = 0; i < t_.size(); ++i) {
            if (const int drop = QualifierLength(t_, i)) {
                t_[i + drop].leading = t_[i].leading;
                t_.remove(i, drop);
            }
        }
    }

    // A date text that goes to a date-time column, or is compared with one,
    // is stored and compared in the sortable form; a text that is no
    // date-time is refused as the server refuses the conversion.
    void RewriteDateTexts()
    {
        for (const int i : DateTimeTexts(t_, catalog_)) {
            if (t_[i].parameter >= 0) {
                dateParameters_.insert(t_[i].parameter);
                continue;
            }
            const DateTimeReading date = ReadDateTime(StringValue(t_[i].text));
            if (!date.value)
                throw DbError(date.refusal);
            t_[i].text = Quote(QString::fromLatin1(date.value->Iso(false)));
        }
    }

    // + - * / % with the server's meaning (see OperationMeaning): + of texts
    // joins them (SQLite's ||, which binds more tightly than any arithmetic:
    // an operand holding arithmetic goes in parentheses); a text beside a
    // number is converted as the server converts it; an int result beyond
    // the int range and a division by zero are refused, where SQLite would
    // give a larger number or NULL; % of other than ints is the remainder.
    // Statements without arithmetic are left as they are: nothing of this
    // costs them a call per row.
    void RewriteArithmetic()
    {
        const Expressions expressions(t_, catalog_);
        const QVector<Operation> operations = expressions.Operations();
        if (operations.isEmpty())
            return;
        // Inner operations first: an operand's own operations are rewritten
        // (joined, or made calls) by the time the operation that holds it is.
        TokenWraps wraps;
        for (const Operation& o : operations) {
            const OperationMeaning m = expressions.MeaningOf(o);
            if (m.joinsTexts) {
                for (const auto& [begin, end] : {std::pair(o.leftBegin, o.op), std::pair(o.op + 1, o.rightEnd)})
                    if (expressions.HoldsOperator(begin, end))
                        wraps.Around(begin, end, {Punct('(')}, {Punct(')')});
                t_[o.op].text = QStringLiteral("||");
                continue;
            }
            if (m.convertLeft != ValueType::Unknown)
                wraps.Around(o.leftBegin, o.op, Call(ConversionFunction(m.convertLeft)), {Punct(')')});
            if (m.convertRight != ValueType::Unknown)
                wraps.Around(o.op + 1, o.rightEnd, Call(ConversionFunction(m.convertRight)), {Punct(')')});
            // SQLite's % takes the whole parts of reals (7.5 % 2 is 1), the
            // server's gives the remainder (1.5).
            const bool modulo = t_[o.op].text == QLatin1String("%");
            if (m.mayDivideByZero || (modulo && !m.intResult)) {
                t_[o.op] = MakeToken(TokenKind::Punct, QStringLiteral(","));
                wraps.Around(o.leftBegin, o.rightEnd, Call(modulo ? tsql::kModuloFunction : tsql::kDivideFunction),
                             {Punct(')')});
            }
            if (m.intResult)
                wraps.Around(o.leftBegin, o.rightEnd, Call(tsql::kIntResultFunction), {Punct(')')});
        }
        wraps.Apply(t_);
    }

    static Tokens Call(const char* function) { return {Word(QLatin1String(function), {}), Punct('(')}; }

    static const char* ConversionFunction(ValueType type)
    {
        switch (type) {
        case ValueType::Int: return tsql::kIntFunction;
        case ValueType::Float: return tsql::kFloatFunction;
        default: return tsql::kDecimalFunction;
        }
    }

    // Calls of server functions become their SQLite counterparts.
    void RewriteFunctions()
    {
        for (int i = 0; i + 1 < t_.size(); ++i) {
            if (t_[i].kind != TokenKind::Word || !t_[i + 1].IsPunct('(') || !t_[i + 1].leading.isEmpty())
                continue;
            const QString name = t_[i].text.toLower();
            if (name == QLatin1String("getdate"))
                RewriteGetDate(i);
            else if (name == QLatin1String("isnull"))
                t_[i].text = QStringLiteral("ifnull");
            else if (name == QLatin1String("substring"))
                t_[i].text = QStringLiteral("substr");
            else if (name == QLatin1String("patindex"))
                t_[i].text = QLatin1String(tsql::kPatIndexFunction);
            else if (name == QLatin1String("replace"))
                t_[i].text = QLatin1String(tsql::kReplaceFunction);
            else if (name == QLatin1String("convert") || name == QLatin1String("cast"))
                RewriteConversion(t_, i, {QLatin1String(tsql::kIntFunction), QLatin1String(tsql::kVarcharFunction),
                                          QStringLiteral("REAL"), {}});
        }
    }

    void RewriteGetDate(int i)
    {
        if (i + 2 >= t_.size() || !t_[i + 2].IsPunct(')'))
            return;
        const QString leading = t_[i].leading;
        t_.remove(i, 3);
        const Tokens now = {Word(QStringLiteral("datetime"), leading), MakeToken(TokenKind::Punct, QStringLiteral("(")),
                            MakeToken(TokenKind::String, QStringLiteral("'now'")), Punct(','),
                            MakeToken(TokenKind::String, QStringLiteral("'localtime'")), Punct(')')};
        for (int k = 0; k < now.size(); ++k)
            t_.insert(i + k, now[k]);
        const int after = i + int(now.size());
        if (after + 1 < t_.size() && t_[after].IsWord(QLatin1String("as")) && t_[after + 1].IsName())
            dateTimeColumns_.insert(NameValue(t_[after + 1]).toLower());
        else if (after < t_.size() && t_[after].IsName() && !IsClauseWord(t_[after]))
            dateTimeColumns_.insert(NameValue(t_[after]).toLower());
    }

    // max(tsql_int(x)) becomes tsql_int(max(tsql_int_key(x))): the same
    // value and the same failure (see tsql_int_key), answered by the last
    // entry of an index on the key instead of converting every row.
    void RewriteMaxOfInt()
    {
        const QLatin1String intFunction(tsql::kIntFunction);
        for (int i = 0; i + 3 < t_.size(); ++i) {
            if (!t_[i].IsWord(QLatin1String("max")) || !t_[i + 1].IsPunct('(') || !t_[i + 2].IsWord(intFunction)
                || !t_[i + 3].IsPunct('('))
                continue;
            const int innerClose = MatchingClose(t_, i + 3);
            if (MatchingClose(t_, i + 1) != innerClose + 1)
                continue;
            t_[i].text = intFunction;
            t_[i + 2].text = QStringLiteral("max");
            t_.insert(i + 4, MakeToken(TokenKind::Word, QLatin1String(tsql::kIntKeyFunction)));
            t_.insert(i + 5, Punct('('));
            t_.insert(innerClose + 2, Punct(')'));
        }
    }

    // The server compares texts without regard to case or trailing blanks.
    // Text columns are declared with a collation that compares so
    // (tsql::kTextCollation), and a comparison with a column takes the
    // column's; one of which neither side is a column (isnull(x,'') = '',
    // two literals) is given that collation.
    void CollateColumnlessComparisons()
    {
        const Expressions e(t_, catalog_);
        for (int i = 1; i + 1 < t_.size(); ++i) {
            if (!IsComparison(t_[i]))
                continue;
            const int leftBegin = e.PrimaryBegin(i - 1);
            const bool signed_ = t_[i + 1].kind == TokenKind::Operator;  // = -1
            const int rightBegin = signed_ ? i + 2 : i + 1;
            const int rightEnd = e.PrimaryEnd(rightBegin);
            if (leftBegin < 0 || rightBegin >= t_.size() || e.IsColumn(leftBegin, i) || e.IsColumn(rightBegin, rightEnd)
                || t_[rightBegin].kind == TokenKind::Operator)
                continue;
            if (rightEnd < t_.size() && t_[rightEnd].IsWord(QLatin1String("collate")))
                continue;
            t_.insert(rightEnd, Word(QStringLiteral("COLLATE")));
            t_.insert(rightEnd + 1, Word(QLatin1String(tsql::kTextCollation)));
            i = rightEnd + 1;
        }
    }

    // LIKE is a function of the program's (it compares letters as the
    // text columns do), which SQLite never turns into a range of an index as
    // it does its own: a text column's LIKE gets, beside it, the range that
    // every match lies in, by the pattern's fixed start. A search by the
    // start of a name so reads a range of the name index, whether its
    // pattern is written or bound (the bounds are worked out once per run).
    // Where the range holds nothing else (a start and a %, as a search by
    // name has it), the LIKE itself is not tried on every row of it.
    // Only a LIKE that stands alone among AND, OR and NOT, where the range
    // and it together mean what it means, gets one; a LIKE with ESCAPE
    // gets none.
    void BoundLikePatterns()
    {
        const Expressions e(t_, catalog_);
        for (int i = 1; i + 1 < t_.size(); ++i) {
            if (!t_[i].IsWord(QLatin1String("like")) || t_[i + 1].kind != TokenKind::String
                || t_[i - 1].IsWord(QLatin1String("not")))
                continue;
            const int begin = e.PrimaryBegin(i - 1);
            if (begin < 0 || !e.IsColumn(begin, i) || e.TypeOfColumn(NameValue(t_[i - 1])) != ValueType::Text
                || !StandsAlone(begin, i + 2))
                continue;
            const Tokens column = t_.mid(begin, i - begin);
            const Token pattern = t_[i + 1];
            const auto bound = [&](const char* op, const char* function) {
                Tokens part = column;
                part[0].leading = QStringLiteral(" ");
                part << MakeToken(TokenKind::Operator, QLatin1String(op), QStringLiteral(" "))
                     << Word(QLatin1String(function)) << Punct('(') << pattern << Punct(')');
                part.last().leading.clear();
                part[part.size() - 2].leading.clear();
                return part;
            };
            Tokens range;
            range << MakeToken(TokenKind::Punct, QStringLiteral("("), t_[begin].leading);
            range << bound(">=", tsql::kLikeLowFunction) << Word(QStringLiteral("AND"))
                  << bound("<", tsql::kLikeHighFunction) << Word(QStringLiteral("AND"))
                  << MakeToken(TokenKind::Punct, QStringLiteral("("), QStringLiteral(" "))
                  << Word(QLatin1String(tsql::kLikeExactFunction), {}) << Punct('(') << pattern << Punct(')')
                  << Word(QStringLiteral("OR"));
            range[1].leading.clear();
            range[range.size() - 3].leading.clear();
            t_[begin].leading = QStringLiteral(" ");
            t_.insert(i + 2, Punct(')'));
            t_.insert(i + 2, Punct(')'));
            for (int k = 0; k < range.size(); ++k)
                t_.insert(begin + k, range[k]);
            i += int(range.size()) + 3;
        }
    }

    // Whether the tokens [begin, end) are a term of their own: after WHERE,
    // ON, AND, OR, NOT, WHEN or an opening parenthesis, and before the end,
    // a closing parenthesis or a word that ends the term.
    bool StandsAlone(int begin, int end) const
    {
        static const QSet<QString> kBefore = {"where", "on", "and", "or", "not", "when", "having"};
        static const QSet<QString> kAfter = {"and", "or", "order", "group", "limit", "union", "then", "having"};
        const bool before = begin > 0
                            && (t_[begin - 1].IsPunct('(')
                                || (t_[begin - 1].kind == TokenKind::Word && kBefore.contains(t_[begin - 1].text.toLower())));
        const bool after = end >= t_.size() || t_[end].IsPunct(')') || t_[end].IsPunct(';')
                           || (t_[end].kind == TokenKind::Word && kAfter.contains(t_[end].text.toLower()));
        return before && after && !EndsBetween(begin - 1);
    }

    // Whether the AND at `i` is the one of a BETWEEN, whose upper bound
    // binds tighter than a LIKE after it.
    bool EndsBetween(int i) const
    {
        if (!t_[i].IsWord(QLatin1String("and")))
            return false;
        int depth = 0;
        for (int j = i - 1; j >= 0; --j) {
            if (t_[j].IsPunct(')'))
                ++depth;
            else if (t_[j].IsPunct('(') && depth-- == 0)
                return false;
            else if (depth == 0 && t_[j].kind == TokenKind::Word) {
                const QString word = t_[j].text.toLower();
                if (word == QLatin1String("between"))
                    return true;
                if (word == QLatin1String("and") || word == QLatin1String("or") || word == QLatin1String("where")
                    || word == QLatin1String("on") || word == QLatin1String("when") || word == QLatin1String("having"))
                    return false;
            }
        }
        return false;
    }

    const Catalog& catalog_;
    Tokens t_;
    Plan plan_;
    QSet<QString> dateTimeColumns_;
    QSet<int> dateParameters_;
};

} // namespace

TsqlTranslator::TsqlTranslator(const Catalog& catalog) : catalog_(catalog) {}

const Translation& TsqlTranslator::Translate(const QString& statement, Plan plan)
{
    return Cached(plan == Plan::FirstRows ? kFirstRows : kAllRows, statement, plan, TokenizeMode::Statement);
}

const Translation& TsqlTranslator::TranslateShape(const QString& shape, Plan plan)
{
    return Cached(plan == Plan::FirstRows ? kFirstRowsShapes : kShapes, shape, plan, TokenizeMode::Shape);
}

const Translation& TsqlTranslator::Cached(CacheKind kind, const QString& text, Plan plan, TokenizeMode mode)
{
    QHash<QString, Translation>& cache = cache_[kind];
    auto it = cache.find(text);
    if (it == cache.end()) {
        Tokens tokens = Tokenize(text, mode);
        if (const QString refusal = SyntaxError(tokens); !refusal.isEmpty())
            throw DbError(refusal);
        if (cache.size() >= kCacheLimit)
            cache.clear();
        it = cache.insert(text, StatementRewriter(catalog_, std::move(tokens), plan).Run());
    }
    return it.value();
}

} // namespace db
