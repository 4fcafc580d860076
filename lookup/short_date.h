#pragma once
// Dates typed in the short date format of the workstation, as the filter builder reads them.

#include <QDate>
#include <QString>

namespace balanco::lookup {

// The date typed in the short date format (DisplayFormat::shortDateFormat, "dd/mm/yyyy"):
// day, month and year in the order of the format and separated by its separator; day and
// month of one or two digits; the year of four digits, or of two read in the century
// window: the hundred years from 50 years before `today`'s year ("31/12/24" in 2026 is
// 31/12/2024, "1/1/76" is 01/01/1976, "1/1/75" is 01/01/2075). An invalid date for any other
// text and for a day the calendar does not have ("31/02/2024").
QDate readShortDate(const QString& text, const QDate& today = QDate::currentDate());

// The year of a two-digit year in the century window of `thisYear`.
int yearInCenturyWindow(int twoDigitYear, int thisYear);

} // namespace balanco::lookup
