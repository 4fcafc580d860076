/*
 * Rewrites Oracle queries into PostgreSQL form, level by level over a tree of nodes whose groups
 * hold their children. rewriteQuery first rewrites every group of a level (subqueries as queries,
 * anything else as an expression list), then splits the level at UNION, INTERSECT, MINUS and
 * EXCEPT and passes each SELECT branch to rewriteSelect. rewriteSelect maps ROWID to the row's
 * ctid as text, turns ROWNUM conditions into a LIMIT or FALSE and ROWNUM in the select list into
 * row_number(), and turns (+) marks into LEFT JOINs; it then puts the clauses back together.
 * Because inner queries are already rewritten when their level is handled, every search here skips
 * groups that are queries. The RewriteContext carries the counter that names derived tables; forms
 * with no equivalent end in unsupported.
 */
#include "data/oracle/query_rewriter.h"

#include "data/oracle/expression_rewriter.h"

#include <QHash>
#include <QSet>
#include <cmath>
#include <optional>

namespace balanco::oracle::detail {

namespace {

bool isSetOperator(const Node& node)
{
    return node.isWord(QLatin1StringView("UNION")) || node.isWord(QLatin1StringView("INTERSECT"))
        || node.isWord(QLatin1StringView("MINUS")) || node.isWord(QLatin1StringView("EXCEPT"));
}

// A group is searched only when it is not a query: subqueries are rewritten on their own level, so
// their ROWNUM, ROWID or (+) belong to them and not to the enclosing SELECT.
bool descendsInto(const Node& group)
{
    return !isQuery(group.children);
}

bool hasOuterJoinMark(const Nodes& nodes)
{
    bool found = false;
    forEachNode(nodes, [&](const Node& node) { found = found || node.is(TokenKind::OuterJoinMark); },
                descendsInto);
    return found;
}

bool hasOr(const Nodes& nodes)
{
    bool found = false;
    forEachNode(nodes, [&](const Node& node) { found = found || node.isWord(QLatin1StringView("OR")); },
                descendsInto);
    return found;
}

Nodes withoutOuterJoinMarks(const Nodes& nodes)
{
    Nodes out;
    for (const Node& node : nodes) {
        if (node.is(TokenKind::OuterJoinMark))
            continue;
        out.push_back(node);
        // Nested groups are copied with their marks removed at every depth, matching what
        // hasOuterJoinMark finds.
        if (node.isGroup && descendsInto(node))
            out.back().children = withoutOuterJoinMarks(node.children);
    }
    return out;
}

// The tables (by alias or name) whose columns carry the (+) mark in a condition.
void collectMarkedTables(const Nodes& nodes, QSet<QString>& tables)
{
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& node = nodes[i];
        if (node.isGroup && descendsInto(node))
            collectMarkedTables(node.children, tables);
        if (!node.is(TokenKind::OuterJoinMark))
            continue;
        // The mark must follow exactly name . name, so x(+) without a qualifier, or schema.t.x(+),
        // is rejected; only the qualifier three nodes back is recorded.
        if (i < 3 || !isName(nodes[i - 1]) || !nodes[i - 2].isSymbol(QLatin1StringView("."))
            || !isName(nodes[i - 3]))
            unsupported(QStringLiteral("(+) em coluna escrita sem o nome ou o apelido da sua tabela"));
        tables.insert(identifierKey(nodes[i - 3]));
    }
}

// The FROM entries that a condition names as qualifiers (entry.column).
void collectQualifiers(const Nodes& nodes, const QSet<QString>& entries, QSet<QString>& found)
{
    for (size_t i = 0; i < nodes.size(); ++i) {
        const Node& node = nodes[i];
        if (node.isGroup && descendsInto(node))
            collectQualifiers(node.children, entries, found);
        // Only names that are FROM entry keys count, so a schema or package qualifier that is no
        // entry of this FROM is ignored.
        if (isName(node) && i + 1 < nodes.size() && nodes[i + 1].isSymbol(QLatin1StringView("."))
            && entries.contains(identifierKey(node)))
            found.insert(identifierKey(node));
    }
}

QString plainLead(const QString& lead)
{
    // A lead with no text but whitespace (or none) becomes one space; a lead that carries a
    // comment is kept as written.
    return lead.trimmed().isEmpty() ? QStringLiteral(" ") : lead;
}

// --- the clauses of one SELECT -----------------------------------------------------------

struct Conjunct {
    // Kept so that a rewritten WHERE reuses the AND with its own spacing and comments; the first
    // term has none.
    std::optional<Node> andWord;  // the AND before it, with its layout
    Nodes nodes;
};

// The top-level AND terms of a condition (the AND of BETWEEN … AND … and those inside
// CASE … END excepted). A condition with a top-level OR is one term.
std::vector<Conjunct> splitConjuncts(const Nodes& condition)
{
    // Starts with one empty term, so a condition with no top-level AND comes back as a single
    // term.
    std::vector<Conjunct> terms(1);
    int caseDepth = 0;
    int openBetweens = 0;
    for (const Node& node : condition) {
        // CASE and END nesting is counted so that an AND inside a CASE expression stays in its
        // term.
        if (node.isWord(QLatin1StringView("CASE")))
            ++caseDepth;
        else if (node.isWord(QLatin1StringView("END")) && caseDepth > 0)
            --caseDepth;
        else if (node.isWord(QLatin1StringView("OR")) && caseDepth == 0)
            return {Conjunct{std::nullopt, condition}};
        else if (node.isWord(QLatin1StringView("BETWEEN")))
            ++openBetweens;
        // Each BETWEEN claims the next AND at top level: in a BETWEEN 1 AND 2 AND b = 3 the first
        // AND closes the BETWEEN and only the second one splits, giving two terms.
        if (node.isWord(QLatin1StringView("AND")) && caseDepth == 0) {
            if (openBetweens > 0) {
                --openBetweens;
            } else {
                // The AND starts the next term and is kept as its andWord, not among its nodes.
                terms.push_back(Conjunct{node, {}});
                continue;
            }
        }
        terms.back().nodes.push_back(node);
    }
    return terms;
}

// What a condition on ROWNUM lets through. Oracle numbers a row when it passes the
// condition, so the rows that pass are always the first ones: none when row 1 fails, every
// row when no row ever fails, else as many as a LIMIT gives.
struct RownumBound {
    // Set when row 1 already fails, so no row can pass at all.
    bool noRows = false;
    std::optional<Nodes> limit;
    // Used only for a parameter, whose value decides at run time whether row 1 passes.
    std::optional<Nodes> condition;  // what the term becomes, for a parameter not known yet
};

bool holds(double left, const QString& op, double right)
{
    if (op == u"<")
        return left < right;
    if (op == u"<=")
        return left <= right;
    if (op == u"=")
        return left == right;
    if (op == u">=")
        return left >= right;
    if (op == u">")
        return left > right;
    // Any other operator reaching here is <>, as rownumBound normalises !=, ^= and ~= to it.
    return left != right;
}

// A parameter compared with ROWNUM: row 1 passes when 1 <op> the parameter holds.
RownumBound rownumBoundByParameter(const QString& op, const Node& parameter)
{
    // ROWNUM <= :p lets through the first :p rows, so :p itself is the LIMIT.
    if (op == u"<=")
        return RownumBound{false, Nodes{parameter}, std::nullopt};
    // ROWNUM < :p becomes LIMIT (:p - 1), the subtraction grouped so it stays one operand.
    if (op == u"<")
        return RownumBound{false, Nodes{group({parameter, symbol(QStringLiteral("-"), QStringLiteral(" ")),
                                               word(QStringLiteral("1"))})},
                           std::nullopt};
    const Nodes rowOnePasses{word(QStringLiteral("1")), symbol(op, QStringLiteral(" ")), parameter};
    // With > or >=, row 1 either fails (none pass) or passes and every later row passes too, so
    // the term stays as the test 1 > :p or 1 >= :p and no LIMIT applies.
    if (op == u">" || op == u">=")  // then every row passes
        return RownumBound{false, std::nullopt, rowOnePasses};
    // ROWNUM = :p passes at most row 1 and only when 1 = :p, so both LIMIT 1 and the test are
    // kept.
    if (op == u"=")  // then row 2 fails
        return RownumBound{false, Nodes{word(QStringLiteral("1"))}, rowOnePasses};
    unsupported(QStringLiteral("ROWNUM <> :parâmetro"));
}

// The bound of a term ROWNUM <op> n (also written n <op> ROWNUM) with n a number or a
// parameter; nothing for any other term.
std::optional<RownumBound> rownumBound(const Conjunct& term)
{
    Nodes nodes = term.nodes;
    // Redundant parentheses around the whole term are unwrapped, so (ROWNUM < 5) and ROWNUM < 5
    // are treated alike.
    while (nodes.size() == 1 && nodes.front().isGroup)
        nodes = nodes.front().children;
    if (nodes.size() != 3 || !nodes[1].is(TokenKind::Symbol))
        return std::nullopt;
    QString op = nodes[1].token.text;
    if (op == u"!=" || op == u"^=" || op == u"~=")
        op = QStringLiteral("<>");
    Node value;
    if (nodes[0].isWord(QLatin1StringView("ROWNUM"))) {
        value = nodes[2];
    } else if (nodes[2].isWord(QLatin1StringView("ROWNUM"))) {
        value = nodes[0];
        // With ROWNUM on the right the operator is mirrored: 5 > ROWNUM is read as ROWNUM < 5; =
        // and <> need no change.
        static const QHash<QString, QString> turned{{QStringLiteral("<"), QStringLiteral(">")},
                                                    {QStringLiteral(">"), QStringLiteral("<")},
                                                    {QStringLiteral("<="), QStringLiteral(">=")},
                                                    {QStringLiteral(">="), QStringLiteral("<=")}};
        op = turned.value(op, op);
    } else {
        return std::nullopt;
    }
    static const QSet<QString> comparisons{QStringLiteral("<"), QStringLiteral("<="), QStringLiteral("="),
                                           QStringLiteral(">="), QStringLiteral(">"), QStringLiteral("<>")};
    if (!comparisons.contains(op))
        return std::nullopt;
    // The value is spaced to stand after LIMIT or the operator in the rebuilt text.
    value.token.lead = QStringLiteral(" ");
    if (value.is(TokenKind::Parameter))
        return rownumBoundByParameter(op, value);

    bool isNumber = false;
    // Anything but a numeric literal (a column, an expression) is left as an ordinary condition.
    const double n = value.is(TokenKind::Number) ? value.token.text.toDouble(&isNumber) : 0;
    if (!isNumber)
        return std::nullopt;
    // Row 1 failing means no row passes: ROWNUM > 1 gives holds(1, >, 1) false, so noRows.
    if (!holds(1, op, n))
        return RownumBound{true, std::nullopt, std::nullopt};
    // Examples: ROWNUM <= 10 gives 10; ROWNUM < 5.5 gives ceil(5.5) - 1 = 5; ROWNUM = 1 gives 1;
    // ROWNUM <> 3 gives 2, since row 3 fails and numbering stops there.
    double last = -1;  // the last row that passes; -1: every row
    if (op == u"<=")
        last = std::floor(n);
    else if (op == u"<")
        last = std::ceil(n) - 1;
    else if (op == u"=")
        last = 1;
    else if (op == u"<>" && n == std::floor(n))
        last = n - 1;
    // Every row passes (ROWNUM >= 1, or <> with a fractional number), so the bound has no limit
    // and no condition and the term is simply dropped.
    if (last < 0)
        return RownumBound{};
    return RownumBound{false, Nodes{word(QString::number(qint64(last)))}, std::nullopt};
}

bool hasAggregate(const Nodes& nodes)
{
    static const QSet<QString> aggregates{
        QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("AVG"), QStringLiteral("MIN"),
        QStringLiteral("MAX"), QStringLiteral("STRING_AGG"), QStringLiteral("STDDEV"),
        QStringLiteral("VARIANCE"), QStringLiteral("MEDIAN"),
    };
    bool found = false;
    // Looks for a known aggregate name directly followed by its argument group,
    // case-insensitively; then searches non-query groups only while nothing has been found.
    for (size_t i = 0; i + 1 < nodes.size() && !found; ++i) {
        if (nodes[i].is(TokenKind::Word) && nodes[i + 1].isGroup
            && aggregates.contains(nodes[i].token.text.toUpper()))
            found = true;
    }
    for (const Node& node : nodes) {
        if (!found && node.isGroup && descendsInto(node))
            found = hasAggregate(node.children);
    }
    return found;
}

struct FromEntry {
    Nodes nodes;
    // Empty for a derived table written without an alias.
    QString key;  // the alias, or the table's name
};

FromEntry parseFromEntry(const Nodes& nodes)
{
    // table [alias] | schema.table [alias] | (query) alias
    size_t i = 0;
    // A derived table is one group; otherwise a dotted name such as schema.table is consumed,
    // stopping at the last name.
    if (i < nodes.size() && nodes[i].isGroup) {
        ++i;
    } else {
        while (i < nodes.size() && isName(nodes[i])) {
            ++i;
            if (i + 1 < nodes.size() && nodes[i].isSymbol(QLatin1StringView(".")))
                ++i;
            else
                break;
        }
    }
    if (i == 0)
        unsupported(QStringLiteral("(+) com uma tabela do FROM escrita desta forma"));
    // The last name consumed, or the alias that follows it with or without AS, becomes the key.
    QString key = nodes[i - 1].isGroup ? QString() : identifierKey(nodes[i - 1]);
    if (i < nodes.size() && nodes[i].isWord(QLatin1StringView("AS")))
        ++i;
    if (i < nodes.size() && isName(nodes[i]))
        key = identifierKey(nodes[i++]);
    // Leftover nodes such as JOIN … ON mean the FROM mixes JOIN syntax with (+), which is not
    // handled.
    if (i != nodes.size())
        unsupported(QStringLiteral("(+) junto com JOIN na mesma consulta"));
    return FromEntry{nodes, key};
}

struct OuterJoin {
    // The marked conditions joined with AND in this entry's ON.
    std::vector<Nodes> conditions;
    QSet<QString> dependencies;  // entries that must stand before it
};

// FROM a, b, c WHERE a.x = b.x(+) AND b.y(+) = 5 …: the marked tables join with LEFT JOIN,
// after the tables their conditions name, with the marked conditions in ON.
Nodes rewriteOuterJoins(const Nodes& fromNodes, std::vector<Conjunct>& terms)
{
    std::vector<FromEntry> entries;
    QSet<QString> keys;
    for (const Nodes& entryNodes : splitOnCommas(fromNodes)) {
        entries.push_back(parseFromEntry(entryNodes));
        keys.insert(entries.back().key);
    }

    // One OuterJoin per FROM entry, at the same index; an entry with no conditions stays an inner
    // entry.
    std::vector<OuterJoin> joins(entries.size());
    std::vector<Conjunct> remaining;
    for (const Conjunct& term : terms) {
        if (!hasOuterJoinMark(term.nodes)) {
            remaining.push_back(term);
            continue;
        }
        if (hasOr(term.nodes))
            unsupported(QStringLiteral("(+) numa condição com OR"));
        QSet<QString> marked;
        collectMarkedTables(term.nodes, marked);
        // Each marked condition must mark columns of exactly one table; that table is the outer
        // side of the join.
        if (marked.size() != 1)
            unsupported(QStringLiteral("(+) em colunas de mais de uma tabela na mesma condição"));
        const QString outer = *marked.begin();
        size_t index = 0;
        while (index < entries.size() && entries[index].key != outer)
            ++index;
        if (index == entries.size())
            unsupported(QStringLiteral("(+) em coluna de %1, que não está no FROM").arg(outer));
        QSet<QString> named;
        collectQualifiers(term.nodes, keys, named);
        // The outer table itself is no dependency; every other entry named in the condition must
        // already be placed before this entry's LEFT JOIN.
        named.remove(outer);
        joins[index].conditions.push_back(withoutOuterJoinMarks(term.nodes));
        joins[index].dependencies.unite(named);
    }
    // Marked conditions leave the WHERE; only the unmarked terms remain for it.
    terms = remaining;

    Nodes out;
    QSet<QString> placed;
    auto appendEntry = [&](const FromEntry& entry, const QStringList& joinWords) {
        Nodes entryNodes = entry.nodes;
        QString lead = leadOf(entryNodes);
        // The first entry placed keeps its nodes as written; later ones are preceded by the join
        // words, the first of which takes the entry's lead so that layout or comments after the
        // comma survive.
        if (out.empty()) {
            out = entryNodes;
        } else {
            for (const QString& w : joinWords) {
                out.push_back(word(w, plainLead(lead)));
                lead = QStringLiteral(" ");
            }
            appendSpaced(out, withLead(entryNodes, QStringLiteral(" ")));
        }
        placed.insert(entry.key);
    };
    // Entries without marked conditions go first, chained with CROSS JOIN, which keeps the comma's
    // meaning of a cartesian product.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (joins[i].conditions.empty())
            appendEntry(entries[i], {QStringLiteral("CROSS"), QStringLiteral("JOIN")});
    }
    if (out.empty())
        unsupported(QStringLiteral("(+) em todas as tabelas do FROM"));

    std::vector<bool> done(entries.size(), false);
    size_t pending = 0;
    for (const OuterJoin& join : joins)
        pending += join.conditions.empty() ? 0 : 1;
    // Each pass places one pending entry: the first, in FROM order, whose dependencies are all
    // placed. For FROM a, b WHERE a.x = b.x(+) AND b.y(+) = 5 this gives a LEFT JOIN b ON a.x =
    // b.x AND b.y = 5.
    for (; pending > 0; --pending) {
        size_t next = 0;
        while (next < entries.size()
               && (done[next] || joins[next].conditions.empty() || !placed.contains(joins[next].dependencies)))
            ++next;
        // No pending entry is ready, so the remaining ones depend on one another in a cycle.
        if (next == entries.size())
            unsupported(QStringLiteral("(+) entre tabelas que dependem umas das outras em círculo"));
        appendEntry(entries[next], {QStringLiteral("LEFT"), QStringLiteral("JOIN")});
        out.push_back(word(QStringLiteral("ON")));
        for (size_t c = 0; c < joins[next].conditions.size(); ++c) {
            if (c > 0)
                out.push_back(word(QStringLiteral("AND")));
            appendSpaced(out, withLead(joins[next].conditions[c],
                                       plainLead(leadOf(joins[next].conditions[c]))));
        }
        done[next] = true;
    }
    return out;
}

// Positions of the clauses of one SELECT at its top level.
struct SelectClauses {
    // Indexes into the SELECT's top-level nodes; tail is the first of GROUP BY, ORDER BY, HAVING
    // and FOR UPDATE.
    size_t from = 0, where = 0, tail = 0, forUpdate = 0;  // `end` when absent
};

SelectClauses findClauses(const Nodes& nodes)
{
    const size_t end = nodes.size();
    SelectClauses clauses{end, end, end, end};
    // Starts after the SELECT word at index 0 and sees only the top level, since nested clauses
    // are inside groups.
    for (size_t i = 1; i < end; ++i) {
        const Node& node = nodes[i];
        const bool followedByBy = i + 1 < end && nodes[i + 1].isWord(QLatin1StringView("BY"));
        if (node.isWord(QLatin1StringView("CONNECT")) && followedByBy)
            unsupported(QStringLiteral("CONNECT BY"));
        if (node.isWord(QLatin1StringView("START")) && i + 1 < end && nodes[i + 1].isWord(QLatin1StringView("WITH")))
            unsupported(QStringLiteral("START WITH"));
        if (node.isWord(QLatin1StringView("INTO")))
            unsupported(QStringLiteral("SELECT … INTO"));
        // Only the first FROM and WHERE are taken; the tail keeps the earliest position among its
        // clauses.
        if (node.isWord(QLatin1StringView("FROM")) && clauses.from == end)
            clauses.from = i;
        else if (node.isWord(QLatin1StringView("WHERE")) && clauses.where == end)
            clauses.where = i;
        else if (((node.isWord(QLatin1StringView("GROUP")) || node.isWord(QLatin1StringView("ORDER"))) && followedByBy)
                 || node.isWord(QLatin1StringView("HAVING")))
            clauses.tail = std::min(clauses.tail, i);
        else if (node.isWord(QLatin1StringView("FOR")) && i + 1 < end && nodes[i + 1].isWord(QLatin1StringView("UPDATE")))
            clauses.forUpdate = std::min(clauses.forUpdate, i);
    }
    // The tail never starts after FOR UPDATE, so slice(tail, forUpdate) is GROUP BY, HAVING and
    // ORDER BY only.
    clauses.tail = std::min(clauses.tail, clauses.forUpdate);
    return clauses;
}

// Derived tables need an alias in PostgreSQL: one is made up where the text has none.
Nodes aliasDerivedTables(const Nodes& fromNodes, RewriteContext& context)
{
    Nodes out;
    for (size_t i = 0; i < fromNodes.size(); ++i) {
        const Node& node = fromNodes[i];
        out.push_back(node);
        // A subquery group counts as a derived table only at the start of an entry: first in the
        // FROM, after a comma or after JOIN.
        const bool startsEntry = i == 0 || fromNodes[i - 1].isSymbol(QLatin1StringView(","))
                              || fromNodes[i - 1].isWord(QLatin1StringView("JOIN"));
        if (!node.isGroup || !startsEntry || !isQuery(node.children))
            continue;
        const bool hasAlias = i + 1 < fromNodes.size()
                           && (isName(fromNodes[i + 1]) || fromNodes[i + 1].isWord(QLatin1StringView("AS")));
        // The context's counter keeps the made-up names distinct within one rewrite: ora_dt1,
        // ora_dt2 and so on.
        if (!hasAlias)
            out.push_back(word(QStringLiteral("ora_dt%1").arg(++context.derivedTables)));
    }
    return out;
}

void append(Nodes& out, const Nodes& part)
{
    out.insert(out.end(), part.begin(), part.end());
}

// --- ROWID -----------------------------------------------------------------------------
// Oracle's ROWID becomes the row's ctid, as text: like a ROWID it finds the row again in its
// table as long as the row is not changed. Only a table has one, so ROWID is mapped where it
// can only mean a row of one table of the FROM: written bare in a query of one table, or
// with the alias of a table of a comma-separated FROM.

bool isRowid(const Node& node)
{
    return node.isWord(QLatin1StringView("ROWID"));
}

bool mentionsRowid(const Nodes& nodes)
{
    bool found = false;
    forEachNode(nodes, [&](const Node& node) { found = found || isRowid(node); }, descendsInto);
    return found;
}

// What the FROM of one SELECT offers to ROWID.
struct RowidScope {
    int entries = 0;         // entries of the FROM
    bool hasJoin = false;    // written with JOIN
    QSet<QString> tables;    // entries that are tables (not derived tables), by alias or name

    // True only for a FROM of one entry, written without JOIN, that is a table rather than a
    // subquery.
    bool isSingleTable() const { return entries == 1 && !hasJoin && tables.size() == 1; }
};

// The alias (or name) of a FROM entry that is a table: name, schema.name, each with an
// optional alias; nothing for anything else.
std::optional<QString> tableEntryKey(const Nodes& entry)
{
    if (entry.empty() || !isName(entry.front()))
        return std::nullopt;
    size_t i = 0;
    // Skips schema prefixes two nodes at a time, so the key is the table's last name unless an
    // alias follows.
    while (i + 2 < entry.size() && entry[i + 1].isSymbol(QLatin1StringView(".")) && isName(entry[i + 2]))
        i += 2;
    QString key = identifierKey(entry[i++]);
    if (i < entry.size() && entry[i].isWord(QLatin1StringView("AS")))
        ++i;
    if (i < entry.size() && isName(entry[i]))
        key = identifierKey(entry[i++]);
    // Anything left over, such as a subquery group or JOIN, makes the entry no table.
    if (i != entry.size())
        return std::nullopt;
    return key;
}

RowidScope rowidScope(const Nodes& fromNodes)
{
    RowidScope scope;
    for (const Node& node : fromNodes)
        scope.hasJoin = scope.hasJoin || node.isWord(QLatin1StringView("JOIN"));
    for (const Nodes& entry : splitOnCommas(fromNodes)) {
        ++scope.entries;
        if (const std::optional<QString> key = tableEntryKey(entry))
            scope.tables.insert(*key);
    }
    return scope;
}

// The ROWIDs of a list (and of its groups that are no queries) as ctid::text.
Nodes mapRowid(const Nodes& nodes, const RowidScope& scope)
{
    Nodes out;
    for (const Node& node : nodes) {
        if (node.isGroup && descendsInto(node)) {
            out.push_back(node);
            out.back().children = mapRowid(node.children, scope);
            continue;
        }
        if (!isRowid(node)) {
            out.push_back(node);
            continue;
        }
        const size_t n = out.size();
        // The qualifier is checked in the output already built, since the name and the dot were
        // pushed before ROWID is reached.
        const bool qualified = n >= 2 && out[n - 1].isSymbol(QLatin1StringView(".")) && isName(out[n - 2]);
        if (!qualified) {
            if (scope.entries == 0)
                unsupported(QStringLiteral("ROWID numa consulta sem FROM"));
            if (scope.hasJoin || scope.entries > 1)
                unsupported(QStringLiteral("ROWID sem o apelido da sua tabela numa consulta de mais de uma tabela"));
            if (!scope.isSingleTable())
                unsupported(QStringLiteral("ROWID de uma subconsulta do FROM"));
            // The replacement is one word node holding the whole cast, with the original lead.
            out.push_back(word(QStringLiteral("CAST(ctid AS text)"), node.token.lead));
            continue;
        }
        const Node qualifier = out[n - 2];
        // A dot three nodes back means schema.table.ROWID, which cannot be matched to a FROM key.
        if (n >= 4 && out[n - 3].isSymbol(QLatin1StringView(".")))
            unsupported(QStringLiteral("ROWID escrito com o esquema da tabela (use o apelido da tabela)"));
        if (scope.hasJoin)
            unsupported(QStringLiteral("ROWID numa consulta com JOIN"));
        if (!scope.tables.contains(identifierKey(qualifier)))
            unsupported(QStringLiteral("ROWID de %1, que não é uma tabela do FROM da consulta").arg(qualifier.token.text));
        // The qualifier and dot already emitted are dropped and replaced by one node carrying the
        // qualified cast.
        out.resize(n - 2);
        out.push_back(word(QStringLiteral("CAST(%1.ctid AS text)").arg(qualifier.token.text), qualifier.token.lead));
    }
    return out;
}

// A select-list item that is ROWID alone (bare or with its table's alias).
bool isRowidItem(const Nodes& item)
{
    return (item.size() == 1 && isRowid(item[0]))
        || (item.size() == 3 && isName(item[0]) && item[1].isSymbol(QLatin1StringView(".")) && isRowid(item[2]));
}

// The select list with its ROWIDs mapped; an item that is ROWID alone keeps the name ROWID.
Nodes mapRowidInSelectList(const Nodes& head, const RowidScope& scope)
{
    // The select list is split at top-level commas from here on, so SELECT and its DISTINCT,
    // UNIQUE or ALL stay outside the first item.
    size_t start = 1;  // after SELECT and DISTINCT, UNIQUE or ALL
    if (start < head.size()
        && (head[start].isWord(QLatin1StringView("DISTINCT")) || head[start].isWord(QLatin1StringView("UNIQUE"))
            || head[start].isWord(QLatin1StringView("ALL"))))
        ++start;
    Nodes out = slice(head, 0, start);
    size_t itemStart = start;
    for (size_t i = start; i <= head.size(); ++i) {
        if (i < head.size() && !head[i].isSymbol(QLatin1StringView(",")))
            continue;
        const Nodes item = slice(head, itemStart, i);
        append(out, mapRowid(item, scope));
        // Appending to the last emitted node names the column rowid, as Oracle's result column
        // would be named, instead of the text of the cast.
        if (isRowidItem(item))
            out.back().token.text += QStringLiteral(" AS rowid");
        if (i < head.size())
            out.push_back(head[i]);
        itemStart = i + 1;
    }
    return out;
}

Nodes mapRowidOfSelect(const Nodes& nodes)
{
    // Queries without ROWID are returned untouched, so findClauses and the FROM analysis only run
    // when needed.
    if (!mentionsRowid(nodes))
        return nodes;
    const SelectClauses clauses = findClauses(nodes);
    // The scope comes from the FROM alone: up to WHERE, or to the tail when there is no WHERE.
    const RowidScope scope = rowidScope(slice(nodes, clauses.from + 1, std::min(clauses.where, clauses.tail)));
    Nodes out = mapRowidInSelectList(slice(nodes, 0, clauses.from), scope);
    // Everything from FROM onwards, WHERE and ORDER BY included, maps ROWID with the same scope.
    append(out, mapRowid(slice(nodes, clauses.from), scope));
    return out;
}

// --- ROWNUM in the select list ----------------------------------------------------------
// Oracle numbers the rows as they pass the WHERE, before they are sorted: row_number() over
// no window numbers them in the same place, and a LIMIT from a ROWNUM condition comes after it.

bool hasGroupBy(const Nodes& tail)
{
    for (const Node& node : tail) {
        // The tail may also hold ORDER BY; only GROUP or HAVING marks grouping.
        if (node.isWord(QLatin1StringView("GROUP")) || node.isWord(QLatin1StringView("HAVING")))
            return true;
    }
    return false;
}

Nodes mapRownum(const Nodes& nodes)
{
    Nodes out;
    for (const Node& node : nodes) {
        if (node.isGroup && descendsInto(node)) {
            out.push_back(node);
            out.back().children = mapRownum(node.children);
        } else if (node.isWord(QLatin1StringView("ROWNUM"))) {
            // One word node stands for the whole window call, with the original lead.
            out.push_back(word(QStringLiteral("row_number() OVER ()"), node.token.lead));
        } else {
            out.push_back(node);
        }
    }
    return out;
}

bool mentionsRownum(const Nodes& nodes)
{
    bool found = false;
    forEachNode(nodes, [&](const Node& node) { found = found || node.isWord(QLatin1StringView("ROWNUM")); },
                descendsInto);
    return found;
}

// The select list with its ROWNUMs numbered; an item that is ROWNUM alone keeps the name.
Nodes mapRownumInSelectList(const Nodes& head, bool grouped)
{
    if (!mentionsRownum(head))
        return head;
    // With grouping or DISTINCT the numbering would fall on rows other than those Oracle numbers,
    // so it is rejected.
    if (grouped)
        unsupported(QStringLiteral("ROWNUM na lista do SELECT de uma consulta com GROUP BY, DISTINCT ou agregação"));
    Nodes out;
    size_t itemStart = 0;
    for (size_t i = 0; i <= head.size(); ++i) {
        if (i < head.size() && !head[i].isSymbol(QLatin1StringView(",")))
            continue;
        const Nodes item = slice(head, itemStart, i);
        append(out, mapRownum(item));
        // The first item still begins with SELECT, so a lone ROWNUM there is preceded by that word
        // instead of being the only node.
        const bool alone = !item.empty() && item.back().isWord(QLatin1StringView("ROWNUM"))
                        && (item.size() == 1 || item[item.size() - 2].isWord(QLatin1StringView("SELECT")));
        if (alone)
            out.back().token.text += QStringLiteral(" AS rownum");
        if (i < head.size())
            out.push_back(head[i]);
        itemStart = i + 1;
    }
    return out;
}

Nodes rewriteSelect(const Nodes& selectNodes, bool inCompound, RewriteContext& context)
{
    // ROWID is mapped before the clauses are found, so the positions below refer to the mapped
    // nodes.
    const Nodes nodes = mapRowidOfSelect(selectNodes);
    const SelectClauses clauses = findClauses(nodes);
    Nodes head = slice(nodes, 0, clauses.from);
    // Oracle's UNIQUE after SELECT is written as DISTINCT, keeping its lead.
    if (head.size() > 1 && head[1].isWord(QLatin1StringView("UNIQUE")))
        head[1] = word(QStringLiteral("DISTINCT"), head[1].token.lead);
    const size_t fromEnd = std::min(clauses.where, clauses.tail);
    Nodes fromNodes = aliasDerivedTables(slice(nodes, clauses.from + 1, fromEnd), context);
    std::vector<Conjunct> terms;
    if (clauses.where < nodes.size())
        terms = splitConjuncts(slice(nodes, clauses.where + 1, clauses.tail));

    std::optional<Nodes> limit;
    bool noRows = false;
    // ROWNUM terms are removed from the WHERE, or replaced by their run-time test; the LIMIT they
    // imply is kept aside. Only one term may give a LIMIT.
    for (auto term = terms.begin(); term != terms.end();) {
        const std::optional<RownumBound> bound = rownumBound(*term);
        if (!bound) {
            ++term;
            continue;
        }
        noRows = noRows || bound->noRows;
        if (bound->limit) {
            if (limit)
                unsupported(QStringLiteral("ROWNUM em mais de uma condição da mesma consulta"));
            limit = bound->limit;
        }
        if (bound->condition) {
            term->nodes = withLead(*bound->condition, plainLead(leadOf(term->nodes)));
            ++term;
        } else {
            // A term whose bound needs no test is dropped; if it was the only term, the WHERE is
            // left out altogether.
            term = terms.erase(term);
        }
    }
    if (noRows) {
        // No row can pass: the condition is false, which also gives an aggregate over no rows.
        limit.reset();
        // FALSE takes an andWord, so as the first term it still gets a plain lead after WHERE.
        terms.push_back(Conjunct{word(QStringLiteral("AND")), {word(QStringLiteral("FALSE"))}});
    }
    const bool distinct = head.size() > 1 && head[1].isWord(QLatin1StringView("DISTINCT"));
    // grouped covers DISTINCT, an aggregate in the select list, and GROUP BY or HAVING in the
    // tail.
    const bool grouped = distinct || hasAggregate(head) || hasGroupBy(slice(nodes, clauses.tail, clauses.forUpdate));
    if (limit) {
        if (inCompound)
            unsupported(QStringLiteral("ROWNUM numa consulta com UNION, INTERSECT ou MINUS"));
        // LIMIT applies after sorting and grouping in PostgreSQL but ROWNUM before, so a LIMIT is
        // accepted only when the SELECT has no tail before FOR UPDATE.
        if (grouped || clauses.tail < clauses.forUpdate)
            unsupported(QStringLiteral("ROWNUM numa consulta com ORDER BY, GROUP BY, DISTINCT ou agregação "
                                       "(o Oracle numera as linhas antes de ordená-las; ordene numa subconsulta)"));
    }
    // Called after the ROWNUM terms of the WHERE are consumed; only the select list's own ROWNUMs
    // remain for it.
    head = mapRownumInSelectList(head, grouped);

    bool outerJoins = false;
    for (const Conjunct& term : terms)
        outerJoins = outerJoins || hasOuterJoinMark(term.nodes);
    // Runs after the ROWNUM terms are removed, on the remaining terms, and removes the marked ones
    // itself.
    if (outerJoins)
        fromNodes = rewriteOuterJoins(fromNodes, terms);

    Nodes out = head;
    // The FROM word is taken from the original nodes and followed by the rewritten entries.
    if (clauses.from < nodes.size()) {
        out.push_back(nodes[clauses.from]);
        append(out, fromNodes);
    }
    if (!terms.empty()) {
        out.push_back(nodes[clauses.where]);
        for (size_t t = 0; t < terms.size(); ++t) {
            Nodes termNodes = terms[t].nodes;
            if (t > 0)
                out.push_back(terms[t].andWord ? *terms[t].andWord : word(QStringLiteral("AND")));
            else if (terms[t].andWord)
                termNodes = withLead(termNodes, plainLead(leadOf(termNodes)));
            append(out, termNodes);
        }
    }
    append(out, slice(nodes, clauses.tail, clauses.forUpdate));
    // With a LIMIT the tail is empty, so LIMIT lands just before any FOR UPDATE.
    if (limit) {
        out.push_back(word(QStringLiteral("LIMIT")));
        append(out, *limit);
    }
    append(out, slice(nodes, clauses.forUpdate, nodes.size()));
    return out;
}

} // namespace

bool isQuery(const Nodes& nodes)
{
    if (nodes.empty())
        return false;
    const Node& first = nodes.front();
    if (first.isWord(QLatin1StringView("SELECT")) || first.isWord(QLatin1StringView("WITH")))
        return true;
    // A query may also be wrapped in parentheses any number of times, as in ((SELECT …)).
    return first.isGroup && isQuery(first.children);
}

Nodes rewriteGroups(const Nodes& level, RewriteContext& context)
{
    Nodes out = level;
    for (Node& node : out) {
        // Groups are rewritten before their level, so the caller finds its subqueries already in
        // PostgreSQL form.
        if (node.isGroup)
            node.children = isQuery(node.children) ? rewriteQuery(node.children, context)
                                                   : rewriteExpressionList(node.children, context);
    }
    return out;
}

Nodes rewriteExpressionList(const Nodes& level, RewriteContext& context)
{
    // Groups first, then the expressions of this level.
    return rewriteExpressions(rewriteGroups(level, context));
}

Nodes rewriteQuery(const Nodes& level, RewriteContext& context)
{
    const Nodes nodes = rewriteGroups(level, context);
    size_t start = 0;
    // After WITH, the named subqueries are groups already rewritten; everything up to the first
    // top-level SELECT is copied as it is.
    if (!nodes.empty() && nodes.front().isWord(QLatin1StringView("WITH"))) {
        while (start < nodes.size() && !nodes[start].isWord(QLatin1StringView("SELECT")))
            ++start;
    }
    bool compound = false;
    // compound is true for every branch of this level once any set operator appears, which
    // rewriteSelect uses to reject ROWNUM limits.
    for (size_t i = start; i < nodes.size(); ++i)
        compound = compound || isSetOperator(nodes[i]);

    Nodes out = slice(nodes, 0, start);
    size_t branchStart = start;
    auto flushBranch = [&](size_t end) {
        const Nodes branch = slice(nodes, branchStart, end);
        // A branch that is a parenthesised query or anything else already went through
        // rewriteGroups and is kept as it stands.
        if (!branch.empty() && branch.front().isWord(QLatin1StringView("SELECT")))
            append(out, rewriteSelect(branch, compound, context));
        else
            append(out, branch);
    };
    for (size_t i = start; i < nodes.size(); ++i) {
        if (!isSetOperator(nodes[i]))
            continue;
        flushBranch(i);
        // MINUS becomes EXCEPT with its lead; the other operators are kept.
        out.push_back(nodes[i].isWord(QLatin1StringView("MINUS")) ? word(QStringLiteral("EXCEPT"), nodes[i].token.lead)
                                                                  : nodes[i]);
        branchStart = i + 1;
        if (branchStart < nodes.size() && nodes[branchStart].isWord(QLatin1StringView("ALL")))
            out.push_back(nodes[branchStart++]);
        // An ALL after the operator is copied and skipped, so the next branch starts at its
        // SELECT; the loop's increment brings i to branchStart.
        i = branchStart - 1;
    }
    flushBranch(nodes.size());
    // The expression rewrite runs last, over the whole level with its rewritten branches.
    return rewriteExpressions(out);
}

} // namespace balanco::oracle::detail
