/*
 * Checks a user's condition by tokenizing it strictly and walking the tokens once while counting
 * parenthesis depth. A ";" token, a depth that drops below zero, or a depth left above zero at the
 * end each raise an Error whose message is for the user.
 */
#include "data/oracle/condition.h"

#include "data/errors.h"
#include "data/oracle/sql_lexer.h"

namespace balanco::oracle {

void requireSingleCondition(const QString& condition)
{
    using detail::Token;
    // The strict tokenizer is what rejects an unterminated literal, quoted name or comment, and
    // literals and comments arrive as tokens of their own.
    const detail::TokenList list = detail::tokenize(condition, detail::Leniency::Strict);
    int depth = 0;
    for (const Token& token : list.tokens) {
        if (token.isSymbol(QLatin1StringView(";")))
            throw Error(QStringLiteral("O critério de seleção deve ser uma só condição, sem \";\"."));
        // An outer-join mark "(+)" is one token of its own and opens nothing.
        if (token.isSymbol(QLatin1StringView("(")))
            ++depth;
        if (token.isSymbol(QLatin1StringView(")")))
            --depth;
        // Depth is checked after every token, so "a) OR (b" is refused at its first ")" even
        // though its parentheses balance in total.
        if (depth < 0)
            throw Error(QStringLiteral("O critério de seleção fecha um parêntese que não abriu."));
    }
    // For example "(a = 1" ends with depth 1.
    if (depth > 0)
        throw Error(QStringLiteral("O critério de seleção abre um parêntese que não fecha."));
}

} // namespace balanco::oracle
