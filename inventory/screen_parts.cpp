/*
 * Two small builders: a query on the "Data_Base" connection holding given statement lines, and a
 * caption moved to fixed coordinates, each parented to the given object.
 */
#include "inventory/screen_parts.h"

#include "data/query.h"

#include <QLabel>

namespace balanco {

Query* makeQuery(const QString& name, const QStringList& lines, QObject* parent)
{
    auto* query = new Query(parent);
    query->setObjectName(name);
    query->setDatabaseName(QStringLiteral("Data_Base"));
    query->sql().setLines(lines);
    return query;
}

QLabel* makeLabel(const QString& caption, QWidget* parent, int x, int y)
{
    auto* label = new QLabel(caption, parent);
    label->move(x, y);
    return label;
}

} // namespace balanco
