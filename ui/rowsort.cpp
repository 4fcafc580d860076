/*
 * RowSorter sorts a query's rows by one field's values. The field's type is classed at
 * construction as number, text or bytes. sortedRows reads every row once, splits off the nulls,
 * sorts typed keys and joins the two parts. before compares two rows by reading their values on
 * each call. Both break ties by query row index, so the full sort and the single-row placement
 * agree.
 */
#include "ui/rowsort.h"

#include "data/field.h"
#include "data/query.h"

#include <QLocale>

#include <algorithm>
#include <numeric>
#include <utility>

namespace balanco {

namespace {

// Puts the nulls before (ascending) or after (descending) the rows sorted by value.
std::vector<int> joined(std::vector<int>&& nulls, std::vector<int>&& valued, Qt::SortOrder order)
{
    std::vector<int>& first = order == Qt::AscendingOrder ? nulls : valued;
    std::vector<int>& second = order == Qt::AscendingOrder ? valued : nulls;
    // Example: nulls [4,7] and valued [1,0] give [4,7,1,0] ascending and [1,0,4,7] descending.
    first.insert(first.end(), second.begin(), second.end());
    return std::move(first);
}

// Sorts `rows` (indexes into the keys) by `compare` of their keys in the order, equal keys by
// the query row.
template <typename Keys, typename Compare>
void sortByKeys(std::vector<int>& positions, const Keys& keys, const std::vector<int>& rows, Qt::SortOrder order,
                Compare compare)
{
    const bool ascending = order == Qt::AscendingOrder;
    // Descending flips only the value comparison. Ties always go to the lower query row, so the
    // order is total and std::sort's instability cannot show.
    std::sort(positions.begin(), positions.end(), [&](int a, int b) {
        const int c = compare(keys[size_t(a)], keys[size_t(b)]);
        if (c != 0)
            return ascending ? c < 0 : c > 0;
        return rows[size_t(a)] < rows[size_t(b)];
    });
}

// The collation's sort key of every text, made once: comparing keys is far cheaper than
// collating two texts on every comparison of the sort.
std::vector<QCollatorSortKey> sortKeysOf(const std::vector<QString>& texts, const QCollator& collator)
{
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const QString& text : texts)
        keys.push_back(collator.sortKey(text));
    return keys;
}

} // namespace

RowSorter::RowSorter(const Query& query, int field, Qt::SortOrder order)
    : m_query(query), m_field(field), m_order(order), m_collator(QLocale())
{
    switch (query.field(field)->type()) {
    case DataType::Float:
    case DataType::Integer:
    // DateTime sorts as a number through numberOf's conversion to milliseconds since the epoch.
    case DataType::DateTime:
        m_kind = Kind::Number;
        break;
    case DataType::Binary:
        m_kind = Kind::Bytes;
        break;
    case DataType::String:
    case DataType::Unknown:
        m_kind = Kind::Text;
        break;
    }
}

double RowSorter::numberOf(const Value& value)
{
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return double(value.toDateTime().toMSecsSinceEpoch());
    case QMetaType::QDate:
        // A date counts as the start of that day, so it compares with date-times on the same
        // scale.
        return double(value.toDate().startOfDay().toMSecsSinceEpoch());
    default:
        return value.toDouble();
    }
}

std::vector<int> RowSorter::sortedRows() const
{
    const int count = m_query.recordCount();
    std::vector<int> nulls;
    std::vector<int> rows;  // the rows with a value, in the query's order
    rows.reserve(size_t(count));
    // Keys are pushed in the same order as `rows`, so keys[i] always belongs to rows[i], and the
    // sorted positions index both.
    const auto collect = [&](auto&& keep) {
        for (int row = 0; row < count; ++row) {
            const Value value = m_query.value(row, m_field);
            if (values::isNull(value)) {
                nulls.push_back(row);
            } else {
                rows.push_back(row);
                keep(value);
            }
        }
    };
    std::vector<int> positions;
    switch (m_kind) {
    case Kind::Number: {
        std::vector<double> keys;
        keys.reserve(size_t(count));
        collect([&](const Value& value) { keys.push_back(numberOf(value)); });
        positions.resize(rows.size());
        std::iota(positions.begin(), positions.end(), 0);
        sortByKeys(positions, keys, rows, m_order, [](double a, double b) { return a < b ? -1 : (b < a ? 1 : 0); });
        break;
    }
    case Kind::Text: {
        std::vector<QString> texts;
        texts.reserve(size_t(count));
        collect([&](const Value& value) { texts.push_back(value.toString()); });
        const std::vector<QCollatorSortKey> keys = sortKeysOf(texts, m_collator);
        positions.resize(rows.size());
        std::iota(positions.begin(), positions.end(), 0);
        sortByKeys(positions, keys, rows, m_order,
                   [](const QCollatorSortKey& a, const QCollatorSortKey& b) { return a.compare(b); });
        break;
    }
    case Kind::Bytes: {
        std::vector<QByteArray> keys;
        keys.reserve(size_t(count));
        collect([&](const Value& value) { keys.push_back(value.toByteArray()); });
        positions.resize(rows.size());
        std::iota(positions.begin(), positions.end(), 0);
        sortByKeys(positions, keys, rows, m_order, [](const QByteArray& a, const QByteArray& b) { return a.compare(b); });
        break;
    }
    }
    std::vector<int> valued;
    valued.reserve(positions.size());
    // The sorted positions are turned back into query rows.
    for (const int position : positions)
        valued.push_back(rows[size_t(position)]);
    return joined(std::move(nulls), std::move(valued), m_order);
}

int RowSorter::compareValues(const Value& a, const Value& b) const
{
    const bool aNull = values::isNull(a);
    const bool bNull = values::isNull(b);
    if (aNull || bNull)
        return int(bNull) - int(aNull);
    switch (m_kind) {
    case Kind::Number: {
        const double x = numberOf(a);
        const double y = numberOf(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case Kind::Text:
        return m_collator.compare(a.toString(), b.toString());
    case Kind::Bytes:
        return a.toByteArray().compare(b.toByteArray());
    }
    return 0;
}

bool RowSorter::before(int a, int b) const
{
    if (a == b)
        return false;
    int c = compareValues(m_query.value(a, m_field), m_query.value(b, m_field));
    // Negating also moves nulls last when descending, as sortedRows does.
    if (m_order == Qt::DescendingOrder)
        c = -c;
    // Equal values put the lower query row first in either direction, matching sortByKeys.
    // Example: rows 5 and 2 with equal values give before(2,5) true.
    return c != 0 ? c < 0 : a < b;
}

} // namespace balanco
