#include "lookup/short_date.h"

#include "ui/displayformat.h"

#include <QStringList>

namespace balanco::lookup {

namespace {

// Years written with two digits fall within this many years before the current one, or
// fewer than 100 minus it after.
constexpr int CenturyWindowYearsBack = 50;

struct ShortDateLayout {
    QString order;            // "dmy": the letters of the parts in the order they are typed
    QChar separator = u'/';
};

ShortDateLayout layoutOf(const QString& format)
{
    ShortDateLayout layout;
    bool separatorSeen = false;
    for (const QChar c : format.toLower()) {
        if (c.unicode() == u'd' || c.unicode() == u'm' || c.unicode() == u'y') {
            if (!layout.order.contains(c))
                layout.order += c;
        } else if (!separatorSeen) {
            layout.separator = c;
            separatorSeen = true;
        }
    }
    return layout;
}

// The number of a part of one to `maxDigits` digits; -1 when it is anything else.
int digitsValue(const QString& part, int maxDigits)
{
    if (part.isEmpty() || part.size() > maxDigits)
        return -1;
    for (const QChar c : part) {
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return -1;
    }
    return part.toInt();
}

} // namespace

int yearInCenturyWindow(int twoDigitYear, int thisYear)
{
    const int first = thisYear - CenturyWindowYearsBack;
    int year = first - first % 100 + twoDigitYear;
    if (year < first)
        year += 100;
    return year;
}

QDate readShortDate(const QString& text, const QDate& today)
{
    const ShortDateLayout layout = layoutOf(DisplayFormat::shortDateFormat());
    const QStringList parts = text.trimmed().split(layout.separator);
    if (layout.order.size() != 3 || parts.size() != 3)
        return {};
    int day = -1;
    int month = -1;
    int year = -1;
    for (int i = 0; i < 3; ++i) {
        const QString& part = parts.at(i);
        switch (layout.order.at(i).unicode()) {
        case u'd': day = digitsValue(part, 2); break;
        case u'm': month = digitsValue(part, 2); break;
        default: {
            const int digits = part.size() == 2 || part.size() == 4 ? digitsValue(part, 4) : -1;
            year = digits < 0 || part.size() == 4 ? digits : yearInCenturyWindow(digits, today.year());
            break;
        }
        }
    }
    if (day < 0 || month < 0 || year < 0)
        return {};
    return QDate(year, month, day);  // invalid for a day the calendar does not have
}

} // namespace balanco::lookup
