#pragma once
// Values on the PostgreSQL wire: statement parameters going out, result rows coming in.
// Private to the driver (libpq types appear here).

#include "data/connection.h"

#include <QByteArray>
#include <libpq-fe.h>

namespace balanco::pg {

// One parameter ready for PQsendQueryParams: its type (0 lets the server infer it from
// the context, which gives Oracle's implicit conversions), its text or binary form.
struct BoundValue {
    Oid type = 0;
    bool isNull = true;
    bool isBinary = false;
    QByteArray data;
};

// Float → numeric, Integer → int8, String → unknown, DateTime → timestamp, Binary → bytea,
// Unknown → by the value's own type. A null value or an empty text binds as NULL.
BoundValue bindValue(const Param& param);

// Reads a whole result. Column names without capitals come back in upper case.
ResultSet readResult(const PGresult* result);

} // namespace balanco::pg
