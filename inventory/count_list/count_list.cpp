/*
 * Shows every stocktaking count in a grid over Q_Balanco, a cached-update query that reads the
 * ZELTA_MAT.V_Balanco view and writes back to ZELTA_MAT.Balanco through Upd_Balanco. The
 * constructor builds the query and data source before the grid that binds to them, makes Q_Balanco
 * the base's MainTable and creates the one detail screen. New, Change and Delete call the base's
 * handler first and then pass Q_Balanco to the detail screen. After New and Change, the row's
 * view-derived texts are read again, but only once the row is stored. Two query hooks fill a new
 * row's defaults and keep the stock-update text in step with its flag.
 */
#include "inventory/count_list/count_list.h"

#include "data/query.h"
#include "data/update_sql.h"
#include "inventory/count_detail/count_detail.h"
#include "session/helpers.h"
#include "ui/datagrid.h"
#include "ui/datasource.h"
#include "ui/system.h"
#include "ui/toolbar.h"

#include <QVBoxLayout>

using namespace balanco;

TF_Contagem_Balanco* F_Contagem_Balanco = nullptr;

namespace {

constexpr int kInitialWidth = 800;
constexpr int kInitialHeight = 450;

// Each view row gets two extra texts for the grid. DESCRICAO_ATUALIZA_ESTOQUE maps
// ATUALIZA_ESTOQUE 0 to "Não" and any other value to "Sim". CODIGO_NOME_ALMOXARIFADO joins code
// and name, so warehouse 3 named "Central" reads "3 - Central". Rows come newest date first and,
// within a date, highest count number first.
const QStringList ListSql{
    QStringLiteral("SELECT /*PRG #1561*/"),
    QStringLiteral("       V.*,"),
    QStringLiteral("       DECODE(ATUALIZA_ESTOQUE, 0, 'Não', 'Sim') DESCRICAO_ATUALIZA_ESTOQUE,"),
    QStringLiteral("       v.CODIGO_ALMOXARIFADO || ' - ' || V.NOME_ALMOXARIFADO CODIGO_NOME_ALMOXARIFADO"),
    QStringLiteral("  FROM ZELTA_MAT.V_Balanco V"),
    QStringLiteral("order by v.data desc ,  v.numero_contagem desc"),
};

// Only the seven Balanco columns are written. The view's derived columns (names, descriptions) are
// not, so they stay as they were in the query until the row is read again, which is what
// showCountAsStored does. The row is matched by OLD_SEQUENCIAL_BALANCO even though the key itself
// is also in the SET list.
const QStringList ModifySql{
    QStringLiteral("update ZELTA_MAT.Balanco"),
    QStringLiteral("set"),
    QStringLiteral("  SEQUENCIAL_BALANCO = :SEQUENCIAL_BALANCO,"),
    QStringLiteral("  NUMERO_CONTAGEM = :NUMERO_CONTAGEM,"),
    QStringLiteral("  DATA = :DATA,"),
    QStringLiteral("  ATUALIZA_ESTOQUE = :ATUALIZA_ESTOQUE, "),
    QStringLiteral("  CODIGO_USUARIO = :CODIGO_USUARIO,"),
    QStringLiteral("  CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO ,"),
    QStringLiteral("  SITUACAO                           = :SITUACAO"),
    QStringLiteral("where"),
    QStringLiteral("  SEQUENCIAL_BALANCO = :OLD_SEQUENCIAL_BALANCO"),
};

// Writes the same seven columns as the update. SEQUENCIAL_BALANCO and NUMERO_CONTAGEM already hold
// sequence values, set in Q_BalancoAfterInsert.
const QStringList InsertSql{
    QStringLiteral("insert into ZELTA_MAT.Balanco"),
    QStringLiteral("  (SEQUENCIAL_BALANCO, NUMERO_CONTAGEM, DATA, CODIGO_USUARIO, "),
    QStringLiteral("  CODIGO_ALMOXARIFADO, "),
    QStringLiteral("   ATUALIZA_ESTOQUE ,"),
    QStringLiteral("  SITUACAO "),
    QStringLiteral("  )"),
    QStringLiteral("values"),
    QStringLiteral("  (:SEQUENCIAL_BALANCO, :NUMERO_CONTAGEM, :DATA, :CODIGO_USUARIO, "),
    QStringLiteral(":CODIGO_ALMOXARIFADO, "),
    QStringLiteral("   :ATUALIZA_ESTOQUE,"),
    QStringLiteral("   :SITUACAO)"),
};

// Removes the one Balanco row whose key matches OLD_SEQUENCIAL_BALANCO.
const QStringList DeleteSql{
    QStringLiteral("delete from ZELTA_MAT.Balanco"),
    QStringLiteral("where"),
    QStringLiteral("  SEQUENCIAL_BALANCO = :OLD_SEQUENCIAL_BALANCO"),
};

// Each entry gives a view column, its title and its width. DESCRICAO_SITUACAO and NOME_USUARIO are
// view columns, so a new row gets them by hand in Q_BalancoAfterInsert to show before any reload.
const DataGrid::DesignedColumn ListColumns[] = {
    {"NUMERO_CONTAGEM", "Nº Contagem", 76},
    {"DATA", "Data", 72},
    {"CODIGO_ALMOXARIFADO", "Almoxarifado", 68},
    {"NOME_ALMOXARIFADO", "Nome", 247},
    {"DESCRICAO_SITUACAO", "Situação", 96},
    {"NOME_USUARIO", "Usuário", 159},
    {"DESCRICAO_ATUALIZA_ESTOQUE", "Estoque", 47},
};

// The user's name as the list's view shows it: the registered name, else the login.
QString userNameAsListed(const QString& login)
{
    // The lookup compares upper(codigo_usuario) with the login upper-cased, so "op1" and "OP1"
    // find the same user row. When there is no row or the name is null, the login itself is shown.
    const Value name = LookupFieldValue(QStringLiteral("zelta.usuario"), QStringLiteral("nome"),
                                        QStringLiteral("upper(codigo_usuario)"), QString(), login.toUpper());
    return values::isNull(name) ? login : values::asString(name);
}

} // namespace

TF_Contagem_Balanco::TF_Contagem_Balanco(QWidget* parent) : TF_EntryGrid2(parent)
{
    setObjectName(QStringLiteral("F_Contagem_Balanco"));
    setWindowTitle(QStringLiteral("Balanço de Materiais"));
    resize(kInitialWidth, kInitialHeight);

    // createGrid binds the grid to DS_Balanco, so the query and data source must exist first.
    createQueries();
    createGrid();
    // B_PrintClick hands DBGrid1 to the base before printing, so printing is switched on for this
    // list.
    B_Print->setEnabled(true);

    MainTable = Q_Balanco;
    // Parented to this list and deleted in the destructor. Each of New, Change and Delete passes
    // Q_Balanco to it, so it edits the list's current row.
    F_Contagem_Balanco_Detalhe = new TF_Contagem_Balanco_Detalhe(this);
}

TF_Contagem_Balanco::~TF_Contagem_Balanco()
{
    // The base closes the main table afterwards; the detail screen, bound to this list's
    // data source, goes first.
    delete F_Contagem_Balanco_Detalhe;
    // Cleared so nothing run later by the base's destruction reaches the freed screen through this
    // member.
    F_Contagem_Balanco_Detalhe = nullptr;
}

void TF_Contagem_Balanco::createQueries()
{
    Q_Balanco = new Query(this);
    Q_Balanco->setObjectName(QStringLiteral("Q_Balanco"));
    Q_Balanco->setDatabaseName(QStringLiteral("Data_Base"));
    Q_Balanco->sql().setLines(ListSql);

    Upd_Balanco = new UpdateSql(this);
    Upd_Balanco->setObjectName(QStringLiteral("Upd_Balanco"));
    Upd_Balanco->modifySql().setLines(ModifySql);
    Upd_Balanco->insertSql().setLines(InsertSql);
    Upd_Balanco->deleteSql().setLines(DeleteSql);
    // With cached updates, a posted row stays pending in the query until its updates are applied.
    // Only then do the statements above run; showCountAsStored relies on updatesPending to tell
    // the two apart.
    Q_Balanco->setUpdateSql(Upd_Balanco);
    Q_Balanco->setCachedUpdates(true);

    // afterInsert fills a new row's keys and defaults; beforePost sets the stock-update text from
    // the flag before the row is cached.
    Q_Balanco->afterInsert = [this](Query& dataSet) { Q_BalancoAfterInsert(dataSet); };
    Q_Balanco->beforePost = [this](Query& dataSet) { Q_BalancoBeforePost(dataSet); };

    DS_Balanco = new DataSource(QStringLiteral("DS_Balanco"), this);
    DS_Balanco->setDataSet(Q_Balanco);
}

void TF_Contagem_Balanco::createGrid()
{
    DBGrid1 = new DataGrid(QStringLiteral("DBGrid1"), clientArea());
    DBGrid1->setDataSource(DS_Balanco);
    DBGrid1->addCenteredColumns(ListColumns);
    auto* layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(DBGrid1);

    connectTitleClick(DBGrid1);
    // A double-click on a row acts as the Change button.
    connect(DBGrid1, &DataGrid::gridDoubleClicked, this, &TF_Contagem_Balanco::DBGrid1DblClick);
}

void TF_Contagem_Balanco::B_NovoClick()
{
    TF_EntryGrid2::B_NovoClick();
    // Called after the base's handler, on the row that handler left current. showCountAsStored
    // then rereads that row only if it was saved.
    F_Contagem_Balanco_Detalhe->NovoRegistro(Q_Balanco);
    showCountAsStored();
}

void TF_Contagem_Balanco::B_AlteraClick()
{
    TF_EntryGrid2::B_AlteraClick();
    // Same order as New: base handler, detail screen on Q_Balanco, then a reread of the stored
    // row.
    F_Contagem_Balanco_Detalhe->AlteraRegistro(Q_Balanco);
    showCountAsStored();
}

void TF_Contagem_Balanco::showCountAsStored()
{
    // The texts the list's view derives (names of the user and the warehouse, the state) as a
    // reload shows them. A count the detail screen did not save is not in the database yet.
    if (Q_Balanco->isEmpty() || Q_Balanco->isEditing() || Q_Balanco->updatesPending())
        return;
    AtualizaValueFields(QStringLiteral("SEQUENCIAL_BALANCO"));
}

void TF_Contagem_Balanco::B_ExcluiClick()
{
    TF_EntryGrid2::B_ExcluiClick();
    F_Contagem_Balanco_Detalhe->ExcluiRegistro(Q_Balanco);
}

void TF_Contagem_Balanco::B_PrintClick()
{
    // The base prints from Grid, so it must point at this list's grid before the call.
    Grid = DBGrid1;
    TF_EntryGrid2::B_PrintClick();
}

void TF_Contagem_Balanco::DBGrid1DblClick()
{
    // Goes through the button rather than B_AlteraClick: QAbstractButton::click does nothing while
    // the button is disabled, so a disabled Change button also blocks the double-click.
    B_Altera->click();
}

void TF_Contagem_Balanco::Q_BalancoAfterInsert(Query& DataSet)
{
    // Both numbers come from database sequences as soon as the row is inserted, before any save.
    DataSet.fieldByName(QStringLiteral("SEQUENCIAL_BALANCO"))
        ->setAsFloat(NextSequenceValue(QStringLiteral("ZELTA_MAT.SQ_BALANCO")));
    // State 0 with its text "Pendente" set by hand: the view derives the text only when it is
    // read, and the grid shows the new row before any reload.
    DataSet.fieldByName(QStringLiteral("SITUACAO"))->setAsFloat(0);
    DataSet.fieldByName(QStringLiteral("DESCRICAO_SITUACAO"))->setAsString(QStringLiteral("Pendente"));
    DataSet.fieldByName(QStringLiteral("NUMERO_CONTAGEM"))
        ->setAsFloat(NextSequenceValue(QStringLiteral("ZELTA_MAT.SQ_NUMERO_CONTAGEM")));
    // The date at the start of the day from the system clock, so 14:35 gives that day at 00:00.
    DataSet.fieldByName(QStringLiteral("DATA"))->setAsDateTime(System::currentDateTime().date().startOfDay());
    DataSet.fieldByName(QStringLiteral("CODIGO_USUARIO"))->setAsString(GetDatabaseUser());
    // The same name the view would list for this user, through userNameAsListed.
    DataSet.fieldByName(QStringLiteral("NOME_USUARIO"))->setAsString(userNameAsListed(GetDatabaseUser()));
    // New counts update stock by default; Q_BalancoBeforePost turns the flag into its "Sim"/"Não"
    // text.
    DataSet.fieldByName(QStringLiteral("ATUALIZA_ESTOQUE"))->setAsInteger(1);
}

void TF_Contagem_Balanco::Q_BalancoBeforePost(Query& DataSet)
{
    Field* description = DataSet.fieldByName(QStringLiteral("DESCRICAO_ATUALIZA_ESTOQUE"));
    const Field* updatesStock = DataSet.fieldByName(QStringLiteral("ATUALIZA_ESTOQUE"));
    // An empty value counts as 0; any value other than 0 and 1 leaves the text alone.
    const qint64 flag = updatesStock->isNull() ? 0 : updatesStock->asInteger();
    // Gives the same text the list's SQL derives on reading for 0 and 1, so the grid needs no
    // reload to show it.
    if (flag == 1)
        description->setAsString(QStringLiteral("Sim"));
    else if (flag == 0)
        description->setAsString(QStringLiteral("Não"));
}
