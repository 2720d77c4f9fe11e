/*
 * Splits T-SQL text into tokens that each keep the blanks and closed comments before them, and
 * provides helpers that the rewrites use on the result. Tokenize scans once, left to right,
 * picking a token kind from the first character and asking the length functions how far it runs;
 * in Shape mode it first tries the ?T<n> and ?N<n> markers. SyntaxError then checks the finished
 * stream for constructs SQLite would read differently. The other functions read values out of
 * tokens, build new tokens, and find matching parentheses and comma-separated parts by depth.
 */
#include "db/TsqlTokenizer.h"

namespace db {

namespace {

int OperatorLength(const QString& text, int start)
{
    // A listed pair is taken as one token; any other operator character is a token by itself, and
    // at the end of the text mid gives one character, which matches no pair.
    static const char* const kTwoCharOperators[] = {"<>", "<=", ">=", "!=", "!<", "!>", "||", "=="};
    const QStringView rest = QStringView(text).mid(start, 2);
    for (const char* op : kTwoCharOperators)
        if (rest == QLatin1String(op))
            return 2;
    return 1;
}

// A marker of a lifted literal in a statement's shape: ?T<n> or ?N<n>.
int MarkerLength(const QString& text, int start)
{
    // Needs the '?', a T or N, and at least one digit; the length covers all of them, so ?T12
    // gives 4 and ?T alone gives 0.
    if (text[start] != QLatin1Char('?') || start + 2 >= text.size()
        || (text[start + 1] != QLatin1Char('T') && text[start + 1] != QLatin1Char('N')) || !text[start + 2].isDigit())
        return 0;
    int i = start + 2;
    while (i < text.size() && text[i].isDigit())
        ++i;
    return i - start;
}

} // namespace

int QuotedLength(const QString& text, int start, QChar close, bool* closed)
{
    // Scanning starts after the opening character; a doubled closing character is stepped over, so
    // 'it''s' gives 7, both outer quotes included.
    int i = start + 1;
    while (i < text.size()) {
        if (text[i] == close) {
            if (i + 1 < text.size() && text[i + 1] == close) {
                i += 2;
                continue;
            }
            if (closed)
                *closed = true;
            return i + 1 - start;
        }
        ++i;
    }
    if (closed)
        *closed = false;
    return text.size() - start;
}

int NumberLength(const QString& text, int start)
{
    int i = start;
    bool seenPoint = false;
    // Digits with at most one point: 1.2.3 yields 1.2 and leaves .3 for a second number.
    while (i < text.size() && (text[i].isDigit() || (text[i] == QLatin1Char('.') && !seenPoint))) {
        seenPoint = seenPoint || text[i] == QLatin1Char('.');
        ++i;
    }
    // An exponent counts only when digits follow the e and its optional sign: 1e5 gives 3, while
    // in 1e the e is left to start the next token.
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        int j = i + 1;
        if (j < text.size() && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            ++j;
        if (j < text.size() && text[j].isDigit()) {
            while (j < text.size() && text[j].isDigit())
                ++j;
            i = j;
        }
    }
    return i - start;
}

int CommentRunLength(const QString& text, int start, bool* closed)
{
    if (start + 1 >= text.size())
        return 0;
    const QChar c = text[start];
    const QChar next = text[start + 1];
    if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
        // A line comment stops before the line break, which then goes into the next token's
        // blanks; it is always closed.
        int end = start + 2;
        while (end < text.size() && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
            ++end;
        if (closed)
            *closed = true;
        return end - start;
    }
    if (c != QLatin1Char('/') || next != QLatin1Char('*'))
        return 0;
    int depth = 1;
    int i = start + 2;
    while (i < text.size() && depth > 0) {
        if (i + 1 < text.size() && text[i] == QLatin1Char('/') && text[i + 1] == QLatin1Char('*')) {
            ++depth;
            i += 2;
        } else if (i + 1 < text.size() && text[i] == QLatin1Char('*') && text[i + 1] == QLatin1Char('/')) {
            --depth;
            i += 2;
        } else {
            ++i;
        }
    }
    if (closed)
        *closed = depth == 0;
    return i - start;
}

QVector<Token> Tokenize(const QString& text, TokenizeMode mode)
{
    QVector<Token> tokens;
    QString leading;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c.isSpace()) {
            leading += c;
            ++i;
            continue;
        }
        Token token;
        int length = 1;
        int marker = 0;
        // In Shape mode markers are tried before anything else; ?T1 becomes a String token with
        // parameter 0 and text ?1, since markers count from 1 and parameters from 0.
        if (mode == TokenizeMode::Shape && (marker = MarkerLength(text, i)) > 0) {
            token.kind = text[i + 1] == QLatin1Char('T') ? TokenKind::String : TokenKind::Number;
            token.parameter = text.mid(i + 2, marker - 2).toInt() - 1;
            token.text = QLatin1Char('?') + text.mid(i + 2, marker - 2);
            token.leading = leading;
            leading.clear();
            tokens << token;
            i += marker;
            continue;
        }
        // Only a quoted run or a block comment can set closed to false; every other token is
        // closed.
        bool closed = true;
        // A closed comment joins the next token's blanks, so JoinTokens keeps it and DropComments
        // can find it; an unclosed one becomes a Comment token that runs to the end.
        if (const int comment = CommentLength(text, i, &closed)) {
            if (closed) {
                leading += QStringView(text).mid(i, comment);
                i += comment;
                continue;
            }
            token.kind = TokenKind::Comment;
            length = comment;
        } else if (c == QLatin1Char('\'')) {
            token.kind = TokenKind::String;
            length = QuotedLength(text, i, QLatin1Char('\''), &closed);
        } else if (c == QLatin1Char('[')) {
            token.kind = TokenKind::Bracketed;
            length = QuotedLength(text, i, QLatin1Char(']'), &closed);
        } else if (c == QLatin1Char('"')) {
            token.kind = TokenKind::Bracketed;
            length = QuotedLength(text, i, QLatin1Char('"'), &closed);
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < text.size() && text[i + 1].isDigit())) {
            // A point starts a number only when a digit follows, so .5 is a number, while t.a is a
            // word, a Punct and a word.
            token.kind = TokenKind::Number;
            length = NumberLength(text, i);
        } else if (IsWordStart(c)) {
            token.kind = TokenKind::Word;
            while (i + length < text.size() && IsWordChar(text[i + length]))
                ++length;
        } else if (QStringLiteral("(),.;").contains(c)) {
            token.kind = TokenKind::Punct;
        } else if (QStringLiteral("+-*/%=<>!|&^~").contains(c)) {
            token.kind = TokenKind::Operator;
            length = OperatorLength(text, i);
        }
        // A character that no branch matched stays an Other token one character long, which
        // SyntaxError refuses.
        token.text = text.mid(i, length);
        token.leading = leading;
        token.unclosed = !closed;
        leading.clear();
        tokens << token;
        i += length;
    }
    // Blanks and comments after the last token belong to no token and are not kept.
    return tokens;
}

QString JoinTokens(const QVector<Token>& tokens)
{
    QString out;
    for (const Token& t : tokens)
        out += t.leading + t.text;
    return out;
}

QString IncorrectSyntaxNear(const QString& text)
{
    return QStringLiteral("Incorrect syntax near '%1'.").arg(text);
}

namespace {

// A token as a server's message names it: a text by its value, a lifted
// literal by its marker.
QString Shown(const Token& t)
{
    if (t.parameter >= 0)
        return QStringLiteral("?");
    return t.kind == TokenKind::String ? StringValue(t.text) : t.text;
}

} // namespace

QString SyntaxError(const QVector<Token>& tokens)
{
    int depth = 0;
    int markers = 0;
    // The checks run in token order, and the first one that fails gives the message.
    for (int i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == TokenKind::Comment)
            return QStringLiteral("Missing end comment mark '*/'.");
        if (t.unclosed)
            return QStringLiteral("Unclosed quotation mark after the character string '%1'.").arg(t.text.mid(1));
        // markers counts the lifted literals seen so far; each must carry the next number, so a
        // marker that is repeated or out of order is refused.
        if (t.parameter >= 0 && t.parameter != markers++)
            return IncorrectSyntaxNear(QStringLiteral("?"));
        if (t.kind == TokenKind::Other)
            return IncorrectSyntaxNear(t.text);
        if (t.kind == TokenKind::Word) {
            // @ and # start words, so names that SQLite would take as parameters arrive here as
            // words; where the character stands picks the message.
            if (t.text.startsWith(QLatin1Char('@')))
                return QStringLiteral("Must declare the scalar variable \"%1\".").arg(t.text);
            if (t.text.startsWith(QLatin1Char('#')))
                return QStringLiteral("Invalid object name '%1'.").arg(t.text);
            if (t.text.contains(QLatin1Char('@')) || t.text.contains(QLatin1Char('#')))
                return QStringLiteral("Invalid column name '%1'.").arg(t.text);
        }
        // A number right after a literal or another number is refused, whether or not blanks stand
        // between them.
        if (t.kind == TokenKind::Number && i > 0
            && (tokens[i - 1].kind == TokenKind::String || tokens[i - 1].kind == TokenKind::Number))
            return IncorrectSyntaxNear(Shown(t));
        // Two literals are refused only when written tight; 'a' 'b' with a blank between passes.
        if (t.kind == TokenKind::String && t.leading.isEmpty() && i > 0 && tokens[i - 1].kind == TokenKind::String)
            return IncorrectSyntaxNear(Shown(t));
        // A ')' that closes nothing is refused at once; depth still above zero after the loop is
        // refused, naming the last token.
        if (t.IsPunct('('))
            ++depth;
        else if (t.IsPunct(')') && --depth < 0)
            return IncorrectSyntaxNear(t.text);
    }
    if (depth > 0)
        return IncorrectSyntaxNear(Shown(tokens.last()));
    return {};
}

QString StringValue(const QString& literal)
{
    // The first character is dropped as the opening quote, and a final quote only when present: an
    // unclosed 'ab gives ab, and 'it''s' gives it's.
    QString inner = literal.mid(1);
    if (inner.endsWith(QLatin1Char('\'')))
        inner.chop(1);
    inner.replace(QLatin1String("''"), QLatin1String("'"));
    return inner;
}

QString NameValue(const Token& token)
{
    if (token.kind != TokenKind::Bracketed)
        return token.text;
    QString inner = token.text.mid(1);
    const QChar close = token.text.startsWith(QLatin1Char('[')) ? QLatin1Char(']') : QLatin1Char('"');
    if (inner.endsWith(close))
        inner.chop(1);
    // Doubled closing characters stand for one: [a]]b] gives a]b.
    inner.replace(QString(2, close), QString(close));
    return inner;
}

Token MakeToken(TokenKind kind, const QString& text, const QString& leading)
{
    Token t;
    t.kind = kind;
    t.text = text;
    t.leading = leading;
    return t;
}

Token Word(const QString& text, const QString& leading)
{
    return MakeToken(TokenKind::Word, text, leading);
}

Token Punct(char c) { return MakeToken(TokenKind::Punct, QString(QLatin1Char(c))); }

bool IsComparison(const Token& token)
{
    static const char* const kOps[] = {"=", "<>", "!=", "<", ">", "<=", ">="};
    if (token.kind != TokenKind::Operator)
        return false;
    for (const char* op : kOps)
        if (token.text == QLatin1String(op))
            return true;
    return false;
}

int MatchingClose(const Tokens& tokens, int open)
{
    int depth = 0;
    // Depth counts from the token at open, which is expected to be '('; nested pairs in between
    // are skipped.
    for (int i = open; i < tokens.size(); ++i) {
        if (tokens[i].IsPunct('('))
            ++depth;
        else if (tokens[i].IsPunct(')') && --depth == 0)
            return i;
    }
    return int(tokens.size());
}

int MatchingOpen(const Tokens& tokens, int close)
{
    int depth = 0;
    for (int i = close; i >= 0; --i) {
        if (tokens[i].IsPunct(')'))
            ++depth;
        else if (tokens[i].IsPunct('(') && --depth == 0)
            return i;
    }
    return -1;
}

int EndOfGroup(const Tokens& tokens, int from)
{
    int depth = 0;
    for (int i = from; i < tokens.size(); ++i) {
        // A ')' met at depth 0 closes the group holding from, while ';' ends it only outside
        // nested parentheses; from after the first SELECT in SELECT a FROM (SELECT b) x, the end
        // is tokens.size().
        if (tokens[i].IsPunct('('))
            ++depth;
        else if (tokens[i].IsPunct(')') && depth-- == 0)
            return i;
        else if (tokens[i].IsPunct(';') && depth == 0)
            return i;
    }
    return int(tokens.size());
}

QVector<QPair<int, int>> SplitAtCommas(const Tokens& tokens, int begin, int end)
{
    QVector<QPair<int, int>> parts;
    int depth = 0;
    int start = begin;
    for (int i = begin; i < end; ++i) {
        if (tokens[i].IsPunct('('))
            ++depth;
        else if (tokens[i].IsPunct(')'))
            --depth;
        else if (tokens[i].IsPunct(',') && depth == 0) {
            parts.append({start, i});
            start = i + 1;
        }
    }
    // The last part is always added, so an empty range still yields one empty part, which
    // FindConversion tests for.
    parts.append({start, end});
    return parts;
}

} // namespace db
