// States, events and navigation of a query.

#include "tests/data/query_fixture.h"

#include <functional>

using namespace balanco;
using namespace balanco::test;

namespace {

using State = Query::State;

// One row of the event table: prepare puts the query into the state the case starts from, act is
// the operation whose handlers are recorded, and expected is the exact sequence.
struct EventCase {
    const char* name;
    std::function<void(Query&)> prepare;  // not recorded
    std::function<void(Query&)> act;
    QStringList expected;
};

// Starts an edit of the current row and changes NOME, so a later post or scroll finds a modified
// row rather than an untouched edit.
void editName(Query& q, const char* text)
{
    q.edit();
    q.fieldByName("NOME")->setAsString(QString::fromUtf8(text));
}

} // namespace

TEST_F(QueryTest, EventsRunInTheOrderOfTheOperation)
{
    const auto nothing = [](Query&) {};
    // Inserting scrolls to the new row, so the scroll pair sits inside the insert pair; a second
    // edit records nothing; leaving an edited row posts it when changed and cancels it when
    // untouched; deleting a row never posted is a cancel.
    const EventCase cases[] = {
        {"open", [](Query& q) { q.close(); }, [](Query& q) { q.open(); },
         {"beforeOpen", "afterOpen", "afterScroll"}},
        {"close", nothing, [](Query& q) { q.close(); }, {"beforeClose", "afterClose"}},
        {"insert", nothing, [](Query& q) { q.insert(); },
         {"beforeInsert", "beforeScroll", "afterInsert", "afterScroll"}},
        {"append", nothing, [](Query& q) { q.append(); },
         {"beforeInsert", "beforeScroll", "afterInsert", "afterScroll"}},
        {"edit", nothing, [](Query& q) { q.edit(); }, {"beforeEdit", "afterEdit"}},
        {"edit while editing", [](Query& q) { q.edit(); }, [](Query& q) { q.edit(); }, {}},
        {"post", [](Query& q) { editName(q, "x"); }, [](Query& q) { q.post(); },
         {"beforePost", "afterPost"}},
        {"cancel", [](Query& q) { q.edit(); }, [](Query& q) { q.cancel(); },
         {"beforeCancel", "afterCancel"}},
        {"delete", nothing, [](Query& q) { q.remove(); },
         {"beforeDelete", "beforeScroll", "afterDelete", "afterScroll"}},
        {"delete of a new row cancels it", [](Query& q) { q.append(); }, [](Query& q) { q.remove(); },
         {"beforeCancel", "afterCancel"}},
        {"next", nothing, [](Query& q) { q.next(); }, {"beforeScroll", "afterScroll"}},
        {"moveTo", nothing, [](Query& q) { q.moveTo(2); }, {"beforeScroll", "afterScroll"}},
        {"next from a changed row posts it", [](Query& q) { editName(q, "x"); }, [](Query& q) { q.next(); },
         {"beforePost", "afterPost", "beforeScroll", "afterScroll"}},
        {"next from an untouched row cancels the edit", [](Query& q) { q.edit(); }, [](Query& q) { q.next(); },
         {"beforeCancel", "afterCancel", "beforeScroll", "afterScroll"}},
        {"insert while editing a changed row posts it first", [](Query& q) { editName(q, "x"); },
         [](Query& q) { q.insert(); },
         {"beforePost", "afterPost", "beforeInsert", "beforeScroll", "afterInsert", "afterScroll"}},
    };
    // Each case gets a fresh three-row query, and the recorder is attached only after prepare, so
    // the events of preparing never reach the compared list.
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto query = openThreeRows();
        c.prepare(*query);
        EventRecorder recorder;
        recorder.attach(*query);
        c.act(*query);
        EXPECT_EQ(recorder.events, c.expected);
    }
}

TEST_F(QueryTest, EditOnAnEmptyQueryInsertsWithTheAfterInsertHandler)
{
    auto query = openNoRows();
    EventRecorder recorder;
    recorder.attach(*query);
    // Assigning afterInsert replaces the recorder's handler, so this one records its own name
    // before filling NOME.
    query->afterInsert = [&](Query& q) {
        recorder.events << "afterInsert";
        q.fieldByName("NOME")->setAsString("novo");
    };

    // With no row to edit, edit becomes an insert and runs the whole insert sequence, afterInsert
    // included.
    query->edit();

    EXPECT_EQ(query->state(), State::Insert);
    EXPECT_EQ(recorder.events, (QStringList{"beforeInsert", "beforeScroll", "afterInsert", "afterScroll"}));
    EXPECT_EQ(query->fieldByName("NOME")->asString(), "novo");
    // Posting keeps the new row in the cache, where it counts as a pending update.
    query->post();
    EXPECT_EQ(query->recordCount(), 1);
    EXPECT_TRUE(query->updatesPending());
}

TEST_F(QueryTest, DeleteOnAnEmptyQueryFailsWithAClearMessage)
{
    auto query = openNoRows();
    try {
        query->remove();
        FAIL() << "delete on an empty query was accepted";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains("conjunto de dados vazio")) << qPrintable(e.message());
    }
    // The failed delete leaves the query browsing with nothing pending.
    EXPECT_EQ(query->state(), State::Browse);
    EXPECT_FALSE(query->updatesPending());
}

TEST_F(QueryTest, ARefusingBeforeHandlerLeavesTheQueryAsItWas)
{
    const struct {
        const char* name;
        // A pointer to the Query member that holds the handler, so each case can replace a
        // different before-handler with one that throws Abort.
        Query::Handler Query::*handler;
        std::function<void(Query&)> prepare;
        std::function<void(Query&)> act;
        State state;
    } cases[] = {
        {"before post, editing", &Query::beforePost, [](Query& q) { editName(q, "mudado"); },
         [](Query& q) { q.post(); }, State::Edit},
        {"before post, inserting", &Query::beforePost,
         [](Query& q) {
             q.append();
             q.fieldByName("NOME")->setAsString("mudado");
         },
         [](Query& q) { q.post(); }, State::Insert},
        {"before edit", &Query::beforeEdit, [](Query&) {}, [](Query& q) { q.edit(); }, State::Browse},
        {"before insert", &Query::beforeInsert, [](Query&) {}, [](Query& q) { q.append(); }, State::Browse},
        {"before delete", &Query::beforeDelete, [](Query&) {}, [](Query& q) { q.remove(); }, State::Browse},
        {"before cancel", &Query::beforeCancel, [](Query& q) { editName(q, "mudado"); },
         [](Query& q) { q.cancel(); }, State::Edit},
        {"before scroll", &Query::beforeScroll, [](Query&) {}, [](Query& q) { q.next(); }, State::Browse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto query = openThreeRows();
        c.prepare(*query);
        // Row count, current row and NOME before the refusal, compared afterwards to show nothing
        // was applied.
        const int rows = query->recordCount();
        const int current = query->currentRow();
        const QString name = query->fieldByName("NOME")->asString();
        (*query).*(c.handler) = [](Query&) { throw Abort(); };

        // The Abort from the handler reaches the caller, and the query stays in the state prepare
        // left: Edit or Insert for post and cancel, Browse for the rest.
        EXPECT_THROW(c.act(*query), Abort);

        EXPECT_EQ(query->state(), c.state);
        EXPECT_EQ(query->recordCount(), rows);
        EXPECT_EQ(query->currentRow(), current);
        EXPECT_EQ(query->fieldByName("NOME")->asString(), name);
        // A refused post, even of an appended row, leaves nothing pending in the cache.
        EXPECT_FALSE(query->updatesPending());
    }
}

TEST_F(QueryTest, ANewRowWhoseDefaultsFailIsAbandoned)
{
    auto query = openThreeRows();
    query->moveTo(1);
    query->afterInsert = [](Query& q) {
        q.fieldByName("NOME")->setAsString("meio feito");
        // The handler throws after already changing a field of the new row.
        throw Error("Sequence ZELTA_MAT.SQ_X não existe!");
    };

    EXPECT_THROW(query->insert(), Error);

    // The half-filled row is discarded: the rows are back as read, the cursor returns to row 1 and
    // nothing is pending.
    EXPECT_EQ(query->state(), State::Browse);
    EXPECT_EQ(columnText(*query, 1), (QStringList{"um", "dois", "tres"}));
    EXPECT_EQ(query->currentRow(), 1);
    EXPECT_FALSE(query->updatesPending());
}

TEST_F(QueryTest, FieldsRefuseWritesOutsideEditOrInsert)
{
    auto query = openThreeRows();
    Field* name = query->fieldByName("NOME");
    // In Browse state every write throws and the value stays as read.
    EXPECT_THROW(name->setAsString("x"), Error);
    EXPECT_THROW(name->clear(), Error);
    EXPECT_EQ(name->asString(), "um");

    query->edit();
    // A post with no change still returns to Browse, where writes are refused again.
    query->post();
    EXPECT_THROW(name->setValue(QString("x")), Error);

    // Once closed, fields, editing and navigation all throw.
    query->close();
    EXPECT_THROW(query->fieldByName("NOME"), Error);
    EXPECT_THROW(query->edit(), Error);
    EXPECT_THROW(query->next(), Error);
}

TEST_F(QueryTest, AQueryWithoutCacheOrUpdateStatementsIsReadOnly)
{
    // Without cached updates and without update statements, edit, append and remove are refused
    // and the query stays browsing with its one row.
    auto query = queryOf({"SELECT 1 ID FROM DUAL"});
    query->open();
    EXPECT_THROW(query->edit(), Error);
    EXPECT_THROW(query->append(), Error);
    EXPECT_THROW(query->remove(), Error);
    EXPECT_EQ(query->state(), State::Browse);
    EXPECT_EQ(query->recordCount(), 1);
}

TEST_F(QueryTest, APostedNewRowStaysWhereItWasInserted)
{
    auto query = openThreeRows();
    query->moveTo(1);
    // insert places the new row at the current position, pushing dois down; after post it stays at
    // row 1 instead of moving elsewhere.
    query->insert();
    query->fieldByName("NOME")->setAsString("novo");
    query->post();

    EXPECT_EQ(columnText(*query, 1), (QStringList{"um", "novo", "dois", "tres"}));
    EXPECT_EQ(query->currentRow(), 1);

    // append adds at the end, so the fifth row, index 4, becomes current.
    query->append();
    query->fieldByName("NOME")->setAsString("fim");
    query->post();
    EXPECT_EQ(columnText(*query, 1), (QStringList{"um", "novo", "dois", "tres", "fim"}));
    EXPECT_EQ(query->currentRow(), 4);
}

TEST_F(QueryTest, CancellingANewRowReturnsToTheRowBefore)
{
    for (const bool atEnd : {false, true}) {
        SCOPED_TRACE(atEnd ? "append" : "insert");
        auto query = openThreeRows();
        query->moveTo(1);
        // Whether inserted at row 1 or appended after row 2, cancelling removes the new row and
        // brings back row 1, dois.
        atEnd ? query->append() : query->insert();
        query->fieldByName("NOME")->setAsString("novo");
        query->cancel();
        EXPECT_EQ(columnText(*query, 1), (QStringList{"um", "dois", "tres"}));
        EXPECT_EQ(query->currentRow(), 1);
        EXPECT_EQ(query->fieldByName("NOME")->asString(), "dois");
    }
}

TEST_F(QueryTest, MovingToARowAfterAnAbandonedNewRowReachesTheRowChosen)
{
    auto query = openThreeRows();
    query->moveTo(0);
    query->insert();  // rows: new, um, dois, tres
    // With the new row at 0, index 2 shows dois; the untouched new row is dropped, yet the move
    // still lands on dois, now at index 1.
    query->moveTo(2); // "dois" as the grid showed it; the untouched new row goes away
    EXPECT_EQ(query->recordCount(), 3);
    EXPECT_EQ(query->fieldByName("NOME")->asString(), "dois");
}

TEST_F(QueryTest, NavigationVisitsEveryRowAndStopsAtTheEnds)
{
    auto query = openThreeRows();
    EXPECT_TRUE(query->bof());
    EXPECT_FALSE(query->eof());

    QStringList seen;
    // next past the last row sets eof but keeps the cursor there, so the loop ends with currentRow
    // 2; prior mirrors this at bof with 0.
    for (query->first(); !query->eof(); query->next())
        seen << query->fieldByName("NOME")->asString();
    EXPECT_EQ(seen, (QStringList{"um", "dois", "tres"}));
    EXPECT_EQ(query->currentRow(), 2);

    seen.clear();
    for (query->last(); !query->bof(); query->prior())
        seen << query->fieldByName("NOME")->asString();
    EXPECT_EQ(seen, (QStringList{"tres", "dois", "um"}));
    EXPECT_EQ(query->currentRow(), 0);

    // moveTo out of range throws, while value(row, column) reads any row without moving the
    // cursor.
    EXPECT_THROW(query->moveTo(3), Error);
    // Reading another row moves nothing.
    EXPECT_EQ(query->value(2, 1).toString(), "tres");
    EXPECT_EQ(query->currentRow(), 0);
}

TEST_F(QueryTest, AnEmptyQueryIsAtBothEnds)
{
    auto query = openNoRows();
    EXPECT_TRUE(query->isEmpty());
    EXPECT_TRUE(query->bof());
    EXPECT_TRUE(query->eof());
    // An empty query has no current row, its fields read as null, and next does not throw.
    EXPECT_EQ(query->currentRow(), -1);
    EXPECT_TRUE(query->fieldByName("NOME")->isNull());
    query->next();
    EXPECT_TRUE(query->eof());
}

TEST_F(QueryTest, DeletingMovesToTheFollowingRowOrTheLast)
{
    auto query = openThreeRows();
    query->moveTo(1);
    // Removing dois at row 1 lands on the following row, tres; removing tres, now last, falls back
    // to the new last row, um; the third removal empties the query.
    query->remove();
    EXPECT_EQ(query->fieldByName("NOME")->asString(), "tres");
    query->remove();
    EXPECT_EQ(query->fieldByName("NOME")->asString(), "um");
    query->remove();
    EXPECT_TRUE(query->isEmpty());
    EXPECT_EQ(query->currentRow(), -1);
}

TEST_F(QueryTest, SignalsLetAGridFollowTheRows)
{
    auto query = openThreeRows();
    QStringList seen;
    const auto record = [&](const QString& text) { seen << text; };
    QObject::connect(query.get(), &Query::rowInserted, [&](int row) { record(QString("inserted %1").arg(row)); });
    QObject::connect(query.get(), &Query::rowRemoved, [&](int row) { record(QString("removed %1").arg(row)); });
    QObject::connect(query.get(), &Query::valueChanged,
                     [&](int row, int column) { record(QString("value %1,%2").arg(row).arg(column)); });
    QObject::connect(query.get(), &Query::stateChanged,
                     [&](Query::State state) { record(QString("state %1").arg(int(state))); });
    QObject::connect(query.get(), &Query::currentRowChanged, [&](int row) { record(QString("current %1").arg(row)); });
    QObject::connect(query.get(), &Query::rowsReset, [&] { record("reset"); });

    query->moveTo(1);
    query->insert();
    query->fieldByName("NOME")->setAsString("novo");
    query->cancel();
    query->close();

    const QString insert = QString("state %1").arg(int(State::Insert));
    const QString browse = QString("state %1").arg(int(State::Browse));
    const QString inactive = QString("state %1").arg(int(State::Inactive));
    // moveTo reports row 1; insert announces row 1 before the state turns Insert and the cursor is
    // reported again; the NOME write is value 1,1; cancel removes row 1 before Browse and reports
    // row 1 again; close resets the rows, goes Inactive and reports -1.
    EXPECT_EQ(seen, (QStringList{"current 1", "inserted 1", insert, "current 1", "value 1,1", "removed 1",
                                 browse, "current 1", "reset", inactive, "current -1"}));
}

TEST_F(QueryTest, ClosingTheConnectionClosesItsQueries)
{
    auto query = openThreeRows();
    // The query was given no connection of its own yet reports the attached Data_Base one, and
    // closing that connection closes the query.
    EXPECT_EQ(query->connection(), connection);
    connection->close();
    EXPECT_FALSE(query->isActive());
    EXPECT_EQ(query->state(), State::Inactive);
}
