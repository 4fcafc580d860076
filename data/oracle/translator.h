#pragma once
// Translation of statements written in the Oracle dialect into PostgreSQL.
// Pure text work: no database access. The driver caches the result per text.

#include <QString>
#include <QStringList>
#include <QList>

namespace balanco::oracle {

// One PostgreSQL statement to run. Its placeholders are $1..$n; parameterNames[i] is the
// name of the module parameter that $(i+1) takes (as written in the text, without ':').
struct Step {
    QString sql;
    QStringList parameterNames;
};

struct Translation {
    // Steps run in order as one unit: a plain statement gives one step, a BEGIN … END;
    // block one step per statement inside it. Empty for a statement that needs nothing
    // sent (for example a block holding only NULL;).
    QList<Step> steps;
    // True when the single step returns rows (SELECT, WITH …, VALUES).
    bool returnsRows = false;
};

// Throws balanco::Error naming the construct when the text uses something unsupported.
Translation translate(const QString& oracleSql);

// The parameters of a statement (":name"), each once, in order of first appearance, as
// written (names match without regard to case). Never inside string literals, quoted
// identifiers or comments.
QStringList parameterNames(const QString& oracleSql);

// The text with secrets masked, for logs and messages (the password of SET ROLE … IDENTIFIED BY).
QString redacted(const QString& oracleSql);

} // namespace balanco::oracle
