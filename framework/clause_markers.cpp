/*
 * Builds quoted ORDER BY clauses and splices WHERE and ORDER BY lines at the clause markers. The
 * line-form splices look for the last line containing a marker, as a substring match, and throw
 * Error through missingMarker when there is none. The text form cuts at the first marker instead.
 */
#include "framework/clause_markers.h"

#include "data/errors.h"

namespace balanco::clauses {

namespace {

// Index of the last line that contains the marker, -1 when none does.
qsizetype lastLineWith(const QStringList& lines, const QString& marker)
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        if (lines.at(i).contains(marker))
            return i;
    }
    return -1;
}

[[noreturn]] void missingMarker(const QString& marker)
{
    throw Error(QStringLiteral("O comando não tem a marca %1.").arg(marker));
}

// The line break that ends the kept text belongs to the marker's line, which is rewritten.
QString withoutFinalLineBreak(QString text)
{
    // "\r\n" is tested first so both of its characters go; at most one line break is removed.
    if (text.endsWith(QLatin1String("\r\n")))
        text.chop(2);
    else if (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

} // namespace

QString quotedColumn(const QString& fieldName)
{
    QString inner = fieldName;
    // Example: my"col becomes "my""col".
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

QString orderByClause(const QString& fieldName, SortOrder order)
{
    return QStringLiteral("ORDER BY ") + quotedColumn(fieldName)
         + (order == SortOrder::Ascending ? AscendingMarker : DescendingMarker);
}

bool isSortedAscending(const QString& text, const QString& fieldName)
{
    // The whole clause with its marker comment must appear, so an ORDER BY typed into the stored
    // statement without the marker never counts as a framework sort.
    return text.contains(orderByClause(fieldName, SortOrder::Ascending), Qt::CaseSensitive);
}

SortOrder nextSortOrder(const QString& text, const QString& fieldName)
{
    return isSortedAscending(text, fieldName) ? SortOrder::Descending : SortOrder::Ascending;
}

QString wrapForTitleClick(const QString& text)
{
    return QStringLiteral("SELECT * FROM (") + text + QStringLiteral(") X");
}

QString wrapForFilter(const QString& base)
{
    return QStringLiteral("SELECT * FROM ( ") + base + QStringLiteral(") X");
}

QStringList wrappedLines(const QString& statement, const LineWrapping& wrapping)
{
    return {wrapping.opening, statement, wrapping.closing, WhereMarker, OrderByMarker};
}

QStringList replaceWhereLine(const QStringList& lines, const QString& condition)
{
    const qsizetype where = lastLineWith(lines, WhereMarker);
    if (where < 0)
        missingMarker(WhereMarker);
    const qsizetype orderBy = lastLineWith(lines, OrderByMarker);

    QStringList result = lines;
    // Example: the lines opening, statement, closing, WHERE marker and ORDER BY marker give where
    // 3 and orderBy 4, so one line is removed and the marker and "WHERE c" go in at 3 and 4. A
    // second call finds where 3 and orderBy 5 and removes both lines, so the old condition is
    // replaced.
    if (orderBy > where)
        result.remove(where, orderBy - where);
    result.insert(where, WhereMarker);
    result.insert(where + 1, QStringLiteral("WHERE ") + condition);
    return result;
}

QStringList replaceOrderByLine(const QStringList& lines, const QString& orderBy)
{
    const qsizetype marker = lastLineWith(lines, OrderByMarker);
    if (marker < 0)
        missingMarker(OrderByMarker);
    QStringList result = lines.first(marker);
    result << OrderByMarker << orderBy;
    return result;
}

QString replaceOrderByText(const QString& text, const QString& orderBy)
{
    const qsizetype marker = text.indexOf(OrderByMarker, 0, Qt::CaseSensitive);
    const QString head = marker >= 0 ? withoutFinalLineBreak(text.left(marker)) : wrapForTitleClick(text);
    return head + QLatin1Char('\n') + OrderByMarker + QLatin1Char('\n') + orderBy;
}

} // namespace balanco::clauses
