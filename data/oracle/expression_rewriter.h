#pragma once
// Rewrites of Oracle expressions into PostgreSQL, applied to one level of the tree whose
// groups have been rewritten already: functions that PostgreSQL lacks or treats differently
// (DECODE, NVL, NVL2, GREATEST, LEAST, LISTAGG, REPLACE, TRIM, CONCAT), pseudo-columns
// (SYSDATE, USER), sequences and package members, string concatenation with NULL, decimal
// division, the empty string as NULL and Oracle type names in CAST.

#include "data/oracle/sql_tree.h"

namespace balanco::oracle::detail {

// Throws balanco::Error naming a construct that is not supported.
[[noreturn]] void unsupported(const QString& construct);

// Words that never start a value (clause keywords, operators written as words).
bool isKeyword(const Node& node);
// A quoted name, or an unquoted word that is not a keyword.
bool isName(const Node& node);

Nodes rewriteExpressions(const Nodes& level);

// An Oracle column type (VARCHAR2(n), NUMBER(p,s), DATE...) as its PostgreSQL type; the
// nodes are the type name and, when present, its parenthesised size. Unknown types are kept.
Nodes mapColumnType(const Nodes& type);

} // namespace balanco::oracle::detail
