#pragma once
// A list of texts written as one line, items separated by commas, as the list screens keep
// their last sort order ("CODIGO,\"NOME desc\""). An item that holds a blank, a comma, a
// double quote or a control character is enclosed in double quotes, with its double quotes
// doubled; the others stay bare.

#include <QString>
#include <QStringList>

namespace balanco::lookup {

QString toCommaText(const QStringList& items);

// Reads the items back. Outside double quotes, blanks separate items as commas do; a
// blank text has no items.
QStringList fromCommaText(const QString& text);

} // namespace balanco::lookup
