#pragma once
// What the query tests share: Data_Base attached to a database of the test's own, a plain
// session beside it to look at what was written, and a recorder of a query's events.

#include "data/connection.h"
#include "data/errors.h"
#include "data/query.h"
#include "data/update_sql.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>

#include <memory>

namespace balanco::test {

class QueryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database = &TestDatabase::shared();
        connection = &database->attachDataBase();
        look = std::make_unique<PgConnection>(database->connect());
    }

    // A query on Data_Base over the given lines.
    static std::unique_ptr<Query> queryOf(const QStringList& lines, const QString& name = QStringLiteral("Q_Teste"))
    {
        auto query = std::make_unique<Query>();
        query->setObjectName(name);
        query->sql().setLines(lines);
        return query;
    }

    // Three rows (ID 1, 2, 3; NOME "um", "dois", "tres"), editable in the cache only.
    static std::unique_ptr<Query> openThreeRows()
    {
        auto query = queryOf({QStringLiteral("SELECT 1 ID, 'um' NOME FROM DUAL"),
                              QStringLiteral("UNION ALL SELECT 2, 'dois' FROM DUAL"),
                              QStringLiteral("UNION ALL SELECT 3, 'tres' FROM DUAL"),
                              QStringLiteral("ORDER BY 1")});
        query->setCachedUpdates(true);
        query->open();
        return query;
    }

    static std::unique_ptr<Query> openNoRows()
    {
        auto query = queryOf({QStringLiteral("SELECT 1 ID, 'um' NOME FROM DUAL WHERE 1 = 0")});
        query->setCachedUpdates(true);
        query->open();
        return query;
    }

    // A table of the test's own that both sessions reach by its bare name: users create
    // only temporary tables, so the administrator makes it (in public) and lets the users
    // write it. `definition` is what follows CREATE TABLE <name>.
    void createScratchTable(const QString& name, const QString& definition) const
    {
        database->connectAsAdmin().exec(QStringLiteral("CREATE TABLE public.%1 %2; GRANT ALL ON public.%1 TO zelta_user")
                                            .arg(name, definition));
    }

    TestDatabase* database = nullptr;
    Connection* connection = nullptr;
    std::unique_ptr<PgConnection> look;  // reads what Data_Base committed
};

// Names of the handlers that ran, in order.
struct EventRecorder {
    QStringList events;

    void attach(Query& query)
    {
        const auto record = [this](const char* name) {
            return [this, name](Query&) { events << QString::fromLatin1(name); };
        };
        query.beforeOpen = record("beforeOpen");
        query.afterOpen = record("afterOpen");
        query.beforeClose = record("beforeClose");
        query.afterClose = record("afterClose");
        query.beforeInsert = record("beforeInsert");
        query.afterInsert = record("afterInsert");
        query.beforeEdit = record("beforeEdit");
        query.afterEdit = record("afterEdit");
        query.beforePost = record("beforePost");
        query.afterPost = record("afterPost");
        query.beforeCancel = record("beforeCancel");
        query.afterCancel = record("afterCancel");
        query.beforeDelete = record("beforeDelete");
        query.afterDelete = record("afterDelete");
        query.beforeScroll = record("beforeScroll");
        query.afterScroll = record("afterScroll");
    }
};

// The values of one column over all rows, as text, in row order.
inline QStringList columnText(const Query& query, int column)
{
    QStringList texts;
    for (int row = 0; row < query.recordCount(); ++row)
        texts << values::asString(query.value(row, column));
    return texts;
}

} // namespace balanco::test
