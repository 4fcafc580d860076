#pragma once
// Numbers and dates as the screens show them, with the workstation's regional separators
// (the default QLocale).
//
// Number patterns follow the classic display-format rules: '0' is a digit always shown, '#'
// a digit shown when significant, '.' the place of the decimal separator, ',' anywhere asks
// for thousands separators, text in quotes and any other character is copied as it stands
// ("Total:,0" gives "Total:12.345"). Up to three sections separated by ';' format positive,
// negative and zero values. Values round half away from zero, as written with the 15
// significant digits a double holds (2.675 with "0.00" is 2,68).

#include <QDateTime>
#include <QString>

namespace balanco {

class DisplayFormat {
public:
    // The module's short date format.
    static QString shortDateFormat() { return QStringLiteral("dd/mm/yyyy"); }
    // The module's two number formats, for every grid, text and printout: quantities with
    // three decimals; money (unit values, item values, totals) with two decimals, and up to
    // six when the value has them (the average cost of a small unit), never trailing zeros.
    static QString quantityFormat() { return QStringLiteral(",0.000"); }
    static QString moneyFormat() { return QStringLiteral(",0.00####"); }

    static QString format(double value, const QString& pattern);
    // Pattern letters: d dd ddd dddd, m mm mmm mmmm (minutes right after an hour), yy yyyy,
    // h hh, n nn, s ss, z zzz; quoted text and other characters are copied. Without a
    // pattern: the short date format, followed by " hh:nn:ss" when there is a time of day.
    static QString formatDateTime(const QDateTime& value, const QString& pattern = {});

    // A number typed with the regional separators (thousands separators optional).
    // Returns 0 and sets *ok to false when the text is not a number.
    static double parseNumber(const QString& text, bool* ok = nullptr);
};

} // namespace balanco
