#pragma once
// Tokens of an Oracle statement. Whitespace and comments never become tokens: they are kept
// as the "lead" of the token that follows them, so the text inside comments is never read
// as SQL (the framework splices "/* Clausula WHERE */"-style markers into statements).

#include <QList>
#include <QString>

namespace balanco::oracle::detail {

enum class TokenKind {
    Word,           // unquoted identifier or keyword
    QuotedName,     // "identifier", quotes included
    String,         // 'literal', quotes included, in PostgreSQL's standard form
    Number,
    Parameter,      // :name, text without the colon
    Symbol,         // operator or punctuation: ( ) , ; . || <= := ...
    OuterJoinMark,  // (+)
};

struct Token {
    TokenKind kind = TokenKind::Symbol;
    QString text;
    QString lead;      // whitespace and comments before the token
    qsizetype position = 0;  // offset of the token in the source text
    qsizetype length = 0;    // length of the token in the source text

    // An unquoted word equal to `upper` (which is given in capitals).
    bool isWord(QLatin1StringView upper) const;
    bool isSymbol(QLatin1StringView symbol) const;
};

struct TokenList {
    QList<Token> tokens;
    QString trailing;  // whitespace and comments after the last token
};

enum class Leniency {
    Strict,    // an unterminated literal, quoted name or comment throws balanco::Error
    Tolerant,  // it runs to the end of the text (for texts that are only shown, never run)
};

TokenList tokenize(const QString& sql, Leniency leniency = Leniency::Strict);

} // namespace balanco::oracle::detail
