/*
 * Checks the conversions of the values module. It covers how a null or typed value reads as text,
 * float, integer or date-time, and which texts are refused with Error. It also checks the mapping
 * between date-times and day counts, where day zero is 30/12/1899. Each test feeds literal values
 * and compares them with expected results.
 */
#include "data/errors.h"
#include "data/value.h"

#include <gtest/gtest.h>

using namespace balanco;
using namespace balanco::values;

namespace {

// Builds a local date-time from its parts, with the time defaulting to midnight, so the expected
// values in the tables stay short.
QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

} // namespace

TEST(Values, NullReadsAsTheEmptyResult)
{
    EXPECT_TRUE(isNull(Value()));
    EXPECT_FALSE(isNull(Value(QString())));  // an empty text is a value; it binds as NULL
    EXPECT_EQ(asString(Value()), QString());
    EXPECT_EQ(asFloat(Value()), 0.0);
    EXPECT_EQ(asInteger(Value()), 0);
    EXPECT_FALSE(asDateTime(Value()).isValid());
}

TEST(Values, TextOfEachKind)
{
    // Float texts use the shortest digits that round-trip: 1/3 gives sixteen digits, there is no
    // exponent, there is no negative zero, and whole floats drop the decimals. A date at midnight
    // prints the date alone, while any other time, even one second past midnight, adds hh:mm:ss.
    const struct {
        Value value;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {-2.5, "-2.5"},
        {1e20, "100000000000000000000"},
        {-0.0, "0"},
        {12.0, "12"},
        {qint64(-7), "-7"},
        {QString("abc"), "abc"},
        {at(2024, 2, 29), "29/02/2024"},
        {at(2024, 2, 29, 13, 5, 9), "29/02/2024 13:05:09"},
        {at(2024, 2, 29, 0, 0, 1), "29/02/2024 00:00:01"},
    };
    // On failure the value's own text is printed so that the cases can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(asString(c.value), QString::fromUtf8(c.text)) << qPrintable(c.value.toString());
}

TEST(Values, NumbersFromTextAndDates)
{
    EXPECT_EQ(asFloat(QString(" 1.25 ")), 1.25);
    EXPECT_EQ(asFloat(QString("-3e2")), -300.0);
    EXPECT_EQ(asFloat(qint64(4)), 4.0);
    // 1899-12-31 03:00 is day 1 plus 3/24, giving 1.125, so a date reads as its day count from day
    // zero.
    EXPECT_EQ(asFloat(at(1899, 12, 31, 3)), 1.125);
    // Only a dot is taken as the decimal separator; a comma fails rather than being read as 1.5 or
    // as 1.
    EXPECT_THROW(asFloat(QString("1,5")), Error);
    EXPECT_THROW(asFloat(QString("abc")), Error);

    EXPECT_EQ(asInteger(QString("12")), 12);
    EXPECT_EQ(asInteger(12.0), 12);   // numbers arrive as double
    // Doubles round to the nearest integer for both signs rather than truncating, so 2.6 gives 3
    // and -2.6 gives -3.
    EXPECT_EQ(asInteger(2.6), 3);
    EXPECT_EQ(asInteger(-2.6), -3);
    // Text must hold a whole number; it is not rounded the way a double is.
    EXPECT_THROW(asInteger(QString("1.5")), Error);
    // A double beyond the 64-bit range throws instead of wrapping.
    EXPECT_THROW(asInteger(1e30), Error);
}

TEST(Values, DatesFromTextAndDays)
{
    EXPECT_EQ(asDateTime(QString("31/12/2023")), at(2023, 12, 31));
    EXPECT_EQ(asDateTime(QString("31/12/2023 10:20:30")), at(2023, 12, 31, 10, 20, 30));
    // Both the day-first form and the ISO form with a space before the time are accepted.
    EXPECT_EQ(asDateTime(QString("2023-12-31 10:20:30")), at(2023, 12, 31, 10, 20, 30));
    EXPECT_EQ(asDateTime(0.125), at(1899, 12, 30, 3));
    // An impossible calendar date is refused rather than rolled over into March.
    EXPECT_THROW(asDateTime(QString("31/02/2023")), Error);
    EXPECT_THROW(asDateTime(QString("tomorrow")), Error);
}

TEST(Values, DaysSinceDayZeroBothWays)
{
    const struct {
        double days;
        QDateTime dateTime;
    } cases[] = {
        {0, at(1899, 12, 30)},
        {0.125, at(1899, 12, 30, 3)},
        {1.75, at(1899, 12, 31, 18)},
        {45351.5, at(2024, 2, 29, 12)},
        {-1.25, at(1899, 12, 29, 6)},  // before day zero the fraction still adds time
        {2.0 + 1.0 / 86400, at(1900, 1, 1, 0, 0, 1)},
    };
    // Each case is checked both ways: exact equality from days to date-time, and within 1e-9 days
    // on the way back.
    for (const auto& c : cases) {
        EXPECT_EQ(dateTimeFromDays(c.days), c.dateTime) << c.days;
        EXPECT_NEAR(daysFromDateTime(c.dateTime), c.days, 1e-9) << c.days;
    }
    // Arithmetic in days lands on whole seconds, not a hair before them.
    EXPECT_EQ(dateTimeFromDays(45351.0 + 10.0 / 24), at(2024, 2, 29, 10));
    // A value 1e-10 below midnight rounds to the nearest second, so the result is midnight of the
    // 29th rather than 23:59:59 of the day before.
    EXPECT_EQ(dateTimeFromDays(45351.0 - 1e-10), at(2024, 2, 29));
}
