#pragma once
// The /FD switch of the collector converters: the fields of one collector record, in order.
//   C<n>  text of n characters   } a text collector file: one record per line
//   N<n>  number of n digits     }
//   S<n>  text of n bytes        } a binary collector file: records back to back
//   I     32-bit integer         }
// Text letters and binary letters do not mix in one list.

#include <QString>
#include <QVector>

namespace balanco::collector {

struct Field {
    char letter = 'C';  // C, N, S or I
    int width = 0;      // characters or bytes; 4 for I
};

enum class Layout { Text, Binary };

struct FieldList {
    QVector<Field> fields;
    Layout layout = Layout::Text;

    int recordWidth() const;  // characters of a line, or bytes of a binary record
};

// Reads "/FD:C5,N5,N5,C14" (the switch's name in any case); throws Error saying what is wrong.
FieldList parseFieldList(const QString& argument);

} // namespace balanco::collector
