/*
 * Runs one of three statements (modify, insert or delete) for a single row of a query. Each named
 * parameter is bound to the row's current value, or, for a name prefixed OLD_, to its old value.
 * The parameter names of a statement are parsed again whenever its lines change, through the
 * callback given to its SqlLines. A blank statement, a parameter that matches no field, or a
 * result other than exactly one affected row raises Error.
 */
#include "data/update_sql.h"

#include "data/connection.h"
#include "data/errors.h"
#include "data/field.h"
#include "data/oracle/translator.h"
#include "data/query.h"

namespace balanco {

namespace {

const QString oldPrefix = QStringLiteral("OLD_");

QString kindName(UpdateSql::Kind kind)
{
    switch (kind) {
    case UpdateSql::Kind::Modify:
        return QStringLiteral("alteração");
    case UpdateSql::Kind::Insert:
        return QStringLiteral("inclusão");
    case UpdateSql::Kind::Delete:
        return QStringLiteral("exclusão");
    }
    return {};
}

} // namespace

// Each callback reparses its own array element; the static_assert pins Modify, Insert and Delete
// to the slots 0, 1 and 2 that the callbacks use.
UpdateSql::UpdateSql(QObject* parent)
    : QObject(parent),
      m_statements{Statement([this] { parse(m_statements[0]); }),
                   Statement([this] { parse(m_statements[1]); }),
                   Statement([this] { parse(m_statements[2]); })}
{
    static_assert(int(Kind::Modify) == 0 && int(Kind::Insert) == 1 && int(Kind::Delete) == 2);
}

SqlLines& UpdateSql::sql(Kind kind)
{
    return statement(kind).lines;
}

const SqlLines& UpdateSql::sql(Kind kind) const
{
    return statement(kind).lines;
}

void UpdateSql::parse(Statement& statement)
{
    // paramsFor binds parameters in exactly the order of this list.
    statement.parameterNames = oracle::parameterNames(statement.lines.text());
}

void UpdateSql::apply(Kind kind, const Query& query, const QVector<Value>& current,
                      const QVector<Value>& old) const
{
    const Statement& st = statement(kind);
    // Checked before binding, so an empty statement fails with a message naming the kind and the
    // object rather than with an unknown-field error.
    if (st.lines.isBlank()) {
        throw Error(QStringLiteral("Não há comando de %1%2.").arg(kindName(kind), nameForMessage(*this)));
    }
    const QList<Param> params = paramsFor(st, query, current, old);
    const ResultSet result = query.connection()->run(st.lines.text(), params);
    // A key that matches no row means the row was changed or removed by someone else since it
    // was read; more than one row means the statement's condition is not a key. Either way the
    // change must not be taken as done.
    if (result.rowsAffected != 1) {
        // Example: a delete whose key matched no row reports 0 registros; nothing is rolled back
        // here.
        throw Error(QStringLiteral("Falha na %1 do registro: o comando afetou %2 registros em vez de um. "
                                   "O registro pode ter sido alterado ou excluído por outro usuário.")
                        .arg(kindName(kind))
                        .arg(result.rowsAffected));
    }
}

QList<Param> UpdateSql::paramsFor(const Statement& statement, const Query& query,
                                  const QVector<Value>& current, const QVector<Value>& old) const
{
    QList<Param> params;
    params.reserve(statement.parameterNames.size());
    for (const QString& name : statement.parameterNames) {
        // Example: OLD_ID binds the old value of field ID; if there is no field ID but there is a
        // field named OLD_ID, that field's current value is bound instead.
        bool wantsOld = name.startsWith(oldPrefix, Qt::CaseInsensitive);
        const Field* field = query.findField(wantsOld ? name.mid(oldPrefix.size()) : name);
        if (!field && wantsOld) {
            // A column whose own name begins with OLD_.
            field = query.findField(name);
            wantsOld = false;
        }
        // A name that matches no field stops the statement before anything is run.
        if (!field) {
            throw Error(QStringLiteral("O parâmetro %1 do comando de atualização não corresponde a "
                                       "nenhum campo%2.")
                            .arg(name, nameForMessage(query)));
        }
        // An index past the end of the chosen vector yields a null value; for example, an empty
        // old vector binds NULL to every OLD_ name.
        const QVector<Value>& source = wantsOld ? old : current;
        const int i = field->index();
        // The Param keeps the name as written in the statement and takes its type from the field.
        params.append(Param{name, field->type(), i < source.size() ? source.at(i) : Value()});
    }
    return params;
}

} // namespace balanco
