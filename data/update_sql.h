#pragma once
// The statements that write a query's cached changes to the database: one to insert a new
// row, one to modify a row, one to delete a row. Their parameters are named after the query's
// columns: ":NAME" takes the row's current value, ":OLD_NAME" the value as read from the
// database. A statement may be replaced at any time between operations.

#include "data/sql_lines.h"
#include "data/value.h"

#include <QObject>
#include <QStringList>
#include <functional>

namespace balanco {

class Query;

class UpdateSql : public QObject {
    Q_OBJECT
public:
    enum class Kind { Modify, Insert, Delete };
    Q_ENUM(Kind)

    explicit UpdateSql(QObject* parent = nullptr);

    // Each statement as lines, edited like a query's text.
    SqlLines& sql(Kind kind);
    const SqlLines& sql(Kind kind) const;
    SqlLines& modifySql() { return sql(Kind::Modify); }
    SqlLines& insertSql() { return sql(Kind::Insert); }
    SqlLines& deleteSql() { return sql(Kind::Delete); }
    const SqlLines& modifySql() const { return sql(Kind::Modify); }
    const SqlLines& insertSql() const { return sql(Kind::Insert); }
    const SqlLines& deleteSql() const { return sql(Kind::Delete); }

    // Runs the statement of that kind for one row of the query, on the query's connection.
    // `old` is empty for a row that was never read (its OLD_ parameters bind null).
    // Throws DatabaseError, or Error when the statement is missing, names a column the query
    // does not have, or does not touch exactly one row.
    void apply(Kind kind, const Query& query, const QVector<Value>& current,
               const QVector<Value>& old) const;

private:
    struct Statement {
        explicit Statement(std::function<void()> changed) : lines(std::move(changed)) {}
        SqlLines lines;
        QStringList parameterNames;  // parsed again whenever the lines change
    };
    Statement& statement(Kind kind) { return m_statements[int(kind)]; }
    const Statement& statement(Kind kind) const { return m_statements[int(kind)]; }
    static void parse(Statement& statement);
    QList<Param> paramsFor(const Statement& statement, const Query& query,
                           const QVector<Value>& current, const QVector<Value>& old) const;

    // Indexed by Kind.
    Statement m_statements[3];
};

} // namespace balanco
