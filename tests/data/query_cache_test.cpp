// Cached updates: rows changed in the query, written by an UpdateSql's statements with
// OLD_ parameters, committed, cancelled, and a failed apply retried.

#include "tests/data/query_fixture.h"

using namespace balanco;
using namespace balanco::test;

namespace {

class QueryCacheTest : public QueryTest {
protected:
    void SetUp() override
    {
        QueryTest::SetUp();
        createScratchTable("qry_item", "(id numeric(10) PRIMARY KEY, nome varchar(30) NOT NULL, "
                                       "qtd numeric(12,3), data timestamp(0))");
        look->exec("INSERT INTO qry_item VALUES (1, 'um', 1.5, '2024-01-31'), (2, 'dois', 2, NULL), "
                   "(3, 'tres', NULL, '2024-03-01 10:30:00')");
        statements.setObjectName("Upd_Item");
        statements.insertSql().setLines({"insert into QRY_ITEM (ID, NOME, QTD, DATA)",
                                 "values (:ID, :NOME, :QTD, :DATA)"});
        statements.modifySql().setLines({"update QRY_ITEM",
                                 "   set ID = :ID, NOME = :NOME, QTD = :QTD, DATA = :DATA",
                                 " where ID = :OLD_ID"});
        statements.deleteSql().setLines({"delete from QRY_ITEM where ID = :old_id"});
    }

    std::unique_ptr<Query> openItems()
    {
        auto query = queryOf({"SELECT ID, NOME, QTD, DATA FROM QRY_ITEM ORDER BY ID"}, "Q_Item");
        query->setCachedUpdates(true);
        query->setUpdateSql(&statements);
        query->open();
        return query;
    }

    // The table as the plain session sees it: "id:nome:qtd:data" per row, by id.
    QString table() const
    {
        return look->scalar("SELECT string_agg(concat_ws(':', id, nome, coalesce(qtd::text, ''), "
                            "coalesce(to_char(data, 'DD/MM/YYYY HH24:MI'), '')), ' | ' ORDER BY id) FROM qry_item");
    }

    // Appends a row through the query (posted in the cache).
    static void appendItem(Query& query, double id, const QString& name)
    {
        query.append();
        query.fieldByName("ID")->setAsFloat(id);
        query.fieldByName("NOME")->setAsString(name);
        query.post();
    }

    UpdateSql statements;
};

} // namespace

TEST_F(QueryCacheTest, InsertModifyAndDeleteAreWrittenWithTheValuesAsRead)
{
    const QString before = table();
    auto query = openItems();

    // The key itself changes: the modify statement finds the row by OLD_ID.
    query->edit();
    query->fieldByName("ID")->setAsFloat(10);
    query->fieldByName("NOME")->setAsString("dez");
    query->fieldByName("DATA")->setAsDateTime(QDateTime(QDate(2024, 2, 29), QTime(8, 15)));
    query->post();
    query->next();
    query->remove();
    appendItem(*query, 4, "quatro");
    EXPECT_TRUE(query->updatesPending());
    EXPECT_EQ(table(), before);  // nothing written before the apply

    query->applyUpdates();
    EXPECT_EQ(table(), "3:tres::01/03/2024 10:30 | 4:quatro:: | 10:dez:1.500:29/02/2024 08:15");
    EXPECT_TRUE(query->updatesPending());  // applied, not yet taken as written

    query->commitUpdates();
    EXPECT_FALSE(query->updatesPending());
    query->first();
    EXPECT_EQ(query->fieldByName("ID")->oldValue().toDouble(), 10.0);

    // A second round on the committed rows starts from the new values.
    query->edit();
    query->fieldByName("NOME")->setAsString("dez de novo");
    query->post();
    query->applyUpdates();
    query->commitUpdates();
    EXPECT_EQ(look->scalar("SELECT nome FROM qry_item WHERE id = 10"), "dez de novo");
}

TEST_F(QueryCacheTest, ChangesAreWrittenInTheOrderTheyWereMade)
{
    auto query = openItems();
    // Delete key 2, then insert a new row that takes key 2: the other order would collide.
    query->moveTo(1);
    query->remove();
    appendItem(*query, 2, "outro dois");
    query->applyUpdates();
    query->commitUpdates();
    EXPECT_EQ(look->scalar("SELECT nome FROM qry_item WHERE id = 2"), "outro dois");
}

TEST_F(QueryCacheTest, CancelPutsEveryCachedChangeBack)
{
    auto query = openItems();
    query->edit();
    query->fieldByName("NOME")->setAsString("mudado");
    query->post();
    query->moveTo(1);
    query->remove();
    query->moveTo(1);  // "tres"
    query->remove();
    appendItem(*query, 4, "quatro");
    query->first();
    query->insert();
    query->fieldByName("ID")->setAsFloat(0);
    query->fieldByName("NOME")->setAsString("zero");
    query->post();
    ASSERT_EQ(columnText(*query, 1), (QStringList{"zero", "mudado", "quatro"}));

    query->cancelUpdates();

    EXPECT_EQ(columnText(*query, 1), (QStringList{"um", "dois", "tres"}));
    EXPECT_EQ(columnText(*query, 2), (QStringList{"1.5", "2", ""}));
    EXPECT_FALSE(query->updatesPending());
    query->applyUpdates();  // nothing left to write
    EXPECT_EQ(table(), "1:um:1.500:31/01/2024 00:00 | 2:dois:2.000: | 3:tres::01/03/2024 10:30");
}

// Rounds of changes applied and committed one after the other, each touching rows before,
// between and after the rows of the rounds before: every change is written, and a cancel puts
// back the rows as the last commit left them, each at its place.
TEST_F(QueryCacheTest, EveryRoundIsWrittenWhereverItsRowsAreAndCancelledToTheLastCommit)
{
    auto query = openItems();
    const auto setItem = [&](double id, const QString& name) {
        query->fieldByName("ID")->setAsFloat(id);
        query->fieldByName("NOME")->setAsString(name);
    };
    appendItem(*query, 4, "quatro");
    query->applyUpdates();
    query->commitUpdates();

    // The first row, a new one between two committed ones, and the last one.
    query->first();
    query->edit();
    query->fieldByName("NOME")->setAsString("um!");
    query->post();
    query->moveTo(2);
    query->insert();
    setItem(25, "dois e meio");
    query->post();
    query->last();
    query->remove();
    query->applyUpdates();
    query->commitUpdates();
    EXPECT_EQ(table(), "1:um!:1.500:31/01/2024 00:00 | 2:dois:2.000: | 3:tres::01/03/2024 10:30 | 25:dois e meio::");
    EXPECT_EQ(columnText(*query, 1), (QStringList{"um!", "dois", "dois e meio", "tres"}));

    // A commit while a new row is still being typed: the row is written once it is posted.
    query->append();
    setItem(5, "cinco");
    query->commitUpdates();
    query->post();
    EXPECT_TRUE(query->updatesPending());
    query->applyUpdates();
    query->commitUpdates();
    EXPECT_EQ(look->scalar("SELECT nome FROM qry_item WHERE id = 5"), "cinco");

    query->first();
    query->remove();
    query->moveTo(1);
    query->edit();
    query->fieldByName("NOME")->setAsString("mudado");
    query->post();
    appendItem(*query, 6, "seis");
    query->cancelUpdates();
    EXPECT_EQ(columnText(*query, 1), (QStringList{"um!", "dois", "dois e meio", "tres", "cinco"}));
    EXPECT_EQ(columnText(*query, 0), (QStringList{"1", "2", "25", "3", "5"}));
    EXPECT_FALSE(query->updatesPending());
    query->moveTo(2);
    EXPECT_EQ(query->fieldByName("NOME")->oldAsString(), "dois e meio");
}

// New rows take places between their neighbours: many at one place (more than the room
// between two rows as read halves into) and deletions around them still come back where they
// were, and the rows committed among them are rows as read.
TEST_F(QueryCacheTest, ManyRowsInsertedAtOnePlaceAndCancelledDeletionsKeepTheOrder)
{
    auto query = openItems();
    query->moveTo(1);  // "dois"
    for (int i = 0; i < 70; ++i) {
        query->insert();  // each before the one inserted last
        query->fieldByName("ID")->setAsFloat(100 + i);
        query->fieldByName("NOME")->setAsString(QString::number(100 + i));
        query->post();
    }
    ASSERT_EQ(query->recordCount(), 73);
    EXPECT_EQ(query->value(1, 1).toString(), "169");
    EXPECT_EQ(query->value(70, 1).toString(), "100");
    EXPECT_EQ(query->value(71, 1).toString(), "dois");
    query->applyUpdates();
    query->commitUpdates();
    EXPECT_FALSE(query->updatesPending());
    EXPECT_EQ(query->oldValue(1, 1).toString(), "169");  // read, as the database has it now

    // Deletions among the committed rows, and many new rows where one of them was (the places
    // are spread again while the deletions wait), cancelled.
    query->moveTo(0);
    query->remove();   // "um"
    query->moveTo(69);
    query->remove();   // "100"
    query->moveTo(34);
    query->remove();   // "135"
    for (int i = 0; i < 40; ++i) {
        query->insert();
        query->fieldByName("ID")->setAsFloat(1000 + i);
        query->fieldByName("NOME")->setAsString("novo");
        query->post();
    }
    ASSERT_EQ(query->recordCount(), 110);
    query->cancelUpdates();
    ASSERT_EQ(query->recordCount(), 73);
    QStringList expected{"um"};
    for (int i = 69; i >= 0; --i)
        expected << QString::number(100 + i);
    expected << "dois" << "tres";
    EXPECT_EQ(columnText(*query, 1), expected);
    EXPECT_EQ(look->scalar("SELECT count(*) FROM qry_item"), "73");
}

TEST_F(QueryCacheTest, CancelAfterAFailedDeleteBringsTheRowBackWhereItWas)
{
    auto query = openItems();
    query->moveTo(1);
    query->remove();
    look->exec("DELETE FROM qry_item WHERE id = 2");  // someone else was quicker
    EXPECT_THROW(query->applyUpdates(), Error);
    query->cancelUpdates();
    EXPECT_EQ(columnText(*query, 1), (QStringList{"um", "dois", "tres"}));
    EXPECT_EQ(query->currentRow(), 1);
    EXPECT_EQ(query->fieldByName("NOME")->asString(), "dois");
}

TEST_F(QueryCacheTest, AFailedApplyKeepsTheCacheForARetryAfterRollback)
{
    auto query = openItems();
    appendItem(*query, 5, "cinco");
    appendItem(*query, 1, "repetido");  // key 1 exists: the second insert fails

    connection->startTransaction();
    EXPECT_THROW(query->applyUpdates(), DatabaseError);
    EXPECT_TRUE(query->updatesPending());
    EXPECT_EQ(columnText(*query, 1), (QStringList{"um", "dois", "tres", "cinco", "repetido"}));
    connection->rollback();
    EXPECT_EQ(look->scalar("SELECT count(*) FROM qry_item WHERE id = 5"), "0");

    query->edit();
    query->fieldByName("ID")->setAsFloat(6);
    query->post();
    connection->startTransaction();
    query->applyUpdates();
    connection->commit();
    query->commitUpdates();
    EXPECT_EQ(look->scalar("SELECT string_agg(nome, ',' ORDER BY id) FROM qry_item WHERE id > 3"), "cinco,repetido");
}

TEST_F(QueryCacheTest, AFailedApplyOutsideATransactionWritesNothing)
{
    const QString before = table();
    auto query = openItems();
    appendItem(*query, 5, "cinco");
    appendItem(*query, 1, "repetido");
    EXPECT_THROW(query->applyUpdates(), DatabaseError);
    EXPECT_FALSE(connection->inTransaction());
    EXPECT_EQ(table(), before);
    EXPECT_TRUE(query->updatesPending());
}

TEST_F(QueryCacheTest, AChangeToARowThatIsGoneIsRefused)
{
    auto query = openItems();
    query->edit();
    query->fieldByName("NOME")->setAsString("mudado");
    query->post();
    look->exec("DELETE FROM qry_item WHERE id = 1");
    try {
        query->applyUpdates();
        FAIL() << "a modify that touched no row was taken as written";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("0 registros")) << qPrintable(e.message());
    }
    EXPECT_TRUE(query->updatesPending());
}

TEST_F(QueryCacheTest, AStatementReplacedForOneApplyIsUsedForThatApply)
{
    // Refreshing a row from the database: its fields get fresh values, the modify statement
    // is swapped for one that changes nothing, and the cache is applied and committed.
    auto query = openItems();
    look->exec("UPDATE qry_item SET nome = 'de fora' WHERE id = 1");
    const QStringList saved = statements.modifySql().lines();
    statements.modifySql().setLines({"UPDATE DUAL SET DUMMY = DUMMY"});
    query->edit();
    query->fieldByName("NOME")->setAsString("de fora");
    query->applyUpdates();
    query->commitUpdates();
    statements.modifySql().setLines(saved);

    EXPECT_FALSE(query->updatesPending());
    EXPECT_EQ(query->fieldByName("NOME")->oldAsString(), "de fora");
    EXPECT_EQ(look->scalar("SELECT count(*) FROM qry_item WHERE nome = 'de fora'"), "1");
}

TEST_F(QueryCacheTest, AnUpdateStatementMustNameColumnsOfTheQuery)
{
    statements.modifySql().setLines({"update QRY_ITEM set NOME = :NOME_ERRADO where ID = :OLD_ID"});
    auto query = openItems();
    query->edit();
    query->fieldByName("NOME")->setAsString("mudado");
    query->post();
    try {
        query->applyUpdates();
        FAIL() << "a parameter without a column was bound";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("NOME_ERRADO")) << qPrintable(e.message());
    }
    EXPECT_EQ(look->scalar("SELECT nome FROM qry_item WHERE id = 1"), "um");
}

TEST_F(QueryCacheTest, WithoutCachedUpdatesEachPostAndDeleteIsWrittenAtOnce)
{
    auto query = openItems();
    query->setCachedUpdates(false);
    query->edit();
    query->fieldByName("NOME")->setAsString("direto");
    query->post();
    EXPECT_EQ(look->scalar("SELECT nome FROM qry_item WHERE id = 1"), "direto");
    EXPECT_FALSE(query->updatesPending());

    // A refused write leaves the row in edit with what was typed.
    query->edit();
    query->fieldByName("NOME")->clear();
    EXPECT_THROW(query->post(), DatabaseError);
    EXPECT_EQ(query->state(), Query::State::Edit);
    query->cancel();

    query->remove();
    EXPECT_EQ(look->scalar("SELECT count(*) FROM qry_item WHERE id = 1"), "0");
}

TEST_F(QueryCacheTest, ANewRowDeletedBeforeTheApplyIsNeverWritten)
{
    const QString before = table();
    auto query = openItems();
    appendItem(*query, 4, "quatro");
    query->remove();
    EXPECT_FALSE(query->updatesPending());
    query->applyUpdates();
    EXPECT_EQ(table(), before);
    query->cancelUpdates();
    EXPECT_EQ(columnText(*query, 1), (QStringList{"um", "dois", "tres"}));
}

TEST_F(QueryCacheTest, ClosingDropsCachedChanges)
{
    auto query = openItems();
    appendItem(*query, 4, "quatro");
    query->close();
    query->open();
    EXPECT_EQ(query->recordCount(), 3);
    EXPECT_FALSE(query->updatesPending());
}
