/*
 * Splits Oracle SQL text into tokens in one forward pass. tokenize builds a Lexer over the text,
 * and run alternates readTrivia and readToken until the end. Each stretch of whitespace and
 * comments becomes the lead of the token after it, and the last stretch becomes the list's
 * trailing text. readToken picks the kind from the first one or two characters, then hands off to
 * a reader that advances the shared position m_pos. In Strict mode an unterminated literal, quoted
 * name or block comment throws; in Tolerant mode it runs to the end of the text.
 */
#include "data/oracle/sql_lexer.h"

#include "data/errors.h"

namespace balanco::oracle::detail {

bool Token::isWord(QLatin1StringView upper) const
{
    // The match ignores case, so "select" matches "SELECT". Only Word tokens can match, so a
    // quoted name never does.
    return kind == TokenKind::Word && text.compare(upper, Qt::CaseInsensitive) == 0;
}

bool Token::isSymbol(QLatin1StringView symbol) const
{
    return kind == TokenKind::Symbol && text == symbol;
}

namespace {

bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isWordPart(QChar c)
{
    // Digits, $ and # may follow the first character, so a$1# is one word.
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// Two-character operators; everything else is a symbol of one character.
bool isTwoCharSymbol(QStringView s)
{
    static const QLatin1StringView symbols[] = {
        QLatin1StringView("||"), QLatin1StringView("<="), QLatin1StringView(">="),
        QLatin1StringView("<>"), QLatin1StringView("!="), QLatin1StringView("^="),
        QLatin1StringView("~="), QLatin1StringView("=>"), QLatin1StringView(":="),
        QLatin1StringView("::"), QLatin1StringView("**"),
    };
    for (QLatin1StringView symbol : symbols) {
        if (s == symbol)
            return true;
    }
    return false;
}

QString quotedLiteral(QStringView value)
{
    QString literal = value.toString();
    // Doubles each apostrophe and wraps the value, so it's becomes 'it''s'.
    literal.replace(u'\'', QLatin1StringView("''"));
    return u'\'' + literal + u'\'';
}

class Lexer {
public:
    Lexer(const QString& sql, Leniency leniency) : m_sql(sql), m_leniency(leniency) {}

    TokenList run()
    {
        TokenList result;
        for (;;) {
            // Trivia is read before the end check, so comments after the last token go to
            // result.trailing and not to a token.
            QString lead = readTrivia();
            if (atEnd()) {
                result.trailing = lead;
                return result;
            }
            Token token = readToken();
            token.lead = lead;
            result.tokens.append(token);
        }
    }

private:
    bool atEnd() const { return m_pos >= m_sql.size(); }
    QChar peek(qsizetype ahead = 0) const
    {
        // Past the end this returns a null QChar. That is no space, digit, letter or quote, so the
        // lookahead loops below stop without their own bounds checks.
        return m_pos + ahead < m_sql.size() ? m_sql.at(m_pos + ahead) : QChar();
    }

    [[noreturn]] void unterminated(const QString& what) const
    {
        throw Error(QStringLiteral("Texto SQL inválido: %1 sem fim").arg(what));
    }

    // Whitespace and comments. A line comment keeps its line break (one is added at the end of
    // the text), so that nothing written after it can ever end up inside it.
    QString readTrivia()
    {
        const qsizetype start = m_pos;
        QString trivia;
        while (!atEnd()) {
            if (peek().isSpace()) {
                ++m_pos;
            } else if (peek() == u'-' && peek(1) == u'-') {
                const qsizetype end = m_sql.indexOf(u'\n', m_pos);
                if (end < 0) {
                    m_pos = m_sql.size();
                    // A line comment with no line break keeps the rest of the text and gets a '\n'
                    // added, so a token appended after it cannot end up inside the comment.
                    trivia = m_sql.mid(start) + u'\n';
                    return trivia;
                }
                // Moving past the '\n' keeps the line break inside the returned trivia.
                m_pos = end + 1;
            } else if (peek() == u'/' && peek(1) == u'*') {
                const qsizetype end = m_sql.indexOf(QLatin1StringView("*/"), m_pos + 2);
                if (end < 0) {
                    if (m_leniency == Leniency::Strict)
                        unterminated(QStringLiteral("comentário"));
                    // Tolerant: an unclosed block comment takes the rest of the text.
                    m_pos = m_sql.size();
                } else {
                    m_pos = end + 2;
                }
            } else {
                break;
            }
        }
        return m_sql.mid(start, m_pos - start);
    }

    Token readToken()
    {
        Token token;
        token.position = m_pos;
        const QChar c = peek();
        if (c == u'\'') {
            token.kind = TokenKind::String;
            token.text = readQuoted(u'\'', QStringLiteral("literal de texto"));
        } else if ((c == u'n' || c == u'N') && peek(1) == u'\'') {
            ++m_pos;  // national character literal: an ordinary literal here
            token.kind = TokenKind::String;
            token.text = readQuoted(u'\'', QStringLiteral("literal de texto"));
        } else if ((c == u'q' || c == u'Q') && peek(1) == u'\'' && m_pos + 2 < m_sql.size()) {
            token.kind = TokenKind::String;
            token.text = readAlternativeQuoted();
        } else if (c == u'"') {
            token.kind = TokenKind::QuotedName;
            token.text = readQuoted(u'"', QStringLiteral("nome entre aspas"));
        } else if (c.isDigit() || (c == u'.' && peek(1).isDigit())) {
            token.kind = TokenKind::Number;
            token.text = readNumber();
        } else if (c == u':' && isWordPart(peek(1))) {
            ++m_pos;
            token.kind = TokenKind::Parameter;
            token.text = readWord();
        } else if (isWordStart(c)) {
            token.kind = TokenKind::Word;
            token.text = readWord();
        } else if (c == u'(' && readOuterJoinMark()) {
            token.kind = TokenKind::OuterJoinMark;
            token.text = QStringLiteral("(+)");
        } else {
            token.kind = TokenKind::Symbol;
            // At the end of the text mid gives fewer than two characters, which match no entry, so
            // the length falls back to 1.
            const qsizetype length = isTwoCharSymbol(QStringView(m_sql).mid(m_pos, 2)) ? 2 : 1;
            token.text = m_sql.mid(m_pos, length);
            m_pos += length;
        }
        // length measures the source, not the text. For q'[a]' the text becomes 'a', which is
        // shorter than the five source characters.
        token.length = m_pos - token.position;
        return token;
    }

    QString readWord()
    {
        const qsizetype start = m_pos;
        while (!atEnd() && isWordPart(peek()))
            ++m_pos;
        return m_sql.mid(start, m_pos - start);
    }

    QString readNumber()
    {
        const qsizetype start = m_pos;
        while (peek().isDigit())
            ++m_pos;
        // A second dot stops the number, so "1..5" reads as 1, "..", 5 and not as 1. followed by
        // .5.
        if (peek() == u'.' && peek(1) != u'.') {
            ++m_pos;
            while (peek().isDigit())
                ++m_pos;
        }
        // An exponent is taken only when a digit follows e or its sign, so in "1e" the e starts a
        // word. The += 2 skips the e and either the sign or the first digit.
        if ((peek() == u'e' || peek() == u'E')
            && (peek(1).isDigit() || ((peek(1) == u'+' || peek(1) == u'-') && peek(2).isDigit()))) {
            m_pos += 2;
            while (peek().isDigit())
                ++m_pos;
        }
        return m_sql.mid(start, m_pos - start);
    }

    // 'text' or "name", the quote doubled inside; returned as written.
    QString readQuoted(QChar quote, const QString& what)
    {
        const qsizetype start = m_pos;
        ++m_pos;
        for (;;) {
            if (atEnd()) {
                if (m_leniency == Leniency::Strict)
                    unterminated(what);
                // Tolerant: the rest of the text plus a closing quote, so the text still reads as
                // a complete literal.
                return m_sql.mid(start) + quote;
            }
            if (peek() == quote) {
                // A doubled quote is part of the literal: 'it''s' is one token.
                if (peek(1) == quote) {
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                return m_sql.mid(start, m_pos - start);
            }
            ++m_pos;
        }
    }

    // q'[text]' with any delimiter; brackets close with their partner.
    QString readAlternativeQuoted()
    {
        m_pos += 2;
        const QChar open = peek();
        // A quote or other non-bracket delimiter closes with itself: q'!a!' opens and closes on
        // '!'.
        QChar close = open;
        if (open == u'[') close = u']';
        else if (open == u'(') close = u')';
        else if (open == u'{') close = u'}';
        else if (open == u'<') close = u'>';
        ++m_pos;
        const qsizetype start = m_pos;
        for (;;) {
            if (atEnd()) {
                if (m_leniency == Leniency::Strict)
                    unterminated(QStringLiteral("literal de texto"));
                // Tolerant: the unclosed content is still turned into a standard literal.
                return quotedLiteral(QStringView(m_sql).mid(start));
            }
            // The closer counts only when an apostrophe follows, so q'[a]b]' holds a]b.
            if (peek() == close && peek(1) == u'\'') {
                const QString literal = quotedLiteral(QStringView(m_sql).mid(start, m_pos - start));
                m_pos += 2;
                return literal;
            }
            ++m_pos;
        }
    }

    // "(+)", blanks allowed inside; consumed only when complete.
    bool readOuterJoinMark()
    {
        // Starts just after "(". "( + )" is consumed whole; for "(+1)" the ')' check fails and
        // nothing is consumed.
        qsizetype pos = m_pos + 1;
        auto skipSpaces = [&] {
            while (pos < m_sql.size() && m_sql.at(pos).isSpace())
                ++pos;
        };
        skipSpaces();
        if (pos >= m_sql.size() || m_sql.at(pos) != u'+')
            return false;
        ++pos;
        skipSpaces();
        if (pos >= m_sql.size() || m_sql.at(pos) != u')')
            return false;
        m_pos = pos + 1;
        return true;
    }

    // The text is held by reference, so it must outlive the Lexer; tokenize meets this by running
    // the Lexer within the call.
    const QString& m_sql;
    const Leniency m_leniency;
    qsizetype m_pos = 0;
};

} // namespace

TokenList tokenize(const QString& sql, Leniency leniency)
{
    return Lexer(sql, leniency).run();
}

} // namespace balanco::oracle::detail
