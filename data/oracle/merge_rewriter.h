#pragma once
// Oracle's MERGE as PostgreSQL's MERGE. The clauses map one to one, except for the forms
// that PostgreSQL writes differently: the columns of UPDATE SET and of INSERT (…) without
// the target's alias, the WHERE of a branch as AND in its WHEN, and UPDATE … DELETE WHERE
// as a DELETE branch placed before the update.

#include "data/oracle/query_rewriter.h"

namespace balanco::oracle::detail {

// The whole statement, from the word MERGE; throws balanco::Error for what has no equivalent.
Nodes rewriteMerge(const Nodes& statement, RewriteContext& context);

} // namespace balanco::oracle::detail
