#pragma once

#include <QStringList>

class QLabel;
class QObject;
class QWidget;

namespace balanco {

class Query;

// Small builders the inventory screens share when they lay out their controls by hand.

// A query of the module's connection, named for tests and tools, holding its statement's lines.
Query* makeQuery(const QString& name, const QStringList& lines, QObject* parent);

// A caption placed at its designed position.
QLabel* makeLabel(const QString& caption, QWidget* parent, int x, int y);

} // namespace balanco
