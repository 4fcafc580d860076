#pragma once
// A statement as a light tree: a list of tokens in which every parenthesised part is one
// group node holding its own list. Rewrites work on these lists level by level and build
// new nodes; rendering turns them back into text with numbered parameters.

#include "data/oracle/sql_lexer.h"
#include "data/oracle/translator.h"

#include <QHash>
#include <QStringList>
#include <vector>

namespace balanco::oracle::detail {

struct Node;
using Nodes = std::vector<Node>;

struct Node {
    Token token;      // the token; for a group, its opening parenthesis
    Nodes children;   // group only: what stands between the parentheses
    Token close;      // group only: the closing parenthesis
    bool isGroup = false;

    bool isWord(QLatin1StringView upper) const { return !isGroup && token.isWord(upper); }
    bool isSymbol(QLatin1StringView symbol) const { return !isGroup && token.isSymbol(symbol); }
    bool is(TokenKind kind) const { return !isGroup && token.kind == kind; }
};

// Throws balanco::Error when the parentheses do not match.
Nodes buildTree(const QList<Token>& tokens);

// New nodes written by the rewrites. A word (or symbol) gets one blank before it unless told.
Node word(const QString& text, const QString& lead = QStringLiteral(" "));
Node symbol(const QString& text, const QString& lead = QString());
Node group(Nodes children, const QString& lead = QStringLiteral(" "));

// Appends `part` to `out`, making sure it is separated from what comes before.
void appendSpaced(Nodes& out, Nodes part);
// The lead of the first node (where comments before a rewritten construct are kept).
QString leadOf(const Nodes& nodes);
Nodes withLead(Nodes nodes, const QString& lead);

// The nodes from `begin` up to, not including, `end` (both clamped to the list).
Nodes slice(const Nodes& nodes, size_t begin, size_t end = size_t(-1));

// A-Z in lower case, other letters as they are: how PostgreSQL folds an unquoted name.
QString lowerAscii(const QString& text);
// The name an identifier stands for, to compare names: quotes removed, unquoted names folded.
QString identifierKey(const Node& node);

// The parts of a list separated by top-level commas (the arguments of a call).
std::vector<Nodes> splitOnCommas(const Nodes& nodes);
Nodes joinWithCommas(const std::vector<Nodes>& parts);

// Calls `visit` on every node, descending into groups unless `descend` says no.
template <typename Visit, typename Descend>
void forEachNode(const Nodes& nodes, Visit&& visit, Descend&& descend)
{
    for (const Node& node : nodes) {
        visit(node);
        if (node.isGroup && descend(node))
            forEachNode(node.children, visit, descend);
    }
}

// Statement text with its parameters as $1..$n, one number per name (names match without
// regard to case), and the names in the order of their numbers.
class Renderer {
public:
    void append(const Nodes& nodes);
    void appendText(const QString& text) { m_sql += text; }
    Step take();

private:
    void appendToken(const Token& token);

    QString m_sql;
    QStringList m_names;
    QHash<QString, int> m_numbers;
};

} // namespace balanco::oracle::detail
