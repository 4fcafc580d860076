#pragma once
// The order of a query's rows by one field, as a grid sorts them in memory (the query's own
// order stays as it is): numbers and dates by value, texts by the workstation's collation (the
// default locale's, which the regional settings make the workstation's), binary values by
// their bytes. Nulls come first ascending and last descending; rows of equal values keep the
// query's order either way, so the order is total and the same however it is reached.
//
// A whole sort reads each row's value once and sorts keys made from them (the collation's sort
// keys for texts); no value is read or converted per comparison. It runs on the screens'
// thread, as everything of the module does.

#include "data/value.h"

#include <QCollator>
#include <Qt>

#include <vector>

namespace balanco {

class Query;

class RowSorter {
public:
    // `field` is the index of a field of the open query.
    RowSorter(const Query& query, int field, Qt::SortOrder order);

    int field() const { return m_field; }
    Qt::SortOrder order() const { return m_order; }

    // The query's rows in this order: element i is the query row shown i-th.
    std::vector<int> sortedRows() const;
    // Whether query row `a` comes before query row `b` (for one row put back in its place).
    bool before(int a, int b) const;

private:
    enum class Kind { Number, Text, Bytes };

    // Negative, zero or positive as the value of `a` sorts before, with or after `b`'s,
    // ascending, nulls first.
    int compareValues(const Value& a, const Value& b) const;
    static double numberOf(const Value& value);

    const Query& m_query;
    int m_field;
    Qt::SortOrder m_order;
    Kind m_kind;
    QCollator m_collator;
};

} // namespace balanco
