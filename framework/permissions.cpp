/*
 * Reads the session's insert, update and delete restrictions in one single-row statement and turns
 * each column into a flag.
 */
#include "framework/permissions.h"

#include "data/query.h"

#include <memory>

namespace balanco {

const QString PermissionsSql = QStringLiteral(
    "SELECT NVL(zelta.pkg_zelta.get_NO_INSERT,0) NO_INSERT, NVL(zelta.pkg_zelta.get_NO_UPDATE,0) NO_UPDATE, "
    "NVL(zelta.pkg_zelta.get_NO_DELETE,0) NO_DELETE from DUAL");

namespace {

bool denies(const Query& query, const char* column)
{
    const Value value = query.fieldByName(QLatin1String(column))->value();
    // The value is compared as a float, so 1 and 1.0 deny; null and every other number allow.
    return !values::isNull(value) && values::asFloat(value) == 1.0;
}

} // namespace

Permissions ReadPermissions(QObject* owner)
{
    // The query is held by unique_ptr, so it is destroyed when open throws as well.
    auto query = std::make_unique<Query>(owner);
    query->sql().setText(PermissionsSql);
    query->open();
    return Permissions{denies(*query, "NO_INSERT"), denies(*query, "NO_UPDATE"), denies(*query, "NO_DELETE")};
}

} // namespace balanco
