/*
 * Builds and rebuilds the node tree declared in sql_tree.h. buildTree walks the token list once
 * with a shared position, and each "(" becomes a group node whose children are read recursively up
 * to its matching ")". The free helpers make new nodes and splice lists, using leads to keep
 * tokens apart. Renderer writes a list back as text, numbering each distinct parameter name when
 * it first appears; take hands over the text and names and resets the renderer for the next step.
 */
#include "data/oracle/sql_tree.h"

#include "data/errors.h"

namespace balanco::oracle::detail {

namespace {

// Reads nodes up to the closing parenthesis of the group being read (or the end).
Nodes readNodes(const QList<Token>& tokens, qsizetype& pos, bool insideGroup)
{
    Nodes nodes;
    while (pos < tokens.size()) {
        const Token& token = tokens.at(pos);
        // The ")" is not consumed here: the call that opened the group takes it as close. At the
        // top level it has no opener.
        if (token.isSymbol(QLatin1StringView(")"))) {
            if (!insideGroup)
                throw Error(QStringLiteral("Texto SQL inválido: parêntese fechado sem ter sido aberto"));
            return nodes;
        }
        ++pos;
        Node node;
        node.token = token;
        if (token.isSymbol(QLatin1StringView("("))) {
            node.isGroup = true;
            node.children = readNodes(tokens, pos, true);
            // The inner call stops either on a ")" or at the end of the list; reaching the end
            // means the group was never closed.
            if (pos >= tokens.size())
                throw Error(QStringLiteral("Texto SQL inválido: parêntese aberto sem ter sido fechado"));
            node.close = tokens.at(pos++);
        }
        nodes.push_back(std::move(node));
    }
    return nodes;
}

Token makeToken(TokenKind kind, const QString& text, const QString& lead)
{
    Token token;
    token.kind = kind;
    token.text = text;
    token.lead = lead;
    return token;
}

} // namespace

Nodes buildTree(const QList<Token>& tokens)
{
    qsizetype pos = 0;
    return readNodes(tokens, pos, false);
}

Node word(const QString& text, const QString& lead)
{
    Node node;
    node.token = makeToken(TokenKind::Word, text, lead);
    return node;
}

Node symbol(const QString& text, const QString& lead)
{
    Node node;
    node.token = makeToken(TokenKind::Symbol, text, lead);
    return node;
}

Node group(Nodes children, const QString& lead)
{
    Node node;
    node.isGroup = true;
    node.token = makeToken(TokenKind::Symbol, QStringLiteral("("), lead);
    node.close = makeToken(TokenKind::Symbol, QStringLiteral(")"), QString());
    node.children = std::move(children);
    return node;
}

void appendSpaced(Nodes& out, Nodes part)
{
    if (part.empty())
        return;
    // A blank is added only when out already has nodes and part's first node has no lead, so an
    // existing lead such as a comment is kept.
    if (!out.empty() && part.front().token.lead.isEmpty())
        part.front().token.lead = QStringLiteral(" ");
    for (Node& node : part)
        out.push_back(std::move(node));
}

QString leadOf(const Nodes& nodes)
{
    return nodes.empty() ? QString() : nodes.front().token.lead;
}

Nodes withLead(Nodes nodes, const QString& lead)
{
    if (!nodes.empty())
        nodes.front().token.lead = lead;
    return nodes;
}

Nodes slice(const Nodes& nodes, size_t begin, size_t end)
{
    // Clamping makes out-of-range calls safe: slice(n, 5, 3) is empty, and slice(n, 2) runs to the
    // end.
    end = std::min(end, nodes.size());
    begin = std::min(begin, end);
    return Nodes(nodes.begin() + begin, nodes.begin() + end);
}

QString lowerAscii(const QString& text)
{
    QString out = text;
    for (QChar& c : out) {
        // Only A-Z shift by 32; letters such as 'Ç' are left as they are.
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + 32);
    }
    return out;
}

QString identifierKey(const Node& node)
{
    const QString& text = node.token.text;
    if (node.is(TokenKind::QuotedName))
        return text.mid(1, text.size() - 2).replace(QLatin1StringView("\"\""), QLatin1StringView("\""));
    return lowerAscii(text);
}

std::vector<Nodes> splitOnCommas(const Nodes& nodes)
{
    std::vector<Nodes> parts(1);
    for (const Node& node : nodes) {
        // Commas inside groups sit in the children, so only top-level commas split: "f(a,b), c"
        // gives two parts. "a," gives a second, empty part.
        if (node.isSymbol(QLatin1StringView(",")))
            parts.emplace_back();
        else
            parts.back().push_back(node);
    }
    // An empty list gives no parts rather than one empty part.
    if (parts.size() == 1 && parts.front().empty())
        parts.clear();
    return parts;
}

Nodes joinWithCommas(const std::vector<Nodes>& parts)
{
    Nodes out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            out.push_back(symbol(QStringLiteral(",")));
        Nodes part = parts[i];
        // Each comma is added without a lead, and the part after it gets one blank unless it
        // already has a lead.
        if (i > 0 && !part.empty() && part.front().token.lead.isEmpty())
            part.front().token.lead = QStringLiteral(" ");
        for (Node& node : part)
            out.push_back(std::move(node));
    }
    return out;
}

void Renderer::append(const Nodes& nodes)
{
    for (const Node& node : nodes) {
        appendToken(node.token);
        if (node.isGroup) {
            append(node.children);
            appendToken(node.close);
        }
    }
}

void Renderer::appendToken(const Token& token)
{
    m_sql += token.lead;
    if (token.kind != TokenKind::Parameter) {
        m_sql += token.text;
        return;
    }
    // The key is upper case, so :a, :b, :A render as $1, $2, $1 with names [a, b]. The number is
    // the name's 1-based position in m_names.
    const QString key = token.text.toUpper();
    auto found = m_numbers.constFind(key);
    if (found == m_numbers.constEnd()) {
        m_names.append(token.text);
        found = m_numbers.insert(key, int(m_names.size()));
    }
    m_sql += u'$' + QString::number(*found);
}

Step Renderer::take()
{
    // trimmed removes the first token's lead and the trailing whitespace.
    Step step{m_sql.trimmed(), m_names};
    m_sql.clear();
    m_names.clear();
    m_numbers.clear();
    return step;
}

} // namespace balanco::oracle::detail
