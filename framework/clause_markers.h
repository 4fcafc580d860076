#pragma once
// The clause markers of stored query texts: SQL comments that mark where the list screens,
// the lookup dialogs and the filter builder splice a WHERE or an ORDER BY clause. The stored
// statement itself is never edited: it is wrapped as a derived table, so that the spliced
// clauses see its output column names (aliases and computed columns included).
//
// Two forms of text are spliced:
//   text form (list screens)   SELECT * FROM (<statement>) X
//                              /* Clausula ORDER BY */
//                              ORDER BY "DATA" ASC /* ORDER ASC */
//   line form (lookups)        SELECT * FROM (
//                              <statement>
//                              )
//                              /* Clausula WHERE */
//                              WHERE <condition>
//                              /* Clausula ORDER BY */
//                              ORDER BY "NOME"
// Everything after the ORDER BY marker belongs to the ORDER BY clause, so any splice of the
// ORDER BY replaces the text from the marker to the end.

#include <QString>
#include <QStringList>

namespace balanco::clauses {

inline const QString WhereMarker = QStringLiteral("/* Clausula WHERE */");
inline const QString OrderByMarker = QStringLiteral("/* Clausula ORDER BY */");
// Written after a column the framework sorted; the leading blank is part of the marker.
inline const QString AscendingMarker = QStringLiteral(" ASC /* ORDER ASC */");
inline const QString DescendingMarker = QStringLiteral(" DESC /* ORDER DESC */");

enum class SortOrder { Ascending, Descending };

// A field name as a quoted identifier: between double quotes, inner double quotes doubled.
// Letter case is kept, so the name must be the one the query reports.
QString quotedColumn(const QString& fieldName);

// "ORDER BY " + the quoted column + the marker of the direction.
QString orderByClause(const QString& fieldName, SortOrder order);

// Whether the framework last sorted the column in ascending order, read back from the text
// (letter case significant).
bool isSortedAscending(const QString& text, const QString& fieldName);

// The direction of the next title click on the column: descending after an ascending sort of
// that very column, ascending otherwise.
SortOrder nextSortOrder(const QString& text, const QString& fieldName);

// --- Wrapping the stored statement -------------------------------------------------------
// List screens on the first title click: "SELECT * FROM (" + text + ") X".
QString wrapForTitleClick(const QString& text);
// Filter builder: "SELECT * FROM ( " + base + ") X".
QString wrapForFilter(const QString& base);

// The opening and closing lines of the line form.
struct LineWrapping {
    QString opening;
    QString closing;
};
// Lookup dialogs.
inline const LineWrapping LookupWrapping{QStringLiteral("SELECT * FROM ("), QStringLiteral(")")};
// Multi-select lookup.
inline const LineWrapping MultiSelectWrapping{QStringLiteral("SELECT T.*  FROM ("), QStringLiteral(") T ")};

// The line form of a statement: the opening line, the statement as one line (line breaks
// inside it stay in that line), the closing line, the WHERE marker line and the ORDER BY
// marker line.
QStringList wrappedLines(const QString& statement, const LineWrapping& wrapping = LookupWrapping);

// --- Splicing ------------------------------------------------------------------------------
// Line form: replaces the lines from the last WHERE marker line up to, not including, the last
// ORDER BY marker line by the WHERE marker line and the line "WHERE " + condition. When the
// ORDER BY marker is missing or comes first, nothing is deleted and the two lines are inserted
// at the WHERE marker. Throws Error when the lines hold no WHERE marker.
QStringList replaceWhereLine(const QStringList& lines, const QString& condition);

// Line form: deletes the last ORDER BY marker line and every line after it, then appends the
// ORDER BY marker line and `orderBy` as one line. Throws Error when the lines hold no ORDER BY
// marker.
QStringList replaceOrderByLine(const QStringList& lines, const QString& orderBy);

// Text form: keeps the text before the first ORDER BY marker (which also cuts an inline
// "/* Clausula ORDER BY */ order by ..." of the filter builder), or wraps the whole text for a
// title click when it holds no marker; then appends the ORDER BY marker and `orderBy` as two
// lines of their own.
QString replaceOrderByText(const QString& text, const QString& orderBy);

} // namespace balanco::clauses
