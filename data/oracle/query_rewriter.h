#pragma once
// Rewrites of whole queries and of the parenthesised parts of any statement: each group is
// rewritten as a query when it holds one (derived tables get an alias, (+) outer joins become
// LEFT JOINs, ROWNUM limits become LIMIT, MINUS becomes EXCEPT, ROWID becomes the row's ctid as
// text) and as a list of expressions otherwise.

#include "data/oracle/sql_tree.h"

namespace balanco::oracle::detail {

struct RewriteContext {
    int derivedTables = 0;  // generated aliases so far
};

bool isQuery(const Nodes& nodes);

// A query: SELECT …, WITH …, or a parenthesised query with set operators.
Nodes rewriteQuery(const Nodes& level, RewriteContext& context);

// Anything else: the groups first, then the expressions of the level.
Nodes rewriteExpressionList(const Nodes& level, RewriteContext& context);

// The contents of every group of the level, each as a query or an expression list.
Nodes rewriteGroups(const Nodes& level, RewriteContext& context);

} // namespace balanco::oracle::detail
