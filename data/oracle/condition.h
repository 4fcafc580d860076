#pragma once
// Conditions that a user writes for a statement of the module (the filter builder's
// criterion). Such a condition is the user's own SQL and runs with the user's own rights, but
// it is spliced between parentheses into a statement the module builds, so it must stay one
// condition there: it may never end the statement and begin another, nor close a parenthesis
// it did not open (which would take it out of its place in the statement).

#include <QString>

namespace balanco::oracle {

// Throws balanco::Error, with a message for the user, when the condition holds a statement
// separator (";") outside literals and comments, a parenthesis without its pair, or a literal,
// quoted name or comment without its end.
void requireSingleCondition(const QString& condition);

} // namespace balanco::oracle
