#pragma once
// The two collector converters, from the command line to the finished output file:
//   convxpf /FD:C5,N5,N5,C14 <collector file> <table .DBF>
//   convfxp /FD:S5,I,I,S14 <table .DBF> <collector file>
// The table has one column per field, CAMPO1, CAMPO2 ...: C n and S n give CHAR n,
// N n gives NUMERIC n,0 and I gives NUMERIC 11,0; an empty number is an empty column.
// Back from a table, its columns are taken by position, as many as there are fields:
// C and S take the column's text (a number or date as the table writes it), cut to the
// field; N and I take a number column, or a text column holding a number, rounded to a
// whole number (halves away from zero); an empty number is blanks in N and 0 in I.
// The output appears whole or not at all: it is written beside its final place and put
// there when complete, so a failure leaves an existing output file as it was.

#include <QString>
#include <QStringList>

namespace balanco::collector {

void collectorToTable(const QString& fieldList, const QString& collectorFile, const QString& tableFile);
void tableToCollector(const QString& fieldList, const QString& tableFile, const QString& collectorFile);

enum class Direction { CollectorToTable, TableToCollector };

// The converter program: reads the arguments, converts, and returns the exit status:
// 0 done, 1 the input could not be converted, 2 the command line is wrong. Every failure
// writes its message to standard error.
int runConverter(const QString& programName, const QStringList& arguments, Direction direction);

} // namespace balanco::collector
