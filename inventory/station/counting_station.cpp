/*
 * Takes barcode readings at the counting station, storing each at once as a row of
 * zelta_mat.balanco_contagem_material for the count at the current row of the data source given to
 * the constructor. The heading is bound to that count. Three texts show the count's latest reading
 * through Q_UltimaLeitura, and the grid shows Q_Resumo's totals per material, for this workstation
 * or all of them as the radio group chooses. A key press in the label box reaches eventFilter. On
 * Enter the text is trimmed, parsed by BarcodeLabel and checked against the material's type, then
 * stored, after which the latest reading and the summary are reopened. FormShow opens the queries
 * the display and the storing depend on, and sets the box for the station's reader type.
 */
#include "inventory/station/counting_station.h"

#include "data/errors.h"
#include "data/query.h"
#include "data/update_sql.h"
#include "framework/pictures.h"
#include "inventory/message_titles.h"
#include "inventory/screen_parts.h"
#include "inventory/station/barcode_label.h"
#include "session/helpers.h"
#include "ui/datagrid.h"
#include "ui/datasource.h"
#include "ui/dbtext.h"
#include "ui/dialogs.h"
#include "ui/displayformat.h"
#include "ui/guard.h"
#include "ui/radiogroup.h"
#include "ui/style.h"
#include "ui/system.h"
#include "ui/toolbar.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace balanco;

namespace {

// The window's client area, tool bar included.
constexpr int kWidth = 722;
constexpr int kHeight = 533;

constexpr int kLabelLeft = 16;
constexpr int kDataLeft = 104;

// The value the statements' decode treats as every workstation: decode(:estacao,'X',
// c.estacao_trabalho, :estacao) then compares the column with itself, so every row matches. A
// workstation name instead keeps only that station's rows.
const QString AllStations = QStringLiteral("X");

// The query readings are stored through. Its rows are the count's readings joined with the
// material view for name and unit, and filtered by station as above.
const QStringList MateriaisContagemSql{
    QStringLiteral("select c.id_balanco_contagem_material,"),
    QStringLiteral("       c.id_balanco,"),
    QStringLiteral("       c.codigo_material,"),
    QStringLiteral("       c.codigo_barras_lido,"),
    QStringLiteral("       c.quantidade_contagem,"),
    QStringLiteral("       c.data_contagem,"),
    QStringLiteral("       c.usuario_contagem,"),
    QStringLiteral("       c.estacao_trabalho,"),
    QStringLiteral("       m.nome nome_material,"),
    QStringLiteral("       m.UNIDADE_MEDIDA"),
    QStringLiteral("  from zelta_mat.balanco_contagem_material c,"),
    QStringLiteral("       zelta_mat.v_material m"),
    QStringLiteral(" where m.codigo_material  = c.codigo_material"),
    QStringLiteral("   and c.id_balanco       = :sequencial_balanco"),
    QStringLiteral("   and c.estacao_trabalho = decode(:estacao,'X', c.estacao_trabalho, :estacao)"),
    QStringLiteral(" order by c.codigo_material"),
};

// Every column is written, including the id that GravaLeitura takes from
// ZELTA_MAT.SQ_BALANCO_CONTAGEM_MATERIAL.
const QStringList InsertSql{
    QStringLiteral("insert into zelta_mat.balanco_contagem_material"),
    QStringLiteral("  (id_balanco_contagem_material,"),
    QStringLiteral("   id_balanco,"),
    QStringLiteral("   codigo_material,"),
    QStringLiteral("   codigo_barras_lido,"),
    QStringLiteral("   quantidade_contagem,"),
    QStringLiteral("   data_contagem,"),
    QStringLiteral("   usuario_contagem,"),
    QStringLiteral("   estacao_trabalho)"),
    QStringLiteral("values"),
    QStringLiteral("  (:id_balanco_contagem_material,"),
    QStringLiteral("   :id_balanco,"),
    QStringLiteral("   :codigo_material,"),
    QStringLiteral("   :codigo_barras_lido,"),
    QStringLiteral("   :quantidade_contagem,"),
    QStringLiteral("   :data_contagem,"),
    QStringLiteral("   :usuario_contagem,"),
    QStringLiteral("   :estacao_trabalho)"),
};

// The row is matched by its id as read, in old_id_balanco_contagem_material.
const QStringList ModifySql{
    QStringLiteral("update zelta_mat.balanco_contagem_material"),
    QStringLiteral("   set id_balanco_contagem_material = :id_balanco_contagem_material,"),
    QStringLiteral("       id_balanco                   = :id_balanco,"),
    QStringLiteral("       codigo_material              = :codigo_material,"),
    QStringLiteral("       codigo_barras_lido           = :codigo_barras_lido,"),
    QStringLiteral("       quantidade_contagem          = :quantidade_contagem,"),
    QStringLiteral("       data_contagem                = :data_contagem,"),
    QStringLiteral("       usuario_contagem             = :usuario_contagem,"),
    QStringLiteral("       estacao_trabalho             = :estacao_trabalho"),
    QStringLiteral(" where id_balanco_contagem_material = :old_id_balanco_contagem_material"),
};

// Removes the reading whose id matches old_id_balanco_contagem_material.
const QStringList DeleteSql{
    QStringLiteral("delete zelta_mat.balanco_contagem_material"),
    QStringLiteral(" where id_balanco_contagem_material = :old_id_balanco_contagem_material"),
};

// The count's reading with the highest id. The subquery sorts and the outer rownum <= 1 keeps its
// first row; rownum applied inside would be taken before the sort. There is no station filter, so
// any workstation's latest reading is shown. Stock comes from zelta_mat.estoque_atual_almoxarifado
// for the count's warehouse at today's date.
const QStringList UltimaLeituraSql{
    QStringLiteral("select t.*"),
    QStringLiteral("from"),
    QStringLiteral("("),
    QStringLiteral("select c.id_balanco_contagem_material,"),
    QStringLiteral("       substr(c.codigo_material || ' - ' || m.nome, 1 , 200) dados_material,"),
    QStringLiteral("       substr(to_Char(c.quantidade_contagem,'00') || ' ' || m.UNIDADE_MEDIDA, 1 , 50) lido,"),
    QStringLiteral("       (zelta_mat.estoque_atual_almoxarifado(c.codigo_material ,:codigo_almoxarifado , "
                   "trunc(sysdate))) estoque"),
    QStringLiteral(""),
    QStringLiteral("  from zelta_mat.balanco_contagem_material c,"),
    QStringLiteral("       zelta_mat.v_material m"),
    QStringLiteral(" where m.codigo_material = c.codigo_material"),
    QStringLiteral("   and c.id_balanco      = :sequencial_balanco"),
    QStringLiteral(" order by c.id_balanco_contagem_material desc) t"),
    QStringLiteral(" where rownum <= 1"),
};

// The readings summed per material, taken from the totals the database keeps per workstation
// and material (zelta_mat.balanco_contagem_total) instead of from every reading of the count:
// the grid's cost follows the materials shown, not the readings. Same columns, rows and order
// as summing the readings themselves.
const QStringList ResumoSql{
    QStringLiteral("select c.codigo_material,"),
    QStringLiteral("       m.nome nome_material,"),
    QStringLiteral("       m.UNIDADE_MEDIDA,"),
    QStringLiteral("       sum(c.quantidade_contagem)quantidade_contagem"),
    QStringLiteral(""),
    QStringLiteral("  from zelta_mat.balanco_contagem_total c,"),
    QStringLiteral("       zelta_mat.v_material m"),
    QStringLiteral(" where m.codigo_material  = c.codigo_material"),
    QStringLiteral("   and c.id_balanco       = :sequencial_balanco"),
    QStringLiteral("   and c.estacao_trabalho = decode(:estacao,'X', c.estacao_trabalho, :estacao)"),
    QStringLiteral(""),
    QStringLiteral("group by c.codigo_material,"),
    QStringLiteral("         m.nome,"),
    QStringLiteral("         m.UNIDADE_MEDIDA"),
    QStringLiteral(""),
    QStringLiteral(" order by c.codigo_material"),
};

// The reader type for this workstation and company. FormShow and the key handler compare it with
// "S" and "L".
const QStringList TipoLeitorSql{
    QStringLiteral(" SELECT tipo_leitor    FROM zelta_pcp.parametro_balanca   WHERE estacao        = :estacao     AND "
                   "codigo_empresa = :codigo_empresa "),
};

// Read by TerminalSemPortaSerialEstacao. When it is not 0, Enter in the label box stores nothing.
const QStringList TerminalSemPortaSerialSql{
    QStringLiteral(" SELECT TERMINAL_SEM_PORTA_SERIAL    FROM zelta_pcp.parametro_balanca   WHERE estacao        = "
                   ":estacao     AND codigo_empresa = :codigo_empresa "),
};

// One row per material code. ValidaMaterial accepts only TIPO_MATERIAL "M".
const QStringList ValidaMaterialSql{
    QStringLiteral("SELECT TIPO_MATERIAL        "),
    QStringLiteral("  FROM ZELTA_MAT.MATERIAL   "),
    QStringLiteral(" WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL"),
};

// What a label may be (README, "Barcode labels").
const QString LabelBoxPlaceholder = QStringLiteral("código ou (2)código(Q)quantidade");
const QString LabelBoxHint = QStringLiteral(
    "Leia a etiqueta, ou digite o código do material e tecle Enter.\n"
    "Etiqueta de uma unidade: só o código do material, por exemplo 42.\n"
    "Etiqueta com quantidade: (2)código(Q)quantidade, por exemplo (2)42(Q)10 ou (2)42(Q)2,5.\n"
    "O código de barras do produto (EAN) não é código de material e é recusado.");

const QString OnlyMaterialsMessage = QStringLiteral("Somente é permitido informar materiais! Por favor verifique!");

// Field, title and width of each column of the summary grid, in Q_Resumo's column names.
const DataGrid::DesignedColumn ResumoColumns[] = {
    {"codigo_material", "Material", 80},
    {"nome_material", "Descrição", 420},
    {"quantidade_contagem", "Quantidade", 100},
    {"UNIDADE_MEDIDA", "Un. Medida", 80},
};

// A bound data text 17 px high at the given place and width.
DbText* makeDataText(const QString& name, QWidget* parent, int x, int y, int width)
{
    auto* text = new DbText(name, parent);
    text->setGeometry(x, y, width, 17);
    return text;
}

// One value of this workstation's row of the station parameters, read with its own query.
// No row, a null value and a query that fails all give nothing: the parameters only adjust
// the station, and a station must never stop reading for want of them.
Value stationParameter(const QStringList& sql, const QString& column)
{
    try {
        Query query;
        query.setDatabaseName(QStringLiteral("Data_Base"));
        query.sql().setLines(sql);
        // The station parameters are keyed by the current company, as a float, and this
        // workstation's name.
        query.setParamAsFloat(QStringLiteral("codigo_empresa"), values::asFloat(GetCurrentCompany()));
        query.setParamAsString(QStringLiteral("estacao"), WorkstationName());
        query.open();
        if (query.isEmpty())
            return {};
        // The first row's value.
        return query.fieldByName(column)->value();
    } catch (const std::exception&) {
        return {};
    }
}

bool isEnter(int key)
{
    // The main Return key and the keypad Enter both count.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TF_Balanco_Materiais_Contagem::TF_Balanco_Materiais_Contagem(DataSource* count, QWidget* parent)
    : TF_Global_Form5(parent), m_count(count)
{
    setObjectName(QStringLiteral("F_Balanco_Materiais_Contagem"));
    setWindowTitle(QStringLiteral("Balanço de Materiais - Contagem"));
    // Title bar, system menu and close button only; with the fixed size below, the window cannot
    // be resized or maximised.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(kWidth, kHeight);

    B_Sair = toolBarBand()->addButton(QStringLiteral("B_Sair"), QStringLiteral("&Sair"),
                                      QStringLiteral("Fechar a janela"));
    B_Sair->setPicture(pictures::exit());
    B_Sair->setIconSize(QSize(11, 11));
    connect(B_Sair, &QAbstractButton::clicked, this, guarded(this, &TF_Balanco_Materiais_Contagem::B_SairClick));

    // The queries come first: createLabelBox binds its texts to DS_UltimaLeitura, which
    // createQueries makes.
    createQueries();
    QWidget* client = clientArea();
    createHeading(client, count);
    createLabelBox(client);
    createReadings(client);
}

TF_Balanco_Materiais_Contagem::~TF_Balanco_Materiais_Contagem() = default;

// --- Construction ------------------------------------------------------------------------------

void TF_Balanco_Materiais_Contagem::createQueries()
{
    Q_MateriaisContagem = makeQuery(QStringLiteral("Q_MateriaisContagem"), MateriaisContagemSql, this);
    // Each parameter is declared with its type and a null value; the open methods fill them just
    // before each open.
    Q_MateriaisContagem->setParam(QStringLiteral("sequencial_balanco"), DataType::Float, Value());
    Q_MateriaisContagem->setParam(QStringLiteral("estacao"), DataType::String, Value());
    Upd_MateriaisContagem = new UpdateSql(this);
    Upd_MateriaisContagem->setObjectName(QStringLiteral("Upd_MateriaisContagem"));
    Upd_MateriaisContagem->insertSql().setLines(InsertSql);
    Upd_MateriaisContagem->modifySql().setLines(ModifySql);
    Upd_MateriaisContagem->deleteSql().setLines(DeleteSql);
    Q_MateriaisContagem->setUpdateSql(Upd_MateriaisContagem);
    // Cached: GravaLeitura posts the new row and then applies and commits the updates itself.
    Q_MateriaisContagem->setCachedUpdates(true);

    Q_UltimaLeitura = makeQuery(QStringLiteral("Q_UltimaLeitura"), UltimaLeituraSql, this);
    Q_UltimaLeitura->setParam(QStringLiteral("codigo_almoxarifado"), DataType::Float, Value());
    Q_UltimaLeitura->setParam(QStringLiteral("sequencial_balanco"), DataType::Float, Value());
    DS_UltimaLeitura = new DataSource(QStringLiteral("DS_UltimaLeitura"), this);
    DS_UltimaLeitura->setDataSet(Q_UltimaLeitura);

    // Read only: it has no update statements and only feeds the grid.
    Q_Resumo = makeQuery(QStringLiteral("Q_Resumo"), ResumoSql, this);
    Q_Resumo->setParam(QStringLiteral("sequencial_balanco"), DataType::Float, Value());
    Q_Resumo->setParam(QStringLiteral("estacao"), DataType::String, Value());
    DS_Resumo = new DataSource(QStringLiteral("DS_Resumo"), this);
    DS_Resumo->setDataSet(Q_Resumo);
}

void TF_Balanco_Materiais_Contagem::createHeading(QWidget* client, DataSource* count)
{
    makeLabel(QStringLiteral("Nº Contagem"), client, kLabelLeft, 12);
    DBText_NumeroContagem = makeDataText(QStringLiteral("DBText_NumeroContagem"), client, kDataLeft, 12, 120);
    makeLabel(QStringLiteral("Data"), client, 520, 12);
    DBText_Data = makeDataText(QStringLiteral("DBText_Data"), client, 560, 12, 140);
    makeLabel(QStringLiteral("Almoxarifado"), client, kLabelLeft, 34);
    DBText_Almoxarifado = makeDataText(QStringLiteral("DBText_Almoxarifado"), client, kDataLeft, 34, 596);

    // Bound to the caller's data source, so the heading follows whichever count row is current
    // there.
    DBText_NumeroContagem->bind(count, QStringLiteral("NUMERO_CONTAGEM"));
    DBText_Almoxarifado->bind(count, QStringLiteral("CODIGO_NOME_ALMOXARIFADO"));
    DBText_Data->bind(count, QStringLiteral("DATA"));
}

void TF_Balanco_Materiais_Contagem::createLabelBox(QWidget* client)
{
    makeLabel(QStringLiteral("Código Barras"), client, kLabelLeft, 70);
    cxTextCodBarras = new QLineEdit(client);
    cxTextCodBarras->setObjectName(QStringLiteral("cxTextCodBarras"));
    cxTextCodBarras->setGeometry(kDataLeft, 64, 340, 26);
    QFont labelFont = style::boldFont();
    // The bold font at 1.4 times its size, so the label text can be read from a distance.
    labelFont.setPointSizeF(labelFont.pointSizeF() * 1.4);
    cxTextCodBarras->setFont(labelFont);
    // Key presses reach eventFilter before the line edit sees them, so Enter and Ctrl+V can be
    // swallowed.
    cxTextCodBarras->installEventFilter(this);
    cxTextCodBarras->setPlaceholderText(LabelBoxPlaceholder);
    cxTextCodBarras->setToolTip(LabelBoxHint);

    makeLabel(QStringLiteral("Material"), client, kLabelLeft, 102);
    DBText_Material = makeDataText(QStringLiteral("DBText_Material"), client, kDataLeft, 102, 596);
    makeLabel(QStringLiteral("Lido"), client, kLabelLeft, 124);
    DBText_Lido = makeDataText(QStringLiteral("DBText_Lido"), client, kDataLeft, 124, 240);
    makeLabel(QStringLiteral("Estoque"), client, kLabelLeft, 146);
    DBText_Estoque = makeDataText(QStringLiteral("DBText_Estoque"), client, kDataLeft, 146, 240);

    DBText_Material->bind(DS_UltimaLeitura, QStringLiteral("dados_material"));
    DBText_Lido->bind(DS_UltimaLeitura, QStringLiteral("lido"));
    DBText_Estoque->bind(DS_UltimaLeitura, QStringLiteral("estoque"));
    DBText_Estoque->setDisplayFormat(DisplayFormat::quantityFormat());
}

void TF_Balanco_Materiais_Contagem::createReadings(QWidget* client)
{
    GroupBox_Leituras = new QGroupBox(QStringLiteral(" Leituras "), client);
    GroupBox_Leituras->setObjectName(QStringLiteral("GroupBox_Leituras"));
    // Starts at y 172, under the last text at 146. It is 722 − 16 = 706 wide and 533 − 37 − 172 −
    // 8 = 316 high.
    GroupBox_Leituras->setGeometry(8, 172, kWidth - 16, kHeight - 37 - 172 - 8);

    rgEstacaoLeitura = new RadioGroup(QStringLiteral("rgEstacaoLeitura"),
                                      {QStringLiteral("Desta Estação de Trabalho"), QStringLiteral("Geral")}, 2,
                                      GroupBox_Leituras);
    // This workstation's readings are shown first.
    rgEstacaoLeitura->setItemIndex(EstaEstacao);
    // Choosing the filter with the mouse leaves the focus in the label box for the reader.
    for (int i = 0; i < rgEstacaoLeitura->count(); ++i)
        rgEstacaoLeitura->button(i)->setFocusPolicy(Qt::NoFocus);
    connect(rgEstacaoLeitura, &RadioGroup::itemIndexChanged, this,
            guarded(this, &TF_Balanco_Materiais_Contagem::rgEstacaoLeituraChange));

    // No parent here: adding it to the group box's layout below makes the box its parent.
    grd_MateriaisContagem = new DataGrid(QStringLiteral("grd_MateriaisContagem"));
    grd_MateriaisContagem->setDataSource(DS_Resumo);
    for (const DataGrid::DesignedColumn& column : ResumoColumns)
        grd_MateriaisContagem->addColumn(QLatin1String(column.field), QString::fromUtf8(column.title), column.width);
    grd_MateriaisContagem->columnOfField(QStringLiteral("codigo_material"))
        ->setTitleAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grd_MateriaisContagem->columnOfField(QStringLiteral("quantidade_contagem"))
        ->setTitleAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grd_MateriaisContagem->columnOfField(QStringLiteral("quantidade_contagem"))
        ->setDisplayFormat(DisplayFormat::quantityFormat());
    // The grid shows totals only; readings are added through the label box.
    grd_MateriaisContagem->setReadOnly(true);
    grd_MateriaisContagem->setOddRowsShaded(true);
    grd_MateriaisContagem->setFitColumnsToWidth(true);

    auto* layout = new QVBoxLayout(GroupBox_Leituras);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(4);
    layout->addWidget(rgEstacaoLeitura);
    layout->addWidget(grd_MateriaisContagem, 1);
}

// --- The count ---------------------------------------------------------------------------------

double TF_Balanco_Materiais_Contagem::countKey() const
{
    // Read from the caller's current row on every call, so it follows the count even if that row
    // moves. No data source, or no such field in it, gives an Error.
    Field* key = m_count ? m_count->field(QStringLiteral("SEQUENCIAL_BALANCO")) : nullptr;
    if (!key)
        throw Error(QStringLiteral("Não há inventário aberto para a contagem."));
    return key->asFloat();
}

double TF_Balanco_Materiais_Contagem::countWarehouse() const
{
    // The same lookup and failure as countKey, for the count's warehouse, which the latest
    // reading's stock figure needs.
    Field* warehouse = m_count ? m_count->field(QStringLiteral("CODIGO_ALMOXARIFADO")) : nullptr;
    if (!warehouse)
        throw Error(QStringLiteral("Não há inventário aberto para a contagem."));
    return warehouse->asFloat();
}

QString TF_Balanco_Materiais_Contagem::stationFilter() const
{
    // "Geral" gives "X", every workstation; the other choice gives this workstation's name.
    return rgEstacaoLeitura->itemIndex() == Geral ? AllStations : WorkstationName();
}

// --- Queries -----------------------------------------------------------------------------------

void TF_Balanco_Materiais_Contagem::openReadings()
{
    // Closed first so the new parameters take effect on opening; the same order holds in the two
    // methods below.
    Q_MateriaisContagem->close();
    Q_MateriaisContagem->setParamAsFloat(QStringLiteral("sequencial_balanco"), countKey());
    Q_MateriaisContagem->setParamAsString(QStringLiteral("estacao"), stationFilter());
    Q_MateriaisContagem->open();
}

void TF_Balanco_Materiais_Contagem::openLatestReading()
{
    Q_UltimaLeitura->close();
    Q_UltimaLeitura->setParamAsFloat(QStringLiteral("sequencial_balanco"), countKey());
    Q_UltimaLeitura->setParamAsFloat(QStringLiteral("codigo_almoxarifado"), countWarehouse());
    Q_UltimaLeitura->open();
}

void TF_Balanco_Materiais_Contagem::openSummary()
{
    Q_Resumo->close();
    Q_Resumo->setParamAsFloat(QStringLiteral("sequencial_balanco"), countKey());
    Q_Resumo->setParamAsString(QStringLiteral("estacao"), stationFilter());
    Q_Resumo->open();
}

QString TF_Balanco_Materiais_Contagem::TipoLeitorEstacao() const
{
    // A new query on each call: FormShow calls it, and so does every key press in the label box.
    return values::asString(stationParameter(TipoLeitorSql, QStringLiteral("TIPO_LEITOR")));
}

int TF_Balanco_Materiais_Contagem::TerminalSemPortaSerialEstacao() const
{
    const Value flag = stationParameter(TerminalSemPortaSerialSql, QStringLiteral("TERMINAL_SEM_PORTA_SERIAL"));
    // No row, a null value or a failed query give 0, and with 0 Enter stores readings.
    return values::isNull(flag) ? 0 : static_cast<int>(values::asInteger(flag));
}

// --- Showing and closing -----------------------------------------------------------------------

void TF_Balanco_Materiais_Contagem::FormShow()
{
    // countKey throws before any query opens when there is no count, so a showing without a count
    // opens nothing.
    openReadings();
    openLatestReading();
    openSummary();
    // A serial reader writes the label itself; the user types nothing.
    cxTextCodBarras->setReadOnly(TipoLeitorEstacao() == QLatin1String("S"));
    // The box takes the focus only if it can; see focusLabelBox.
    focusLabelBox();
}

void TF_Balanco_Materiais_Contagem::B_SairClick()
{
    close();
}

void TF_Balanco_Materiais_Contagem::rgEstacaoLeituraChange()
{
    // The latest reading is not reopened: it ignores the station filter, so the choice cannot
    // change it.
    openReadings();
    openSummary();
}

void TF_Balanco_Materiais_Contagem::focusLabelBox()
{
    // setFocus is called only when the box is visible and enabled.
    if (cxTextCodBarras->isVisible() && cxTextCodBarras->isEnabled())
        cxTextCodBarras->setFocus();
}

// --- Reading a label ---------------------------------------------------------------------------

bool TF_Balanco_Materiais_Contagem::eventFilter(QObject* watched, QEvent* event)
{
    // Other objects and other event types go to the base's filter unchanged.
    if (watched != cxTextCodBarras || event->type() != QEvent::KeyPress)
        return TF_Global_Form5::eventFilter(watched, event);
    bool swallowed = false;
    // The handler runs inside runGuarded; the focus is put back in the box after it whatever it
    // did.
    runGuarded([&] { cxTextCodBarrasKeyDown(*static_cast<QKeyEvent*>(event), swallowed); });
    // Also after a message or a failure: the next label goes into the box.
    focusLabelBox();
    // True keeps the key from the line edit: a swallowed Enter or Ctrl+V never reaches the box,
    // and any other key types normally.
    return swallowed;
}

void TF_Balanco_Materiais_Contagem::cxTextCodBarrasKeyDown(const QKeyEvent& key, bool& swallowed)
{
    // Only for reader type "L" and only Ctrl+V. The clipboard is cleared when it holds text, and
    // the key is swallowed either way.
    if (TipoLeitorEstacao() == QLatin1String("L") && key.key() == Qt::Key_V
        && key.modifiers().testFlag(Qt::ControlModifier)) {
        // A wedge reader types its labels: whatever was copied must not pass for one.
        if (!System::clipboardText().isEmpty())
            System::clearClipboard();
        swallowed = true;
        return;
    }
    // With TERMINAL_SEM_PORTA_SERIAL 1, Enter is not swallowed and nothing is stored here; with 0
    // or no parameter, Enter stores the reading.
    if (isEnter(key.key()) && TerminalSemPortaSerialEstacao() == 0) {
        swallowed = true;
        ProcessaLeitura();
    }
}

void TF_Balanco_Materiais_Contagem::ProcessaLeitura()
{
    // The box is emptied before anything else, so that what the reader types while this
    // reading is stored goes into the next one, and a refused label is gone.
    const QString text = inventory::BarcodeLabel::trimmed(cxTextCodBarras->text());
    cxTextCodBarras->clear();
    if (text.isEmpty())
        return;

    // Parsed in the workstation's default locale, so with a comma decimal separator "(2)42(Q)2,5"
    // gives material 42 and quantity 2.5.
    const inventory::BarcodeLabel label = inventory::BarcodeLabel::read(text);
    // The box was already cleared, so the refused text is gone once the message closes.
    if (!label.lida()) {
        Dialogs::message(label.falha, inventory::ErrorTitle, Dialogs::Icon::Error);
        return;
    }
    // ValidaMaterial shows its own message before returning false.
    if (!ValidaMaterial(label.codigoMaterial))
        return;
    // The trimmed text is stored as the label read, not the raw contents of the box.
    GravaLeitura(text, label.codigoMaterial, label.quantidade);
}

bool TF_Balanco_Materiais_Contagem::ValidaMaterial(double codigoMaterial) const
{
    Query query;
    query.setDatabaseName(QStringLiteral("Data_Base"));
    query.sql().setLines(ValidaMaterialSql);
    query.setParamAsFloat(QStringLiteral("CODIGO_MATERIAL"), codigoMaterial);
    query.open();
    // An unknown code, with no row, and a code of any type but "M" are refused alike with
    // OnlyMaterialsMessage.
    if (query.isEmpty() || query.fieldByName(QStringLiteral("TIPO_MATERIAL"))->asString() != QLatin1String("M")) {
        Dialogs::message(OnlyMaterialsMessage, inventory::ErrorTitle, Dialogs::Icon::Error);
        return false;
    }
    return true;
}

void TF_Balanco_Materiais_Contagem::GravaLeitura(const QString& label, double codigoMaterial, double quantidade)
{
    Query& readings = *Q_MateriaisContagem;
    try {
        // Any exception from here on, including from countKey or the sequence, reaches the catch
        // below with the new row still in insert state.
        readings.append();
        readings.fieldByName(QStringLiteral("id_balanco_contagem_material"))
            ->setAsFloat(NextSequenceValue(QStringLiteral("ZELTA_MAT.SQ_BALANCO_CONTAGEM_MATERIAL")));
        readings.fieldByName(QStringLiteral("ID_BALANCO"))->setAsFloat(countKey());
        readings.fieldByName(QStringLiteral("codigo_material"))->setAsFloat(codigoMaterial);
        readings.fieldByName(QStringLiteral("codigo_barras_lido"))->setAsString(label);
        readings.fieldByName(QStringLiteral("quantidade_contagem"))->setAsFloat(quantidade);
        readings.fieldByName(QStringLiteral("estacao_trabalho"))->setAsString(WorkstationName());
        readings.fieldByName(QStringLiteral("usuario_contagem"))->setAsString(GetDatabaseUser());
        // The reading's time comes from ServerDateTime, not the workstation's clock.
        readings.fieldByName(QStringLiteral("data_contagem"))->setAsDateTime(ServerDateTime());
        // post keeps the row pending in the query; applyUpdates runs InsertSql, and commitUpdates
        // then marks the cache as applied.
        readings.post();
        readings.applyUpdates();
        readings.commitUpdates();
    } catch (...) {
        // A reading that could not be stored is dropped: it must not go to the database
        // again with the next one.
        if (readings.state() == Query::State::Insert)
            readings.cancel();
        // A row posted but not applied is dropped here, so the next reading's applyUpdates does
        // not send it again.
        if (readings.updatesPending())
            readings.cancelUpdates();
        // Rethrown after cleaning up, so the caller still learns of the failure.
        throw;
    }
    // Only after a stored reading: the three texts and the grid show it, while Q_MateriaisContagem
    // keeps the new row without reopening.
    openLatestReading();
    openSummary();
}
