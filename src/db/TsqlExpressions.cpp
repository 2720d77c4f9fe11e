#include "db/TsqlExpressions.h"

#include "db/TsqlRewrites.h"

#include <QSet>
#include <algorithm>

namespace db {

namespace {

bool IsArithmeticOperator(const Token& t)
{
    if (t.kind != TokenKind::Operator || t.text.size() != 1)
        return false;
    const QChar c = t.text[0];
    return c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*') || c == QLatin1Char('/')
           || c == QLatin1Char('%');
}

bool IsSignOperator(const Token& t)
{
    return t.kind == TokenKind::Operator
           && (t.text == QLatin1String("+") || t.text == QLatin1String("-") || t.text == QLatin1String("~"));
}

// How tightly an operator binds: * / % before + -.
int Level(const Token& t)
{
    return t.text == QLatin1String("+") || t.text == QLatin1String("-") ? 2 : 1;
}

// Words that stand before an operand, where + and - are signs.
bool IsKeywordBeforeOperand(const Token& t)
{
    static const QSet<QString> kWords = {"case", "distinct", "all", "top", "as", "exists", "return", "print"};
    return t.kind == TokenKind::Word && kWords.contains(t.text.toLower());
}

bool IsNumber(ValueType type)
{
    return type == ValueType::Int || type == ValueType::Decimal || type == ValueType::Number
           || type == ValueType::Float;
}

// + of two texts, or of a text and what the translation cannot tell.
bool JoinsTexts(const Token& op, ValueType left, ValueType right)
{
    return op.text == QLatin1String("+") && (left == ValueType::Text || right == ValueType::Text) && !IsNumber(left)
           && !IsNumber(right);
}

// The type of an operation's result: a text beside a number is converted to
// the number's type, and of two numbers the one the server ranks higher
// (float, then decimal, then int) gives its type.
ValueType Combined(const Token& op, ValueType left, ValueType right)
{
    if (JoinsTexts(op, left, right))
        return ValueType::Text;
    if (left == ValueType::Text && IsNumber(right))
        left = right;
    if (right == ValueType::Text && IsNumber(left))
        right = left;
    if (IsNumber(left) && IsNumber(right))
        return std::max(left, right);
    return ValueType::Unknown;
}

// A number written in the statement: a whole one is an int up to the int
// range and a decimal beyond it, one with a point a decimal, one with an
// exponent a float.
ValueType LiteralType(const QString& text)
{
    if (text.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return ValueType::Float;
    if (text.contains(QLatin1Char('.')))
        return ValueType::Decimal;
    bool ok = false;
    const qlonglong value = text.size() <= 10 ? text.toLongLong(&ok) : 0;
    return ok && value <= 2147483647 ? ValueType::Int : ValueType::Decimal;
}

ValueType TypeOfTypeName(const QString& type)
{
    if (IsIntType(type))
        return ValueType::Int;
    if (IsCharType(type))
        return ValueType::Text;
    if (type.compare(QLatin1String("float"), Qt::CaseInsensitive) == 0
        || type.compare(QLatin1String("real"), Qt::CaseInsensitive) == 0)
        return ValueType::Float;
    return IsRealType(type) ? ValueType::Decimal : ValueType::Unknown;
}

} // namespace

bool IsClauseWord(const Token& t)
{
    static const QSet<QString> kWords = {
        "from", "where", "order", "group", "having", "union", "into", "and", "or", "not", "end",
        "then", "else", "when", "limit", "asc", "desc", "is", "in", "like", "between", "on",
        "join", "left", "right", "inner", "outer", "cross", "set", "values", "by", "select"};
    return t.kind == TokenKind::Word && kWords.contains(t.text.toLower());
}

int Expressions::PrimaryBegin(int last) const
{
    const Token& t = t_[last];
    if (t.IsPunct(')')) {
        const int open = MatchingOpen(t_, last);
        if (open > 0 && t_[open - 1].kind == TokenKind::Word && !IsClauseWord(t_[open - 1]))
            return open - 1;
        return open;
    }
    if (t.IsWord(QLatin1String("end")))
        return MatchingCase(last);
    if (t.kind == TokenKind::String || t.kind == TokenKind::Number)
        return last;
    if (t.IsName()) {
        int begin = last;
        while (begin >= 2 && t_[begin - 1].IsPunct('.') && t_[begin - 2].IsName())
            begin -= 2;
        return begin;
    }
    return -1;
}

int Expressions::PrimaryEnd(int first) const
{
    const int size = int(t_.size());
    if (first >= size)
        return first;
    const Token& t = t_[first];
    if (t.IsPunct('('))
        return std::min(MatchingClose(t_, first) + 1, size);
    if (t.IsWord(QLatin1String("case")))
        return MatchingEnd(first) + 1;
    if (t.IsName()) {
        int end = first + 1;
        while (end + 1 < size && t_[end].IsPunct('.') && t_[end + 1].IsName())
            end += 2;
        if (end < size && t_[end].IsPunct('('))
            return std::min(MatchingClose(t_, end) + 1, size);
        return end;
    }
    return first + 1;
}

bool Expressions::IsColumn(int begin, int end) const
{
    return begin < end && end <= t_.size() && t_[begin].IsName() && !t_[end - 1].IsPunct(')');
}

ValueType Expressions::TypeOfColumn(const QString& name) const
{
    const ColumnType* type = catalog_.TypeOfColumnName(name);
    if (!type)
        return ValueType::Unknown;
    switch (*type) {
    case ColumnType::Text: return ValueType::Text;
    case ColumnType::Integer: return ValueType::Int;
    case ColumnType::Float: return ValueType::Float;
    case ColumnType::Money: return ValueType::Decimal;
    case ColumnType::Flag: return ValueType::Number;
    case ColumnType::DateTime: return ValueType::Unknown;
    }
    return ValueType::Unknown;
}

// Whether the token at `i` ends an operand: a literal, a name, a closing
// parenthesis, a CASE's END.
bool Expressions::EndsOperand(int i) const
{
    const Token& t = t_[i];
    if (t.IsPunct(')') || t.kind == TokenKind::String || t.kind == TokenKind::Number || t.kind == TokenKind::Bracketed
        || t.IsWord(QLatin1String("end")))
        return true;
    return t.kind == TokenKind::Word && !IsClauseWord(t) && !IsKeywordBeforeOperand(t);
}

bool Expressions::StartsOperand(int i) const
{
    const Token& t = t_[i];
    if (t.IsPunct('(') || t.kind == TokenKind::String || t.kind == TokenKind::Number || t.kind == TokenKind::Bracketed
        || t.IsWord(QLatin1String("case")))
        return true;
    return t.kind == TokenKind::Word && !IsClauseWord(t) && !IsKeywordBeforeOperand(t);
}

// An arithmetic operator between two operands (not a sign).
bool Expressions::IsBinary(int i) const
{
    return i > 0 && i + 1 < t_.size() && IsArithmeticOperator(t_[i]) && EndsOperand(i - 1);
}

int Expressions::SkipSigns(int i) const
{
    while (i < t_.size() && IsSignOperator(t_[i]) && !IsBinary(i))
        ++i;
    return i;
}

// Where the left operand of the operator at `op` begins: its operand and
// those before it joined by operators that bind at least as tightly (the
// operators of a level apply from left to right), their signs included.
int Expressions::LeftBegin(int op) const
{
    int begin = PrimaryBegin(op - 1);
    while (begin >= 0) {
        while (begin > 0 && IsSignOperator(t_[begin - 1]) && !IsBinary(begin - 1))
            --begin;
        if (begin < 2 || !IsBinary(begin - 1) || Level(t_[begin - 1]) > Level(t_[op]))
            return begin;
        begin = PrimaryBegin(begin - 2);
    }
    return -1;
}

// One past the end of the right operand of the operator at `op`: its
// operand and those after it joined by operators that bind more tightly.
int Expressions::RightEnd(int op) const
{
    const int first = SkipSigns(op + 1);
    if (first >= t_.size() || !StartsOperand(first))
        return -1;
    int end = PrimaryEnd(first);
    while (end < t_.size() && IsBinary(end) && Level(t_[end]) < Level(t_[op])) {
        const int next = SkipSigns(end + 1);
        if (next >= t_.size() || !StartsOperand(next))
            break;
        end = PrimaryEnd(next);
    }
    return end;
}

int Expressions::MatchingCase(int end) const
{
    int depth = 0;
    for (int i = end; i >= 0; --i) {
        if (t_[i].IsWord(QLatin1String("end")))
            ++depth;
        else if (t_[i].IsWord(QLatin1String("case")) && --depth == 0)
            return i;
    }
    return -1;
}

int Expressions::MatchingEnd(int caseIndex) const
{
    int depth = 0;
    for (int i = caseIndex; i < t_.size(); ++i) {
        if (t_[i].IsWord(QLatin1String("case")))
            ++depth;
        else if (t_[i].IsWord(QLatin1String("end")) && --depth == 0)
            return i;
    }
    return int(t_.size()) - 1;
}

// Reads [begin, end) as operands joined by binary arithmetic operators, up
// to the first token that is neither; gives back where the last operand
// ends, and the operators in `operators`.
int Expressions::ScanOperands(int begin, int end, QVector<int>* operators) const
{
    int last = begin;
    for (int i = begin;;) {
        const int first = SkipSigns(i);
        if (first >= end || !StartsOperand(first))
            return last;
        last = std::min(PrimaryEnd(first), end);
        if (last >= end || !IsBinary(last))
            return last;
        *operators << last;
        i = last + 1;
    }
}

bool Expressions::HoldsOperator(int begin, int end) const
{
    QVector<int> operators;
    ScanOperands(begin, std::min<int>(end, t_.size()), &operators);
    return !operators.isEmpty();
}

ValueType Expressions::TypeOf(int begin, int end) const
{
    end = std::min<int>(end, t_.size());
    if (begin < 0 || begin >= end)
        return ValueType::Unknown;
    QVector<int> operators;
    const int last = ScanOperands(begin, end, &operators);
    // The operator applied last: the loosest one, the last of its level.
    int split = -1;
    for (const int op : operators)
        if (split < 0 || Level(t_[op]) >= Level(t_[split]))
            split = op;
    if (split >= 0)
        return Combined(t_[split], TypeOf(begin, split), TypeOf(split + 1, last));
    const int first = SkipSigns(begin);
    if (first == begin)
        return PrimaryType(begin, last);
    const ValueType signed_ = PrimaryType(first, last);
    return IsNumber(signed_) ? signed_ : ValueType::Unknown;
}

// The type of the operand [begin, end): a literal, a column, a call, a
// parenthesised expression or sub-select, or a CASE.
ValueType Expressions::PrimaryType(int begin, int end) const
{
    if (begin < 0 || begin >= end || end > t_.size())
        return ValueType::Unknown;
    const Token& t = t_[begin];
    if (t.kind == TokenKind::String)
        return ValueType::Text;
    if (t.kind == TokenKind::Number)
        return t.parameter >= 0 ? ValueType::Number : LiteralType(t.text);
    if (t.IsPunct('('))
        return GroupType(begin + 1, end - 1);
    if (t.IsWord(QLatin1String("case")))
        return CaseType(begin, end);
    if (t.kind == TokenKind::Word && begin + 1 < end && t_[begin + 1].IsPunct('('))
        return CallType(t.text.toLower(), begin + 2, end - 1);
    if (t.IsName())
        return TypeOfColumn(NameValue(t_[end - 1]));
    return ValueType::Unknown;
}

ValueType Expressions::CallType(const QString& name, int argsBegin, int argsEnd) const
{
    static const QSet<QString> kText = {"replace", "substring", "left", "right", "ltrim", "rtrim",
                                        "upper", "lower", "char", "nchar", "space", "str", "stuff"};
    static const QSet<QString> kInt = {"count", "len", "patindex", "charindex", "datediff", "datepart"};
    static const QSet<QString> kOfArgument = {"sum", "avg", "abs", "round", "floor", "ceiling"};
    static const QSet<QString> kFirstArgument = {"isnull", "coalesce", "max", "min", "ifnull"};
    if (kText.contains(name))
        return ValueType::Text;
    if (kInt.contains(name))
        return ValueType::Int;
    const auto args = SplitAtCommas(t_, argsBegin, argsEnd);
    if (kOfArgument.contains(name)) {
        const ValueType argument = TypeOf(args[0].first, args[0].second);
        return IsNumber(argument) ? argument : ValueType::Number;
    }
    if (kFirstArgument.contains(name))
        return TypeOf(args[0].first, args[0].second);
    if (name == QLatin1String("convert") && args.size() >= 2 && args[0].first < args[0].second)
        return TypeOfTypeName(t_[args[0].first].text);
    if (name == QLatin1String("cast")) {
        for (int i = argsBegin; i + 1 < argsEnd; ++i)
            if (t_[i].IsWord(QLatin1String("as")))
                return TypeOfTypeName(t_[i + 1].text);
    }
    return ValueType::Unknown;
}

// A parenthesised expression, or a sub-select by its first column.
ValueType Expressions::GroupType(int begin, int end) const
{
    if (begin < end && t_[begin].IsWord(QLatin1String("select"))) {
        int first = begin + 1;
        while (first < end && (t_[first].IsWord(QLatin1String("distinct")) || t_[first].IsWord(QLatin1String("all"))))
            ++first;
        if (first + 1 < end && t_[first].IsWord(QLatin1String("top")))
            first += t_[first + 1].IsPunct('(') ? 4 : 2;
        int last = first;
        int depth = 0;
        while (last < end && !(depth == 0 && (t_[last].IsPunct(',') || t_[last].IsWord(QLatin1String("from"))))) {
            depth += t_[last].IsPunct('(') ? 1 : t_[last].IsPunct(')') ? -1 : 0;
            ++last;
        }
        return TypeOf(first, last);
    }
    return TypeOf(begin, end);
}

// A CASE by its first THEN.
ValueType Expressions::CaseType(int begin, int end) const
{
    for (int i = begin + 1; i < end; ++i) {
        if (t_[i].IsWord(QLatin1String("case"))) {
            i = MatchingEnd(i);
        } else if (t_[i].IsWord(QLatin1String("then"))) {
            int last = i + 1;
            while (last < end && !t_[last].IsWord(QLatin1String("when")) && !t_[last].IsWord(QLatin1String("else"))
                   && !t_[last].IsWord(QLatin1String("end")))
                last = std::max(PrimaryEnd(last), last + 1);
            return TypeOf(i + 1, last);
        }
    }
    return ValueType::Unknown;
}

QVector<Operation> Expressions::Operations() const
{
    QVector<Operation> operations;
    for (int i = 1; i + 1 < t_.size(); ++i) {
        if (!IsBinary(i))
            continue;
        Operation o;
        o.op = i;
        o.leftBegin = LeftBegin(i);
        o.rightEnd = RightEnd(i);
        if (o.leftBegin < 0 || o.rightEnd < 0)
            continue;
        o.left = TypeOf(o.leftBegin, i);
        o.right = TypeOf(i + 1, o.rightEnd);
        operations << o;
    }
    // An operation lies within the operands of those that hold it: fewer
    // tokens.
    std::stable_sort(operations.begin(), operations.end(), [](const Operation& a, const Operation& b) {
        return a.rightEnd - a.leftBegin < b.rightEnd - b.leftBegin;
    });
    return operations;
}

OperationMeaning Expressions::MeaningOf(const Operation& o) const
{
    OperationMeaning meaning;
    const Token& op = t_[o.op];
    if (JoinsTexts(op, o.left, o.right)) {
        meaning.joinsTexts = true;
        return meaning;
    }
    if (o.left == ValueType::Text && IsNumber(o.right))
        meaning.convertLeft = o.right;
    if (o.right == ValueType::Text && IsNumber(o.left))
        meaning.convertRight = o.left;
    const ValueType left = meaning.convertLeft != ValueType::Unknown ? meaning.convertLeft : o.left;
    const ValueType right = meaning.convertRight != ValueType::Unknown ? meaning.convertRight : o.right;
    meaning.intResult = left == ValueType::Int && right == ValueType::Int;
    if (op.text == QLatin1String("/") || op.text == QLatin1String("%")) {
        const Token& divisor = t_[o.op + 1];
        const bool nonZeroLiteral = o.rightEnd == o.op + 2 && divisor.kind == TokenKind::Number && divisor.parameter < 0
                                    && divisor.text.toDouble() != 0;
        meaning.mayDivideByZero = !nonZeroLiteral;
    }
    return meaning;
}

} // namespace db
