#pragma once
// The filter builder as the list screens use it: a dialog that turns a criterion and a sort
// order into a new statement for a list's query, tried against the database before it is
// accepted. The dialog itself (TF_FiltroGlobal) is a lookup screen, a layer above the list
// screen base, so its library registers how to make one (see setMaker).
//
// Calling contract: make a builder, set SQL_MAINTABLE, the criterion, CONDICAO_EXTRA and the
// sort order, call Filtro with the list's query, read what it leaves, destroy the builder.

#include "data/value.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace balanco {

class Query;

class FilterBuilder {
public:
    virtual ~FilterBuilder() = default;

    // Set by the caller before Filtro: the list's base statement, and a condition of the
    // program joined to the user's criterion with AND (may be empty).
    QString SQL_MAINTABLE;
    QString CONDICAO_EXTRA;
    // Left by Filtro: the statement of the last successful confirmation, and the parameters
    // of the list's query (name, type and value of each, in parameter order) to bind again.
    QString ResultCommand;
    qint32 ParametersCount = 0;
    QList<Param> ParametersValues;

    // The new statement for `MainTable`, or its current text when the user cancels. With
    // `Oculto` the confirmation runs at once without showing anything; a trial the database
    // rejects has then been told to the user and ends with the silent abort.
    virtual QString Filtro(Query* MainTable, bool Oculto) = 0;

    // The criterion as the user wrote it.
    virtual QString criterion() const = 0;
    virtual void setCriterion(const QString& text) = 0;
    // The sort order as comma text: column names, a descending one followed by " desc" and
    // then enclosed in double quotes.
    virtual QString sortOrderCommaText() const = 0;
    virtual void setSortOrderCommaText(const QString& commaText) = 0;

    using Maker = std::function<std::unique_ptr<FilterBuilder>(QWidget* owner)>;
    // Replaces how builders are made; an empty maker forgets it.
    static void setMaker(Maker maker);
    // A new builder; throws Error when no library has registered one.
    static std::unique_ptr<FilterBuilder> make(QWidget* owner);
};

} // namespace balanco
