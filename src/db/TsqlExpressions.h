#pragma once

#include "db/Catalog.h"
#include "db/TsqlTokenizer.h"

namespace db {

// What an expression's value is, as far as the translations need to know
// to give + - * / % the server's meaning: the server's types by kind, read
// from the literals, the catalog's columns, the conversions and the
// functions whose result type is known.
//
// Not covered: a value bound apart from the text (its type shows only when
// the statement runs: a Number), a name no table of the catalog has, a
// date-time, a flag (bit) column, a function not listed in CallType. The
// server's overflow of an int is known only where both operands are ints
// by this reading: int literals, int columns, conversions to int and the
// int functions, and arithmetic of those; an aggregate's own overflow (a
// sum of ints above the int range) and a unary minus are not checked.
enum class ValueType {
    Unknown,
    Text,
    Int,      // a whole literal up to 2147483647, an int column, a conversion to int, a count
    Decimal,  // a literal with a point or above the int range, a money column, a conversion to decimal
    Number,   // a number whose type shows only when the statement runs: a value bound apart, a flag
    Float,    // a float column, a literal with an exponent, a conversion to float or real
};

// Words after which an identifier is no column alias, nor an operand.
bool IsClauseWord(const Token& t);

// One binary arithmetic operator (+ - * / %) and its operands as the
// server's precedence groups them: [leftBegin, op) and [op + 1, rightEnd).
struct Operation {
    int op = 0;
    int leftBegin = 0;
    int rightEnd = 0;
    ValueType left = ValueType::Unknown;
    ValueType right = ValueType::Unknown;
};

// What the server makes of one operation.
struct OperationMeaning {
    // + of two texts, or of a text and what the translation cannot tell:
    // the texts joined.
    bool joinsTexts = false;
    // A text operand beside a number is converted to that number's type
    // first (Unknown: no conversion), failing as the server's conversion
    // fails.
    ValueType convertLeft = ValueType::Unknown;
    ValueType convertRight = ValueType::Unknown;
    // Two ints give an int, refused beyond the int range.
    bool intResult = false;
    // / or % by what may be zero (anything but a literal other than 0),
    // refused when it is.
    bool mayDivideByZero = false;
};

// Reads the expressions of a statement's tokens; it keeps a reference to
// them and reads them as they are at each call.
class Expressions {
public:
    Expressions(const Tokens& tokens, const Catalog& catalog) : t_(tokens), catalog_(catalog) {}

    // First token of the operand that ends at `last`; -1 when there is none.
    int PrimaryBegin(int last) const;
    // One past the last token of the operand that starts at `first`.
    int PrimaryEnd(int first) const;
    // A name, possibly qualified, that calls nothing (NULL counts).
    bool IsColumn(int begin, int end) const;
    ValueType TypeOfColumn(const QString& name) const;
    // The type of the expression [begin, end), up to the first token that
    // is neither an operand nor an arithmetic operator.
    ValueType TypeOf(int begin, int end) const;

    // Whether [begin, end) holds a binary arithmetic operator of its own, not
    // one inside an operand's parentheses or CASE.
    bool HoldsOperator(int begin, int end) const;

    // Every binary arithmetic operation, an operation before those whose
    // operands hold it.
    QVector<Operation> Operations() const;
    OperationMeaning MeaningOf(const Operation& operation) const;

private:
    bool EndsOperand(int i) const;
    bool StartsOperand(int i) const;
    bool IsBinary(int i) const;
    int SkipSigns(int i) const;
    int ScanOperands(int begin, int end, QVector<int>* operators) const;
    int LeftBegin(int op) const;
    int RightEnd(int op) const;
    int MatchingCase(int end) const;
    int MatchingEnd(int caseIndex) const;
    ValueType PrimaryType(int begin, int end) const;
    ValueType CallType(const QString& name, int argsBegin, int argsEnd) const;
    ValueType GroupType(int begin, int end) const;
    ValueType CaseType(int begin, int end) const;

    const Tokens& t_;
    const Catalog& catalog_;
};

} // namespace db
