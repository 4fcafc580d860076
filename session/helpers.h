#pragma once
// Small facts of the database session and of the workstation that the screens ask for.
// Each database helper runs exactly one statement on its own query object.

#include "data/value.h"

#include <QImage>
#include <optional>

namespace balanco {

class Query;

// The company's name in capitals (a–z only); "<Todas>" for a code of 0 or less, without
// asking the database; empty when there is no such company.
QString GetCompanyName(double company);
// The current company's logo; nothing when it has none or it cannot be read (never throws).
std::optional<QImage> GetCompanyLogo();
QString GetDatabaseUser();
// One column of the row whose key column equals the key; null when there is no such row.
// The names and the extra condition are constants of the calling code, never user input.
Value LookupFieldValue(const QString& table, const QString& column, const QString& keyColumn,
                       const QString& extraCondition, const Value& key);
// The session's current company, as an integer.
Value GetCurrentCompany();
// The next value of a sequence; the only error it gives is "Sequence <name> não existe!".
double NextSequenceValue(const QString& sequence);
// The database server's date and time, in whole seconds.
QDateTime ServerDateTime();
// Whether the current record of the query really holds changes.
bool DataSetHasChanges(const Query* query);
// The terminal-server client's name, else the computer's name, in capitals (a–z only).
QString WorkstationName();

// Capitals for the letters a to z only; accented letters stay as they are.
QString UpperAsciiOnly(const QString& text);

} // namespace balanco
