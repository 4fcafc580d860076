#include "data/oracle/translator.h"

#include "data/errors.h"
#include "data/oracle/expression_rewriter.h"
#include "data/oracle/merge_rewriter.h"
#include "data/oracle/query_rewriter.h"
#include "data/oracle/sql_tree.h"

#include <QSet>
#include <optional>

namespace balanco::oracle {

using namespace detail;

namespace {

// A quoted name in capitals stands for a name written without quotes, which PostgreSQL
// keeps in lower case: "NOME" finds the column created as NOME. Other quoted names
// ("Código", "Data") are kept as written.
void foldQuotedCapitals(QList<Token>& tokens)
{
    for (Token& token : tokens) {
        if (token.kind != TokenKind::QuotedName || token.text != token.text.toUpper())
            continue;
        token.text = lowerAscii(token.text);
    }
}

// What the rewrites leave behind is Oracle syntax that has no translation.
void rejectUntranslated(const Nodes& nodes)
{
    forEachNode(
        nodes,
        [](const Node& node) {
            if (node.is(TokenKind::OuterJoinMark))
                unsupported(QStringLiteral("(+) fora das condições do WHERE de uma consulta"));
            if (node.isWord(QLatin1StringView("ROWNUM")))
                unsupported(QStringLiteral("ROWNUM fora da lista do SELECT e das condições do WHERE de uma consulta "
                                           "que o comparam com um número ou um parâmetro"));
            if (node.isWord(QLatin1StringView("ROWID")))
                unsupported(QStringLiteral("ROWID fora de uma consulta (SELECT)"));
            if (node.isWord(QLatin1StringView("PRIOR")))
                unsupported(QStringLiteral("CONNECT BY … PRIOR"));
            if (node.isSymbol(QLatin1StringView(":=")))
                unsupported(QStringLiteral("atribuição (:=)"));
            if (node.isSymbol(QLatin1StringView("@")))
                unsupported(QStringLiteral("database link (@)"));
        },
        [](const Node&) { return true; });
}

// Any identifier, keywords included (a role or a procedure may be named like one).
bool isIdentifier(const Node& node)
{
    return node.is(TokenKind::Word) || node.is(TokenKind::QuotedName);
}

size_t findTopLevel(const Nodes& nodes, size_t from, QLatin1StringView upperWord)
{
    for (size_t i = from; i < nodes.size(); ++i) {
        if (nodes[i].isWord(upperWord))
            return i;
    }
    return nodes.size();
}

QString upperText(const Node& node)
{
    return node.isGroup ? QStringLiteral("(") : node.token.text.toUpper();
}

class StatementTranslator {
public:
    Translation translate(const QString& sql)
    {
        TokenList list = tokenize(sql);
        foldQuotedCapitals(list.tokens);
        Nodes nodes = buildTree(list.tokens);
        // A "/" on a line of its own ends a statement in scripts; it is no part of it.
        if (!nodes.empty() && nodes.back().isSymbol(QLatin1StringView("/"))
            && nodes.back().token.lead.contains(u'\n'))
            nodes.pop_back();
        if (nodes.empty())
            throw Error(QStringLiteral("Comando SQL vazio"));

        Translation translation;
        std::vector<Nodes> steps;
        if (nodes.front().isWord(QLatin1StringView("BEGIN"))) {
            steps = translateBlock(nodes);
        } else if (nodes.front().isWord(QLatin1StringView("DECLARE"))) {
            unsupported(QStringLiteral("declarações PL/SQL (DECLARE)"));
        } else {
            if (nodes.back().isSymbol(QLatin1StringView(";")))
                nodes.pop_back();
            if (nodes.empty())
                throw Error(QStringLiteral("Comando SQL vazio"));
            for (const Node& node : nodes) {
                if (node.isSymbol(QLatin1StringView(";")))
                    unsupported(QStringLiteral("vários comandos num só texto (use um bloco BEGIN … END;)"));
            }
            steps.push_back(translateStatement(nodes, translation.returnsRows));
        }
        Renderer renderer;
        for (const Nodes& step : steps) {
            rejectUntranslated(step);
            renderer.append(step);
            translation.steps.append(renderer.take());
        }
        return translation;
    }

private:
    // One statement (not a block).
    Nodes translateStatement(const Nodes& nodes, bool& returnsRows)
    {
        const Node& first = nodes.front();
        if (isQuery(nodes)) {
            returnsRows = true;
            return rewriteQuery(nodes, m_context);
        }
        rejectReturning(nodes);
        if (first.isWord(QLatin1StringView("INSERT")))
            return translateInsert(nodes);
        if (first.isWord(QLatin1StringView("UPDATE"))) {
            if (isUpdateOfDual(nodes))  // reads the one row of DUAL: one row "updated", nothing changed
                return Nodes{word(QStringLiteral("SELECT dummy FROM dual"), QString())};
            return rewriteExpressionList(nodes, m_context);
        }
        if (first.isWord(QLatin1StringView("DELETE")))
            return translateDelete(nodes);
        if (first.isWord(QLatin1StringView("MERGE")))
            return rewriteMerge(nodes, m_context);
        if (first.isWord(QLatin1StringView("CREATE")))
            return translateCreate(nodes);
        if (first.isWord(QLatin1StringView("DROP")))
            return translateDrop(nodes);
        if (first.isWord(QLatin1StringView("SET")))
            return translateSet(nodes);
        if (first.isWord(QLatin1StringView("TRUNCATE")) || first.isWord(QLatin1StringView("COMMIT"))
            || first.isWord(QLatin1StringView("ROLLBACK")) || first.isWord(QLatin1StringView("SAVEPOINT"))
            || first.isWord(QLatin1StringView("LOCK")))
            return nodes;  // the same in both dialects
        unsupported(QStringLiteral("comando %1").arg(upperText(first)));
    }

    void rejectReturning(const Nodes& nodes)
    {
        if (findTopLevel(nodes, 0, QLatin1StringView("RETURNING")) < nodes.size())
            unsupported(QStringLiteral("RETURNING … INTO"));
    }

    Nodes translateInsert(const Nodes& nodes)
    {
        if (nodes.size() > 1 && (nodes[1].isWord(QLatin1StringView("ALL")) || nodes[1].isWord(QLatin1StringView("FIRST"))))
            unsupported(QStringLiteral("INSERT %1").arg(upperText(nodes[1])));
        size_t query = 1;
        while (query < nodes.size() && !nodes[query].isWord(QLatin1StringView("SELECT"))
               && !nodes[query].isWord(QLatin1StringView("WITH")))
            ++query;
        Nodes out = rewriteExpressionList(slice(nodes, 0, query), m_context);
        if (query < nodes.size()) {
            for (Node& node : rewriteQuery(slice(nodes, query), m_context))
                out.push_back(std::move(node));
        }
        return out;
    }

    // UPDATE DUAL SET DUMMY = DUMMY is how the framework applies a change that changes nothing.
    // orafce's DUAL is a view that cannot be updated; in Oracle the statement touches DUAL's
    // one row, so the translation reads that row, which reports one row as Oracle does.
    static bool isUpdateOfDual(const Nodes& nodes)
    {
        if (nodes.size() < 2 || !nodes[1].isWord(QLatin1StringView("DUAL")))
            return false;
        const bool changesNothing = nodes.size() == 6 && nodes[2].isWord(QLatin1StringView("SET"))
                                 && nodes[3].isWord(QLatin1StringView("DUMMY")) && nodes[4].isSymbol(QLatin1StringView("="))
                                 && nodes[5].isWord(QLatin1StringView("DUMMY"));
        if (!changesNothing)
            unsupported(QStringLiteral("UPDATE DUAL que não seja SET DUMMY = DUMMY"));
        return true;
    }

    // DELETE table WHERE …: Oracle's FROM is optional.
    Nodes translateDelete(const Nodes& nodes)
    {
        Nodes withFrom = nodes;
        if (withFrom.size() > 1 && !withFrom[1].isWord(QLatin1StringView("FROM")))
            withFrom.insert(withFrom.begin() + 1, word(QStringLiteral("FROM")));
        return rewriteExpressionList(withFrom, m_context);
    }

    // CREATE PRIVATE TEMPORARY TABLE name (…) ON COMMIT DROP DEFINITION | PRESERVE DEFINITION:
    // a table of the session alone, as PostgreSQL's temporary tables are.
    Nodes translateCreate(const Nodes& nodes)
    {
        if (nodes.size() > 4 && nodes[1].isWord(QLatin1StringView("PRIVATE"))
            && nodes[2].isWord(QLatin1StringView("TEMPORARY")) && nodes[3].isWord(QLatin1StringView("TABLE")))
            return translatePrivateTemporary(nodes);
        if (nodes.size() < 3 || !nodes[1].isWord(QLatin1StringView("TABLE"))) {
            const QString what = nodes.size() > 1 ? upperText(nodes[1]) : QString();
            unsupported(what == u"GLOBAL" ? QStringLiteral("CREATE GLOBAL TEMPORARY TABLE")
                                          : QStringLiteral("CREATE %1").arg(what));
        }
        size_t i = 2;  // the table's name: name or schema.name
        while (i + 2 < nodes.size() && nodes[i + 1].isSymbol(QLatin1StringView(".")))
            i += 2;
        Nodes out = slice(nodes, 0, i + 1);
        size_t rest = i + 1;
        if (rest < nodes.size() && nodes[rest].isGroup) {
            Node columns = nodes[rest];
            columns.children = rewriteExpressionList(mapColumnTypes(columns.children), m_context);
            out.push_back(columns);
            ++rest;
        }
        if (rest < nodes.size() && nodes[rest].isWord(QLatin1StringView("AS"))) {
            out.push_back(nodes[rest]);
            for (Node& node : rewriteQuery(slice(nodes, rest + 1), m_context))
                out.push_back(std::move(node));
        } else {
            for (Node& node : rewriteExpressionList(slice(nodes, rest), m_context))
                out.push_back(std::move(node));
        }
        return out;
    }

    // Column definitions: name, type, then defaults and constraints.
    static Nodes mapColumnTypes(const Nodes& definitions)
    {
        static const QSet<QString> constraintWords{
            QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"), QStringLiteral("UNIQUE"),
            QStringLiteral("FOREIGN"), QStringLiteral("CHECK"),
        };
        std::vector<Nodes> mapped;
        for (const Nodes& definition : splitOnCommas(definitions)) {
            if (definition.size() < 2 || constraintWords.contains(upperText(definition.front()))) {
                mapped.push_back(definition);
                continue;
            }
            Nodes column{definition.front()};
            for (Node& node : mapColumnType(slice(definition, 1)))
                column.push_back(std::move(node));
            mapped.push_back(column);
        }
        return joinWithCommas(mapped);
    }

    Nodes translatePrivateTemporary(const Nodes& nodes)
    {
        Nodes plain{nodes[0]};
        for (Node node : slice(nodes, 3))
            plain.push_back(std::move(node));
        // The lifetime clause at the end: ON COMMIT DROP DEFINITION keeps ON COMMIT DROP,
        // ON COMMIT PRESERVE DEFINITION is the lifetime of every temporary table.
        bool dropOnCommit = false;
        const size_t on = findTopLevel(plain, 2, QLatin1StringView("ON"));
        if (on < plain.size()) {
            const Nodes clause = slice(plain, on);
            const bool known = clause.size() == 4 && clause[1].isWord(QLatin1StringView("COMMIT"))
                            && clause[3].isWord(QLatin1StringView("DEFINITION"))
                            && (clause[2].isWord(QLatin1StringView("DROP")) || clause[2].isWord(QLatin1StringView("PRESERVE")));
            if (!known)
                unsupported(QStringLiteral("CREATE PRIVATE TEMPORARY TABLE sem ON COMMIT DROP|PRESERVE DEFINITION"));
            dropOnCommit = clause[2].isWord(QLatin1StringView("DROP"));
            plain = slice(plain, 0, on);
        }
        Nodes table = translateCreate(plain);  // CREATE TABLE name (…)
        Nodes out{table.front(), word(QStringLiteral("TEMPORARY"))};
        for (Node& node : slice(table, 1))
            out.push_back(std::move(node));
        if (dropOnCommit)
            out.push_back(word(QStringLiteral("ON COMMIT DROP")));
        return out;
    }

    // DROP TABLE name [CASCADE CONSTRAINTS] [PURGE]
    static Nodes translateDrop(const Nodes& nodes)
    {
        if (nodes.size() < 3 || !nodes[1].isWord(QLatin1StringView("TABLE")))
            unsupported(QStringLiteral("DROP %1").arg(nodes.size() > 1 ? upperText(nodes[1]) : QString()));
        Nodes out;
        for (const Node& node : nodes) {
            if (node.isWord(QLatin1StringView("PURGE")) || node.isWord(QLatin1StringView("CONSTRAINTS")))
                continue;
            out.push_back(node);
        }
        return out;
    }

    // SET ROLE role IDENTIFIED BY password: PostgreSQL enables a role by membership, so the
    // password is dropped (and never appears in the translation).
    static Nodes translateSet(const Nodes& nodes)
    {
        if (nodes.size() < 2 || !nodes[1].isWord(QLatin1StringView("ROLE")))
            unsupported(QStringLiteral("SET %1").arg(nodes.size() > 1 ? upperText(nodes[1]) : QString()));
        if (nodes.size() < 3 || !isIdentifier(nodes[2]))
            unsupported(QStringLiteral("SET ROLE sem o nome do papel"));
        if (nodes[2].isWord(QLatin1StringView("ALL")))
            unsupported(QStringLiteral("SET ROLE ALL"));
        if (nodes.size() > 3 && !nodes[3].isWord(QLatin1StringView("IDENTIFIED")))
            unsupported(QStringLiteral("SET ROLE com mais de um papel"));
        return {word(QStringLiteral("SET"), QString()), word(QStringLiteral("ROLE")),
                withLead({nodes[2]}, QStringLiteral(" ")).front()};
    }

    // BEGIN statement; statement; … END; — one step per statement: calls of procedures
    // (run as SELECT procedure(…)), INSERT, UPDATE, DELETE and MERGE. PL/SQL beyond that is refused.
    std::vector<Nodes> translateBlock(const Nodes& nodes)
    {
        size_t end = nodes.size();
        if (end > 1 && nodes[end - 1].isSymbol(QLatin1StringView(";")))
            --end;
        if (end > 2 && nodes[end - 1].is(TokenKind::Word) && nodes[end - 2].isWord(QLatin1StringView("END")))
            --end;  // END label
        if (end < 2 || !nodes[end - 1].isWord(QLatin1StringView("END")))
            throw Error(QStringLiteral("Texto SQL inválido: bloco BEGIN sem END;"));
        std::vector<Nodes> pieces(1);
        for (size_t i = 1; i + 1 < end; ++i) {
            if (nodes[i].isSymbol(QLatin1StringView(";")))
                pieces.emplace_back();
            else
                pieces.back().push_back(nodes[i]);
        }
        std::vector<Nodes> steps;
        for (const Nodes& piece : pieces) {
            if (std::optional<Nodes> step = translateBlockStatement(piece))
                steps.push_back(*step);
        }
        return steps;
    }

    std::optional<Nodes> translateBlockStatement(const Nodes& piece)
    {
        if (piece.empty() || (piece.size() == 1 && piece.front().isWord(QLatin1StringView("NULL"))))
            return std::nullopt;
        static const QSet<QString> plsql{
            QStringLiteral("DECLARE"), QStringLiteral("BEGIN"), QStringLiteral("IF"), QStringLiteral("ELSIF"),
            QStringLiteral("ELSE"), QStringLiteral("CASE"), QStringLiteral("LOOP"), QStringLiteral("FOR"),
            QStringLiteral("FORALL"), QStringLiteral("WHILE"), QStringLiteral("EXIT"), QStringLiteral("GOTO"),
            QStringLiteral("RETURN"), QStringLiteral("RAISE"), QStringLiteral("EXECUTE"), QStringLiteral("OPEN"),
            QStringLiteral("FETCH"), QStringLiteral("CLOSE"), QStringLiteral("EXCEPTION"), QStringLiteral("PRAGMA"),
            QStringLiteral("END"), QStringLiteral("COMMIT"), QStringLiteral("ROLLBACK"), QStringLiteral("SAVEPOINT"),
            QStringLiteral("SELECT"), QStringLiteral("WITH"),
        };
        const QString first = upperText(piece.front());
        if (plsql.contains(first))
            unsupported(QStringLiteral("%1 dentro de um bloco BEGIN … END").arg(first));
        for (const Node& node : piece) {
            if (node.isSymbol(QLatin1StringView(":=")))
                unsupported(QStringLiteral("atribuição (:=) dentro de um bloco BEGIN … END"));
        }
        if (first == u"INSERT" || first == u"UPDATE" || first == u"DELETE" || first == u"MERGE") {
            bool returnsRows = false;
            return translateStatement(piece, returnsRows);
        }
        return translateCall(piece);
    }

    // procedure, procedure(args), schema.procedure(args), schema.package.procedure(args)
    Nodes translateCall(const Nodes& piece)
    {
        size_t i = 0;
        while (i < piece.size() && isIdentifier(piece[i])) {
            ++i;
            if (i < piece.size() && piece[i].isSymbol(QLatin1StringView(".")))
                ++i;
            else
                break;
        }
        Nodes callNodes = slice(piece, 0, i);
        if (i < piece.size() && piece[i].isGroup)
            callNodes.push_back(piece[i++]);
        else
            callNodes.push_back(group({}, QString()));
        if (i == 0 || i != piece.size() || callNodes.size() < 2)
            unsupported(QStringLiteral("comando dentro de um bloco que não é chamada de procedimento, "
                                       "INSERT, UPDATE, DELETE nem MERGE"));
        Nodes out{word(QStringLiteral("SELECT"), QString())};
        for (Node& node : rewriteExpressionList(withLead(callNodes, QStringLiteral(" ")), m_context))
            out.push_back(std::move(node));
        return out;
    }

    RewriteContext m_context;
};

} // namespace

Translation translate(const QString& oracleSql)
{
    return StatementTranslator().translate(oracleSql);
}

QStringList parameterNames(const QString& oracleSql)
{
    // Tolerant: a dataset asks while its text is being written line by line, when a literal
    // or a comment may not be closed yet.
    QStringList names;
    QSet<QString> seen;
    for (const Token& token : tokenize(oracleSql, Leniency::Tolerant).tokens) {
        if (token.kind != TokenKind::Parameter)
            continue;
        const QString key = token.text.toUpper();
        if (!seen.contains(key)) {
            seen.insert(key);
            names.append(token.text);
        }
    }
    return names;
}

QString redacted(const QString& oracleSql)
{
    // The password follows IDENTIFIED BY (found among the statement's tokens, so that the
    // words inside a literal or a comment do not count) and is hidden to the end of the text,
    // whatever its characters: a ';', a quote or a comment mark in it must not leave a part
    // of it to be shown.
    const QList<Token> tokens = tokenize(oracleSql, Leniency::Tolerant).tokens;
    for (qsizetype i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i].isWord(QLatin1StringView("IDENTIFIED")) && tokens[i + 1].isWord(QLatin1StringView("BY")))
            return oracleSql.left(tokens[i + 1].position + tokens[i + 1].length) + QStringLiteral(" ***");
    }
    return oracleSql;
}

} // namespace balanco::oracle
