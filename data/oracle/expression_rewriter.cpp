/*
 * Rewrites Oracle-style expressions into PostgreSQL ones, working over an already grouped node
 * list one level at a time. rewriteExpressions hands a level to LevelRewriter, which copies
 * anything that is not a value and reads each value as a run of operands joined by + - * / or ||.
 * Within a run every divisor is made decimal, and any || turns the whole run into
 * NULLIF(concat(...), ''). Operands that are names or calls go through the function rewrites
 * (DECODE, NVL, NVL2, GREATEST/LEAST, REPLACE, LISTAGG, CAST types and others), which build new
 * nodes from the small helpers near the top. Constructs that cannot be mapped raise an Error
 * through unsupported().
 */
#include "data/oracle/expression_rewriter.h"

#include "data/errors.h"

#include <QSet>

namespace balanco::oracle::detail {

// Always throws, and callers rely on that. rewriteDecode, for instance, reads args[2] only after
// the size check that calls this.
void unsupported(const QString& construct)
{
    throw Error(QStringLiteral("Construção SQL não suportada: %1").arg(construct));
}

namespace {

const QSet<QString>& keywordSet()
{
    // Compared in upper case by isKeyword. A word in this set is never taken as a name or as the
    // start of an operand, so it ends a run of operands.
    static const QSet<QString> words{
        QStringLiteral("ALL"),       QStringLiteral("AND"),        QStringLiteral("ANY"),
        QStringLiteral("AS"),        QStringLiteral("ASC"),        QStringLiteral("BETWEEN"),
        QStringLiteral("BY"),        QStringLiteral("CASCADE"),    QStringLiteral("CHECK"),
        QStringLiteral("CONNECT"),   QStringLiteral("CONSTRAINT"), QStringLiteral("CONSTRAINTS"),
        QStringLiteral("CREATE"),    QStringLiteral("CROSS"),      QStringLiteral("DEFAULT"),
        QStringLiteral("DELETE"),    QStringLiteral("DESC"),       QStringLiteral("DISTINCT"),
        QStringLiteral("DROP"),      QStringLiteral("ELSE"),       QStringLiteral("END"),
        QStringLiteral("ESCAPE"),    QStringLiteral("EXCEPT"),     QStringLiteral("EXCLUSIVE"),
        QStringLiteral("EXISTS"),    QStringLiteral("FETCH"),      QStringLiteral("FIRST"),
        QStringLiteral("FOR"),       QStringLiteral("FOREIGN"),    QStringLiteral("FROM"),
        QStringLiteral("FULL"),      QStringLiteral("GROUP"),      QStringLiteral("HAVING"),
        QStringLiteral("ILIKE"),     QStringLiteral("IN"),         QStringLiteral("INNER"),
        QStringLiteral("INSERT"),    QStringLiteral("INTERSECT"),  QStringLiteral("INTO"),
        QStringLiteral("IS"),        QStringLiteral("JOIN"),       QStringLiteral("KEEP"),
        QStringLiteral("KEY"),       QStringLiteral("LAST"),       QStringLiteral("LEFT"),
        QStringLiteral("LIKE"),      QStringLiteral("LIMIT"),      QStringLiteral("LOCK"),
        QStringLiteral("MINUS"),     QStringLiteral("MODE"),       QStringLiteral("NATURAL"),
        QStringLiteral("NOT"),       QStringLiteral("NOWAIT"),     QStringLiteral("NULLS"),
        QStringLiteral("OF"),        QStringLiteral("OFFSET"),     QStringLiteral("ON"),
        QStringLiteral("ONLY"),      QStringLiteral("OR"),         QStringLiteral("ORDER"),
        QStringLiteral("OUTER"),     QStringLiteral("OVER"),       QStringLiteral("PRIMARY"),
        QStringLiteral("PRIOR"),     QStringLiteral("PURGE"),      QStringLiteral("REFERENCES"),
        QStringLiteral("RETURNING"), QStringLiteral("RIGHT"),      QStringLiteral("ROWS"),
        QStringLiteral("SELECT"),    QStringLiteral("SET"),        QStringLiteral("SHARE"),
        QStringLiteral("SOME"),      QStringLiteral("START"),      QStringLiteral("TABLE"),
        QStringLiteral("THEN"),      QStringLiteral("TRUNCATE"),   QStringLiteral("UNION"),
        QStringLiteral("UNIQUE"),    QStringLiteral("UPDATE"),     QStringLiteral("USING"),
        QStringLiteral("VALUES"),    QStringLiteral("WHEN"),       QStringLiteral("WHERE"),
        QStringLiteral("WITH"),      QStringLiteral("WITHIN"),
    };
    return words;
}

bool isSign(const Node& node)
{
    return node.isSymbol(QLatin1StringView("+")) || node.isSymbol(QLatin1StringView("-"));
}

bool isArithmetic(const Node& node)
{
    return isSign(node) || node.isSymbol(QLatin1StringView("*")) || node.isSymbol(QLatin1StringView("/"))
        || node.isSymbol(QLatin1StringView("||"));
}

// Decides whether an operand can begin at i by skipping any signs and looking at the node after
// them. Example: "- 1" and "- col" start one, while "- AND" and a trailing lone "-" do not, so
// those are copied instead of parsed.
bool startsPrimary(const Nodes& in, size_t i)
{
    while (i < in.size() && isSign(in[i]))
        ++i;
    if (i >= in.size())
        return false;
    const Node& node = in[i];
    if (node.isGroup)
        return true;
    switch (node.token.kind) {
    case TokenKind::Number:
    case TokenKind::String:
    case TokenKind::Parameter:
    case TokenKind::QuotedName:
        return true;
    case TokenKind::Word:
        return !isKeyword(node);
    default:
        return false;
    }
}

// A name as PostgreSQL sees it: unquoted names fold to lower case.
QString nameText(const Node& node)
{
    return node.is(TokenKind::Word) ? lowerAscii(node.token.text) : node.token.text;
}

// --- building blocks of the rewrites ---------------------------------------------------

enum class ValueKind { Null, String, Number, Other };

ValueKind kindOf(const Nodes& value)
{
    // Only one token, or a sign followed by a number, counts as a literal. "-5" is Number, while
    // "'a' || 'b'" and "x" are Other.
    if (value.size() == 1) {
        const Node& node = value.front();
        if (node.isWord(QLatin1StringView("NULL")))
            return ValueKind::Null;
        if (node.is(TokenKind::String))
            return ValueKind::String;
        if (node.is(TokenKind::Number))
            return ValueKind::Number;
    }
    if (value.size() == 2 && isSign(value.front()) && value.back().is(TokenKind::Number))
        return ValueKind::Number;
    return ValueKind::Other;
}

bool isLiteral(const Nodes& value)
{
    return kindOf(value) != ValueKind::Other;
}

bool isBareParameter(const Nodes& value)
{
    return value.size() == 1 && value.front().is(TokenKind::Parameter);
}

bool sameParameter(const Nodes& a, const Nodes& b)
{
    // Parameter names are compared without case, matching how parameters bind by name.
    return isBareParameter(a) && isBareParameter(b)
        && a.front().token.text.compare(b.front().token.text, Qt::CaseInsensitive) == 0;
}

// A name, a dotted name or a call: safe before IS NULL and the like without parentheses.
bool isSimpleValue(const Nodes& value)
{
    for (size_t i = 0; i < value.size(); ++i) {
        const Node& node = value[i];
        // A group is accepted only as the last node, so "t.col" and "f(x)" count as simple, but "a
        // + b" does not because of the "+" symbol.
        const bool lastGroup = node.isGroup && i + 1 == value.size();
        if (!lastGroup && !isName(node) && !node.isSymbol(QLatin1StringView("."))
            && !node.is(TokenKind::Number) && !node.is(TokenKind::String)
            && !node.is(TokenKind::Parameter) && !node.isWord(QLatin1StringView("NULL")))
            return false;
    }
    return true;
}

Nodes parenthesized(const Nodes& value)
{
    // Simple values stay bare with a single space before them. Anything else goes inside a group,
    // so that a following IS NULL applies to the whole of it: "a + b" becomes "(a + b) IS NULL".
    if (isSimpleValue(value))
        return withLead(value, QStringLiteral(" "));
    return {group(withLead(value, QString()))};
}

Nodes call(const QString& name, const std::vector<Nodes>& args, const QString& lead)
{
    // Every argument after the first gets one space and the first gets none, which gives "name(a,
    // b, c)".
    std::vector<Nodes> trimmed;
    for (const Nodes& arg : args)
        trimmed.push_back(withLead(arg, QStringLiteral(" ")));
    if (!trimmed.empty())
        trimmed.front() = withLead(trimmed.front(), QString());
    return {word(name, lead), group(joinWithCommas(trimmed), QString())};
}

Nodes castAs(const Nodes& value, const QString& type)
{
    Nodes inside = withLead(value, QString());
    inside.push_back(word(QStringLiteral("AS")));
    inside.push_back(word(type));
    // CAST takes over the value's own leading space, so the cast stands where the value stood.
    return {word(QStringLiteral("CAST"), leadOf(value)), group(inside, QString())};
}

// A result converted as Oracle converts every result of DECODE/NVL2 to the type of the first.
Nodes convertedTo(const Nodes& value, ValueKind kind)
{
    // A number literal becomes a string literal of its tokens joined, so "-", "5" gives '-5'.
    // Another non-literal is cast to text or numeric. NULL, and a value already of the wanted
    // kind, stay as they are, and so does everything when the wanted kind is Null or Other.
    const ValueKind own = kindOf(value);
    if (kind == ValueKind::String) {
        if (own == ValueKind::Number) {
            QString digits;
            for (const Node& node : value)
                digits += node.token.text;
            return {word(u'\'' + digits + u'\'', leadOf(value))};
        }
        return own == ValueKind::Other ? castAs(value, QStringLiteral("text")) : value;
    }
    if (kind == ValueKind::Number && own == ValueKind::Other)
        return castAs(value, QStringLiteral("numeric"));
    return value;
}

// Oracle has no empty text: a string function whose result is empty gives NULL.
Nodes emptyAsNull(const Nodes& text, const QString& lead)
{
    Nodes inside = withLead(text, QString());
    inside.push_back(symbol(QStringLiteral(",")));
    inside.push_back(word(QStringLiteral("''")));
    return {word(QStringLiteral("NULLIF"), lead), group(inside, QString())};
}

// The text inside NULLIF(text, ''), where an empty text and NULL come to the same (concat()).
Nodes withoutEmptyAsNull(const Nodes& value)
{
    // Recognises only the exact shape that emptyAsNull and concatenation build: the word NULLIF,
    // then a group ending in "," and "''". Any other value comes back unchanged.
    if (value.size() != 2 || !value[0].isWord(QLatin1StringView("NULLIF")) || !value[1].isGroup)
        return value;
    const Nodes& inside = value[1].children;
    if (inside.size() < 3 || !inside.back().isWord(QLatin1StringView("''"))
        || !inside[inside.size() - 2].isSymbol(QLatin1StringView(",")))
        return value;
    return withLead(slice(inside, 0, inside.size() - 2), leadOf(value));
}

// Oracle's concatenation treats NULL as the empty string and gives NULL for an empty result;
// concat() skips NULLs. Parameters are typed as text, since concat() takes any type.
Nodes concatenation(const std::vector<Nodes>& parts, const QString& lead)
{
    std::vector<Nodes> args;
    for (const Nodes& part : parts)
        args.push_back(isBareParameter(part) ? castAs(part, QStringLiteral("text")) : withoutEmptyAsNull(part));
    // Example: "a || :p" becomes NULLIF(concat(a, CAST(:p AS text)), ''), and "a || SUBSTR(b, 2)"
    // passes SUBSTR(b, 2) to concat without its own NULLIF wrapper.
    Nodes inside = call(QStringLiteral("concat"), args, QString());
    inside.push_back(symbol(QStringLiteral(",")));
    inside.push_back(word(QStringLiteral("''")));
    return {word(QStringLiteral("NULLIF"), lead), group(inside, QString())};
}

// The string functions that can make an empty text out of a text that is not empty (UPPER,
// LOWER and the like cannot, so they stay as written and expression indexes on them still serve).
bool canGiveEmptyText(const QString& upperName)
{
    static const QSet<QString> functions{
        QStringLiteral("SUBSTR"),  QStringLiteral("SUBSTRB"), QStringLiteral("REPLACE"),
        QStringLiteral("TRANSLATE"), QStringLiteral("TRIM"),  QStringLiteral("LTRIM"),
        QStringLiteral("RTRIM"),   QStringLiteral("LPAD"),    QStringLiteral("RPAD"),
        QStringLiteral("TO_CHAR"), QStringLiteral("REGEXP_REPLACE"), QStringLiteral("REGEXP_SUBSTR"),
    };
    return functions.contains(upperName);
}

Nodes concatWords(std::initializer_list<Nodes> parts)
{
    // Joins the parts with appendSpaced, in the order given.
    Nodes out;
    for (const Nodes& part : parts)
        appendSpaced(out, part);
    return out;
}

Nodes words(const QString& text)
{
    Nodes out;
    // Splits on single spaces, so "IS NOT NULL THEN" becomes four word nodes.
    for (const QString& w : text.split(u' '))
        out.push_back(word(w));
    return out;
}

// --- function rewrites ------------------------------------------------------------------

void requireArguments(const std::vector<Nodes>& args, size_t min, size_t max, const QString& name)
{
    // Both bounds are inclusive. A count outside them throws through unsupported() with the
    // function name and the count.
    if (args.size() < min || args.size() > max)
        unsupported(QStringLiteral("%1 com %2 argumentos").arg(name).arg(args.size()));
}

// DECODE(e, s1, r1, ..., [d]): CASE with NULL matching NULL; results take the type of the
// first one, as in Oracle.
Nodes rewriteDecode(const std::vector<Nodes>& args, const QString& lead)
{
    if (args.size() < 3)
        unsupported(QStringLiteral("DECODE com %1 argumentos").arg(args.size()));
    const Nodes& subject = args[0];
    // Example: DECODE(e, s1, r1, s2, r2, d) has 6 arguments, giving pairs = 5 / 2 = 2 and
    // hasDefault true because 5 % 2 is 1. DECODE(e, s1, r1) gives pairs 1 and no default.
    const size_t pairs = (args.size() - 1) / 2;
    const bool hasDefault = (args.size() - 1) % 2 == 1;
    // The first result's kind decides what every later result and the default are converted to.
    const ValueKind resultKind = kindOf(args[2]);

    // Oracle compares the subject in the type of the first search value: as a number when
    // that is a number. A parameter must moreover get its type from the comparison, since
    // PostgreSQL types a parameter at its first use and IS NULL gives it none: after a NULL
    // search it is compared as the first other search value, or as the results when it is
    // one of them.
    QString subjectType;
    const ValueKind firstSearch = kindOf(args[1]);
    // Example: DECODE(code, 1, 'A') with code a column tests CAST( code AS numeric). A subject
    // that is already a number literal is not cast.
    if (firstSearch == ValueKind::Number && kindOf(subject) != ValueKind::Number) {
        subjectType = QStringLiteral("numeric");
    } else if (firstSearch == ValueKind::Null && isBareParameter(subject)) {
        // Example: DECODE(:p, NULL, 'none', 'X', 'x') finds the string 'X' as the first search
        // that is not NULL, so :p is cast as text.
        ValueKind searchKind = ValueKind::Null;
        for (size_t p = 1; p < pairs && searchKind == ValueKind::Null; ++p)
            searchKind = kindOf(args[1 + 2 * p]);
        bool isAlsoResult = hasDefault && sameParameter(subject, args.back());
        for (size_t p = 0; p < pairs; ++p)
            isAlsoResult = isAlsoResult || sameParameter(subject, args[2 + 2 * p]);
        // When every search is NULL and the parameter is also one of the results or the default,
        // it takes the kind of the first result.
        if (searchKind == ValueKind::Null && isAlsoResult)
            searchKind = resultKind;
        if (searchKind == ValueKind::Number)
            subjectType = QStringLiteral("numeric");
        else if (searchKind == ValueKind::String)
            subjectType = QStringLiteral("text");
    }
    // The same tested nodes are repeated in every WHEN, so the subject is written once per pair.
    const Nodes tested = subjectType.isEmpty() ? parenthesized(subject)
                                               : castAs(withLead(subject, QStringLiteral(" ")), subjectType);

    Nodes out{word(QStringLiteral("CASE"), lead)};
    for (size_t p = 0; p < pairs; ++p) {
        const Nodes& search = args[1 + 2 * p];
        const Nodes& result = args[2 + 2 * p];
        appendSpaced(out, {word(QStringLiteral("WHEN"))});
        appendSpaced(out, tested);
        // IS NOT DISTINCT FROM, unlike "=", is also true when both sides are null at run time, as
        // with a search parameter bound to null.
        if (kindOf(search) == ValueKind::Null)
            appendSpaced(out, words(QStringLiteral("IS NULL")));
        else
            appendSpaced(out, concatWords({words(QStringLiteral("IS NOT DISTINCT FROM")), parenthesized(search)}));
        appendSpaced(out, {word(QStringLiteral("THEN"))});
        // Example: DECODE(x, 1, 'a', 2, 3) keeps 'a' as written and turns the second result 3 into
        // '3'.
        appendSpaced(out, withLead(p == 0 ? result : convertedTo(result, resultKind), QStringLiteral(" ")));
    }
    if (hasDefault) {
        appendSpaced(out, {word(QStringLiteral("ELSE"))});
        appendSpaced(out, withLead(convertedTo(args.back(), resultKind), QStringLiteral(" ")));
    }
    appendSpaced(out, {word(QStringLiteral("END"))});
    return out;
}

Nodes rewriteNvl2(const std::vector<Nodes>& args, const QString& lead)
{
    requireArguments(args, 3, 3, QStringLiteral("NVL2"));
    // Example: NVL2(x, 'Y', 0) becomes CASE WHEN x IS NOT NULL THEN 'Y' ELSE '0' END.
    const ValueKind resultKind = kindOf(args[1]);
    return concatWords({{word(QStringLiteral("CASE"), lead), word(QStringLiteral("WHEN"))},
                        parenthesized(args[0]),
                        words(QStringLiteral("IS NOT NULL THEN")),
                        withLead(args[1], QStringLiteral(" ")),
                        {word(QStringLiteral("ELSE"))},
                        withLead(convertedTo(args[2], resultKind), QStringLiteral(" ")),
                        {word(QStringLiteral("END"))}});
}

// Oracle's GREATEST and LEAST are NULL when any argument is; PostgreSQL's skip NULLs.
Nodes rewriteGreatestLeast(const QString& name, const std::vector<Nodes>& args, const QString& lead)
{
    Nodes tests;
    for (const Nodes& arg : args) {
        // String and number literals cannot be null, so they are skipped. Every other argument,
        // including the word NULL, gets its own IS NULL test.
        if (kindOf(arg) == ValueKind::String || kindOf(arg) == ValueKind::Number)
            continue;
        if (!tests.empty())
            tests.push_back(word(QStringLiteral("OR")));
        appendSpaced(tests, concatWords({parenthesized(arg), words(QStringLiteral("IS NULL"))}));
    }
    Nodes plain = call(name, args, QStringLiteral(" "));
    // Example: GREATEST(1, 2) stays a plain call, while GREATEST(a, 0) becomes CASE WHEN a IS NULL
    // THEN NULL ELSE GREATEST(a, 0) END.
    if (tests.empty())
        return withLead(plain, lead);
    return concatWords({{word(QStringLiteral("CASE"), lead), word(QStringLiteral("WHEN"))},
                        tests,
                        words(QStringLiteral("THEN NULL ELSE")),
                        plain,
                        {word(QStringLiteral("END"))}});
}

Nodes rewriteReplace(const QString& name, const std::vector<Nodes>& args, const QString& lead)
{
    requireArguments(args, 2, 3, QStringLiteral("REPLACE"));
    if (kindOf(args[1]) == ValueKind::Null)  // nothing to search for: the text itself
        return withLead(parenthesized(args[0]), lead);
    const Nodes empty{word(QStringLiteral("''"))};
    // A replacement that is left out or NULL becomes '', so REPLACE(s, 'x') removes every 'x'. A
    // literal is kept as it is. Any other expression is wrapped in COALESCE(expr, ''), so that a
    // null at run time also removes the match.
    Nodes replacement = empty;
    if (args.size() == 3 && kindOf(args[2]) != ValueKind::Null)
        replacement = isLiteral(args[2]) ? args[2] : call(QStringLiteral("COALESCE"), {args[2], empty}, QString());
    return call(name, {args[0], args[1], replacement}, lead);
}

// REGEXP_REPLACE(source, pattern [, replacement [, position [, occurrence [, match]]]]): as
// with REPLACE, a replacement left out or empty (Oracle's null) removes what the pattern finds.
Nodes rewriteRegexpReplace(const QString& name, std::vector<Nodes> args, const QString& lead)
{
    requireArguments(args, 2, 6, QStringLiteral("REGEXP_REPLACE"));
    const Nodes empty{word(QStringLiteral("''"))};
    // Only the third argument is touched; position, occurrence and match parameters pass through
    // unchanged.
    if (args.size() == 2)
        args.push_back(empty);
    else if (kindOf(args[2]) == ValueKind::Null)
        args[2] = empty;
    else if (!isLiteral(args[2]))
        args[2] = call(QStringLiteral("COALESCE"), {args[2], empty}, QString());
    return call(name, args, lead);
}

Nodes typeWithSize(const QString& name, const std::vector<Nodes>& sizes, const QString& lead)
{
    if (sizes.empty())
        return {word(name, lead)};
    QStringList numbers;
    for (const Nodes& size : sizes) {
        if (size.empty())
            continue;
        // Only the first token of each size is kept, and "*" becomes 38. So NUMBER(*,2) gives
        // numeric(38,2) and VARCHAR2(10 CHAR) gives varchar(10). Empty size entries are skipped.
        numbers.append(size.front().isSymbol(QLatin1StringView("*")) ? QStringLiteral("38")
                                                                     : size.front().token.text);
    }
    return {word(name + u'(' + numbers.join(u',') + u')', lead)};
}

} // namespace

bool isKeyword(const Node& node)
{
    // The upper-cased text is matched against the keyword set, so "select" and "Select" both
    // count.
    return node.is(TokenKind::Word) && keywordSet().contains(node.token.text.toUpper());
}

bool isName(const Node& node)
{
    // A quoted name is always a name, even when its text is a keyword.
    return node.is(TokenKind::QuotedName) || (node.is(TokenKind::Word) && !isKeyword(node));
}

// Only the leading word picks the mapping, and a group right after it supplies the sizes. Whatever
// follows is appended unchanged, so NUMBER(10,2) NOT NULL becomes numeric(10,2) NOT NULL. A name
// it does not know returns the whole type untouched.
Nodes mapColumnType(const Nodes& type)
{
    if (type.empty() || !type.front().is(TokenKind::Word))
        return type;
    const QString name = type.front().token.text.toUpper();
    const QString lead = type.front().token.lead;
    std::vector<Nodes> sizes;
    if (type.size() >= 2 && type[1].isGroup)
        sizes = splitOnCommas(type[1].children);
    Nodes rest(type.begin() + (sizes.empty() ? 1 : 2), type.end());
    Nodes mapped;
    if (name == u"VARCHAR2" || name == u"NVARCHAR2" || name == u"VARCHAR" || name == u"NVARCHAR")
        mapped = typeWithSize(QStringLiteral("varchar"), sizes, lead);
    else if (name == u"CHAR" || name == u"NCHAR")
        mapped = typeWithSize(QStringLiteral("char"), sizes, lead);
    else if (name == u"NUMBER" || name == u"DECIMAL" || name == u"NUMERIC")
        mapped = typeWithSize(QStringLiteral("numeric"), sizes, lead);
    else if (name == u"INTEGER" || name == u"INT" || name == u"SMALLINT")
        mapped = {word(QStringLiteral("numeric(38)"), lead)};
    else if (name == u"FLOAT" || name == u"BINARY_FLOAT" || name == u"BINARY_DOUBLE" || name == u"REAL")
        mapped = {word(QStringLiteral("double precision"), lead)};
    else if (name == u"DATE")
        mapped = {word(QStringLiteral("timestamp(0)"), lead)};
    else if (name == u"TIMESTAMP")
        mapped = typeWithSize(QStringLiteral("timestamp"), sizes, lead);
    else if (name == u"CLOB" || name == u"NCLOB" || name == u"LONG")
        mapped = {word(QStringLiteral("text"), lead)};
    else if (name == u"BLOB" || name == u"RAW")
        mapped = {word(QStringLiteral("bytea"), lead)};
    else
        return type;
    for (Node& node : rest)
        mapped.push_back(std::move(node));
    return mapped;
}

namespace {

// Rewrites one level: every value (a run of operands joined by + - * / ||) is read with
// its operands; anything else is copied.
class LevelRewriter {
public:
    explicit LevelRewriter(const Nodes& in) : m_in(in) {}

    Nodes run()
    {
        Nodes out;
        while (m_pos < m_in.size()) {
            // Wherever an operand can start, the whole run is read at once. Every other node is
            // copied, except that ^= and ~= become <> with their leading space kept.
            if (startsPrimary(m_in, m_pos)) {
                for (Node& node : parseRun())
                    out.push_back(std::move(node));
                continue;
            }
            const Node& node = m_in[m_pos++];
            if (node.isSymbol(QLatin1StringView("^=")) || node.isSymbol(QLatin1StringView("~=")))
                out.push_back(symbol(QStringLiteral("<>"), node.token.lead));
            else
                out.push_back(node);
        }
        return out;
    }

private:
    const Node* at(size_t offset) const
    {
        // Past the end this gives nullptr, which every caller tests before dereferencing.
        return m_pos + offset < m_in.size() ? &m_in[m_pos + offset] : nullptr;
    }

    Nodes parseRun()
    {
        std::vector<Nodes> operands{parseOperand()};
        std::vector<Node> operators;
        // An operator is taken only when an operand can start right after it. In "x BETWEEN 1 AND
        // 2", AND is not arithmetic, so each side is a run of its own.
        while (m_pos < m_in.size() && isArithmetic(m_in[m_pos]) && startsPrimary(m_in, m_pos + 1)) {
            operators.push_back(m_in[m_pos++]);
            operands.push_back(parseOperand());
        }
        bool concatenates = false;
        for (size_t k = 0; k < operators.size(); ++k) {
            // Every divisor in the run is converted: "a / 2" becomes "a / CAST(2 AS numeric)",
            // while "a / 2.0" and "a / 1e3" stay as written.
            if (operators[k].isSymbol(QLatin1StringView("/")))
                operands[k + 1] = asDecimal(operands[k + 1]);
            concatenates = concatenates || operators[k].isSymbol(QLatin1StringView("||"));
        }
        if (!concatenates) {
            // Without ||, the operands and operators are put back in their original order.
            Nodes out = operands.front();
            for (size_t k = 0; k < operators.size(); ++k) {
                out.push_back(operators[k]);
                for (Node& node : operands[k + 1])
                    out.push_back(std::move(node));
            }
            return out;
        }
        std::vector<Nodes> parts{operands.front()};
        for (size_t k = 0; k < operators.size(); ++k) {
            // Operators other than || stay inside their part. So "a * 2 || b" gives the parts "a *
            // 2" and "b", and then NULLIF(concat(a * 2, b), '').
            if (operators[k].isSymbol(QLatin1StringView("||"))) {
                parts.push_back(operands[k + 1]);
                continue;
            }
            parts.back().push_back(operators[k]);
            for (Node& node : operands[k + 1])
                parts.back().push_back(std::move(node));
        }
        // The first part's leading space moves onto NULLIF, so the spacing of the output matches
        // the input.
        const QString lead = leadOf(parts.front());
        parts.front() = withLead(parts.front(), QString());
        return concatenation(parts, lead);
    }

    // Integer division does not exist in Oracle: the divisor is made decimal (a literal
    // with a decimal point or an exponent is decimal already).
    static Nodes asDecimal(const Nodes& divisor)
    {
        if (divisor.size() == 1 && divisor.front().is(TokenKind::Number)) {
            const QString& digits = divisor.front().token.text;
            if (digits.contains(u'.') || digits.contains(u'e', Qt::CaseInsensitive))
                return divisor;
        }
        // A parameter or any other expression is always cast, for example "a / :n" becomes "a /
        // CAST(:n AS numeric)".
        return castAs(divisor, QStringLiteral("numeric"));
    }

    Nodes parseOperand();
    Nodes parseNameOrCall();
    Nodes parseCase();
    Nodes rewriteCall(const Node& name, const Node& arguments);
    Nodes rewriteFunction(const Node& name, const Node& arguments);
    Nodes rewriteListagg(const Node& name, const Node& arguments);

    // A reference to the caller's level, which must outlive the rewriter; rewriteExpressions keeps
    // it alive for the whole run.
    const Nodes& m_in;
    size_t m_pos = 0;
};

// One operand: signs, then a group, a literal, CASE … END, a typed literal or a name (with
// its call), then an outer-join mark when there is one.
Nodes LevelRewriter::parseOperand()
{
    Nodes out;
    // Indexing without bounds checks relies on the caller having called startsPrimary at this
    // position, which guarantees a node that is not a sign follows the signs.
    while (isSign(m_in[m_pos]))
        out.push_back(m_in[m_pos++]);
    const Node& node = m_in[m_pos];
    if (node.isGroup || node.is(TokenKind::Number) || node.is(TokenKind::Parameter)) {
        out.push_back(node);
        ++m_pos;
    } else if (node.is(TokenKind::String)) {
        // Oracle's empty string is NULL.
        out.push_back(node.token.text == u"''" ? word(QStringLiteral("NULL"), node.token.lead) : node);
        ++m_pos;
    } else if (node.isWord(QLatin1StringView("CASE"))) {
        for (Node& part : parseCase())
            out.push_back(std::move(part));
    } else if ((node.isWord(QLatin1StringView("DATE")) || node.isWord(QLatin1StringView("TIMESTAMP"))
                || node.isWord(QLatin1StringView("INTERVAL")))
               && at(1) && at(1)->is(TokenKind::String)) {
        out.push_back(node);
        out.push_back(*at(1));
        m_pos += 2;
    } else {
        for (Node& part : parseNameOrCall())
            out.push_back(std::move(part));
    }
    // An outer-join mark stays attached to the operand it follows.
    if (const Node* mark = at(0); mark && mark->is(TokenKind::OuterJoinMark)) {
        out.push_back(*mark);
        ++m_pos;
    }
    return out;
}

// CASE … END is one operand whose inner expressions belong to this level.
Nodes LevelRewriter::parseCase()
{
    const size_t start = m_pos;
    int depth = 0;
    size_t end = start;
    // The depth counts nested CASEs so that an inner END does not close the outer one: in CASE
    // WHEN a THEN CASE b WHEN 1 THEN 2 END END, the scan stops at the second END.
    for (; end < m_in.size(); ++end) {
        if (m_in[end].isWord(QLatin1StringView("CASE")))
            ++depth;
        else if (m_in[end].isWord(QLatin1StringView("END")) && --depth == 0)
            break;
    }
    if (end >= m_in.size()) {  // no END: left as written, PostgreSQL will report it
        ++m_pos;
        return {m_in[start]};
    }
    Nodes out{m_in[start]};
    // Everything between CASE and its END is rewritten as a level of its own.
    for (Node& node : rewriteExpressions(Nodes(m_in.begin() + start + 1, m_in.begin() + end)))
        out.push_back(std::move(node));
    out.push_back(m_in[end]);
    m_pos = end + 1;
    return out;
}

// A dotted name, possibly called. Three unquoted parts name a member of a package
// (schema.package.member), which the database has as the function schema.package__member;
// a member without arguments is called with an empty list. The only exceptions are a
// sequence's NEXTVAL and CURRVAL and the columns of a table written as schema.table.*.
Nodes LevelRewriter::parseNameOrCall()
{
    const size_t start = m_pos;
    std::vector<const Node*> parts{&m_in[m_pos++]};
    // After a ".", any word is accepted even if it is a keyword, so t.KEY or t.ORDER stays part of
    // the dotted name.
    while (at(1) && at(0)->isSymbol(QLatin1StringView(".")) && (isName(*at(1)) || at(1)->isSymbol(QLatin1StringView("*"))
                                                            || at(1)->is(TokenKind::Word))) {
        parts.push_back(at(1));
        m_pos += 2;
    }
    // A group right after the name is its argument list.
    const Node* arguments = at(0) && at(0)->isGroup ? at(0) : nullptr;
    if (arguments)
        ++m_pos;
    const QString lead = parts.front()->token.lead;
    const Node& last = *parts.back();
    auto allWords = [&] {
        for (const Node* part : parts) {
            if (!part->is(TokenKind::Word))
                return false;
        }
        return true;
    };

    // A single word with arguments is a function call. Without arguments only SYSDATE,
    // SYSTIMESTAMP and USER change, and any other word is copied.
    if (parts.size() == 1 && parts.front()->is(TokenKind::Word)) {
        const Node& name = *parts.front();
        if (arguments)
            return rewriteCall(name, *arguments);
        if (name.isWord(QLatin1StringView("SYSDATE")))  // whole seconds, the time of this statement
            return {word(QStringLiteral("CAST(date_trunc('second', statement_timestamp()) AS timestamp)"), lead)};
        if (name.isWord(QLatin1StringView("SYSTIMESTAMP")))
            return {word(QStringLiteral("statement_timestamp()"), lead)};
        if (name.isWord(QLatin1StringView("USER")))  // the login user: SET ROLE changes current_user
            return {word(QStringLiteral("upper(session_user)"), lead)};
        return {name};
    }
    if (!arguments && parts.size() >= 2 && parts.size() <= 3
        && (last.isWord(QLatin1StringView("NEXTVAL")) || last.isWord(QLatin1StringView("CURRVAL")))) {
        QStringList sequence;
        for (size_t i = 0; i + 1 < parts.size(); ++i)
            sequence.append(nameText(*parts[i]));
        const QString function = last.isWord(QLatin1StringView("NEXTVAL")) ? QStringLiteral("nextval")
                                                                           : QStringLiteral("currval");
        QString literal = sequence.join(u'.');
        literal.replace(u'\'', QLatin1StringView("''"));
        return {word(QStringLiteral("%1('%2')").arg(function, literal), lead)};
    }
    if (parts.size() == 3 && allWords()) {
        // Example: APP.PKG.FN(x) becomes app.pkg__fn(x), and APP.PKG.VAL without arguments becomes
        // app.pkg__val(). The argument group keeps its content but loses its leading space.
        Nodes out{word(nameText(*parts[0]), lead), symbol(QStringLiteral(".")),
                  word(nameText(*parts[1]) + QStringLiteral("__") + nameText(*parts[2]), QString())};
        out.push_back(arguments ? withLead({*arguments}, QString()).front() : group({}, QString()));
        return out;
    }
    // Every other dotted name, with or without a call, is copied exactly as read, for example
    // t.col or s.fn(x).
    Nodes out(m_in.begin() + start, m_in.begin() + m_pos);
    // Window and aggregate clauses stay with their function.
    if (arguments && at(1) && at(1)->isGroup
        && (at(0)->isWord(QLatin1StringView("OVER")) || at(0)->isWord(QLatin1StringView("KEEP")))) {
        out.push_back(*at(0));
        out.push_back(*at(1));
        m_pos += 2;
    }
    return out;
}

Nodes LevelRewriter::rewriteCall(const Node& name, const Node& arguments)
{
    const QString function = name.token.text.toUpper();
    // Functions that cannot make an empty text from a non-empty one go to rewriteFunction
    // unwrapped.
    if (!canGiveEmptyText(function))
        return rewriteFunction(name, arguments);
    // TO_CHAR(NULL) is NULL in Oracle; PostgreSQL cannot choose among its TO_CHARs for it.
    const std::vector<Nodes> args = splitOnCommas(arguments.children);
    if (function == u"TO_CHAR" && !args.empty() && kindOf(args.front()) == ValueKind::Null)
        return {word(QStringLiteral("CAST(NULL AS text)"), name.token.lead)};
    // The name's leading space moves onto NULLIF, so SUBSTR(a, 2) becomes NULLIF(SUBSTR(a, 2), '')
    // in the same position. REPLACE is in the set, so its rewritten call is wrapped as well.
    Node plainName = name;
    plainName.token.lead.clear();
    return emptyAsNull(rewriteFunction(plainName, arguments), name.token.lead);
}

Nodes LevelRewriter::rewriteFunction(const Node& name, const Node& arguments)
{
    const QString function = name.token.text.toUpper();
    const QString lead = name.token.lead;
    const std::vector<Nodes> args = splitOnCommas(arguments.children);
    // Functions are matched on their upper-cased name, while GREATEST, LEAST, REPLACE and
    // REGEXP_REPLACE keep the name as written.
    if (function == u"DECODE")
        return rewriteDecode(args, lead);
    if (function == u"NVL") {
        requireArguments(args, 2, 2, QStringLiteral("NVL"));
        // NVL takes exactly two arguments and maps directly onto COALESCE.
        return call(QStringLiteral("COALESCE"), args, lead);
    }
    if (function == u"NVL2")
        return rewriteNvl2(args, lead);
    if (function == u"GREATEST" || function == u"LEAST")
        return rewriteGreatestLeast(name.token.text, args, lead);
    if (function == u"LISTAGG")
        return rewriteListagg(name, arguments);
    if (function == u"REPLACE")
        return rewriteReplace(name.token.text, args, lead);
    if (function == u"REGEXP_REPLACE")
        return rewriteRegexpReplace(name.token.text, args, lead);
    if (function == u"CONCAT") {
        requireArguments(args, 2, 2, QStringLiteral("CONCAT"));
        // CONCAT(a, b) gets the same treatment as a || b.
        return concatenation(args, lead);
    }
    if (function == u"TRIM" && args.size() == 1) {
        // One argument may still be TRIM(BOTH 'x' FROM y), because that form holds no comma. Only
        // a bare TRIM(x), with no FROM, becomes btrim(x).
        bool hasFrom = false;
        for (const Node& node : arguments.children)
            hasFrom = hasFrom || node.isWord(QLatin1StringView("FROM"));
        if (!hasFrom)  // btrim is a function, so that it can take numbers too
            return call(QStringLiteral("btrim"), args, lead);
    }
    if (function == u"CAST") {
        const Nodes& inside = arguments.children;
        // The last top-level AS is found by scanning backwards, and what follows it is mapped as a
        // column type: CAST(x AS NUMBER(10)) becomes CAST(x AS numeric(10)).
        for (size_t i = inside.size(); i-- > 0;) {
            if (inside[i].isWord(QLatin1StringView("AS"))) {
                Nodes mapped(inside.begin(), inside.begin() + i + 1);
                for (Node& node : mapColumnType(Nodes(inside.begin() + i + 1, inside.end())))
                    mapped.push_back(std::move(node));
                Node rewritten = arguments;
                rewritten.children = mapped;
                return {name, rewritten};
            }
        }
    }
    // Any other call is copied unchanged. A following OVER or KEEP with its group, or WITHIN GROUP
    // with its group, is taken along so that it is not read as a separate operand.
    Nodes out{name, arguments};
    if (at(1) && at(1)->isGroup && (at(0)->isWord(QLatin1StringView("OVER")) || at(0)->isWord(QLatin1StringView("KEEP")))) {
        out.push_back(*at(0));
        out.push_back(*at(1));
        m_pos += 2;
    } else if (at(2) && at(2)->isGroup && at(0)->isWord(QLatin1StringView("WITHIN"))
               && at(1)->isWord(QLatin1StringView("GROUP"))) {
        out.push_back(*at(0));
        out.push_back(*at(1));
        out.push_back(*at(2));
        m_pos += 3;
    }
    return out;
}

// LISTAGG(x[, separator]) WITHIN GROUP (ORDER BY …) is string_agg with the ordering inside.
Nodes LevelRewriter::rewriteListagg(const Node& name, const Node& arguments)
{
    std::vector<Nodes> args = splitOnCommas(arguments.children);
    requireArguments(args, 1, 2, QStringLiteral("LISTAGG"));
    // LISTAGG with DISTINCT or ALL is refused.
    if (!args[0].empty() && (args[0].front().isWord(QLatin1StringView("DISTINCT"))
                             || args[0].front().isWord(QLatin1StringView("ALL"))))
        unsupported(QStringLiteral("LISTAGG(%1 …)").arg(args[0].front().token.text.toUpper()));
    Nodes separator{word(QStringLiteral("''"))};
    // A separator that is left out or NULL becomes ''.
    if (args.size() == 2 && kindOf(args[1]) != ValueKind::Null)
        separator = args[1];
    Nodes ordering;
    // The WITHIN GROUP ordering is consumed here and moved inside string_agg. LISTAGG with OVER is
    // refused.
    if (at(2) && at(2)->isGroup && at(0)->isWord(QLatin1StringView("WITHIN")) && at(1)->isWord(QLatin1StringView("GROUP"))) {
        ordering = at(2)->children;
        m_pos += 3;
    }
    if (at(0) && at(0)->isWord(QLatin1StringView("OVER")))
        unsupported(QStringLiteral("LISTAGG … OVER (…)"));
    Nodes out = call(QStringLiteral("string_agg"), {castAs(args[0], QStringLiteral("text")), separator},
                     name.token.lead);
    // The ordering goes inside the call's own group, the last node of out. So LISTAGG(n, ', ')
    // WITHIN GROUP (ORDER BY n) becomes string_agg(CAST(n AS text), ', ' ORDER BY n).
    appendSpaced(out.back().children, withLead(ordering, QStringLiteral(" ")));
    return out;
}

} // namespace

Nodes rewriteExpressions(const Nodes& level)
{
    // A fresh rewriter is made for each level, starting at position zero.
    return LevelRewriter(level).run();
}

} // namespace balanco::oracle::detail
