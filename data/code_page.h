#pragma once
// Collector files and desktop tables hold their texts in the workstation's ANSI code page,
// named by the setting BALANCO_COLLECTOR_CODEPAGE (windows-1252 unless set).

#include <QByteArray>
#include <QString>

namespace balanco::codepage {

// The code page's name; throws Error when the setting names one this system cannot convert.
QString ansiName();
QString fromAnsi(const QByteArray& bytes);
// Characters the code page lacks become "?", as Windows writes them.
QByteArray toAnsi(const QString& text);

} // namespace balanco::codepage
