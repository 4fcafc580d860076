/*
 * Converts an Oracle MERGE statement into PostgreSQL's MERGE. MergeParser walks the statement's
 * top-level nodes with one cursor. readHead copies the INTO/USING/ON part, naming an unaliased
 * subquery source. readBranch then collects at most one WHEN MATCHED (UPDATE SET with optional
 * WHERE and DELETE WHERE) and one WHEN NOT MATCHED (INSERT … VALUES with optional WHERE). rewrite
 * re-emits the branches in PostgreSQL's form: each WHERE becomes an AND on its WHEN, target
 * columns lose their qualifiers, and DELETE WHERE becomes a separate matched DELETE branch placed
 * before the update; the result then goes through the expression rewrites.
 */
#include "data/oracle/merge_rewriter.h"

#include "data/errors.h"
#include "data/oracle/expression_rewriter.h"

#include <QHash>
#include <optional>

namespace balanco::oracle::detail {

namespace {

// The first `upperWord` at or after `from` that is not inside a CASE … END (whose WHEN, THEN
// and ELSE belong to the expression); the end of the list when there is none.
size_t findOutsideCase(const Nodes& nodes, size_t from, QLatin1StringView upperWord)
{
    // Each CASE raises the depth and each END lowers it, but an END at depth zero is passed over
    // instead of going negative. Example: in "CASE WHEN a THEN 1 END WHEN", a search for WHEN from
    // 0 skips the inner WHEN and returns 6.
    int caseDepth = 0;
    for (size_t i = from; i < nodes.size(); ++i) {
        if (nodes[i].isWord(QLatin1StringView("CASE")))
            ++caseDepth;
        else if (nodes[i].isWord(QLatin1StringView("END")) && caseDepth > 0)
            --caseDepth;
        else if (caseDepth == 0 && nodes[i].isWord(upperWord))
            return i;
    }
    return nodes.size();
}

// Used for text that is not a well-formed MERGE, as opposed to unsupported, which names Oracle
// forms this translation does not handle.
[[noreturn]] void invalid(const QString& what)
{
    throw Error(QStringLiteral("Texto SQL inválido: %1").arg(what));
}

// A column as PostgreSQL's MERGE takes it in UPDATE SET and INSERT (…): without the alias
// or the name of its table (alias.column, table.column, schema.table.column).
Nodes unqualified(const Nodes& column)
{
    // Only the name after the last dot survives, so "t.col" and "s.t.col" both become "col" and
    // keep the first node's lead; a lone name, or a list not ending in ".name", is returned
    // unchanged.
    if (column.size() >= 3 && column[column.size() - 2].isSymbol(QLatin1StringView(".")) && isName(column.back()))
        return withLead({column.back()}, leadOf(column));
    return column;
}

void appendAll(Nodes& out, const Nodes& part)
{
    out.insert(out.end(), part.begin(), part.end());
}

struct Assignment {
    Nodes column;  // unqualified
    Nodes value;
};

struct UpdateBranch {
    QString lead;  // the layout before its WHEN
    std::vector<Assignment> assignments;
    Nodes condition;        // UPDATE … WHERE
    Nodes deleteCondition;  // DELETE WHERE, on the values after the update
};

struct InsertBranch {
    QString lead;
    Nodes columns;  // the group of column names, or nothing
    Nodes values;   // the VALUES group
    Nodes condition;
};

class MergeParser {
public:
    MergeParser(const Nodes& nodes, RewriteContext& context) : m_nodes(nodes), m_context(context) {}

    Nodes rewrite()
    {
        // LOG ERRORS is rejected anywhere at this level before any parsing starts.
        for (size_t i = 0; i + 1 < m_nodes.size(); ++i) {
            if (m_nodes[i].isWord(QLatin1StringView("LOG")) && m_nodes[i + 1].isWord(QLatin1StringView("ERRORS")))
                unsupported(QStringLiteral("MERGE … LOG ERRORS"));
        }
        Nodes head = readHead();
        // Each readBranch consumes one WHEN up to the next WHEN outside CASE, so the loop ends
        // exactly at the statement's end; any other leftover token makes expectWord throw.
        while (m_pos < m_nodes.size())
            readBranch();
        if (!m_update && !m_insert)
            invalid(QStringLiteral("MERGE sem WHEN MATCHED nem WHEN NOT MATCHED"));
        // The branches in the order written (PostgreSQL tries the matched ones in their order).
        Nodes out = head;
        // An insert written first stays first; the update, which may expand into a DELETE branch
        // plus an UPDATE branch, keeps those two adjacent either way.
        if (m_insert && !m_matchedFirst)
            appendInsert(out, *m_insert);
        if (m_update)
            appendUpdate(out, *m_update);
        if (m_insert && m_matchedFirst)
            appendInsert(out, *m_insert);
        return rewriteExpressionList(out, m_context);
    }

private:
    // Consumes exactly one word; at the end of the nodes, or on any other node, it throws naming
    // the missing word.
    void expectWord(QLatin1StringView upperWord)
    {
        if (m_pos >= m_nodes.size() || !m_nodes[m_pos].isWord(upperWord))
            invalid(QStringLiteral("falta %1 no comando MERGE").arg(upperWord));
        ++m_pos;
    }

    // name or schema.name
    void skipName()
    {
        // A dot is consumed only when a node follows it, so "schema.name" is taken whole and m_pos
        // - 1 ends on the table's own name, which readHead reads.
        const size_t start = m_pos;
        while (m_pos < m_nodes.size() && isName(m_nodes[m_pos])) {
            ++m_pos;
            if (m_pos + 1 < m_nodes.size() && m_nodes[m_pos].isSymbol(QLatin1StringView(".")))
                ++m_pos;
            else
                break;
        }
        if (m_pos == start)
            invalid(QStringLiteral("falta o nome de uma tabela no comando MERGE"));
    }

    bool skipAlias()
    {
        // AS is optional; returns true only when a name was consumed, so callers can read the
        // alias at m_pos - 1.
        if (m_pos < m_nodes.size() && m_nodes[m_pos].isWord(QLatin1StringView("AS")))
            ++m_pos;
        if (m_pos < m_nodes.size() && isName(m_nodes[m_pos])) {
            ++m_pos;
            return true;
        }
        return false;
    }

    // MERGE INTO target [alias] USING source [alias] ON condition: the same in both dialects,
    // except that a subquery as the source needs an alias in PostgreSQL.
    Nodes readHead()
    {
        // Index 0 is taken to be the MERGE word and is not checked.
        m_pos = 1;
        expectWord(QLatin1StringView("INTO"));
        skipName();
        // The key starts as the table's name and is replaced by the alias when there is one;
        // replaceColumns matches qualifiers against it.
        m_targetKey = identifierKey(m_nodes[m_pos - 1]);
        if (skipAlias())
            m_targetKey = identifierKey(m_nodes[m_pos - 1]);
        expectWord(QLatin1StringView("USING"));
        Nodes head = slice(m_nodes, 0, m_pos);
        const size_t source = m_pos;
        const bool isSubquery = m_pos < m_nodes.size() && m_nodes[m_pos].isGroup;
        if (isSubquery)
            ++m_pos;
        else
            skipName();
        const bool hasAlias = skipAlias();
        appendAll(head, slice(m_nodes, source, m_pos));
        if (isSubquery && !hasAlias)
            head.push_back(word(QStringLiteral("ora_dt%1").arg(++m_context.derivedTables)));
        const size_t on = m_pos;
        expectWord(QLatin1StringView("ON"));
        // The ON condition runs to the first WHEN outside CASE. A WHEN right after ON means an
        // empty condition and is rejected; with no WHEN at all, the condition runs to the end and
        // rewrite then rejects the missing branches.
        m_pos = findOutsideCase(m_nodes, m_pos, QLatin1StringView("WHEN"));
        if (m_pos == on + 1)
            invalid(QStringLiteral("MERGE sem a condição do ON"));
        appendAll(head, slice(m_nodes, on, m_pos));
        return head;
    }

    void readBranch()
    {
        // The branch's original layout is kept for its rewritten WHEN. m_pos is in range here
        // because rewrite only calls this while nodes remain.
        const QString lead = m_nodes[m_pos].token.lead;
        expectWord(QLatin1StringView("WHEN"));
        const bool matched = !(m_pos < m_nodes.size() && m_nodes[m_pos].isWord(QLatin1StringView("NOT")));
        if (!matched)
            ++m_pos;
        expectWord(QLatin1StringView("MATCHED"));
        expectWord(QLatin1StringView("THEN"));
        const size_t end = findOutsideCase(m_nodes, m_pos, QLatin1StringView("WHEN"));
        const Nodes body = slice(m_nodes, m_pos, end);
        m_pos = end;
        // Both optionals are empty only while reading the first branch, so only that branch sets
        // the order.
        if (!m_update && !m_insert)
            m_matchedFirst = matched;
        if (matched) {
            if (m_update)
                invalid(QStringLiteral("MERGE com dois ramos WHEN MATCHED"));
            m_update = readUpdate(body, lead);
        } else {
            if (m_insert)
                invalid(QStringLiteral("MERGE com dois ramos WHEN NOT MATCHED"));
            m_insert = readInsert(body, lead);
        }
    }

    // UPDATE SET column = value, … [WHERE condition] [DELETE WHERE condition]
    static UpdateBranch readUpdate(const Nodes& body, const QString& lead)
    {
        // Any action other than UPDATE is unsupported; the message carries its upper-cased first
        // word, or nothing when the branch is empty.
        if (body.empty() || !body.front().isWord(QLatin1StringView("UPDATE")))
            unsupported(QStringLiteral("MERGE … WHEN MATCHED THEN %1 (só UPDATE SET …)")
                            .arg(body.empty() ? QString() : body.front().token.text.toUpper()));
        if (body.size() < 2 || !body[1].isWord(QLatin1StringView("SET")))
            invalid(QStringLiteral("falta SET no UPDATE do comando MERGE"));
        UpdateBranch branch;
        branch.lead = lead;
        size_t deleteAt = body.size();
        // The search starts after UPDATE SET and skips any DELETE not followed by WHERE; the first
        // DELETE WHERE ends the SET/WHERE part.
        for (size_t i = findOutsideCase(body, 2, QLatin1StringView("DELETE")); i < body.size();
             i = findOutsideCase(body, i + 1, QLatin1StringView("DELETE"))) {
            if (i + 1 < body.size() && body[i + 1].isWord(QLatin1StringView("WHERE"))) {
                deleteAt = i;
                break;
            }
        }
        const Nodes beforeDelete = slice(body, 0, deleteAt);
        // Searching only before DELETE keeps the DELETE's own WHERE from being taken as the
        // update's condition.
        const size_t whereAt = findOutsideCase(beforeDelete, 2, QLatin1StringView("WHERE"));
        for (const Nodes& item : splitOnCommas(slice(beforeDelete, 2, whereAt))) {
            // Each item splits at its first "=": "t.qtd = s.qtd + 1" gives column "qtd" and value
            // "s.qtd + 1". An item starting or ending with "=" is rejected.
            size_t equals = 0;
            while (equals < item.size() && !item[equals].isSymbol(QLatin1StringView("=")))
                ++equals;
            if (equals == 0 || equals + 1 >= item.size())
                invalid(QStringLiteral("atribuição sem coluna ou sem valor no UPDATE do comando MERGE"));
            branch.assignments.push_back({unqualified(slice(item, 0, equals)), slice(item, equals + 1)});
        }
        if (branch.assignments.empty())
            invalid(QStringLiteral("UPDATE sem colunas no comando MERGE"));
        if (whereAt < beforeDelete.size()) {
            branch.condition = slice(beforeDelete, whereAt + 1);
            if (branch.condition.empty())
                invalid(QStringLiteral("WHERE sem condição no comando MERGE"));
        }
        if (deleteAt < body.size()) {
            // deleteAt + 2 skips the DELETE and WHERE words.
            branch.deleteCondition = slice(body, deleteAt + 2);
            if (branch.deleteCondition.empty())
                invalid(QStringLiteral("DELETE WHERE sem condição no comando MERGE"));
        }
        return branch;
    }

    // INSERT [(column, …)] VALUES (value, …) [WHERE condition]
    static InsertBranch readInsert(const Nodes& body, const QString& lead)
    {
        if (body.empty() || !body.front().isWord(QLatin1StringView("INSERT")))
            unsupported(QStringLiteral("MERGE … WHEN NOT MATCHED THEN %1 (só INSERT … VALUES …)")
                            .arg(body.empty() ? QString() : body.front().token.text.toUpper()));
        InsertBranch branch;
        branch.lead = lead;
        size_t i = 1;
        // A group right after INSERT is the column list; each column is unqualified and rejoined,
        // so "(t.a, t.b)" becomes "(a, b)".
        if (i < body.size() && body[i].isGroup) {
            std::vector<Nodes> columns;
            for (const Nodes& column : splitOnCommas(body[i].children))
                columns.push_back(unqualified(column));
            branch.columns = {group(joinWithCommas(columns))};
            ++i;
        }
        // Only VALUES followed by a group is accepted; INSERT … SELECT is unsupported.
        if (i + 1 >= body.size() || !body[i].isWord(QLatin1StringView("VALUES")) || !body[i + 1].isGroup)
            unsupported(QStringLiteral("MERGE … INSERT sem VALUES (…)"));
        branch.values = {body[i + 1]};
        i += 2;
        // Anything after VALUES (…) must be WHERE plus at least one node.
        if (i < body.size()) {
            if (!body[i].isWord(QLatin1StringView("WHERE")) || i + 1 == body.size())
                invalid(QStringLiteral("texto depois do VALUES (…) do comando MERGE"));
            branch.condition = slice(body, i + 1);
        }
        return branch;
    }

    // WHEN MATCHED [AND (a) [AND (b)]] THEN
    static Nodes whenClause(const QString& lead, bool matched, const std::vector<Nodes>& conditions)
    {
        // An empty lead becomes one space so WHEN does not run into the previous token. Each
        // non-empty condition is parenthesised with its lead cleared, so "a = 1 OR b = 2" becomes
        // "AND (a = 1 OR b = 2)" and its OR cannot bind with the other ANDs; with no conditions
        // the result is just WHEN [NOT] MATCHED THEN.
        Nodes out{word(QStringLiteral("WHEN"), lead.isEmpty() ? QStringLiteral(" ") : lead)};
        if (!matched)
            out.push_back(word(QStringLiteral("NOT")));
        out.push_back(word(QStringLiteral("MATCHED")));
        for (const Nodes& condition : conditions) {
            if (condition.empty())
                continue;
            out.push_back(word(QStringLiteral("AND")));
            out.push_back(group(withLead(condition, QString())));
        }
        out.push_back(word(QStringLiteral("THEN")));
        return out;
    }

    // Oracle deletes, of the rows it has just updated, those that the DELETE WHERE condition
    // finds with their new values. PostgreSQL runs one branch per row, so the rows to delete
    // are found first, by the same condition on the values the update would give them.
    void appendUpdate(Nodes& out, const UpdateBranch& branch) const
    {
        // The DELETE branch must come first. PostgreSQL takes the first matching WHEN for a row,
        // so a row meeting both the update's WHERE and the delete condition is deleted, and any
        // other row falls through to the UPDATE branch.
        if (!branch.deleteCondition.empty()) {
            appendSpaced(out, whenClause(branch.lead, true, {branch.condition, withNewValues(branch.deleteCondition, branch)}));
            out.push_back(word(QStringLiteral("DELETE")));
        }
        // The original layout goes to whichever WHEN comes first; the second one gets a plain
        // space.
        appendSpaced(out, whenClause(branch.deleteCondition.empty() ? branch.lead : QStringLiteral(" "), true,
                                     {branch.condition}));
        out.push_back(word(QStringLiteral("UPDATE")));
        out.push_back(word(QStringLiteral("SET")));
        std::vector<Nodes> items;
        for (const Assignment& assignment : branch.assignments) {
            Nodes item = withLead(assignment.column, QStringLiteral(" "));
            item.push_back(symbol(QStringLiteral("="), QStringLiteral(" ")));
            appendSpaced(item, withLead(assignment.value, QStringLiteral(" ")));
            items.push_back(item);
        }
        appendSpaced(out, joinWithCommas(items));
    }

    static void appendInsert(Nodes& out, const InsertBranch& branch)
    {
        appendSpaced(out, whenClause(branch.lead, false, {branch.condition}));
        out.push_back(word(QStringLiteral("INSERT")));
        appendSpaced(out, branch.columns);
        out.push_back(word(QStringLiteral("VALUES")));
        appendSpaced(out, withLead(branch.values, QStringLiteral(" ")));
    }

    // The condition with each updated column of the target (alias.column, or the column's
    // bare name outside subqueries) replaced by the value the update gives it.
    Nodes withNewValues(const Nodes& condition, const UpdateBranch& branch) const
    {
        // Only single-name columns can be looked up; identifierKey makes the lookup follow the
        // same identifier rules as m_targetKey.
        QHash<QString, Nodes> values;
        for (const Assignment& assignment : branch.assignments) {
            if (assignment.column.size() == 1 && isName(assignment.column.front()))
                values.insert(identifierKey(assignment.column.front()), assignment.value);
        }
        return replaceColumns(condition, values, true);
    }

    Nodes replaceColumns(const Nodes& nodes, const QHash<QString, Nodes>& values, bool bareNames) const
    {
        Nodes out;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const Node& node = nodes[i];
            // Groups are copied with their children rewritten. Inside a subquery, bare names stop
            // being replaced, since they may name the subquery's own columns, but alias.column
            // still is.
            if (node.isGroup) {
                out.push_back(node);
                out.back().children = replaceColumns(node.children, values, bareNames && !isQuery(node.children));
                continue;
            }
            // A name after a dot is the tail of a qualified name and is never replaced on its own.
            const bool afterDot = i > 0 && nodes[i - 1].isSymbol(QLatin1StringView("."));
            if (!isName(node) || afterDot) {
                out.push_back(node);
                continue;
            }
            // Matches only a qualifier equal to m_targetKey with no further dot, so with target
            // alias t, "t.col" qualifies but "s.col" and "t.col.x" do not.
            const bool qualifiesColumn = i + 2 < nodes.size() && nodes[i + 1].isSymbol(QLatin1StringView("."))
                                      && isName(nodes[i + 2]) && identifierKey(node) == m_targetKey
                                      && !(i + 3 < nodes.size() && nodes[i + 3].isSymbol(QLatin1StringView(".")));
            // A bare name followed by a dot is a qualifier, and one followed by a group is a
            // function call, so neither is replaced.
            const bool bare = bareNames && !(i + 1 < nodes.size()
                                             && (nodes[i + 1].isSymbol(QLatin1StringView(".")) || nodes[i + 1].isGroup));
            const Node& column = qualifiesColumn ? nodes[i + 2] : node;
            const auto value = values.constFind(identifierKey(column));
            if ((qualifiesColumn || bare) && value != values.constEnd()) {
                // With SET estado = s.estado, "t.estado = 'X'" becomes "(s.estado) = 'X'". The
                // parentheses keep the value's precedence, so a value "a + 1" in "estado * 2"
                // gives "(a + 1) * 2".
                out.push_back(group(withLead(*value, QString()), node.token.lead.isEmpty() ? QStringLiteral(" ")
                                                                                        : node.token.lead));
                // Skips the dot and the column name that were just replaced.
                i += qualifiesColumn ? 2 : 0;
                continue;
            }
            out.push_back(node);
        }
        return out;
    }

    // A reference: the statement must outlive the parser, which holds because rewriteMerge uses
    // the parser within one call.
    const Nodes& m_nodes;
    RewriteContext& m_context;
    size_t m_pos = 0;
    QString m_targetKey;  // the target's alias, or its table's name
    std::optional<UpdateBranch> m_update;
    std::optional<InsertBranch> m_insert;
    // Set by the first branch read; rewrite uses it to place the insert before or after the
    // update.
    bool m_matchedFirst = true;
};

} // namespace

// Takes the whole statement with the MERGE word at index 0. A fresh parser is made per statement;
// only the context, and so the derived-table numbering, carries over.
Nodes rewriteMerge(const Nodes& statement, RewriteContext& context)
{
    return MergeParser(statement, context).rewrite();
}

} // namespace balanco::oracle::detail
