#pragma once
// What the user of the database session may not do, as the list and detail screens read it.

#include <QString>

class QObject;

namespace balanco {

struct Permissions {
    bool noInsert = false;
    bool noUpdate = false;
    bool noDelete = false;
};

// The statement that reads the three flags.
extern const QString PermissionsSql;

// Reads the flags on a query owned by `owner` (destroyed again, also when the statement
// fails). A flag denies when its column is 1; any other value, null included, allows.
Permissions ReadPermissions(QObject* owner);

} // namespace balanco
