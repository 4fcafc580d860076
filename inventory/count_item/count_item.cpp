/*
 * Edits one item of a count, the detail screen's current item row, through edits bound to that
 * screen's item data source, so this screen keeps no row of its own. Leaving the material code
 * refuses barcode-only materials and fills name, unit and stock. For a material other than the one
 * last filled, it also fills units by factor, quantities from the stock's packaging levels, the
 * average cost as unit value and the storage address. Two members carry state between handlers:
 * xMaterial, the material last filled, and v_custo_medio, the unit value remembered for new items.
 * Leaving the unit value, or a last quantity of nothing, with the focus wrapping to the first
 * field saves the item and starts the next one.
 */
#include "inventory/count_item/count_item.h"

#include "data/errors.h"
#include "data/query.h"
#include "inventory/count_detail/company_parameters.h"
#include "inventory/count_detail/count_detail.h"
#include "inventory/count_detail/item_posting_rules.h"
#include "inventory/count_limits.h"
#include "inventory/message_titles.h"
#include "lookup/lookup_dialogs.h"
#include "session/helpers.h"
#include "ui/datasource.h"
#include "ui/dbedit.h"
#include "ui/dbtext.h"
#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui/searchbutton.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

using namespace balanco;

namespace {

// The window's client area, tool bar included.
constexpr int kWidth = 535;
constexpr int kHeight = 283;

// Columns and sizes of the panel.
constexpr int kLabelLeft = 12;
// Left edge of every edit column; the unit edits, search buttons and descriptions of the quantity
// lines are placed from it and the quantity width.
constexpr int kEditLeft = 96;
constexpr int kCodeWidth = 64;
constexpr int kQuantityWidth = 121;
constexpr int kUnitWidth = 43;
constexpr int kEditHeight = 21;
constexpr int kTextHeight = 17;
constexpr int kFirstQuantityTop = 86;
// The three quantity lines start at tops 86, 114 and 142, which leaves the unit value row at 174
// below the third.
constexpr int kQuantityStep = 28;

// Offers only materials of type 'M', the only type checkItemBeforePost accepts on save, matched by
// name against the search's words and ordered by name.
const QStringList MaterialLookupSql{
    QStringLiteral(" Select /*PRG #1563*/ Codigo_Material \"Código\", Nome \"Material\" "),
    QStringLiteral("   FROM ZELTA_MAT.Material   "),
    QStringLiteral(" WHERE Nome like :wordsearch "),
    QStringLiteral("   AND tipo_material = 'M' "),
    QStringLiteral(" ORDER BY nome "),
};

// How many barcode output entries the company has for the material; any number above 0 makes
// refuseBarcodeOnlyMaterial refuse it.
const QStringList BarcodeOnlySql{
    QStringLiteral(" SELECT count(1) Q from zelta_mat.material_saida_codbarras s   WHERE s.codigo_empresa  = "
                   ":codigo_empresa     AND s.codigo_material = :codigo_material "),
};

// One row with the material's name, its own unit and its stock in the count's warehouse on the
// count's date; no row for an unknown code.
const QStringList MaterialSql{
    QStringLiteral("select /*PRG #1563*/ nome,"),
    QStringLiteral("       codigo_unidade_medida,"),
    QStringLiteral("       zelta_mat.estoque_atual_almoxarifado(:codigo_material, :codigo_almoxarifado, :data) estoque"),
    QStringLiteral("  from zelta_mat.material  "),
    QStringLiteral(" where codigo_material = :codigo_material  "),
};

// Every unit of the material with its factor: its own unit with factor 1, its products' with their
// box quantity and its equivalents' with their conversion factor. Ordered by factor, so the
// smallest fills the first quantity line.
const QStringList UnitsByFactorSql{
    QStringLiteral("select /*PRG #1563*/ distinct u.descricao, "),
    QStringLiteral("       v.codigo_unidade_medida Codigo, "),
    QStringLiteral("       v.fator "),
    QStringLiteral("from (  "),
    QStringLiteral("      select codigo_unidade_medida, 1 fator from zelta_mat.material  "),
    QStringLiteral("       where codigo_material = :codigo_material  "),
    QStringLiteral("      union all  "),
    QStringLiteral("      select codigo_unidade_medida, quantidade_caixa fator from zelta_ven.produto  "),
    QStringLiteral("       where codigo_material = :codigo_material  "),
    QStringLiteral("      union all  "),
    QStringLiteral("      select codigo_unidade_medida, fator_conversao fator from zelta_mat.unidade_equivalente  "),
    QStringLiteral("       where codigo_material = :codigo_material  "),
    QStringLiteral("      ) v, zelta_mat.unidade_medida u  "),
    QStringLiteral("where u.codigo_unidade_medida = v.codigo_unidade_medida  "),
    QStringLiteral("order by v.fator "),
};

// The stock split into the material's three packaging levels.
const QStringList PackagesSql{
    QStringLiteral("SELECT /*PRG #1563*/ EMB_1,"),
    QStringLiteral("       EMB_2,"),
    QStringLiteral("       DECODE(EMB_3, FATOR3/FATOR2, 0, EMB_3) EMB_3"),
    QStringLiteral("  FROM ("),
    QStringLiteral("         SELECT P.QUANTIDADE_CAIXA FATOR1,"),
    QStringLiteral("                P1.QUANTIDADE_CAIXA FATOR2,"),
    QStringLiteral("                P2.QUANTIDADE_CAIXA FATOR3,"),
    QStringLiteral("                TRUNC(ROUND(ZELTA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(M.CODIGO_MATERIAL,:almoxarifado, "
                   ":DATA_BASE)*P.QUANTIDADE_CAIXA,13))  EMB_1,"),
    QStringLiteral("                TRUNC(ROUND( MOD( ROUND(ZELTA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(M.CODIGO_MATERIAL,"
                   ":almoxarifado, :DATA_BASE),13) , P.QUANTIDADE_CAIXA) * P1.QUANTIDADE_CAIXA + 0.0000000000005, 12 ))  "
                   "EMB_2,"),
    QStringLiteral("                ROUND(MOD( ROUND( ZELTA_MAT.ESTOQUE_ATUAL_ALMOXARIFADO(M.CODIGO_MATERIAL,:almoxarifado, "
                   ":DATA_BASE), 13),"),
    QStringLiteral("                            DECODE(P1.QUANTIDADE_CAIXA, NULL, P.QUANTIDADE_CAIXA,"),
    QStringLiteral("                                                        6   , ROUND(1/3,13) / 2,"),
    QStringLiteral("                                                        18  , ROUND(1/3,13) / 6,"),
    QStringLiteral("                                                        24  , ROUND(1/3,13) / 8,"),
    QStringLiteral("                                                              ROUND(P.QUANTIDADE_CAIXA/P1.QUANTIDADE_CAIXA,13)))"),
    QStringLiteral("                       * P2.QUANTIDADE_CAIXA) EMB_3"),
    QStringLiteral("           FROM ZELTA_MAT.MATERIAL M,"),
    QStringLiteral("                ZELTA_VEN.PRODUTO P,"),
    QStringLiteral("                ZELTA_VEN.PRODUTO P1,"),
    QStringLiteral("                ZELTA_VEN.PRODUTO P2"),
    QStringLiteral("          WHERE (TO_CHAR(M.CODIGO_MATERIAL,'FM0000')||1) = P.CODIGO_PRODUTO"),
    QStringLiteral("            AND (TO_CHAR(M.CODIGO_MATERIAL,'FM0000')||2) = P1.CODIGO_PRODUTO(+)"),
    QStringLiteral("            AND (TO_CHAR(M.CODIGO_MATERIAL,'FM0000')||0) = P2.CODIGO_PRODUTO(+)"),
    QStringLiteral("            AND M.CODIGO_MATERIAL = :MATERIAL"),
    QStringLiteral("       )"),
};

// The material's average cost on the count's date, for the company of the count's warehouse; no
// row when the count is not found.
const QStringList AverageCostSql{
    QStringLiteral("SELECT /*PRG #1563*/"),
    QStringLiteral("       zelta_mat.custo_medio(:codigo_material, b.data, a.codigo_empresa) custo_medio"),
    QStringLiteral("  FROM zelta_mat.almoxarifado a,"),
    QStringLiteral("       zelta_mat.balanco b"),
    QStringLiteral(" WHERE a.codigo_almoxarifado = b.codigo_almoxarifado"),
    QStringLiteral("   AND b.sequencial_balanco  = :sequencial_balanco"),
};

// The storage address of the material in the warehouse; fillStorageAddress takes the first row if
// there are several.
const QStringList StorageAddressSql{
    QStringLiteral("         SELECT EA.DESCRICAO  "),
    QStringLiteral("           FROM ZELTA_MAT.ESTOQUE E,"),
    QStringLiteral("                ZELTA_MAT.ENDERECO_ALMOXARIFADO EA "),
    QStringLiteral("          WHERE EA.ID_ENDERECO_ALMOXARIFADO = E.ID_ENDERECO_ALMOXARIFADO "),
    QStringLiteral("            AND E.CODIGO_MATERIAL = :MATERIAL"),
    QStringLiteral("            AND E.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO "),
};

// The same units as the factor query, without factors or order, for the unit search; the
// description comes first and the code second.
const QStringList UnitLookupSql{
    QStringLiteral("select /*PRG #1563*/ distinct u.descricao \"Descrição\", "),
    QStringLiteral("       v.codigo_unidade_medida \"Código\" "),
    QStringLiteral("from (  "),
    QStringLiteral("      select codigo_unidade_medida from zelta_mat.material  "),
    QStringLiteral("       where codigo_material = :codigo_material  "),
    QStringLiteral("      union all  "),
    QStringLiteral("      select codigo_unidade_medida from zelta_ven.produto  "),
    QStringLiteral("       where codigo_material = :codigo_material  "),
    QStringLiteral("      union all  "),
    QStringLiteral("      select codigo_unidade_medida from zelta_mat.unidade_equivalente  "),
    QStringLiteral("       where codigo_material = :codigo_material  "),
    QStringLiteral("      ) v, zelta_mat.unidade_medida u  "),
    QStringLiteral("where u.codigo_unidade_medida = v.codigo_unidade_medida  "),
};

const QString BarcodeOnlyWarning =
    QStringLiteral("Atenção! Para este material é obrigatório a contagem por Código de Barras!");

const QString QuantityFields[] = {QStringLiteral("QUANTIDADE_DIGITADA"), QStringLiteral("QUANTIDADE_DIGITADA2"),
                                  QStringLiteral("QUANTIDADE_DIGITADA3")};
// Same order as QuantityFields: packaging level i fills quantity i.
const QString PackageColumns[] = {QStringLiteral("EMB_1"), QStringLiteral("EMB_2"), QStringLiteral("EMB_3")};

// A control takes the focus here only when it is shown, enabled and focusable some way; the
// click-only unit edits qualify.
bool canTakeFocus(const QWidget* control)
{
    return control->isVisible() && control->isEnabled() && control->focusPolicy() != Qt::NoFocus;
}

void focusIfPossible(QWidget* control)
{
    if (canTakeFocus(control))
        control->setFocus();
}

QLabel* addLabel(const QString& caption, QWidget* parent, int left, int top)
{
    auto* label = new QLabel(caption, parent);
    label->move(left, top);
    return label;
}

// Edits share one height (21) and texts another (17); the panel given as parent owns each widget.
DbEdit* addEdit(const QString& name, QWidget* parent, int left, int top, int width)
{
    auto* edit = new DbEdit(name, parent);
    edit->setGeometry(left, top, width, kEditHeight);
    return edit;
}

DbText* addText(const QString& name, QWidget* parent, int left, int top, int width)
{
    auto* text = new DbText(name, parent);
    text->setGeometry(left, top, width, kTextHeight);
    return text;
}

} // namespace

// The detail screen is the parent and the source of the item query, its data source, the
// parameters and the count. Its DS_Item_Balanco must already exist, since createPanel binds every
// edit to it.
TF_Contagem_Balanco_Detalhe_Item::TF_Contagem_Balanco_Detalhe_Item(TF_Contagem_Balanco_Detalhe* detail)
    : TF_DetailGrid2(detail), m_detail(detail)
{
    setObjectName(QStringLiteral("F_Contagem_Balanco_Detalhe_Item"));
    setWindowTitle(tr("Detalhes Item Balanço"));
    resize(kWidth, kHeight);

    // The order matters: connectHandlers uses m_lines and the designed widgets that createPanel
    // fills.
    createQueries();
    createPanel();
    connectHandlers();
}

TF_Contagem_Balanco_Detalhe_Item::~TF_Contagem_Balanco_Detalhe_Item() = default;

// --- Construction ------------------------------------------------------------------------------

void TF_Contagem_Balanco_Detalhe_Item::createQueries()
{
    // Both parameters are declared here as floats with no value; averageCost sets them before each
    // opening and closes the query again after reading.
    Q_ValorItem = new Query(this);
    Q_ValorItem->setObjectName(QStringLiteral("Q_ValorItem"));
    Q_ValorItem->setDatabaseName(QStringLiteral("Data_Base"));
    Q_ValorItem->sql().setLines(AverageCostSql);
    Q_ValorItem->setParam(QStringLiteral("codigo_material"), DataType::Float, Value());
    Q_ValorItem->setParam(QStringLiteral("sequencial_balanco"), DataType::Float, Value());
}

void TF_Contagem_Balanco_Detalhe_Item::createPanel()
{
    pnlGeral = new QFrame(clientArea());
    pnlGeral->setObjectName(QStringLiteral("pnlGeral"));
    // The frame fills the client area with no margins; the controls inside it are placed at fixed
    // coordinates.
    auto* client = new QVBoxLayout(clientArea());
    client->setContentsMargins(0, 0, 0, 0);
    client->addWidget(pnlGeral);

    addLabel(tr("Material"), pnlGeral, kLabelLeft, 14);
    DBEdit1 = addEdit(QStringLiteral("DBEdit1"), pnlGeral, kEditLeft, 10, kCodeWidth);
    b_material = new SearchButton(QStringLiteral("b_material"), pnlGeral);
    b_material->move(kEditLeft + kCodeWidth + 2, 10);
    DBText1 = addText(QStringLiteral("DBText1"), pnlGeral, kEditLeft + kCodeWidth + 30, 13, 340);

    addLabel(tr("Endereço"), pnlGeral, kLabelLeft, 40);
    DBText6 = addText(QStringLiteral("DBText6"), pnlGeral, kEditLeft, 40, 420);

    addLabel(tr("Estoque"), pnlGeral, kLabelLeft, 62);
    DBText4 = addText(QStringLiteral("DBText4"), pnlGeral, kEditLeft, 62, kQuantityWidth);
    DBText5 = addText(QStringLiteral("DBText5"), pnlGeral, kEditLeft + kQuantityWidth + 6, 62, 60);

    for (int i = 0; i < 3; ++i)
        m_lines[size_t(i)] = createQuantityLine(i + 1, kFirstQuantityTop + i * kQuantityStep);
    // The widgets of each line are also kept under their designed names, which the handlers below
    // use for the three unit buttons and the last quantity's exit.
    DBEdit2 = m_lines[0].quantity;
    DBEdit11 = m_lines[0].unit;
    b_unidade = m_lines[0].lookup;
    DBText8 = m_lines[0].description;
    DBEdit3 = m_lines[1].quantity;
    DBEdit4 = m_lines[1].unit;
    b_unidade2 = m_lines[1].lookup;
    DBText2 = m_lines[1].description;
    DBEdit5 = m_lines[2].quantity;
    DBEdit6 = m_lines[2].unit;
    b_unidade3 = m_lines[2].lookup;
    DBText3 = m_lines[2].description;

    addLabel(tr("Valor Unitário"), pnlGeral, kLabelLeft, 178);
    DBEdit7 = addEdit(QStringLiteral("DBEdit7"), pnlGeral, kEditLeft, 174, kQuantityWidth);

    // Every edit and text binds to the detail screen's item data source, so what is typed here
    // goes into that screen's current item row.
    DataSource* item = m_detail->DS_Item_Balanco;
    DBEdit1->bind(item, QStringLiteral("CODIGO_MATERIAL"));
    DBText1->bind(item, QStringLiteral("NOME_MATERIAL"));
    DBText6->bind(item, QStringLiteral("ENDERECO_ALMOXARIFADO"));
    DBText4->bind(item, QStringLiteral("QUANTIDADE_ESTOQUE"));
    DBText5->bind(item, QStringLiteral("UNIDADE_MEDIDA_MATERIAL"));
    for (int i = 0; i < 3; ++i) {
        const QuantityLine& line = m_lines[size_t(i)];
        line.quantity->bind(item, QuantityFields[i]);
        line.unit->bind(item, line.unitField);
        line.description->bind(item, line.descriptionField);
    }
    DBEdit7->bind(item, QStringLiteral("VALOR_UNITARIO"));

    // Tab and Enter go from quantity to quantity; the units are reached by click or lookup.
    QWidget::setTabOrder(DBEdit1, DBEdit2);
    QWidget::setTabOrder(DBEdit2, DBEdit3);
    QWidget::setTabOrder(DBEdit3, DBEdit5);
    // The unit value is last in the chain, so Tab from it wraps to the material code, which
    // DBEdit7Exit takes as the sign to save.
    QWidget::setTabOrder(DBEdit5, DBEdit7);
}

TF_Contagem_Balanco_Detalhe_Item::QuantityLine TF_Contagem_Balanco_Detalhe_Item::createQuantityLine(int number,
                                                                                                     int top)
{
    // The designed names: DBEdit2/DBEdit11/b_unidade/DBText8, DBEdit3/DBEdit4/b_unidade2/DBText2,
    // DBEdit5/DBEdit6/b_unidade3/DBText3.
    static const char* const names[3][4] = {{"DBEdit2", "DBEdit11", "b_unidade", "DBText8"},
                                            {"DBEdit3", "DBEdit4", "b_unidade2", "DBText2"},
                                            {"DBEdit5", "DBEdit6", "b_unidade3", "DBText3"}};
    const char* const* name = names[number - 1];
    const QString suffix = number == 1 ? QString() : QString::number(number);
    // With the sizes above the unit edit sits at 96 + 121 + 40 = 257, its search button at 257 +
    // 43 + 2 = 302 and the description at 257 + 43 + 30 = 330.
    const int unitLeft = kEditLeft + kQuantityWidth + 40;

    QuantityLine line;
    static const char* const captions[3] = {QT_TR_NOOP("Quantidade1"), QT_TR_NOOP("Quantidade2"), QT_TR_NOOP("Quantidade3")};
    addLabel(QString::fromUtf8(captions[number - 1]), pnlGeral, kLabelLeft, top + 4);
    line.quantity = addEdit(QLatin1String(name[0]), pnlGeral, kEditLeft, top, kQuantityWidth);
    addLabel(tr("Unid."), pnlGeral, kEditLeft + kQuantityWidth + 8, top + 4);
    line.unit = addEdit(QLatin1String(name[1]), pnlGeral, unitLeft, top, kUnitWidth);
    line.unit->setCharCase(DbEdit::CharCase::Upper);
    line.unit->setFocusPolicy(Qt::ClickFocus);  // not a tab stop
    line.lookup = new SearchButton(QLatin1String(name[2]), pnlGeral);
    line.lookup->move(unitLeft + kUnitWidth + 2, top);
    line.description = addText(QLatin1String(name[3]), pnlGeral, unitLeft + kUnitWidth + 30, top + 3, 190);
    line.unitField = QStringLiteral("CODIGO_UNIDADE_MEDIDA") + suffix;
    line.descriptionField = QStringLiteral("DESCRICAO_UNIDADE_MEDIDA") + suffix;
    return line;
}

// Field exits run through onExit callbacks, buttons through clicked. F3 in the material code
// clicks its search; F3 in a unit edit clicks that line's search only while HabilitaCampos leaves
// the button enabled, so an item from barcode readings gets no search.
void TF_Contagem_Balanco_Detalhe_Item::connectHandlers()
{
    DBEdit1->onExit = [this] { DBEdit1Exit(); };
    connect(DBEdit1, &DbEdit::keyPressed, this, [this](int key) {
        if (key == Qt::Key_F3)
            b_material->click();
    });
    connect(b_material, &QAbstractButton::clicked, this,
            guarded(this, &TF_Contagem_Balanco_Detalhe_Item::b_materialClick));

    for (int number = 1; number <= int(m_lines.size()); ++number) {
        const QuantityLine& line = m_lines[size_t(number - 1)];
        line.quantity->onExit = [this, number] { QuantidadeExit(number); };
        // `line` refers into m_lines, which lives as long as the screen, so the captured reference
        // stays valid.
        line.unit->onExit = [this, &line] { describeUnit(line); };
        connect(line.unit, &DbEdit::keyPressed, this, [&line](int key) {
            if (key == Qt::Key_F3 && line.lookup->isEnabled())
                line.lookup->click();
        });
    }
    connect(b_unidade, &QAbstractButton::clicked, this,
            guarded(this, &TF_Contagem_Balanco_Detalhe_Item::b_unidadeClick));
    connect(b_unidade2, &QAbstractButton::clicked, this,
            guarded(this, &TF_Contagem_Balanco_Detalhe_Item::b_unidade2Click));
    connect(b_unidade3, &QAbstractButton::clicked, this,
            guarded(this, &TF_Contagem_Balanco_Detalhe_Item::b_unidade3Click));

    // A count of nothing has no unit value to type: leaving the last quantity saves it.
    DBEdit5->onExit = [this] {
        // This replaces the exit set in the loop for the third quantity, so it calls
        // QuantidadeExit(3) itself, and first: that is where the limit is checked and the unit
        // value is zeroed before any save.
        QuantidadeExit(3);
        saveWhenNothingCounted();
    };
    DBEdit7->onExit = [this] { DBEdit7Exit(); };
}

// --- The item and its count --------------------------------------------------------------------

Query& TF_Contagem_Balanco_Detalhe_Item::item() const
{
    // Always the detail screen's current item row; every read and write of this screen goes to it.
    return *m_detail->Q_Item_Balanco;
}

double TF_Contagem_Balanco_Detalhe_Item::material() const
{
    return item().fieldByName(QStringLiteral("CODIGO_MATERIAL"))->asFloat();
}

// --- Showing -----------------------------------------------------------------------------------

void TF_Contagem_Balanco_Detalhe_Item::FormShow()
{
    // The shown item's material counts as already filled, so leaving its code unchanged keeps its
    // stored units, quantities and value; v_custo_medio starts as its stored unit value.
    xMaterial = material();
    v_custo_medio = item().fieldByName(QStringLiteral("VALOR_UNITARIO"))->asFloat();
    // An item built from barcode readings is only shown.
    HabilitaCampos(item().fieldByName(QStringLiteral("ORIGEM"))->asString() != QLatin1String("C"));
    // The focus goes where this showing says, once the edits are enabled for this item, not
    // where the previous item left it: the material code, or the first quantity when the
    // material cannot change. The edit shows its text selected, so typing replaces it.
    FirstTabField = DBEdit1->isEnabled() ? DBEdit1 : DBEdit2;
    // The base showing comes after FirstTabField is chosen and after the edits are enabled for
    // this item.
    TF_DetailGrid2::FormShow();
}

// Only the panel's direct children: DbEdits change their enabled look, buttons are enabled or
// disabled, and labels and texts stay as they are.
void TF_Contagem_Balanco_Detalhe_Item::HabilitaCampos(bool habilita)
{
    for (QWidget* control : pnlGeral->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (auto* edit = qobject_cast<DbEdit*>(control))
            edit->setEnabledLook(habilita);
        else if (qobject_cast<QAbstractButton*>(control))
            control->setEnabled(habilita);
    }
}

// --- Material ----------------------------------------------------------------------------------

void TF_Contagem_Balanco_Detalhe_Item::b_materialClick()
{
    // Focus goes to the code first; without the search screen an Error is thrown and nothing
    // changes.
    focusIfPossible(DBEdit1);
    if (!F_PesquisaGlobal)
        throw Error(QStringLiteral("A pesquisa de materiais não está disponível."));
    F_PesquisaGlobal->Query->sql().setLines(MaterialLookupSql);
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = true;
    // A null result leaves the item unchanged.
    const Value code = F_PesquisaGlobal->Open();
    if (values::isNull(code))
        return;
    item().fieldByName(QStringLiteral("CODIGO_MATERIAL"))->setAsFloat(values::asFloat(code));
    // The code was set in the row rather than typed, so the exit's checks and fills are run here.
    DBEdit1Exit();
}

// Example: an item shown with material 120 and left with 120 gets its name, unit and stock read
// again but keeps quantities, units and value; typed 121, it gets all the defaults of 121.
void TF_Contagem_Balanco_Detalhe_Item::DBEdit1Exit()
{
    refuseBarcodeOnlyMaterial();
    fillNameUnitAndStock();
    // The rest only for a material other than the one last filled: the user's quantities,
    // units and value stay when the code is left unchanged.
    if (material() == xMaterial)
        return;
    fillDefaultsOfNewMaterial();
}

void TF_Contagem_Balanco_Detalhe_Item::refuseBarcodeOnlyMaterial()
{
    // Only when the company counts by barcode and a code is typed; an empty code is neither
    // checked nor cleared.
    if (!inventory::companyCountsByBarcode(*m_detail->Q_Parametros) || DBEdit1->text().trimmed().isEmpty())
        return;
    Query barcodeOnly;
    barcodeOnly.sql().setLines(BarcodeOnlySql);
    barcodeOnly.setParamAsInteger(QStringLiteral("codigo_empresa"), values::asInteger(GetCurrentCompany()));
    barcodeOnly.setParamAsFloat(QStringLiteral("codigo_material"), material());
    barcodeOnly.open();
    if (barcodeOnly.fieldByName(QStringLiteral("Q"))->asFloat() <= 0)
        return;
    // The code is cleared before the message and the Abort, so the refused material does not stay
    // in the row and the later fills are skipped.
    item().fieldByName(QStringLiteral("CODIGO_MATERIAL"))->clear();
    focusIfPossible(DBEdit1);
    Dialogs::message(BarcodeOnlyWarning, inventory::WarningTitle, Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
    throw Abort();
}

void TF_Contagem_Balanco_Detalhe_Item::fillNameUnitAndStock()
{
    Query materialRow;
    materialRow.sql().setLines(MaterialSql);
    materialRow.setParamAsFloat(QStringLiteral("codigo_material"), material());
    materialRow.setParamAsFloat(QStringLiteral("codigo_almoxarifado"), m_detail->countWarehouse());
    materialRow.setParamAsDateTime(QStringLiteral("data"), m_detail->countDate());
    materialRow.open();

    Query& row = item();
    const bool found = !materialRow.isEmpty();
    // Without a material row all three columns are set to null, so an unknown code clears the
    // previous material's name, unit and stock.
    const auto column = [&](const QString& name) { return found ? materialRow.fieldByName(name)->value() : Value(); };
    row.fieldByName(QStringLiteral("UNIDADE_MEDIDA_MATERIAL"))->setValue(column(QStringLiteral("CODIGO_UNIDADE_MEDIDA")));
    row.fieldByName(QStringLiteral("NOME_MATERIAL"))->setValue(column(QStringLiteral("NOME")));
    row.fieldByName(QStringLiteral("QUANTIDADE_ESTOQUE"))->setValue(column(QStringLiteral("ESTOQUE")));
}

void TF_Contagem_Balanco_Detalhe_Item::fillDefaultsOfNewMaterial()
{
    xMaterial = material();
    Query& row = item();
    for (const QuantityLine& line : m_lines) {
        row.fieldByName(line.unitField)->clear();
        row.fieldByName(line.descriptionField)->clear();
    }
    fillUnitsByFactor();
    fillQuantitiesFromStock();
    fillUnitValue();
    fillStorageAddress();
}

void TF_Contagem_Balanco_Detalhe_Item::fillUnitsByFactor()
{
    Query units;
    units.sql().setLines(UnitsByFactorSql);
    units.setParamAsFloat(QStringLiteral("codigo_material"), material());
    units.open();
    // Smallest factor first; a fourth unit and beyond are left out.
    Query& row = item();
    for (const QuantityLine& line : m_lines) {
        if (units.eof())
            break;
        row.fieldByName(line.unitField)->setValue(units.fieldByName(QStringLiteral("CODIGO"))->value());
        row.fieldByName(line.descriptionField)->setValue(units.fieldByName(QStringLiteral("DESCRICAO"))->value());
        units.next();
    }
}

void TF_Contagem_Balanco_Detalhe_Item::fillQuantitiesFromStock()
{
    Query packages;
    packages.sql().setLines(PackagesSql);
    packages.setParamAsFloat(QStringLiteral("MATERIAL"), material());
    packages.setParamAsFloat(QStringLiteral("ALMOXARIFADO"), m_detail->countWarehouse());
    packages.setParamAsDateTime(QStringLiteral("DATA_BASE"), m_detail->countDate());
    packages.open();
    // Without the first packaging level there is no row: nothing is counted yet.
    Query& row = item();
    for (int i = 0; i < 3; ++i) {
        // Each line gets the stock at its packaging level, EMB_1 into the first quantity; with no
        // row all three become 0.
        const double quantity = packages.isEmpty() ? 0 : packages.fieldByName(PackageColumns[i])->asFloat();
        row.fieldByName(QuantityFields[i])->setAsFloat(quantity);
    }
}

// Empty when the count's row is not found; the callers then keep the value they have.
std::optional<double> TF_Contagem_Balanco_Detalhe_Item::averageCost()
{
    Q_ValorItem->close();
    Q_ValorItem->setParamAsFloat(QStringLiteral("sequencial_balanco"), m_detail->countKey());
    Q_ValorItem->setParamAsFloat(QStringLiteral("codigo_material"), material());
    Q_ValorItem->open();
    std::optional<double> cost;
    if (!Q_ValorItem->isEmpty())
        cost = Q_ValorItem->fieldByName(QStringLiteral("CUSTO_MEDIO"))->asFloat();
    Q_ValorItem->close();
    return cost;
}

void TF_Contagem_Balanco_Detalhe_Item::fillUnitValue()
{
    const std::optional<double> cost = averageCost();
    if (!cost)
        return;
    // Remembered as well, so QuantidadeExit can give it back to a new item after its quantities go
    // from 0 to above.
    v_custo_medio = *cost;
    item().fieldByName(QStringLiteral("VALOR_UNITARIO"))->setAsFloat(*cost);
}

void TF_Contagem_Balanco_Detalhe_Item::fillStorageAddress()
{
    Query address;
    address.sql().setLines(StorageAddressSql);
    address.setParamAsFloat(QStringLiteral("MATERIAL"), material());
    address.setParamAsFloat(QStringLiteral("CODIGO_ALMOXARIFADO"), m_detail->countWarehouse());
    address.open();
    item().fieldByName(QStringLiteral("ENDERECO_ALMOXARIFADO"))
        ->setValue(address.isEmpty() ? Value() : address.fieldByName(QStringLiteral("DESCRICAO"))->value());
}

// --- Units -------------------------------------------------------------------------------------

void TF_Contagem_Balanco_Detalhe_Item::b_unidadeClick()
{
    lookUpUnit(m_lines[0]);
}

void TF_Contagem_Balanco_Detalhe_Item::b_unidade2Click()
{
    lookUpUnit(m_lines[1]);
}

void TF_Contagem_Balanco_Detalhe_Item::b_unidade3Click()
{
    lookUpUnit(m_lines[2]);
}

void TF_Contagem_Balanco_Detalhe_Item::lookUpUnit(const QuantityLine& line)
{
    focusIfPossible(line.unit);
    if (!F_PesquisaGlobal)
        throw Error(QStringLiteral("A pesquisa de unidades não está disponível."));
    F_PesquisaGlobal->Query->sql().setLines(UnitLookupSql);
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = false;
    // Set on the search's own query after its SQL, so only this material's units are listed.
    F_PesquisaGlobal->Query->setParamAsFloat(QStringLiteral("codigo_material"), material());
    const Value code = F_PesquisaGlobal->Open();
    if (values::isNull(code))
        return;
    item().fieldByName(line.unitField)->setValue(code);
    describeUnit(line);
}

void TF_Contagem_Balanco_Detalhe_Item::describeUnit(const QuantityLine& line)
{
    // Whether the unit belongs to the material is checked when the item is saved.
    const QString code = item().fieldByName(line.unitField)->asString();
    // The description is read again from the unit table by code each time a unit is chosen or its
    // edit is left.
    const Value description = LookupFieldValue(QStringLiteral("Zelta_Mat.Unidade_Medida"), QStringLiteral("descricao"),
                                               QStringLiteral("codigo_unidade_medida"), QString(), Value(code));
    item().fieldByName(line.descriptionField)->setValue(description);
}

// --- Quantities and value ----------------------------------------------------------------------

void TF_Contagem_Balanco_Detalhe_Item::QuantidadeExit(int number)
{
    Query& row = item();
    // A quantity beyond the limit keeps the user in its edit. Only the quantity left is
    // checked: the edit the focus passes through while another is refused must not refuse
    // that one's figure again, box after box.
    inventory::checkCountedQuantity(row, number);
    Field* unitValue = row.fieldByName(QStringLiteral("VALOR_UNITARIO"));
    // Example: quantities 0, 0 and 0 disable the look of the unit value and set it to 0;
    // checkItemBeforePost zeroes it too when the item is saved.
    if (inventory::typedQuantities(row) <= 0) {
        // Nothing counted has no value.
        DBEdit7->setEnabledLook(false);
        unitValue->setAsFloat(0);
        return;
    }
    DBEdit7->setEnabledLook(true);
    // Outside edit mode, as for a new item, the value is the remembered one: the material's
    // average cost or the last value typed.
    if (row.state() != Query::State::Edit) {
        unitValue->setAsFloat(v_custo_medio);
        return;
    }
    // An item being changed keeps its value until one of its quantities changes.
    const std::optional<double> cost = averageCost();
    if (!cost)
        return;
    // Example: an item read with 5, 0 and 0 whose first quantity becomes 6 gets the current
    // average cost; with all three still as read, the stored value stays.
    const bool quantitiesAsRead = std::all_of(std::begin(QuantityFields), std::end(QuantityFields), [&](const QString& name) {
        const Field* quantity = row.fieldByName(name);
        return quantity->asFloat() == values::asFloat(quantity->oldValue());
    });
    if (quantitiesAsRead)
        return;
    unitValue->setAsFloat(*cost);
}

// Called from exit handlers once the focus has moved: true when it landed on the first field of
// this showing, as Tab or Enter past the last field does.
bool TF_Contagem_Balanco_Detalhe_Item::focusWrapsToFirstField() const
{
    return FirstTabField && QApplication::focusWidget() == FirstTabField.data();
}

void TF_Contagem_Balanco_Detalhe_Item::saveAndStartNextItem()
{
    // Without a material nothing is saved and no new item is started.
    if (item().fieldByName(QStringLiteral("CODIGO_MATERIAL"))->isNull())
        return;
    // A refused save throws before Novo, so the item stays on the screen for correction.
    Grava();
    Novo();
}

void TF_Contagem_Balanco_Detalhe_Item::DBEdit7Exit()
{
    // A value beyond the money limit is refused before any save.
    inventory::checkMoneyLimit(item().fieldByName(QStringLiteral("VALOR_UNITARIO"))->asFloat(),
                               QStringLiteral("Valor Unitário"));
    // Tab or Enter on the unit value wraps to the material code: the item is saved and the
    // next one started at once, without showing the screen again.
    if (focusWrapsToFirstField())
        saveAndStartNextItem();
    // After a save and Novo the row is the new item, so the remembered value becomes the new
    // item's; otherwise it becomes the value just typed.
    const double unitValue = item().fieldByName(QStringLiteral("VALOR_UNITARIO"))->asFloat();
    if (unitValue != v_custo_medio)
        v_custo_medio = unitValue;
}

void TF_Contagem_Balanco_Detalhe_Item::saveWhenNothingCounted()
{
    // With all three quantities 0 the unit value is disabled, so Tab or Enter on the last
    // quantity wraps to the material code: without this save the next code typed there would
    // replace the zero count unsaved.
    const Query& row = item();
    const bool nothingCounted = std::all_of(std::begin(QuantityFields), std::end(QuantityFields), [&](const QString& name) {
        return row.fieldByName(name)->asFloat() == 0;
    });
    // The focus may land on the unit value, whose look alone is disabled, as well as wrap to the
    // code; either counts as moving on.
    const bool movesOn = focusWrapsToFirstField() || QApplication::focusWidget() == DBEdit7;
    if (!nothingCounted || !movesOn)
        return;
    saveAndStartNextItem();
    // As after the unit value's save: the value remembered is the new item's.
    v_custo_medio = item().fieldByName(QStringLiteral("VALOR_UNITARIO"))->asFloat();
}
