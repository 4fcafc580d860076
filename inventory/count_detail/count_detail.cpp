/*
 * Runs the detail screen of one inventory count: a header bound to the count list's current row,
 * and a grid of the count's items kept in Q_Item_Balanco with cached updates written by
 * Upd_Item_Balanco. Items are added, changed and deleted through the item entry screen. Each
 * change re-derives the count's state (Pendente with no items, Iniciado with some) and saves it
 * inside the item entry's transaction when one is open. Actions that make rows refer to the count
 * call saveNewCount first. FormShow reopens the items for the current count key, then
 * AplicaSituacao locks a finished count and turns Finalizar into Desfazer.
 */
#include "inventory/count_detail/count_detail.h"

#include "data/connection.h"
#include "data/errors.h"
#include "data/query.h"
#include "data/update_sql.h"
#include "inventory/collector/collector_export.h"
#include "inventory/collector/collector_import.h"
#include "inventory/count_detail/count_finish.h"
#include "inventory/count_detail/item_posting_rules.h"
#include "inventory/count_item/count_item.h"
#include "inventory/count_list/count_list.h"
#include "inventory/count_printout/count_printout.h"
#include "inventory/message_titles.h"
#include "inventory/screen_parts.h"
#include "inventory/station/counting_station.h"
#include "lookup/lookup_dialogs.h"
#include "report/report_preview.h"
#include "session/helpers.h"
#include "ui/datagrid.h"
#include "ui/datasource.h"
#include "ui/dbcheckbox.h"
#include "ui/dbdateedit.h"
#include "ui/dbedit.h"
#include "ui/dbtext.h"
#include "ui/dialogs.h"
#include "ui/displayformat.h"
#include "ui/enterkeyrule.h"
#include "ui/guard.h"
#include "ui/searchbutton.h"
#include "ui/style.h"
#include "ui/system.h"
#include "ui/toolbar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScopeGuard>
#include <QVBoxLayout>
#include <memory>

using namespace balanco;

namespace {

// The window's client area, tool bar included.
constexpr int kWidth = 990;
constexpr int kHeight = 479;
// The header keeps this fixed height; the item grid takes whatever height the window has left.
constexpr int kHeaderHeight = 137;
// Width of the button column beside the grid; each button is 4 pixels narrower to leave its
// margins.
constexpr int kItemButtonsWidth = 72;

// Values of the count's SITUACAO field; AplicaSituacao ignores any other value, and
// RederivaSituacao never changes a finished count.
constexpr double StatePending = 0;
constexpr double StateStarted = 1;
constexpr double StateFinished = 2;
// The finish sets this state text; marked here so that the screen shows it translated.
[[maybe_unused]] constexpr const char* FinishedStateText = QT_TRANSLATE_NOOP("TF_Contagem_Balanco_Detalhe", "Finalizado");

// Items of one count, bound by :SEQUENCIAL_BALANCO. QUANTIDADE_DIFERENCA is counted minus stock,
// so 8 counted against 10 in stock shows -2. ENDERECO_ALMOXARIFADO is the greatest address
// description of the material's stock in the count's warehouse, so a material stored at several
// addresses shows only one, and one with no stock row there shows none.
const QStringList ItemSql{
    QStringLiteral("SELECT /*PRG #1562*/"),
    QStringLiteral("       V.*,"),
    QStringLiteral("       (V.QUANTIDADE - V.QUANTIDADE_ESTOQUE) QUANTIDADE_DIFERENCA ,"),
    QStringLiteral("       (SELECT max(EA.DESCRICAO)"),
    QStringLiteral("          FROM ZELTA_MAT.ESTOQUE E ,"),
    QStringLiteral("               ZELTA_MAT.ENDERECO_ALMOXARIFADO EA  ,"),
    QStringLiteral("               ZELTA_MAT.BALANCO B"),
    QStringLiteral("         WHERE EA.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO"),
    QStringLiteral("           AND B.SEQUENCIAL_BALANCO = V.SEQUENCIAL_BALANCO"),
    QStringLiteral("           AND B.CODIGO_ALMOXARIFADO = E.CODIGO_ALMOXARIFADO"),
    QStringLiteral("           AND E.CODIGO_MATERIAL = V.CODIGO_MATERIAL  )   ENDERECO_ALMOXARIFADO "),
    QStringLiteral("  FROM ZELTA_MAT.V_Item_Balanco V"),
    QStringLiteral(" WHERE SEQUENCIAL_BALANCO = :SEQUENCIAL_BALANCO"),
};

// The cached updates write each changed row with this statement, finding it by the old value of
// its key. DECODE stores 0 where a typed quantity is null.
const QStringList ItemModifySql{
    QStringLiteral("update /*PRG #1562*/ ZELTA_MAT.ITEM_BALANCO"),
    QStringLiteral("   set SEQUENCIAL_ITEM_BALANCO = :SEQUENCIAL_ITEM_BALANCO,"),
    QStringLiteral("       CODIGO_MATERIAL         = :CODIGO_MATERIAL,"),
    QStringLiteral("       SEQUENCIAL_BALANCO      = :SEQUENCIAL_BALANCO,"),
    QStringLiteral("       CODIGO_UNIDADE_MEDIDA   = :CODIGO_UNIDADE_MEDIDA,"),
    QStringLiteral("       QUANTIDADE_DIGITADA     = DECODE(:QUANTIDADE_DIGITADA,NULL,0,:QUANTIDADE_DIGITADA),"),
    QStringLiteral("       QUANTIDADE_DIGITADA2    = DECODE(:QUANTIDADE_DIGITADA2,NULL,0,:QUANTIDADE_DIGITADA2),"),
    QStringLiteral("       CODIGO_UNIDADE_MEDIDA2  = :CODIGO_UNIDADE_MEDIDA2,"),
    QStringLiteral("       QUANTIDADE_DIGITADA3    = DECODE(:QUANTIDADE_DIGITADA3,NULL,0,:QUANTIDADE_DIGITADA3),"),
    QStringLiteral("       CODIGO_UNIDADE_MEDIDA3  = :CODIGO_UNIDADE_MEDIDA3,"),
    QStringLiteral("       VALOR                   = :VALOR,"),
    QStringLiteral("       VALOR_UNITARIO          = :VALOR_UNITARIO ,"),
    QStringLiteral("       QUANTIDADE_ESTOQUE      = :QUANTIDADE_ESTOQUE,"),
    QStringLiteral("       QUANTIDADE              = :QUANTIDADE,"),
    QStringLiteral("       ORIGEM                  = :ORIGEM"),
    QStringLiteral("where SEQUENCIAL_ITEM_BALANCO = :OLD_SEQUENCIAL_ITEM_BALANCO"),
};

// Like the modify statement, a null typed quantity is stored as 0; QUANTIDADE_DIFERENCA and
// ENDERECO_ALMOXARIFADO come from the select and are never written.
const QStringList ItemInsertSql{
    QStringLiteral("insert /*PRG #1562*/ into ZELTA_MAT.ITEM_BALANCO"),
    QStringLiteral("  (SEQUENCIAL_ITEM_BALANCO,"),
    QStringLiteral("   CODIGO_MATERIAL,"),
    QStringLiteral("   SEQUENCIAL_BALANCO,"),
    QStringLiteral("   CODIGO_UNIDADE_MEDIDA,"),
    QStringLiteral("   QUANTIDADE_DIGITADA,"),
    QStringLiteral("   QUANTIDADE_DIGITADA2,"),
    QStringLiteral("   CODIGO_UNIDADE_MEDIDA2,"),
    QStringLiteral("   QUANTIDADE_DIGITADA3,"),
    QStringLiteral("   CODIGO_UNIDADE_MEDIDA3,"),
    QStringLiteral("   VALOR_UNITARIO,"),
    QStringLiteral("   VALOR ,"),
    QStringLiteral("   QUANTIDADE_ESTOQUE,"),
    QStringLiteral("   QUANTIDADE,"),
    QStringLiteral("   ORIGEM)"),
    QStringLiteral("values"),
    QStringLiteral("  (:SEQUENCIAL_ITEM_BALANCO,"),
    QStringLiteral("   :CODIGO_MATERIAL,"),
    QStringLiteral("   :SEQUENCIAL_BALANCO,"),
    QStringLiteral("   :CODIGO_UNIDADE_MEDIDA,"),
    QStringLiteral("   DECODE(:QUANTIDADE_DIGITADA,NULL,0,:QUANTIDADE_DIGITADA),"),
    QStringLiteral("   DECODE(:QUANTIDADE_DIGITADA2,NULL,0,:QUANTIDADE_DIGITADA2),"),
    QStringLiteral("   :CODIGO_UNIDADE_MEDIDA2,"),
    QStringLiteral("   DECODE(:QUANTIDADE_DIGITADA3,NULL,0,:QUANTIDADE_DIGITADA3),"),
    QStringLiteral("   :CODIGO_UNIDADE_MEDIDA3,"),
    QStringLiteral("   :VALOR_UNITARIO,"),
    QStringLiteral("   :VALOR ,"),
    QStringLiteral("   :QUANTIDADE_ESTOQUE,"),
    QStringLiteral("   :QUANTIDADE,"),
    QStringLiteral("   :ORIGEM)"),
};

const QStringList ItemDeleteSql{
    QStringLiteral("delete /*PRG #1562*/ from ZELTA_MAT.Item_Balanco"),
    QStringLiteral(" where SEQUENCIAL_ITEM_BALANCO = :OLD_SEQUENCIAL_ITEM_BALANCO"),
};

// Read for the current company each time the screen is shown, to decide whether "&CodBar" appears.
const QStringList ParametrosSql{
    QStringLiteral("select codigo_barras_saida_material, CODIGO_BARRAS_SAIDA_MATERIAL"),
    QStringLiteral("  from zelta_mat.parametro_materiais"),
    QStringLiteral(" where codigo_empresa = :codigo_empresa"),
};

// Package calls that each take the count's sequential; the counting one is run by
// foldReadingsIntoItems after the counting station closes.
const QStringList ProcessaInventarioSql{
    QStringLiteral("begin"),
    QStringLiteral("  zelta_mat.pkg_balanco.finalizar_inventario_material(:sequencial_balanco);"),
    QStringLiteral("end;"),
};

const QStringList DesfazerInventarioSql{
    QStringLiteral("begin"),
    QStringLiteral("  zelta_mat.pkg_balanco.desfazer_inventario_material(:sequencial_balanco);"),
    QStringLiteral("end;"),
};

const QStringList InserirBalancoContagemSql{
    QStringLiteral("begin"),
    QStringLiteral("  zelta_mat.pkg_balanco.INSERIR_BALANCO_CONTAGEM(:sequencial_balanco);"),
    QStringLiteral("end;"),
};

// Read by collectorFolder for the current company; an empty result leaves the folder box blank.
const QStringList CollectorFolderSql{
    QStringLiteral("Select /*PRG #1562*/ pasta_destino_coletor from zelta_ven.parametros "),
    QStringLiteral(" where codigo_empresa = :empresa "),
};

// Shown by keepWhileCountHasItems when a warehouse change is refused and the old code is put back.
const QString WarehouseKeptMessage =
    QStringLiteral("O almoxarifado não pode ser alterado: a contagem já tem itens, com o estoque e os endereços deste "
                   "almoxarifado. Exclua os itens para trocar o almoxarifado.");
const QString DateKeptMessage =
    QStringLiteral("A data não pode ser alterada: a contagem já tem itens, com o estoque desta data. Exclua os itens "
                   "para trocar a data.");

// A warehouse code, or a date taken by its day, as the count keeps it.
bool sameHeaderValue(const Value& shown, const Value& stored)
{
    // Two nulls match; a null never matches a value.
    if (values::isNull(shown) || values::isNull(stored))
        return values::isNull(shown) == values::isNull(stored);
    // Dates match by day, so 10:00 and 00:00 of the same day count as the same date and the check
    // lets the edit pass.
    if (shown.typeId() == QMetaType::QDateTime || stored.typeId() == QMetaType::QDateTime)
        return values::asDateTime(shown).date() == values::asDateTime(stored).date();
    // Warehouse codes are compared as numbers.
    return values::asFloat(shown) == values::asFloat(stored);
}

// :wordsearch filters by name; the columns are name then code, and b_almoxarifadoClick takes the
// code through ResultField.
const QStringList WarehouseLookupSql{
    QStringLiteral("select /*PRG #1562*/ Nome \"Nome\", codigo_almoxarifado \"Código\" from zelta_mat.v_almoxarifado "),
    QStringLiteral(" WHERE Nome like :wordsearch  "),
};

// Field, caption marked for translation in the screen's context, and width; VALOR starts hidden
// and AplicaSituacao shows it only on a finished count.
const DataGrid::DesignedColumn ItemColumns[] = {
    {"CODIGO_MATERIAL", QT_TRANSLATE_NOOP("TF_Contagem_Balanco_Detalhe", "Material"), 76},
    {"NOME_MATERIAL", QT_TRANSLATE_NOOP("TF_Contagem_Balanco_Detalhe", "Nome"), 181},
    {"ENDERECO_ALMOXARIFADO", QT_TRANSLATE_NOOP("TF_Contagem_Balanco_Detalhe", "Endereço"), 144},
    {"QUANTIDADE_ESTOQUE", QT_TRANSLATE_NOOP("TF_Contagem_Balanco_Detalhe", "Estoque"), 73},
    {"QUANTIDADE", QT_TRANSLATE_NOOP("TF_Contagem_Balanco_Detalhe", "Conferida"), 71},
    {"QUANTIDADE_DIFERENCA", QT_TRANSLATE_NOOP("TF_Contagem_Balanco_Detalhe", "Dif."), 77},
    {"VALOR_UNITARIO", QT_TRANSLATE_NOOP("TF_Contagem_Balanco_Detalhe", "Valor Unitário"), 92},
    {"VALOR", QT_TRANSLATE_NOOP("TF_Contagem_Balanco_Detalhe", "Valor"), 66},
    {"QUANTIDADE_DIGITADA", QT_TRANSLATE_NOOP("TF_Contagem_Balanco_Detalhe", "Q1"), 70},
    {"CODIGO_UNIDADE_MEDIDA", QT_TRANSLATE_NOOP("TF_Contagem_Balanco_Detalhe", "Und."), 52},
    {"QUANTIDADE_DIGITADA2", QT_TRANSLATE_NOOP("TF_Contagem_Balanco_Detalhe", "Q2"), GridColumn::kDefaultWidth},
    {"CODIGO_UNIDADE_MEDIDA2", QT_TRANSLATE_NOOP("TF_Contagem_Balanco_Detalhe", "Und."), 52},
    {"QUANTIDADE_DIGITADA3", QT_TRANSLATE_NOOP("TF_Contagem_Balanco_Detalhe", "Q3"), GridColumn::kDefaultWidth},
    {"CODIGO_UNIDADE_MEDIDA3", QT_TRANSLATE_NOOP("TF_Contagem_Balanco_Detalhe", "Und."), 43},
};

// Given the quantity display format each time the items open.
const char* const QuantityFields[] = {"QUANTIDADE",           "QUANTIDADE_DIGITADA", "QUANTIDADE_DIGITADA2",
                                      "QUANTIDADE_DIGITADA3", "QUANTIDADE_ESTOQUE",  "QUANTIDADE_DIFERENCA"};
// Given the money display format each time the items open.
const char* const ValueFields[] = {"VALOR_UNITARIO", "VALOR"};
// What a new item starts with, before the item entry fills it.
const char* const ZeroedItemFields[] = {"QUANTIDADE_DIGITADA", "QUANTIDADE_DIGITADA2", "QUANTIDADE_DIGITADA3",
                                        "QUANTIDADE_ESTOQUE",  "QUANTIDADE",           "VALOR_UNITARIO",
                                        "VALOR"};

} // namespace

// The steps run in this order because the header and grid bind to data sources made by
// createQueries, and createItemArea places m_header, which createHeader must have built.
TF_Contagem_Balanco_Detalhe::TF_Contagem_Balanco_Detalhe(QWidget* parent) : TF_DetailGrid2(parent)
{
    setObjectName(QStringLiteral("F_Contagem_Balanco_Detalhe"));
    setWindowTitle(tr("Detalhes do Balanço de Materiais"));
    resize(kWidth, kHeight);

    createQueries();
    createToolBarButtons();
    createHeader(countDataSource(parent));
    createItemArea();

    F_Contagem_Balanco_Detalhe_Item = new TF_Contagem_Balanco_Detalhe_Item(this);
    // The item entry saves and deletes items in a transaction; the count's new state is
    // saved in that same transaction, so both reach the database or neither does.
    F_Contagem_Balanco_Detalhe_Item->OnCommit = [this](bool deleting) { itemChangeCommitting(deleting); };
}

// The pointer is cleared so enableItemMaterial, which checks it for null, never reaches a deleted
// screen.
TF_Contagem_Balanco_Detalhe::~TF_Contagem_Balanco_Detalhe()
{
    delete F_Contagem_Balanco_Detalhe_Item;
    F_Contagem_Balanco_Detalhe_Item = nullptr;
}

// --- Construction ------------------------------------------------------------------------------

DataSource* TF_Contagem_Balanco_Detalhe::countDataSource(QWidget* parent)
{
    // The header shows the count list's current row.
    if (auto* list = qobject_cast<TF_Contagem_Balanco*>(parent))
        return list->DS_Balanco;
    // Otherwise the global count list is used; with neither, null is returned.
    return F_Contagem_Balanco ? F_Contagem_Balanco->DS_Balanco : nullptr;
}

void TF_Contagem_Balanco_Detalhe::createQueries()
{
    // Each parameter is declared with a null value; FormShow and the item hooks set the count key
    // before use.
    Q_Item_Balanco = makeQuery(QStringLiteral("Q_Item_Balanco"), ItemSql, this);
    Q_Item_Balanco->setParam(QStringLiteral("SEQUENCIAL_BALANCO"), DataType::Float, Value());
    Upd_Item_Balanco = new UpdateSql(this);
    Upd_Item_Balanco->setObjectName(QStringLiteral("Upd_Item_Balanco"));
    Upd_Item_Balanco->modifySql().setLines(ItemModifySql);
    Upd_Item_Balanco->insertSql().setLines(ItemInsertSql);
    Upd_Item_Balanco->deleteSql().setLines(ItemDeleteSql);
    Q_Item_Balanco->setUpdateSql(Upd_Item_Balanco);
    // Item changes stay in memory until the item entry applies them with the three statements
    // above.
    Q_Item_Balanco->setCachedUpdates(true);

    // Each dataset event is handed to the screen's method of the same name.
    Q_Item_Balanco->afterOpen = [this](Query& dataSet) { Q_Item_BalancoAfterOpen(dataSet); };
    Q_Item_Balanco->afterInsert = [this](Query& dataSet) { Q_Item_BalancoAfterInsert(dataSet); };
    Q_Item_Balanco->afterEdit = [this](Query& dataSet) { Q_Item_BalancoAfterEdit(dataSet); };
    Q_Item_Balanco->afterPost = [this](Query& dataSet) { Q_Item_BalancoAfterPost(dataSet); };
    Q_Item_Balanco->beforePost = [this](Query& dataSet) { Q_Item_BalancoBeforePost(dataSet); };
    Q_Item_Balanco->beforeDelete = [this](Query& dataSet) { Q_Item_BalancoBeforeDelete(dataSet); };

    DS_Item_Balanco = new DataSource(QStringLiteral("DS_Item_Balanco"), this);
    DS_Item_Balanco->setDataSet(Q_Item_Balanco);

    Q_Parametros = makeQuery(QStringLiteral("Q_Parametros"), ParametrosSql, this);
    Q_Parametros->setParam(QStringLiteral("codigo_empresa"), DataType::Integer, Value());

    Q_ProcessaInventario = makeQuery(QStringLiteral("Q_ProcessaInventario"), ProcessaInventarioSql, this);
    Q_ProcessaInventario->setParam(QStringLiteral("sequencial_balanco"), DataType::Float, Value());
    Q_DesfazerInventario = makeQuery(QStringLiteral("Q_DesfazerInventario"), DesfazerInventarioSql, this);
    Q_DesfazerInventario->setParam(QStringLiteral("sequencial_balanco"), DataType::Float, Value());
    Q_Transacao = makeQuery(QStringLiteral("Q_Transacao"), {QStringLiteral("select 1 from dual")}, this);
    Q_InserirBalancoContagemMaterial =
        makeQuery(QStringLiteral("Q_InserirBalancoContagemMaterial"), InserirBalancoContagemSql, this);
    Q_InserirBalancoContagemMaterial->setParam(QStringLiteral("sequencial_balanco"), DataType::Float, Value());
}

void TF_Contagem_Balanco_Detalhe::createToolBarButtons()
{
    ToolBarBand* band = toolBarBand();
    // Dividers split the tool bar into print, collector and barcode, then finish.
    band->addDivider(QStringLiteral("Divisor_1"));
    B_Print = band->addButton(QStringLiteral("B_Print"), tr("&Imprime"), tr("Imprime Documento"));
    B_Exportar = band->addButton(QStringLiteral("B_Exportar"), tr("E&xportar"));
    B_Importar = band->addButton(QStringLiteral("B_Importar"), tr("Im&portar"));
    btnCodBar = band->addButton(QStringLiteral("btnCodBar"), tr("&CodBar"));
    band->addDivider(QStringLiteral("Divisor_2"));
    B_Finaliza = band->addButton(QStringLiteral("B_Finaliza"), tr("&Finalizar"),
                                 tr("Finalizar Inventário"));
    // The collector exchange is reached by no step of the module; "&CodBar" only for a
    // company that counts by barcode.
    B_Exportar->hide();
    B_Importar->hide();
    btnCodBar->hide();

    // Each click handler is wrapped with guarded.
    connect(B_Print, &QAbstractButton::clicked, this, guarded(this, &TF_Contagem_Balanco_Detalhe::B_PrintClick));
    connect(B_Exportar, &QAbstractButton::clicked, this,
            guarded(this, &TF_Contagem_Balanco_Detalhe::B_ExportarClick));
    connect(B_Importar, &QAbstractButton::clicked, this,
            guarded(this, &TF_Contagem_Balanco_Detalhe::B_ImportarClick));
    connect(btnCodBar, &QAbstractButton::clicked, this, guarded(this, &TF_Contagem_Balanco_Detalhe::btnCodBarClick));
    connect(B_Finaliza, &QAbstractButton::clicked, this,
            guarded(this, &TF_Contagem_Balanco_Detalhe::B_FinalizaClick));
}

void TF_Contagem_Balanco_Detalhe::createHeader(DataSource* count)
{
    auto* header = new QWidget(clientArea());
    header->setObjectName(QStringLiteral("Panel_Cabecalho"));
    // Fixed so the header never stretches; the items row gets the stretch in createItemArea.
    header->setFixedHeight(kHeaderHeight);

    makeLabel(tr("Nº Contagem"), header, 16, 16);
    DBText1 = new DbText(QStringLiteral("DBText1"), header);
    DBText1->setGeometry(104, 14, 120, 17);

    makeLabel(tr("Almoxarifado"), header, 16, 44);
    DBEdit13 = new DbEdit(QStringLiteral("DBEdit13"), header);
    DBEdit13->setGeometry(104, 40, 64, 21);
    b_almoxarifado = new SearchButton(QStringLiteral("b_almoxarifado"), header);
    b_almoxarifado->move(170, 40);
    DBText4 = new DbText(QStringLiteral("DBText4"), header);
    DBText4->setGeometry(198, 44, 360, 17);

    makeLabel(tr("Data"), header, 16, 72);
    DBDateEdit1 = new DbDateEdit(QStringLiteral("DBDateEdit1"), header);
    DBDateEdit1->setGeometry(104, 68, 88, 21);
    DBCheckBox1 = new DbCheckBox(QStringLiteral("DBCheckBox1"), tr("Atualiza Estoque"), header);
    DBCheckBox1->setGeometry(210, 70, 130, 17);
    // The check box stores "1" when ticked and "0" when not in ATUALIZA_ESTOQUE.
    DBCheckBox1->setValues(QStringLiteral("1"), QStringLiteral("0"));

    makeLabel(tr("Pasta"), header, 16, 100);
    // Not bound to the count: FormShow fills it from collectorFolder each time the screen is
    // shown.
    Edit1 = new QLineEdit(header);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(104, 96, 454, 21);

    makeLabel(tr("Situação"), header, 620, 44);
    DBText2 = new DbText(QStringLiteral("DBText2"), header);
    QFont stateFont = style::boldFont();
    // The state text is bold at one and a half times the font size, so an 8 point font becomes 12
    // points.
    stateFont.setPointSizeF(stateFont.pointSizeF() * 1.5);
    DBText2->setFont(stateFont);
    DBText2->setGeometry(680, 38, 280, 28);

    DBText1->bind(count, QStringLiteral("NUMERO_CONTAGEM"));
    DBEdit13->bind(count, QStringLiteral("CODIGO_ALMOXARIFADO"));
    DBText4->bind(count, QStringLiteral("NOME_ALMOXARIFADO"));
    DBDateEdit1->bind(count, QStringLiteral("DATA"));
    DBCheckBox1->bind(count, QStringLiteral("ATUALIZA_ESTOQUE"));
    DBText2->bind(count, QStringLiteral("DESCRICAO_SITUACAO"));

    // Tab runs warehouse, date, stock check box, then folder.
    QWidget::setTabOrder(DBEdit13, DBDateEdit1);
    QWidget::setTabOrder(DBDateEdit1, DBCheckBox1);
    QWidget::setTabOrder(DBCheckBox1, Edit1);

    // Both exit handlers may throw Abort to refuse a changed value.
    DBEdit13->onExit = [this] { DBEdit13Exit(); };
    DBDateEdit1->onExit = [this] { DBDateEdit1Exit(); };
    // F3 in the warehouse box opens the same search as the button.
    connect(DBEdit13, &DbEdit::keyPressed, this, [this](int key) { DBEdit13KeyDown(key); });
    connect(b_almoxarifado, &QAbstractButton::clicked, this,
            guarded(this, &TF_Contagem_Balanco_Detalhe::b_almoxarifadoClick));

    m_header = header;
}

void TF_Contagem_Balanco_Detalhe::createItemArea()
{
    // Created without a parent; adding it to the layout on the client area gives it one.
    cxGrid1 = new DataGrid(QStringLiteral("cxGrid1"));
    cxGrid1->setDataSource(DS_Item_Balanco);
    cxGrid1->addCenteredColumns(ItemColumns);
    cxGrid1->columnOfField(QStringLiteral("VALOR"))->setVisible(false);  // finished counts only
    // A title click sorts the items in memory: no statement runs again.
    cxGrid1->setSortsOnTitleClick(true);
    // A rich grid of its own kind on a detail screen: Enter goes on to the next control
    // instead of from column to column.
    EnterKeyRule::markAsInnerGrid(cxGrid1);
    // A double-click acts as Modifica, only while that button is enabled.
    connect(cxGrid1, &DataGrid::gridDoubleClicked, this, &TF_Contagem_Balanco_Detalhe::cxGrid1DBTableView1DblClick);

    auto* itemButtons = new QWidget;
    itemButtons->setObjectName(QStringLiteral("Panel_Botoes"));
    itemButtons->setFixedWidth(kItemButtonsWidth);
    auto* buttonColumn = new QVBoxLayout(itemButtons);
    buttonColumn->setContentsMargins(2, 4, 2, 4);
    buttonColumn->setSpacing(4);
    // Each button is kWidth 72 minus 4, that is 68 pixels wide, filling the panel between its
    // 2-pixel side margins.
    const auto addItemButton = [&](const QString& name, const QString& caption) {
        auto* button = new ToolButton(name, caption, {}, itemButtons);
        button->setFixedWidth(kItemButtonsWidth - 4);
        buttonColumn->addWidget(button);
        return button;
    };
    b_adiciona = addItemButton(QStringLiteral("b_adiciona"), tr("&Adiciona"));
    b_modifica = addItemButton(QStringLiteral("b_modifica"), tr("&Modifica"));
    b_exclui = addItemButton(QStringLiteral("b_exclui"), tr("&Exclui"));
    // The stretch keeps the buttons at the top of the column.
    buttonColumn->addStretch(1);
    connect(b_adiciona, &QAbstractButton::clicked, this, guarded(this, &TF_Contagem_Balanco_Detalhe::b_adicionaClick));
    connect(b_modifica, &QAbstractButton::clicked, this, guarded(this, &TF_Contagem_Balanco_Detalhe::b_modificaClick));
    connect(b_exclui, &QAbstractButton::clicked, this, guarded(this, &TF_Contagem_Balanco_Detalhe::b_excluiClick));

    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();  // the collector import shows its progress here

    auto* items = new QHBoxLayout;
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(0);
    // The grid takes all width beside the fixed 72-pixel button panel.
    items->addWidget(cxGrid1, 1);
    items->addWidget(itemButtons);

    // Header on top, items in the middle with all spare height, progress bar at the bottom.
    auto* client = new QVBoxLayout(clientArea());
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(0);
    client->addWidget(m_header);
    client->addLayout(items, 1);
    client->addWidget(ProgressBar1);
}

// --- The count ---------------------------------------------------------------------------------

Query& TF_Contagem_Balanco_Detalhe::count() const
{
    // Every count field access goes through here, so a screen without a main table throws an error
    // naming the screen instead of dereferencing null.
    if (!MainTable)
        throw Error(QStringLiteral("A tela %1 não tem tabela principal.").arg(objectName()));
    return *MainTable;
}

Field* TF_Contagem_Balanco_Detalhe::countField(const QString& name) const
{
    return count().fieldByName(name);
}

double TF_Contagem_Balanco_Detalhe::countKey() const
{
    return countField(QStringLiteral("SEQUENCIAL_BALANCO"))->asFloat();
}

double TF_Contagem_Balanco_Detalhe::countWarehouse() const
{
    return countField(QStringLiteral("CODIGO_ALMOXARIFADO"))->asFloat();
}

QDateTime TF_Contagem_Balanco_Detalhe::countDate() const
{
    // The time is set to midnight so only the day matters; a null date comes back invalid and
    // untouched.
    QDateTime date = countField(QStringLiteral("DATA"))->asDateTime();
    if (date.isValid())
        date.setTime(QTime(0, 0));
    return date;
}

void TF_Contagem_Balanco_Detalhe::RecarregaContagem()
{
    // Whatever the screen changed and did not save is dropped first.
    count().cancelUpdates();
    // The list is found as in countDataSource: the parent first, then the global one; with
    // neither, only the cancel happens.
    auto* list = qobject_cast<TF_Contagem_Balanco*>(parentWidget());
    if (!list)
        list = F_Contagem_Balanco;
    if (list)
        list->AtualizaValueFields(QStringLiteral("SEQUENCIAL_BALANCO"));
}

void TF_Contagem_Balanco_Detalhe::setCountState(double situacao, const QString& descricao)
{
    // The number and its text are set together so they stay in step; nothing is saved here, and
    // RederivaSituacao edits before and saves after.
    countField(QStringLiteral("SITUACAO"))->setAsFloat(situacao);
    countField(QStringLiteral("DESCRICAO_SITUACAO"))->setAsString(descricao);
}

// --- Methods -----------------------------------------------------------------------------------

void TF_Contagem_Balanco_Detalhe::AplicaSituacao(double situacao)
{
    if (situacao != StatePending && situacao != StateStarted && situacao != StateFinished)
        return;  // an unknown state keeps the look the screen has
    // Pending and started counts stay editable; only a finished one is locked.
    const bool editable = situacao != StateFinished;

    DBEdit13->setEnabledLook(editable);
    DBDateEdit1->setEnabledLook(editable);
    setEnabledLook(Edit1, editable);
    DBCheckBox1->setEnabled(editable);
    b_almoxarifado->setEnabled(editable);
    b_adiciona->setEnabled(editable);
    b_modifica->setEnabled(editable);
    b_exclui->setEnabled(editable);
    // A hidden barcode button is left as it is, so only a company that counts by barcode gets it
    // enabled.
    if (!btnCodBar->isHidden())
        btnCodBar->setEnabled(editable);
    B_Importar->setEnabled(editable);
    B_Exportar->setEnabled(editable);

    // The same button finishes an open count and undoes a finished one; B_FinalizaClick hands both
    // cases to finishOrUndoCount.
    B_Finaliza->setText(editable ? translatedText(QT_TR_NOOP("&Finalizar")) : translatedText(QT_TR_NOOP("&Desfazer")));
    B_Finaliza->setToolTip(editable ? translatedText(QT_TR_NOOP("Finalizar Inventário"))
                                    : translatedText(QT_TR_NOOP("Desfazer Inventário")));
    // VALOR is shown only on a finished count.
    cxGrid1->columnOfField(QStringLiteral("VALOR"))->setVisible(!editable);
}

QString TF_Contagem_Balanco_Detalhe::NomeArquivoSemExtensao(const QString& path)
{
    // Folders end at either separator: the collector folder is a Windows path.
    const qsizetype folderEnd = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    // With no separator lastIndexOf gives -1 and the whole path is the name. For
    // "C:\col\inv.01.txt" the name is "inv.01.txt" and the first dot cuts it to "inv", so
    // everything after the first dot goes.
    const QString name = path.mid(folderEnd + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

void TF_Contagem_Balanco_Detalhe::RemoveFimDeArquivo(QString& text)
{
    // Every occurrence is removed, not only a trailing one.
    text.remove(QChar(26));
}

// --- Showing -----------------------------------------------------------------------------------

void TF_Contagem_Balanco_Detalhe::FormShow()
{
    // The query is closed before its key changes so that open runs again for the count now shown.
    Q_Item_Balanco->close();
    Q_Item_Balanco->setParamAsFloat(QStringLiteral("SEQUENCIAL_BALANCO"), countKey());
    Q_Item_Balanco->open();

    Edit1->setText(collectorFolder());
    showBarcodeButtonIfCompanyCountsByBarcode();
    showCollectorButtonsIfSiteUsesCollectors();
    // Runs after the barcode button is shown, because AplicaSituacao enables that button only when
    // it is visible.
    AplicaSituacao(countField(QStringLiteral("SITUACAO"))->asFloat());

    // First focus depends on what AplicaSituacao left: the warehouse box while it is enabled, else
    // the grid.
    if (DBEdit13->isEnabled())
        FirstTabField = DBEdit13;
    else
        FirstTabField = cxGrid1;
    // The base class runs last, once FirstTabField is chosen.
    TF_DetailGrid2::FormShow();
}

QString TF_Contagem_Balanco_Detalhe::collectorFolder() const
{
    Query folder;
    // A query of its own on the Data_Base connection, built for this one read.
    folder.setDatabaseName(QStringLiteral("Data_Base"));
    folder.sql().setLines(CollectorFolderSql);
    folder.setParamAsFloat(QStringLiteral("empresa"), values::asFloat(GetCurrentCompany()));
    folder.open();
    // No row for the company gives an empty folder.
    return folder.isEmpty() ? QString() : folder.fieldByName(QStringLiteral("PASTA_DESTINO_COLETOR"))->asString();
}

void TF_Contagem_Balanco_Detalhe::showBarcodeButtonIfCompanyCountsByBarcode()
{
    // Reopened on every show so it reads the company current at that time.
    Q_Parametros->close();
    Q_Parametros->setParamAsInteger(QStringLiteral("codigo_empresa"), values::asInteger(GetCurrentCompany()));
    Q_Parametros->open();
    // Once shown it stays shown while the screen exists.
    if (!Q_Parametros->isEmpty()
        && Q_Parametros->fieldByName(QStringLiteral("CODIGO_BARRAS_SAIDA_MATERIAL"))->asFloat() == 1)
        btnCodBar->show();
}

// A site without collectors never sees the exchange; BALANCO_COLLECTOR_BUTTONS=1 shows it.
void TF_Contagem_Balanco_Detalhe::showCollectorButtonsIfSiteUsesCollectors()
{
    // Anything but exactly "1", an unset variable included, hides both buttons.
    const bool collectors = System::environmentVariable(QStringLiteral("BALANCO_COLLECTOR_BUTTONS")) == QLatin1String("1");
    // Overrides the hiding done at construction, on every show.
    B_Exportar->setVisible(collectors);
    B_Importar->setVisible(collectors);
}

// --- Tool bar ----------------------------------------------------------------------------------

void TF_Contagem_Balanco_Detalhe::B_NovoClick()
{
    // The count is put in edit mode before the base class handles the button.
    count().edit();
    TF_DetailGrid2::B_NovoClick();
}

void TF_Contagem_Balanco_Detalhe::B_GravaClick()
{
    // As with Novo, the count is in edit mode before the base save runs.
    count().edit();
    TF_DetailGrid2::B_GravaClick();
}

void TF_Contagem_Balanco_Detalhe::B_PrintClick()
{
    TF_Imprime_Contagem_Balanco printout(&count(), Q_Item_Balanco, this);
    // The report title is built from the count number.
    printout.QRLabel1->text =
        TF_Imprime_Contagem_Balanco::titleOf(countField(QStringLiteral("NUMERO_CONTAGEM"))->asString());
    // A count without items has nothing to print, and nothing is said.
    if (Q_Item_Balanco->recordCount() > 0)
        report::ReportPreview::preview(printout, this);
}

// The collector exchange and the counting station are screens of their own.
void TF_Contagem_Balanco_Detalhe::B_ExportarClick()
{
    inventory::CollectorExport(*this).run();
}

void TF_Contagem_Balanco_Detalhe::B_ImportarClick()
{
    // A new count is saved first, as for the barcode station.
    saveNewCount();
    inventory::CollectorImport(*this).run();
}

void TF_Contagem_Balanco_Detalhe::btnCodBarClick()
{
    // Readings refer to the count in the database: a new count is saved first.
    saveNewCount();
    // The station works on the same count row the header shows.
    auto station = std::make_unique<TF_Balanco_Materiais_Contagem>(countDataSource(parentWidget()), this);
    // Whether the station closes normally or throws, it is destroyed and its readings folded into
    // the items before the exception goes on.
    try {
        Dialogs::showModal(station.get());
    } catch (...) {
        station.reset();
        foldReadingsIntoItems();
        throw;
    }
    station.reset();
    foldReadingsIntoItems();
}

void TF_Contagem_Balanco_Detalhe::foldReadingsIntoItems()
{
    // The package call runs in the database for this count; the items are reopened so the rows it
    // wrote appear in the grid.
    Q_InserirBalancoContagemMaterial->setParamAsFloat(QStringLiteral("sequencial_balanco"), countKey());
    Q_InserirBalancoContagemMaterial->execSql();
    Q_Item_Balanco->close();
    Q_Item_Balanco->open();
}

void TF_Contagem_Balanco_Detalhe::B_FinalizaClick()
{
    // Finish or undo, according to the count's state.
    inventory::finishOrUndoCount(*this);
}

// --- Warehouse ---------------------------------------------------------------------------------

void TF_Contagem_Balanco_Detalhe::DBEdit13KeyDown(int key)
{
    // F3 opens the search only while the button is enabled, so it does nothing on a finished
    // count.
    if (key == Qt::Key_F3 && b_almoxarifado->isEnabled())
        b_almoxarifado->click();
}

void TF_Contagem_Balanco_Detalhe::b_almoxarifadoClick()
{
    // Focus goes back to the warehouse box before the search opens.
    DBEdit13->setFocus();
    if (!F_PesquisaGlobal)
        throw Error(QStringLiteral("A pesquisa de almoxarifados não está disponível."));
    // The global search screen is shared, so its statement and result column are set on every use.
    F_PesquisaGlobal->Query->sql().setLines(WarehouseLookupSql);
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const Value code = F_PesquisaGlobal->Open();
    // A null result means nothing was chosen; the count is left as it was.
    if (values::isNull(code))
        return;
    count().edit();
    countField(QStringLiteral("CODIGO_ALMOXARIFADO"))->setValue(code);
    // Validated and named just as when the user leaves the box.
    DBEdit13Exit();
}

void TF_Contagem_Balanco_Detalhe::DBEdit13Exit()
{
    Query& balanco = count();
    // Edit mode is needed before the field can be checked, restored or given a name.
    balanco.edit();
    // Runs first: with items and a new code, the old code is put back and Abort stops here, before
    // any lookup.
    keepWhileCountHasItems(QStringLiteral("CODIGO_ALMOXARIFADO"), WarehouseKeptMessage);
    Field* code = balanco.fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO"));
    // A null or zero code means no warehouse chosen, and the name is left untouched.
    if (code->isNull() || code->asFloat() == 0)
        return;
    // A null name means the warehouse is not in the view's active list.
    const Value name = LookupFieldValue(QStringLiteral("Zelta_Mat.v_Almoxarifado"), QStringLiteral("nome"),
                                        QStringLiteral("codigo_almoxarifado"), QString(), code->value());
    Field* nameField = balanco.fieldByName(QStringLiteral("NOME_ALMOXARIFADO"));
    if (values::isNull(name)) {
        Dialogs::message(QStringLiteral("Almoxarifado não cadastrado ou não esta ativo !"),
                         inventory::WarningTitle, Dialogs::Icon::Warning);
        // Code and name are both cleared, then Abort stops whatever left the box.
        code->clear();
        nameField->clear();
        throw Abort();
    }
    nameField->setValue(name);
}

void TF_Contagem_Balanco_Detalhe::DBDateEdit1Exit()
{
    keepWhileCountHasItems(QStringLiteral("DATA"), DateKeptMessage);
}

// The items hold the stock and the storage addresses of the count's warehouse at its date, and
// the finish posts their differences there: while the count has items, neither may change.
void TF_Contagem_Balanco_Detalhe::keepWhileCountHasItems(const QString& fieldName, const QString& message)
{
    Field* field = countField(fieldName);
    // Passes when the count has no items or the value still matches the stored one. Changing the
    // date from the 3rd to the 4th with items shows the message, puts the 3rd back and aborts.
    if (Q_Item_Balanco->isEmpty() || sameHeaderValue(field->value(), field->oldValue()))
        return;
    Dialogs::message(message, inventory::WarningTitle, Dialogs::Icon::Warning);
    field->setValue(field->oldValue());
    throw Abort();
}

// --- Items -------------------------------------------------------------------------------------

void TF_Contagem_Balanco_Detalhe::saveNewCount()
{
    // A new count whose first save was refused is back in edit mode, but it is still only in
    // the cache, as pending changes: it is as new as one still in insert mode.
    Query& balanco = count();
    // A count already saved with nothing pending skips both calls.
    if (balanco.state() == Query::State::Insert || balanco.updatesPending()) {
        // Grava saves the count, then Altera is called.
        Grava();
        Altera();
    }
}

void TF_Contagem_Balanco_Detalhe::b_adicionaClick()
{
    // The item entry reads the count from the database: a new count is saved first.
    saveNewCount();
    F_Contagem_Balanco_Detalhe_Item->NovoRegistro(Q_Item_Balanco);
}

void TF_Contagem_Balanco_Detalhe::b_modificaClick()
{
    // A disabled Modifica does nothing, whatever way it is reached.
    if (!b_modifica->isEnabled())
        return;
    // On a count without items this opens a new item, which, like one of "&Adiciona", needs
    // the count in the database (the item row refers to it and is written in the same
    // transaction as the count's new state).
    saveNewCount();
    F_Contagem_Balanco_Detalhe_Item->AlteraRegistro(Q_Item_Balanco);
}

void TF_Contagem_Balanco_Detalhe::cxGrid1DBTableView1DblClick()
{
    if (b_modifica->isEnabled())
        b_modifica->click();
}

void TF_Contagem_Balanco_Detalhe::b_excluiClick()
{
    // An item without an ORIGEM field, or whose origin is not "C", is deleted without this
    // question.
    const Field* origin = Q_Item_Balanco->findField(QStringLiteral("ORIGEM"));
    if (origin && origin->asString() == QLatin1String("C")
        && Dialogs::message(QStringLiteral("Atenção! Ao excluir este item será excluído também todas as contagens "
                                           "por código de barras realizadas. Confirma a Operação?"),
                            inventory::ConfirmationTitle, Dialogs::Icon::Question, Dialogs::Buttons::YesNo)
               != Dialogs::Answer::Yes)
        throw Abort();

    // Reset so that, after the deletion, it shows whether the commit hook already re-derived the
    // state.
    m_stateSavedWithItem = false;
    F_Contagem_Balanco_Detalhe_Item->ExcluiRegistro(Q_Item_Balanco);
    // A deletion re-derives inside its transaction; a deletion the user declined still does.
    if (!m_stateSavedWithItem)
        RederivaSituacao();
}

void TF_Contagem_Balanco_Detalhe::Q_Item_BalancoAfterOpen(Query& DataSet)
{
    // Runs on every open, the reopens of FormShow and foldReadingsIntoItems included.
    for (const char* name : QuantityFields)
        DataSet.fieldByName(QLatin1String(name))->setDisplayFormat(DisplayFormat::quantityFormat());
    for (const char* name : ValueFields)
        DataSet.fieldByName(QLatin1String(name))->setDisplayFormat(DisplayFormat::moneyFormat());
}

void TF_Contagem_Balanco_Detalhe::Q_Item_BalancoAfterInsert(Query& DataSet)
{
    // A new item takes its key from the database sequence at once.
    DataSet.fieldByName(QStringLiteral("SEQUENCIAL_ITEM_BALANCO"))
        ->setAsFloat(NextSequenceValue(QStringLiteral("ZELTA_MAT.SQ_ITEM_BALANCO")));
    const double key = countKey();
    // The parameter and the field both take the count key, so the new row belongs to the count
    // shown.
    DataSet.setParamAsFloat(QStringLiteral("SEQUENCIAL_BALANCO"), key);
    DataSet.fieldByName(QStringLiteral("SEQUENCIAL_BALANCO"))->setAsFloat(key);
    for (const char* name : ZeroedItemFields)
        DataSet.fieldByName(QLatin1String(name))->setAsFloat(0);
    // Marks the item as typed in; b_excluiClick asks for confirmation only for origin "C".
    DataSet.fieldByName(QStringLiteral("ORIGEM"))->setAsString(QStringLiteral("M"));
    // The material can be chosen on a new item; AfterEdit locks it on an existing one.
    enableItemMaterial(true);
}

void TF_Contagem_Balanco_Detalhe::Q_Item_BalancoAfterEdit(Query&)
{
    // An existing item keeps its material.
    enableItemMaterial(false);
}

void TF_Contagem_Balanco_Detalhe::enableItemMaterial(bool enabled)
{
    TF_Contagem_Balanco_Detalhe_Item* item = F_Contagem_Balanco_Detalhe_Item;
    // Does nothing when the item entry, or either of its material controls, is missing.
    if (!item)
        return;
    if (item->DBEdit1)
        item->DBEdit1->setEnabledLook(enabled);
    if (item->b_material)
        item->b_material->setEnabled(enabled);
}

void TF_Contagem_Balanco_Detalhe::Q_Item_BalancoAfterPost(Query& DataSet)
{
    // While the item entry saves the item, the count's state is saved in the same
    // transaction once the item row has been written (itemChangeCommitting).
    const Connection* connection = DataSet.connection();
    // Inside the item entry's transaction the state is only marked as due and itemChangeCommitting
    // saves it; with no connection, or outside a transaction, it is saved at once.
    if (connection && connection->inTransaction()) {
        m_stateDueWithItem = true;
        return;
    }
    RederivaSituacao();
}

void TF_Contagem_Balanco_Detalhe::Q_Item_BalancoBeforePost(Query& DataSet)
{
    // Item checks before the row is written; an exception here stops the post.
    inventory::checkItemBeforePost(DataSet);
}

void TF_Contagem_Balanco_Detalhe::Q_Item_BalancoBeforeDelete(Query& DataSet)
{
    // The item's readings are dealt with before the row itself is deleted.
    inventory::deleteItemReadings(DataSet);
}

void TF_Contagem_Balanco_Detalhe::itemChangeCommitting(bool deleting)
{
    // A deletion always re-derives; a post only when AfterPost marked the state as due.
    if (!deleting && !m_stateDueWithItem)
        return;
    // Cleared so a later commit does not re-derive again.
    m_stateDueWithItem = false;
    // Tells b_excluiClick that the state was already saved with the deletion.
    m_stateSavedWithItem = true;
    RederivaSituacao();
}

void TF_Contagem_Balanco_Detalhe::RederivaSituacao()
{
    Query& balanco = count();
    // Edit mode comes before the state is read, so the check and the save act on the same edited
    // row.
    balanco.edit();
    const double situacao = countField(QStringLiteral("SITUACAO"))->asFloat();
    if (situacao == StateFinished)
        return;  // left in edit mode, not saved

    // Kept so a failed save can restore the shown text.
    const QString previousDescription = countField(QStringLiteral("DESCRICAO_SITUACAO"))->asString();
    // Any item makes the count started, none makes it pending, so deleting the last item turns
    // Iniciado back into Pendente.
    if (!Q_Item_Balanco->isEmpty())
        setCountState(StateStarted, tr("Iniciado"));
    else
        setCountState(StatePending, tr("Pendente"));
    // If the save fails while the row is still editing, the old number and text are put back
    // before the exception goes on.
    try {
        Grava();
    } catch (...) {
        // The save rolled back: the row shows the state the database still holds.
        if (balanco.isEditing())
            setCountState(situacao, previousDescription);
        throw;
    }
}
