/*
 * Tests DisplayFormat's conversions between values and the texts the screens show, with a comma
 * for decimals and a dot for thousands. Number patterns run as parameterised cases, while parsing
 * and date patterns run as loops and fixed moments.
 */
#include "ui/displayformat.h"

#include <gtest/gtest.h>

using balanco::DisplayFormat;

namespace {

// One case: the value, the pattern and the exact text expected.
struct NumberCase {
    double value;
    const char* pattern;
    const char* shown;
};

class NumberFormat : public ::testing::TestWithParam<NumberCase> {};

// Comparing as std::string gives readable failure output, and the streamed value and pattern name
// the case that failed.
TEST_P(NumberFormat, ShowsTheValueWithBrazilianSeparators)
{
    const NumberCase& c = GetParam();
    EXPECT_EQ(DisplayFormat::format(c.value, QString::fromUtf8(c.pattern)).toStdString(), c.shown)
        << c.value << " with \"" << c.pattern << '"';
}

// Worked cases: 999999.9996 rounds to 1000000 and gains a thousands group; 2.675 is held in binary
// slightly below itself yet must show 2,68; -0.0004 rounds to zero and shows no sign.
INSTANTIATE_TEST_SUITE_P(Cases, NumberFormat, ::testing::Values(
    // quantities and values as the screens show them
    NumberCase{1234.5, ",0.000", "1.234,500"},
    NumberCase{0, ",0.000", "0,000"},
    NumberCase{-1234567.1234567, ",0.000000", "-1.234.567,123457"},
    NumberCase{999999.9996, ",0.000", "1.000.000,000"},
    NumberCase{123, ",0.000", "123,000"},
    // money: two decimals, up to six when the value has them
    NumberCase{46.02, ",0.00####", "46,02"},
    NumberCase{4157.66, ",0.00####", "4.157,66"},
    NumberCase{0.0345, ",0.00####", "0,0345"},
    NumberCase{999999999.999999, ",0.00####", "999.999.999,999999"},
    NumberCase{12.3456789, ",0.00####", "12,345679"},
    NumberCase{0, ",0.00####", "0,00"},
    NumberCase{7, "0", "7"},
    NumberCase{1234, "0", "1234"},
    // literal prefix: extra integer digits go to the first placeholder
    NumberCase{12, "Total:,0", "Total:12"},
    NumberCase{12345, "Total:,0", "Total:12.345"},
    NumberCase{1234567, "'Soma: '#,##0.00", "Soma: 1.234.567,00"},
    // rounding half away from zero
    NumberCase{0.5, "0", "1"},
    NumberCase{2.5, "0", "3"},
    NumberCase{-2.5, "0", "-3"},
    NumberCase{0.0625, "0.000", "0,063"},
    NumberCase{-0.0625, "0.000", "-0,063"},
    NumberCase{2.675, "0.00", "2,68"},
    NumberCase{-0.0004, ",0.000", "0,000"},
    // optional digits
    NumberCase{1.5, "0.##", "1,5"},
    NumberCase{1, "0.##", "1"},
    NumberCase{0.5, "#.##", ",5"},
    NumberCase{0.5, "#,##0.00", "0,50"},
    NumberCase{5, "000", "005"},
    // sections: positive; negative; zero
    NumberCase{-5, "0;(0)", "(5)"},
    NumberCase{5, "0;(0)", "5"},
    NumberCase{0, "0;(0);'zero'", "zero"},
    NumberCase{-0.001, "0.00;(0.00);-", "-"},
    // no pattern: general format, no thousands separators
    NumberCase{1234.5, "", "1234,5"}));

// Dots group thousands, the comma marks decimals, and surrounding spaces are allowed.
TEST(NumberParse, ReadsRegionalSeparators)
{
    struct Case {
        const char* typed;
        double value;
    };
    for (const Case& c : {Case{"1.234,5", 1234.5}, Case{"1234,5", 1234.5}, Case{" -3 ", -3},
                          Case{"0,001", 0.001}, Case{"12", 12}}) {
        bool ok = false;
        EXPECT_DOUBLE_EQ(DisplayFormat::parseNumber(c.typed, &ok), c.value) << c.typed;
        EXPECT_TRUE(ok) << c.typed;
    }
}

TEST(NumberParse, RejectsWhatIsNotANumber)
{
    // The texts 1.5 and 1.23,4 fail because a dot here is a thousands separator, not a decimal
    // point.
    for (const char* typed : {"", "abc", "1,2,3", "12x", "1.5", "1.23,4"}) {
        // ok starts true so the test sees the call clear it.
        bool ok = true;
        EXPECT_EQ(DisplayFormat::parseNumber(typed, &ok), 0.0) << typed;
        EXPECT_FALSE(ok) << typed;
    }
}

TEST(DateTimeFormat, ShortDateAndTimeWhenThereIsOne)
{
    // Midnight counts as no time, so only the date shows; an invalid QDateTime gives an empty
    // text.
    EXPECT_EQ(DisplayFormat::formatDateTime(QDateTime(QDate(2024, 3, 7), QTime(0, 0))), "07/03/2024");
    EXPECT_EQ(DisplayFormat::formatDateTime(QDateTime(QDate(2024, 3, 7), QTime(9, 5, 2))),
              "07/03/2024 09:05:02");
    EXPECT_EQ(DisplayFormat::formatDateTime(QDateTime()), "");
}

TEST(DateTimeFormat, PatternLetters)
{
    const QDateTime moment(QDate(2024, 12, 1), QTime(14, 7, 9, 45));
    // mm is the month here but minutes right after h; nn is minutes and zzz milliseconds, so 45 ms
    // shows as 045. Quoted text is literal.
    EXPECT_EQ(DisplayFormat::formatDateTime(moment, "dd/mm/yyyy hh:nn:ss"), "01/12/2024 14:07:09");
    EXPECT_EQ(DisplayFormat::formatDateTime(moment, "d/m/yy h:mm"), "1/12/24 14:07");
    EXPECT_EQ(DisplayFormat::formatDateTime(moment, "'Dia' dd 'às' hh:nn:ss.zzz"),
              QString::fromUtf8("Dia 01 às 14:07:09.045"));
}

} // namespace
