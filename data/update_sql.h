#pragma once
// The statements that write a query's cached changes to the database: one to insert a new
// row, one to modify a row, one to delete a row. Their parameters are named after the query's
// columns: ":NAME" takes the row's current value, ":OLD_NAME" the value as read from the
// database. A statement may be replaced at any time between operations.

#include "data/value.h"

#include <QObject>
#include <QStringList>

namespace balanco {

class Query;

class UpdateSql : public QObject {
    Q_OBJECT
public:
    enum class Kind { Modify, Insert, Delete };
    Q_ENUM(Kind)

    explicit UpdateSql(QObject* parent = nullptr);

    QStringList sql(Kind kind) const;
    void setSql(Kind kind, const QStringList& lines);

    QStringList modifySql() const { return sql(Kind::Modify); }
    void setModifySql(const QStringList& lines) { setSql(Kind::Modify, lines); }
    QStringList insertSql() const { return sql(Kind::Insert); }
    void setInsertSql(const QStringList& lines) { setSql(Kind::Insert, lines); }
    QStringList deleteSql() const { return sql(Kind::Delete); }
    void setDeleteSql(const QStringList& lines) { setSql(Kind::Delete, lines); }

    // Runs the statement of that kind for one row of the query, on the query's connection.
    // `old` is empty for a row that was never read (its OLD_ parameters bind null).
    // Throws DatabaseError, or Error when the statement is missing, names a column the query
    // does not have, or does not touch exactly one row.
    void apply(Kind kind, const Query& query, const QVector<Value>& current,
               const QVector<Value>& old) const;

private:
    struct Statement {
        QStringList lines;
        QStringList parameterNames;
    };
    const Statement& statement(Kind kind) const;
    QList<Param> paramsFor(const Statement& statement, const Query& query,
                           const QVector<Value>& current, const QVector<Value>& old) const;

    Statement m_statements[3];
};

} // namespace balanco
