// The count tables written through cached updates with the system's own statements: the
// count list, the count items and the barcode readings.

#include "tests/data/query_fixture.h"

using namespace balanco;
using namespace balanco::test;

namespace {

// The list query returns the view's columns plus two computed ones: DECODE maps ATUALIZA_ESTOQUE 0
// to 'Não' and anything else to 'Sim', and the warehouse code and name are joined into one column.
// The update statements below write none of these computed columns.
const QStringList countListSql = {
    "SELECT /*PRG #1561*/",
    "       V.*,",
    "       DECODE(ATUALIZA_ESTOQUE, 0, 'Não', 'Sim') DESCRICAO_ATUALIZA_ESTOQUE,",
    "       v.CODIGO_ALMOXARIFADO || ' - ' || V.NOME_ALMOXARIFADO CODIGO_NOME_ALMOXARIFADO",
    "  FROM ZELTA_MAT.V_Balanco V",
    "order by v.data desc ,  v.numero_contagem desc",
};

// The row is found by OLD_SEQUENCIAL_BALANCO, the key as read, so it is still found when the key
// field is changed in the query.
const QStringList countModifySql = {
    "update ZELTA_MAT.Balanco",
    "set",
    "  SEQUENCIAL_BALANCO = :SEQUENCIAL_BALANCO,",
    "  NUMERO_CONTAGEM = :NUMERO_CONTAGEM,",
    "  DATA = :DATA,",
    "  ATUALIZA_ESTOQUE = :ATUALIZA_ESTOQUE, ",
    "  CODIGO_USUARIO = :CODIGO_USUARIO,",
    "  CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO ,",
    "  SITUACAO                           = :SITUACAO",
    "where",
    "  SEQUENCIAL_BALANCO = :OLD_SEQUENCIAL_BALANCO",
};

// Writes seven columns of the view's row. Fields outside this list, such as DESCRICAO_SITUACAO,
// are set in the query but never reach the table.
const QStringList countInsertSql = {
    "insert into ZELTA_MAT.Balanco",
    "  (SEQUENCIAL_BALANCO, NUMERO_CONTAGEM, DATA, CODIGO_USUARIO, ",
    "  CODIGO_ALMOXARIFADO, ",
    "   ATUALIZA_ESTOQUE ,",
    "  SITUACAO ",
    "  )",
    "values",
    "  (:SEQUENCIAL_BALANCO, :NUMERO_CONTAGEM, :DATA, :CODIGO_USUARIO, ",
    ":CODIGO_ALMOXARIFADO, ",
    "   :ATUALIZA_ESTOQUE,",
    "   :SITUACAO)",
};

// Finds the row by the key as read, not by the edited field value.
const QStringList countDeleteSql = {
    "delete from ZELTA_MAT.Balanco",
    "where",
    "  SEQUENCIAL_BALANCO = :OLD_SEQUENCIAL_BALANCO",
};

// QUANTIDADE_DIFERENCA is computed as typed quantity minus stock. ENDERECO_ALMOXARIFADO comes from
// a correlated subquery that takes the largest address description of the material in the count's
// warehouse. SEQUENCIAL_BALANCO limits the rows to one count.
const QStringList itemSql = {
    "SELECT /*PRG #1562*/",
    "       V.*,",
    "       (V.QUANTIDADE - V.QUANTIDADE_ESTOQUE) QUANTIDADE_DIFERENCA ,",
    "       (SELECT max(EA.DESCRICAO)",
    "          FROM ZELTA_MAT.ESTOQUE E ,",
    "               ZELTA_MAT.ENDERECO_ALMOXARIFADO EA  ,",
    "               ZELTA_MAT.BALANCO B",
    "         WHERE EA.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO",
    "           AND B.SEQUENCIAL_BALANCO = V.SEQUENCIAL_BALANCO",
    "           AND B.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO",
    "           AND E.CODIGO_MATERIAL = V.CODIGO_MATERIAL  )   ENDERECO_ALMOXARIFADO ",
    "  FROM ZELTA_MAT.V_Item_Balanco V",
    " WHERE SEQUENCIAL_BALANCO = :SEQUENCIAL_BALANCO",
};

// DECODE(:X,NULL,0,:X) stores 0 when a typed quantity is empty, so each of these parameters
// appears twice and is bound from the same field both times.
const QStringList itemModifySql = {
    "update /*PRG #1562*/ ZELTA_MAT.ITEM_BALANCO",
    "   set SEQUENCIAL_ITEM_BALANCO = :SEQUENCIAL_ITEM_BALANCO,",
    "       CODIGO_MATERIAL         = :CODIGO_MATERIAL,",
    "       SEQUENCIAL_BALANCO      = :SEQUENCIAL_BALANCO,",
    "       CODIGO_UNIDADE_MEDIDA   = :CODIGO_UNIDADE_MEDIDA,",
    "       QUANTIDADE_DIGITADA     = DECODE(:QUANTIDADE_DIGITADA,NULL,0,:QUANTIDADE_DIGITADA),",
    "       QUANTIDADE_DIGITADA2    = DECODE(:QUANTIDADE_DIGITADA2,NULL,0,:QUANTIDADE_DIGITADA2),",
    "       CODIGO_UNIDADE_MEDIDA2  = :CODIGO_UNIDADE_MEDIDA2,",
    "       QUANTIDADE_DIGITADA3    = DECODE(:QUANTIDADE_DIGITADA3,NULL,0,:QUANTIDADE_DIGITADA3),",
    "       CODIGO_UNIDADE_MEDIDA3  = :CODIGO_UNIDADE_MEDIDA3,",
    "       VALOR                   = :VALOR,",
    "       VALOR_UNITARIO          = :VALOR_UNITARIO ,",
    "       QUANTIDADE_ESTOQUE      = :QUANTIDADE_ESTOQUE,",
    "       QUANTIDADE              = :QUANTIDADE,",
    "       ORIGEM                  = :ORIGEM",
    "where SEQUENCIAL_ITEM_BALANCO = :OLD_SEQUENCIAL_ITEM_BALANCO",
};

// Uses the same DECODE as the modify statement, so a new item with no quantities typed gets zeros
// rather than nulls.
const QStringList itemInsertSql = {
    "insert /*PRG #1562*/ into ZELTA_MAT.ITEM_BALANCO",
    "  (SEQUENCIAL_ITEM_BALANCO,",
    "   CODIGO_MATERIAL,",
    "   SEQUENCIAL_BALANCO,",
    "   CODIGO_UNIDADE_MEDIDA,",
    "   QUANTIDADE_DIGITADA,",
    "   QUANTIDADE_DIGITADA2,",
    "   CODIGO_UNIDADE_MEDIDA2,",
    "   QUANTIDADE_DIGITADA3,",
    "   CODIGO_UNIDADE_MEDIDA3,",
    "   VALOR_UNITARIO,",
    "   VALOR ,",
    "   QUANTIDADE_ESTOQUE,",
    "   QUANTIDADE,",
    "   ORIGEM)",
    "values",
    "  (:SEQUENCIAL_ITEM_BALANCO,",
    "   :CODIGO_MATERIAL,",
    "   :SEQUENCIAL_BALANCO,",
    "   :CODIGO_UNIDADE_MEDIDA,",
    "   DECODE(:QUANTIDADE_DIGITADA,NULL,0,:QUANTIDADE_DIGITADA),",
    "   DECODE(:QUANTIDADE_DIGITADA2,NULL,0,:QUANTIDADE_DIGITADA2),",
    "   :CODIGO_UNIDADE_MEDIDA2,",
    "   DECODE(:QUANTIDADE_DIGITADA3,NULL,0,:QUANTIDADE_DIGITADA3),",
    "   :CODIGO_UNIDADE_MEDIDA3,",
    "   :VALOR_UNITARIO,",
    "   :VALOR ,",
    "   :QUANTIDADE_ESTOQUE,",
    "   :QUANTIDADE,",
    "   :ORIGEM)",
};

// Finds the item by its key as read.
const QStringList itemDeleteSql = {
    "delete /*PRG #1562*/ from ZELTA_MAT.Item_Balanco",
    " where SEQUENCIAL_ITEM_BALANCO = :OLD_SEQUENCIAL_ITEM_BALANCO",
};

// Only rows whose material exists in the material view are returned. The station parameter 'X'
// selects every station; any other value selects only that station, which is why :estacao appears
// twice.
const QStringList readingsSql = {
    "select c.id_balanco_contagem_material,",
    "       c.id_balanco,",
    "       c.codigo_material,",
    "       c.codigo_barras_lido,",
    "       c.quantidade_contagem,",
    "       c.data_contagem,",
    "       c.usuario_contagem,",
    "       c.estacao_trabalho,",
    "       m.nome nome_material,",
    "       m.UNIDADE_MEDIDA",
    "  from zelta_mat.balanco_contagem_material c,",
    "       zelta_mat.v_material m",
    " where m.codigo_material  = c.codigo_material",
    "   and c.id_balanco       = :sequencial_balanco",
    "   and c.estacao_trabalho = decode(:estacao,'X', c.estacao_trabalho, :estacao)",
    " order by c.codigo_material",
};

// Only an insert statement is given for the readings, and the test only appends through this
// query.
const QStringList readingInsertSql = {
    "insert into zelta_mat.balanco_contagem_material",
    "  (id_balanco_contagem_material,",
    "   id_balanco,",
    "   codigo_material,",
    "   codigo_barras_lido,",
    "   quantidade_contagem,",
    "   data_contagem,",
    "   usuario_contagem,",
    "   estacao_trabalho)",
    "values",
    "  (:id_balanco_contagem_material,",
    "   :id_balanco,",
    "   :codigo_material,",
    "   :codigo_barras_lido,",
    "   :quantidade_contagem,",
    "   :data_contagem,",
    "   :usuario_contagem,",
    "   :estacao_trabalho)",
};

// Tests here run against the count tables of the database the QueryTest fixture connects to. Some
// of them expect that database to already hold a count with situacao 0.
class QueryCountsTest : public QueryTest {
protected:
    // Opens a one-row query for the named sequence's next value. The key is fetched before the
    // insert because the insert statements take the key from the field.
    static double nextValue(const QString& sequence)
    {
        auto query = queryOf({"SELECT " + sequence + ".NEXTVAL SEQUENCIAL FROM DUAL"});
        query->open();
        return query->fieldByName("SEQUENCIAL")->asFloat();
    }

    // Apply writes the cached changes, and commit then takes them as written. The next edit of the
    // same row starts from the committed values, so each round is written separately.
    static void applyAndCommit(Query& query)
    {
        query.applyUpdates();
        query.commitUpdates();
    }

    // Reads one value through the separate plain session, so it shows what has reached the
    // database.
    QString scalar(const QString& sql) const { return look->scalar(sql); }
};

} // namespace

TEST_F(QueryCountsTest, ACountIsInsertedChangedAndDeletedThroughTheListQuery)
{
    UpdateSql updBalanco;
    updBalanco.setObjectName("Upd_Balanco");
    updBalanco.modifySql().setLines(countModifySql);
    updBalanco.insertSql().setLines(countInsertSql);
    updBalanco.deleteSql().setLines(countDeleteSql);
    auto balanco = queryOf(countListSql, "Q_Balanco");
    balanco->setCachedUpdates(true);
    balanco->setUpdateSql(&updBalanco);
    balanco->open();
    // Both counts are compared as text, because scalar returns a string.
    EXPECT_EQ(QString::number(balanco->recordCount()), scalar("SELECT count(*) FROM zelta_mat.balanco"));

    const double key = nextValue("ZELTA_MAT.SQ_BALANCO");
    // The same WHERE clause is reused by every check in this test to read back only the row
    // inserted here.
    const QString where = QString(" FROM zelta_mat.balanco WHERE sequencial_balanco = %1").arg(key);
    balanco->insert();
    balanco->fieldByName("SEQUENCIAL_BALANCO")->setAsFloat(key);
    balanco->fieldByName("NUMERO_CONTAGEM")->setAsFloat(nextValue("ZELTA_MAT.SQ_NUMERO_CONTAGEM"));
    balanco->fieldByName("SITUACAO")->setAsFloat(0);
    // This field is not in the insert statement, so setting it has no effect on the table.
    balanco->fieldByName("DESCRICAO_SITUACAO")->setAsString("Pendente");
    balanco->fieldByName("DATA")->setAsDateTime(QDateTime(QDate(2024, 5, 2), QTime(0, 0)));
    balanco->fieldByName("CODIGO_USUARIO")->setAsString("ALMOXARIFE");
    balanco->fieldByName("ATUALIZA_ESTOQUE")->setAsFloat(1);
    balanco->fieldByName("CODIGO_ALMOXARIFADO")->setAsFloat(1);
    balanco->post();
    applyAndCommit(*balanco);
    // The expected text is date, warehouse, stock flag, situation and user, joined with ':'.
    EXPECT_EQ(scalar("SELECT concat_ws(':', to_char(data, 'DD/MM/YYYY'), codigo_almoxarifado, atualiza_estoque, "
                     "situacao, codigo_usuario)" + where),
              "02/05/2024:1:1:0:ALMOXARIFE");

    // The row just inserted is still current, so the edit changes it and finds it by the key as
    // committed.
    balanco->edit();
    balanco->fieldByName("ATUALIZA_ESTOQUE")->setAsFloat(0);
    balanco->fieldByName("SITUACAO")->setAsFloat(1);
    balanco->post();
    applyAndCommit(*balanco);
    EXPECT_EQ(scalar("SELECT concat_ws(':', atualiza_estoque, situacao)" + where), "0:1");

    // Deletes the same row through the delete statement, which leaves the WHERE with no match.
    balanco->remove();
    applyAndCommit(*balanco);
    EXPECT_EQ(scalar("SELECT count(*)" + where), "0");
}

TEST_F(QueryCountsTest, AnItemWithoutQuantitiesIsStoredWithZeros)
{
    // Needs an existing count with situacao 0 to attach the item to. The test stops if there is
    // none.
    const QString count = scalar("SELECT min(sequencial_balanco) FROM zelta_mat.balanco WHERE situacao = 0");
    ASSERT_FALSE(count.isEmpty());

    UpdateSql updItem;
    updItem.setObjectName("Upd_Item_Balanco");
    updItem.modifySql().setLines(itemModifySql);
    updItem.insertSql().setLines(itemInsertSql);
    updItem.deleteSql().setLines(itemDeleteSql);
    auto item = queryOf(itemSql, "Q_Item_Balanco");
    item->setCachedUpdates(true);
    item->setUpdateSql(&updItem);
    item->setParamAsFloat("SEQUENCIAL_BALANCO", count.toDouble());
    item->open();
    const int itemsBefore = item->recordCount();

    const double key = nextValue("ZELTA_MAT.SQ_ITEM_BALANCO");
    const QString where = QString(" FROM zelta_mat.item_balanco WHERE sequencial_item_balanco = %1").arg(key);
    item->append();
    item->fieldByName("SEQUENCIAL_ITEM_BALANCO")->setAsFloat(key);
    item->fieldByName("SEQUENCIAL_BALANCO")->setAsFloat(count.toDouble());
    item->fieldByName("CODIGO_MATERIAL")->setAsFloat(1);
    item->fieldByName("CODIGO_UNIDADE_MEDIDA")->setAsString("CX");
    item->fieldByName("ORIGEM")->setAsString("M");
    item->fieldByName("QUANTIDADE_DIFERENCA")->setAsFloat(5);  // shown only, never written
    item->post();
    applyAndCommit(*item);
    // None of the three typed quantities was set, so the DECODE in the insert stored 0 for each
    // one.
    EXPECT_EQ(scalar("SELECT concat_ws(':', quantidade_digitada, quantidade_digitada2, quantidade_digitada3, "
                     "codigo_unidade_medida, origem)" + where),
              "0:0:0:CX:M");

    item->edit();
    item->fieldByName("QUANTIDADE_DIGITADA")->setAsFloat(2.5);
    item->post();
    applyAndCommit(*item);
    EXPECT_EQ(scalar("SELECT quantidade_digitada" + where), "2.5");

    // Reopening reads the rows back from the database, where the new item must now be one of them.
    item->close();
    item->open();
    EXPECT_EQ(item->recordCount(), itemsBefore + 1);
    // The subquery column must be present in the reopened query.
    ASSERT_TRUE(item->findField("ENDERECO_ALMOXARIFADO"));
    // Walks the rows until the one with this test's key is current, so that the remove below
    // deletes it.
    for (item->first(); !item->eof(); item->next()) {
        if (item->fieldByName("SEQUENCIAL_ITEM_BALANCO")->asFloat() == key)
            break;
    }
    item->remove();
    applyAndCommit(*item);
    EXPECT_EQ(scalar("SELECT count(*)" + where), "0");
}

TEST_F(QueryCountsTest, AReadingIsInsertedThroughTheStationQuery)
{
    const QString count = scalar("SELECT min(sequencial_balanco) FROM zelta_mat.balanco WHERE situacao = 0");
    ASSERT_FALSE(count.isEmpty());
    UpdateSql updReadings;
    updReadings.setObjectName("Upd_MateriaisContagem");
    updReadings.insertSql().setLines(readingInsertSql);
    auto readings = queryOf(readingsSql, "Q_MateriaisContagem");
    readings->setCachedUpdates(true);
    readings->setUpdateSql(&updReadings);
    readings->setParamAsFloat("sequencial_balanco", count.toDouble());
    readings->setParamAsString("estacao", "ESTACAO-QRY");
    readings->open();
    // The station name is one that no earlier reading uses, so the query starts empty.
    EXPECT_EQ(readings->recordCount(), 0);

    const double key = nextValue("ZELTA_MAT.SQ_BALANCO_CONTAGEM_MATERIAL");
    readings->append();
    // Field names are looked up regardless of case: lower case here and upper case in the checks
    // after reopening.
    readings->fieldByName("id_balanco_contagem_material")->setAsFloat(key);
    readings->fieldByName("ID_BALANCO")->setAsFloat(count.toDouble());
    readings->fieldByName("codigo_material")->setAsFloat(1);
    readings->fieldByName("codigo_barras_lido")->setAsString("0001");
    readings->fieldByName("quantidade_contagem")->setAsFloat(1);
    readings->fieldByName("estacao_trabalho")->setAsString("ESTACAO-QRY");
    readings->fieldByName("usuario_contagem")->setAsString("ALMOXARIFE");
    readings->fieldByName("data_contagem")->setAsDateTime(QDateTime(QDate(2024, 5, 2), QTime(9, 30, 15)));
    readings->post();
    applyAndCommit(*readings);

    readings->close();
    readings->open();
    ASSERT_EQ(readings->recordCount(), 1);
    // The key written is read back unchanged.
    EXPECT_EQ(readings->fieldByName("ID_BALANCO_CONTAGEM_MATERIAL")->asFloat(), key);
    // The seconds of the reading's time are kept.
    EXPECT_EQ(readings->fieldByName("DATA_CONTAGEM")->asDateTime(), QDateTime(QDate(2024, 5, 2), QTime(9, 30, 15)));
    // The join with the material view filled in the material name for material 1.
    EXPECT_FALSE(readings->fieldByName("NOME_MATERIAL")->asString().isEmpty());
}
