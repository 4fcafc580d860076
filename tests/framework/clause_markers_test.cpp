// The clause markers of stored query texts: how WHERE and ORDER BY clauses are spliced in,
// on text alone.

#include "data/errors.h"
#include "framework/clause_markers.h"
#include "printers.h"

#include <gtest/gtest.h>

using namespace balanco;
using namespace balanco::clauses;

namespace {

// ---- text form: the title click of the list screens --------------------------------------

struct TitleClickCase {
    const char* name;
    QString before;
    QString field;
    QString after;
};

// gtest names a failing parameter through PrintTo, so each case reports its description instead of
// the raw strings.
void PrintTo(const TitleClickCase& c, std::ostream* os)
{
    *os << c.name;
}

class TitleClickText : public ::testing::TestWithParam<TitleClickCase> {};

TEST_P(TitleClickText, SplicesTheOrderByOfTheNextClick)
{
    const TitleClickCase& c = GetParam();
    // The clause is built with the direction that follows the text's current one for that field.
    // It then replaces any ORDER BY already in the text.
    const QString clause = orderByClause(c.field, nextSortOrder(c.before, c.field));
    EXPECT_EQ(replaceOrderByText(c.before, clause), c.after);
}

// A stored statement with its own lowercase order by. The first click wraps the whole statement,
// so that inner ordering stays inside the subquery.
const QString Base = QStringLiteral("SELECT V.*\n  FROM ZELTA_MAT.V_Balanco V\norder by v.data desc");
const QString WrappedBase = QStringLiteral("SELECT * FROM (") + Base + QStringLiteral(") X");
// The marker sits on its own line between the wrapped statement and the clause the click appends.
const QString Marker = QStringLiteral("\n/* Clausula ORDER BY */\n");
// The filter builder's form has a blank after the opening parenthesis and a WHERE outside the
// wrap.
const QString Filtered =
    QStringLiteral("SELECT * FROM ( ") + Base + QStringLiteral(") X where CODIGO_ALMOXARIFADO = 1");

// The cases cover several behaviours. A click on one column cycles ASC, DESC, ASC, and a switch of
// column starts again at ASC. The filter's inline order after its marker is cut, leaving the blank
// before it. Field names and direction comments are read case-sensitively, and quotes inside names
// are doubled.
INSTANTIATE_TEST_SUITE_P(
    Cases, TitleClickText,
    ::testing::Values(
        TitleClickCase{"first click wraps the text", Base, "DATA",
                       WrappedBase + Marker + "ORDER BY \"DATA\" ASC /* ORDER ASC */"},
        TitleClickCase{"second click on the same column descends",
                       WrappedBase + Marker + "ORDER BY \"DATA\" ASC /* ORDER ASC */", "DATA",
                       WrappedBase + Marker + "ORDER BY \"DATA\" DESC /* ORDER DESC */"},
        TitleClickCase{"third click ascends again", WrappedBase + Marker + "ORDER BY \"DATA\" DESC /* ORDER DESC */",
                       "DATA", WrappedBase + Marker + "ORDER BY \"DATA\" ASC /* ORDER ASC */"},
        TitleClickCase{"another column starts ascending",
                       WrappedBase + Marker + "ORDER BY \"DATA\" ASC /* ORDER ASC */", "NUMERO_CONTAGEM",
                       WrappedBase + Marker + "ORDER BY \"NUMERO_CONTAGEM\" ASC /* ORDER ASC */"},
        // The filter builder writes its ORDER BY inline; the click cuts it and keeps the WHERE.
        TitleClickCase{"filter's inline order by is dropped, its where kept",
                       Filtered + " /* Clausula ORDER BY */ order by \"NOME_ALMOXARIFADO\" , \"DATA\" DESC", "DATA",
                       Filtered + " " + Marker + "ORDER BY \"DATA\" ASC /* ORDER ASC */"},
        // An inline ascending order of the filter is not one the framework wrote by title click.
        TitleClickCase{"filter's inline ascending is not a title click's",
                       Filtered + " /* Clausula ORDER BY */ order by \"DATA\" ASC", "DATA",
                       Filtered + " " + Marker + "ORDER BY \"DATA\" ASC /* ORDER ASC */"},
        // The direction is read with letter case significant.
        TitleClickCase{"a field differing in case is another column",
                       WrappedBase + Marker + "ORDER BY \"DATA\" ASC /* ORDER ASC */", "Data",
                       WrappedBase + Marker + "ORDER BY \"Data\" ASC /* ORDER ASC */"},
        TitleClickCase{"a marker written in other case is no marker",
                       WrappedBase + Marker + "ORDER BY \"DATA\" asc /* order asc */", "DATA",
                       WrappedBase + Marker + "ORDER BY \"DATA\" ASC /* ORDER ASC */"},
        TitleClickCase{"quotes inside the name are doubled", Base, "A\"B",
                       WrappedBase + Marker + "ORDER BY \"A\"\"B\" ASC /* ORDER ASC */"}));

// The direction check matches the quoted field name in full, so DATA is not found inside
// "NOME_DATA".
TEST(ClauseMarkers, DirectionIsReadFromTheFullClauseOnly)
{
    // A column whose name ends another column's name is not taken for it.
    const QString text = WrappedBase + Marker + "ORDER BY \"NOME_DATA\" ASC /* ORDER ASC */";
    EXPECT_FALSE(isSortedAscending(text, QStringLiteral("DATA")));
    EXPECT_TRUE(isSortedAscending(text, QStringLiteral("NOME_DATA")));
    // A column that is already ascending goes to descending on the next click.
    EXPECT_EQ(nextSortOrder(text, QStringLiteral("NOME_DATA")), SortOrder::Descending);
}

TEST(ClauseMarkers, WrappingForTheFilterBuilderKeepsItsBlank)
{
    const QString statement = QStringLiteral("select 1 from dual");
    // The filter form keeps a blank after the parenthesis, while the title-click form has none,
    // matching WrappedBase.
    EXPECT_EQ(wrapForFilter(statement), QStringLiteral("SELECT * FROM ( select 1 from dual) X"));
    EXPECT_EQ(wrapForTitleClick(statement), QStringLiteral("SELECT * FROM (select 1 from dual) X"));
}

// ---- line form: the lookup dialogs -------------------------------------------------------

const QString Statement = QStringLiteral("select Nome \"Nome\", codigo \"Código\"\n  from zelta_mat.v_almoxarifado");

TEST(ClauseMarkersLines, WrappingKeepsTheStatementInOneLine)
{
    // The lookup dialogs hold the query as a list of lines. Wrapping keeps the statement as a
    // single line and adds the WHERE and ORDER BY markers as separate lines after it.
    EXPECT_EQ(wrappedLines(Statement),
              QStringList({"SELECT * FROM (", Statement, ")", WhereMarker, OrderByMarker}));
    // The multi-select form aliases the subquery as T and selects T.* from it.
    EXPECT_EQ(wrappedLines(Statement, MultiSelectWrapping),
              QStringList({"SELECT T.*  FROM (", Statement, ") T ", WhereMarker, OrderByMarker}));
}

// A line list before and after a splice, named for gtest output through PrintTo below.
struct LineCase {
    const char* name;
    QStringList before;
    QStringList after;
};

void PrintTo(const LineCase& c, std::ostream* os)
{
    *os << c.name;
}

class WhereLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(WhereLine, ReplacesWhatLiesBetweenTheMarkers)
{
    // Every case splices the same condition; the expected lines show it prefixed with WHERE.
    EXPECT_EQ(replaceWhereLine(GetParam().before, QStringLiteral("\"Nome\" LIKE '%A%' ")), GetParam().after);
}

const QStringList Wrapped = wrappedLines(Statement);
const QString NewWhere = QStringLiteral("WHERE \"Nome\" LIKE '%A%' ");

// The third case shows that without an ORDER BY marker nothing after the WHERE marker is removed.
// Instead the expected list ends with the WHERE marker repeated after the new line.
INSTANTIATE_TEST_SUITE_P(
    Cases, WhereLine,
    ::testing::Values(
        LineCase{"first search", Wrapped, {"SELECT * FROM (", Statement, ")", WhereMarker, NewWhere, OrderByMarker}},
        LineCase{"a later search replaces the earlier one",
                 {"SELECT * FROM (", Statement, ")", WhereMarker, "WHERE UPPER(\"Nome\") = 'X' ", OrderByMarker,
                  "ORDER BY \"Código\""},
                 {"SELECT * FROM (", Statement, ")", WhereMarker, NewWhere, OrderByMarker, "ORDER BY \"Código\""}},
        LineCase{"without an ORDER BY marker nothing is deleted",
                 {"SELECT * FROM (", Statement, ")", WhereMarker},
                 {"SELECT * FROM (", Statement, ")", WhereMarker, NewWhere, WhereMarker}}));

class OrderByLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(OrderByLine, ReplacesEverythingFromTheLastMarker)
{
    // Everything after the last ORDER BY marker gives way to the single clause line, including
    // lines that are not an ORDER BY, such as the stray condition in the second case.
    EXPECT_EQ(replaceOrderByLine(GetParam().before, QStringLiteral("ORDER BY \"Nome\"")), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OrderByLine,
    ::testing::Values(
        LineCase{"first order", Wrapped, Wrapped + QStringList{"ORDER BY \"Nome\""}},
        LineCase{"the search line stays, the old order goes",
                 {"SELECT * FROM (", Statement, ")", WhereMarker, NewWhere, OrderByMarker, "ORDER BY \"Código\"",
                  " AND ativo = 1 "},
                 {"SELECT * FROM (", Statement, ")", WhereMarker, NewWhere, OrderByMarker, "ORDER BY \"Nome\""}}));

// Both line splices throw Error when the list holds no marker, rather than appending one.
TEST(ClauseMarkersLines, LinesWithoutTheMarkerAreRefused)
{
    const QStringList plain{QStringLiteral("select 1 from dual")};
    EXPECT_THROW(replaceWhereLine(plain, QStringLiteral("1 = 1")), Error);
    EXPECT_THROW(replaceOrderByLine(plain, QStringLiteral("ORDER BY 1")), Error);
}

} // namespace
