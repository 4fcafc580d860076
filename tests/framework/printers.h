/*
 * Gives googletest PrintTo overloads, so failed expectations show a QString in quotes and a
 * QStringList in brackets joined by " | ".
 */
#pragma once
// Texts read plainly in failure messages.

#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& lines, std::ostream* os)
{
    *os << '[' << lines.join(QStringLiteral(" | ")).toStdString() << ']';
}
