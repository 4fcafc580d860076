// The barcode counting station on the real screen and database: its look, labels of both kinds
// and the refused ones, the station filter with several workstations, the latest reading, the
// workstation's reader parameters, a reading the database refuses, labels typed in a burst,
// and the readings folded into the count's items when the station closes.

#include "count_list_fixture.h"
#include "inventory/station/barcode_label.h"
#include "inventory/station/counting_station.h"
#include "session/helpers.h"
#include "ui/datagrid.h"
#include "ui/displayformat.h"
#include "ui/dbedit.h"
#include "ui/dbtext.h"
#include "ui/radiogroup.h"
#include "ui/system.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cmath>
#include <optional>

using namespace counttest;
using balanco::Dialogs;

namespace {

// The refusal texts a label can raise. The random test at the end accepts no other message for a
// refused label.
const QString PlainMaterialMessage = QStringLiteral("Falha ao obter o Material na leitura da etiqueta!");
const QString Prefix2MaterialMessage =
    QStringLiteral("Falha ao obter o Material na leitura da etiqueta de \"Prefixo 2\"!");
const QString Prefix2QuantityMessage =
    QStringLiteral("Falha ao obter a \"Quantidade\" na leitura da etiqueta de \"Prefixo 2\"!");
// The bounds match the limit the label cases test: 1000000000 in a prefix-2 label is refused with
// this text.
const QString QuantityLimitMessage = QStringLiteral(
    "Quantidade da etiqueta acima do limite: informe um número entre -999.999.999,999 e 999.999.999,999.");
const QString OnlyMaterialsMessage = QStringLiteral("Somente é permitido informar materiais! Por favor verifique!");

// A started count of warehouse 1 without items, key and number both this.
constexpr int kCount = 90;

using Station = TF_Balanco_Materiais_Contagem;

// Each test starts with a private clipboard, workstation ESTACAO1, and count 90 started in
// warehouse 1 with no items. The tests open the list themselves.
class CountingStationTest : public CountScreenTest {
protected:
    void SetUp() override
    {
        CountScreenTest::SetUp();
        // Paste tests put text on this clipboard, never on the desktop's.
        system.usePrivateClipboard();
        useWorkstation(QStringLiteral("ESTACAO1"));
        addCount(kCount, 1, 0);
    }

    // The workstation's name as the terminal-server client's name.
    void useWorkstation(const QString& name)
    {
        // Names of four characters or more go to ClientName. Shorter names, such as "X" in the
        // filter test, clear ClientName and become the computer's name instead.
        if (name.size() >= 4) {
            system.setEnvironmentVariable(QStringLiteral("ClientName"), name);
        } else {
            // Names this short are no client name: the computer's name is the workstation.
            system.unsetEnvironmentVariable(QStringLiteral("ClientName"));
            system.setComputerName(name);
        }
    }

    // Opens the count in the detail screen and the station over it ("&CodBar"), runs `hook`
    // inside the station and closes both.
    void atStation(int number, const std::function<void(Station*)>& hook)
    {
        // Each onModal handler is registered before the click that opens its screen, because each
        // screen runs modally inside that click. afterStation runs once the station has closed and
        // the detail screen is back in control.
        openCount(number, [&] {
            onModal([&](QWidget* screen) {
                auto* station = qobject_cast<Station*>(screen);
                ASSERT_NE(station, nullptr);
                hook(station);
                station->B_Sair->click();
            });
            detail()->btnCodBar->click();
            afterStation();
            detail()->B_Sair->click();
        });
    }

    // Reads a label as the reader types it: the text and Enter, where the focus is.
    static void readLabel(const QString& text)
    {
        // The focus must be on the barcode box. A test that lost the focus fails here instead of
        // typing into another control.
        QWidget* box = QApplication::focusWidget();
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->objectName(), QStringLiteral("cxTextCodBarras"));
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }

    // The count's readings as "code:quantity@workstation", in the order they were read.
    QString readings(int number = kCount) const
    {
        // Quantities come as the database prints them, so a reading of 2,5 appears as in
        // "7:1@ESTACAO1 5:2.5@ESTACAO1".
        return scalar(QStringLiteral("select string_agg(codigo_material || ':' || quantidade_contagem || '@' || "
                                     "estacao_trabalho, ' ' order by id_balanco_contagem_material) "
                                     "from zelta_mat.balanco_contagem_material where id_balanco = %1")
                          .arg(number));
    }

    // The station's grid as "code:sum" rows.
    static QString summary(const Station* station)
    {
        // One row per material of Q_Resumo, in its order, with the summed quantity.
        QStringList rows;
        balanco::Query* q = station->Q_Resumo;
        for (int row = 0; row < q->recordCount(); ++row)
            rows << q->value(row, q->fieldByName("CODIGO_MATERIAL")->index()).toString() + ':'
                        + q->value(row, q->fieldByName("QUANTIDADE_CONTAGEM")->index()).toString();
        return rows.join(' ');
    }

    // Inserts the station's row for company 1, or overwrites its reader type and its flag for a
    // terminal without serial port when that station and company already have one.
    void setStationParameters(const QString& station, const QString& reader, int noSerialPort) const
    {
        admin().exec(QStringLiteral("insert into zelta_pcp.parametro_balanca (estacao, codigo_empresa, tipo_leitor, "
                                    "terminal_sem_porta_serial) values ('%1', 1, '%2', %3) "
                                    "on conflict (estacao, codigo_empresa) do update set tipo_leitor = excluded.tipo_leitor, "
                                    "terminal_sem_porta_serial = excluded.terminal_sem_porta_serial")
                         .arg(station, reader)
                         .arg(noSerialPort));
    }

    balanco::SystemOverride system;
    // Runs in the detail screen once the station has closed.
    std::function<void()> afterStation = [] {};
};

// --- Look ---------------------------------------------------------------------------------------

TEST_F(CountingStationTest, LooksAsDesignedOverTheCountOfTheList)
{
    openList();
    atStation(kCount, [&](Station* station) {
        EXPECT_EQ(station->windowTitle(), QStringLiteral("Balanço de Materiais - Contagem"));
        EXPECT_EQ(station->size(), QSize(722, 533));
        // Equal minimum and maximum sizes keep the station at its fixed size.
        EXPECT_EQ(station->minimumSize(), station->maximumSize());
        EXPECT_EQ(station->B_Sair->text(), QStringLiteral("&Sair"));
        EXPECT_EQ(station->B_Sair->toolTip(), QStringLiteral("Fechar a janela"));
        EXPECT_EQ(station->DBText_NumeroContagem->text(), QString::number(kCount));
        EXPECT_EQ(station->DBText_Almoxarifado->text(), QStringLiteral("1 - ALMOXARIFADO CENTRAL"));
        EXPECT_EQ(station->DBText_Data->text(), QStringLiteral("15/12/2026"));
        EXPECT_EQ(station->GroupBox_Leituras->title(), QStringLiteral(" Leituras "));
        // The filter starts at "Desta Estação de Trabalho", index 0.
        EXPECT_EQ(station->rgEstacaoLeitura->itemIndex(), 0);
        EXPECT_EQ(station->rgEstacaoLeitura->button(0)->text(), QStringLiteral("Desta Estação de Trabalho"));
        EXPECT_EQ(station->rgEstacaoLeitura->button(1)->text(), QStringLiteral("Geral"));

        const balanco::DataGrid* grid = station->grd_MateriaisContagem;
        QStringList titles;
        for (const balanco::GridColumn* column : grid->columns())
            titles << column->title();
        EXPECT_EQ(titles, (QStringList{"Material", "Descrição", "Quantidade", "Un. Medida"}));
        // The horizontal mask drops the vertical alignment bits, so only the left, right or centre
        // alignment is compared.
        EXPECT_EQ(grid->columnOfField("CODIGO_MATERIAL")->titleAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        EXPECT_EQ(grid->columnOfField("QUANTIDADE_CONTAGEM")->titleAlignment() & Qt::AlignHorizontal_Mask,
                  Qt::AlignRight);
        EXPECT_TRUE(grid->isReadOnly());
        EXPECT_TRUE(grid->oddRowsShaded());
        EXPECT_TRUE(grid->fitColumnsToWidth());
        EXPECT_EQ(QApplication::focusWidget(), station->cxTextCodBarras);
        EXPECT_FALSE(station->cxTextCodBarras->isReadOnly());
        // The box tells what a label may be.
        EXPECT_TRUE(station->cxTextCodBarras->placeholderText().contains(QStringLiteral("(2)código(Q)quantidade")));
        EXPECT_TRUE(station->cxTextCodBarras->toolTip().contains(QStringLiteral("(2)42(Q)10")));
        EXPECT_TRUE(station->cxTextCodBarras->toolTip().contains(QStringLiteral("EAN")));
        saveShot(station, QStringLiteral("station_empty"));
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// --- Labels -------------------------------------------------------------------------------------

TEST_F(CountingStationTest, LabelsAreStoredOrRefusedWithTheirMessage)
{
    // The cases are read in turn in the same station, so stored readings pile up. "002" and "
    // \t7\t " become materials 2 and 7. "7,5" is a number but names no material. "2.5" and "1.000"
    // are refused because only the comma separates decimals.
    const struct {
        const char* name;
        QString label;
        QString message;  // empty: no message
        QString stored;   // "code:quantity", empty: nothing stored
    } cases[] = {
        {"blank", QStringLiteral("   "), {}, {}},
        {"plain", QStringLiteral("002"), {}, QStringLiteral("2:1")},  // read as a number
        {"prefix 2", QStringLiteral("(2)7(Q)10"), {}, QStringLiteral("7:10")},
        {"spaces and control characters around", QStringLiteral(" \t7\t "), {}, QStringLiteral("7:1")},
        {"decimal quantity, regional separator", QStringLiteral("(2)5(Q)2,5"), {}, QStringLiteral("5:2.5")},
        {"prefix 2 without quantity", QStringLiteral("(2)123(Q)"), Prefix2QuantityMessage, {}},
        {"prefix 2 without (Q)", QStringLiteral("(2)123"), Prefix2MaterialMessage, {}},
        {"prefix 2 code not a number", QStringLiteral("(2)12A(Q)1"), Prefix2MaterialMessage, {}},
        {"plain not a number", QStringLiteral("12A"), PlainMaterialMessage, {}},
        {"other locale's decimal separator", QStringLiteral("(2)5(Q)2.5"), Prefix2QuantityMessage, {}},
        {"thousands separator", QStringLiteral("(2)5(Q)1.000"), Prefix2QuantityMessage, {}},
        {"quantity beyond what an item holds", QStringLiteral("(2)5(Q)1000000000"), QuantityLimitMessage, {}},
        {"huge quantity", QStringLiteral("(2)5(Q)123456789012345678901234567890"), QuantityLimitMessage, {}},
        {"type other than M", QStringLiteral("41"), OnlyMaterialsMessage, {}},
        {"unknown code", QStringLiteral("999"), OnlyMaterialsMessage, {}},
        {"fraction of a code", QStringLiteral("7,5"), OnlyMaterialsMessage, {}},
        {"code beyond the column", QStringLiteral("123456789012345678901234"), OnlyMaterialsMessage, {}},
        {"longer than a label", QStringLiteral("0").repeated(120) + QStringLiteral("7"), PlainMaterialMessage, {}},
    };
    openList();
    atStation(kCount, [&](Station* station) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // Clearing the requests makes messages() see only this case's box.
            dialogs.clearRequests();
            const QString before = readings();
            // The answer is queued before the read, because the message box opens inside the Enter
            // key.
            if (!c.message.isEmpty())
                dialogs.answer(Answer::Ok);
            readLabel(c.label);

            EXPECT_EQ(messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
            if (!c.message.isEmpty()) {
                EXPECT_EQ(dialogs.requests().last().title, QStringLiteral(".:: Erro ::."));
                EXPECT_EQ(dialogs.requests().last().icon, Dialogs::Icon::Error);
            }
            const QString after = readings();
            if (c.stored.isEmpty()) {
                EXPECT_EQ(after, before);
            } else {
                // A stored case appends one ESTACAO1 reading after those of the earlier cases.
                EXPECT_EQ(after, (before.isEmpty() ? QString() : before + ' ') + c.stored + QStringLiteral("@ESTACAO1"));
            }
            // The box is ready for the next label, whatever happened.
            EXPECT_TRUE(station->cxTextCodBarras->text().isEmpty());
            EXPECT_EQ(QApplication::focusWidget(), station->cxTextCodBarras);
        }
        // 2:1 comes from "002" and 5:2.5 from its prefix-2 label. Material 7 sums 10 from
        // "(2)7(Q)10" and 1 from " \t7\t ".
        EXPECT_EQ(summary(station), QStringLiteral("2:1 5:2.5 7:11"));
    });
    // Each row keeps the label as read (trimmed), the database user and the server's time.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(codigo_barras_lido || '|' || usuario_contagem || '|' || "
                                    "(abs(extract(epoch from data_contagem - localtimestamp)) < 600), ' ' "
                                    "order by id_balanco_contagem_material) "
                                    "from zelta_mat.balanco_contagem_material where id_balanco = %1")
                         .arg(kCount)),
              QStringLiteral("002|%1|true (2)7(Q)10|%1|true 7|%1|true (2)5(Q)2,5|%1|true").arg(balanco::GetDatabaseUser()));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountingStationTest, TheSameLabelTwiceIsTwoReadingsSummedInTheGrid)
{
    openList();
    atStation(kCount, [&](Station* station) {
        // Three readings of material 3 stay three rows in Q_MateriaisContagem, while the grid
        // groups them into one row: 1 + 1 + 4 = 6.
        readLabel(QStringLiteral("3"));
        readLabel(QStringLiteral("3"));
        readLabel(QStringLiteral("(2)3(Q)4"));
        EXPECT_EQ(summary(station), QStringLiteral("3:6"));
        EXPECT_EQ(station->grd_MateriaisContagem->queryModel()->rowCount(), 1);
        // Quantities as everywhere in the module: three decimals.
        const balanco::DataGrid* grid = station->grd_MateriaisContagem;
        // The column is found through its field, named here in lower case, and turned into a model
        // column for shownText.
        const int quantity = int(grid->columns().indexOf(grid->columnOfField(QStringLiteral("quantidade_contagem"))));
        EXPECT_EQ(grid->shownText(grid->queryModel()->index(0, quantity)), QStringLiteral("6,000"));
        EXPECT_EQ(station->Q_MateriaisContagem->recordCount(), 3);
    });
    EXPECT_EQ(readings(), QStringLiteral("3:1@ESTACAO1 3:1@ESTACAO1 3:4@ESTACAO1"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountingStationTest, LatestReadingOfAnyWorkstationWithItsStock)
{
    openList();
    atStation(kCount, [&](Station* station) {
        readLabel(QStringLiteral("(2)1(Q)7"));
        // The panel shows the material just read, as code and name.
        EXPECT_EQ(station->DBText_Material->text(), QStringLiteral("1 - PARAFUSO SEXTAVADO 1/4\" X 2\" ZINCADO"));
        // "07 CX" is the quantity 7 in two digits, followed by the unit.
        EXPECT_EQ(station->DBText_Lido->text().trimmed(), QStringLiteral("07 CX"));
        // The stock with the three decimals of every quantity of the module.
        EXPECT_EQ(station->DBText_Estoque->text(),
                  balanco::DisplayFormat::format(
                      scalar(QStringLiteral("select zelta_mat.estoque_atual_almoxarifado(1, 1, current_date)")).toDouble(),
                      QStringLiteral(",0.000")));
        // The stock always has three decimals after the comma, whatever its value.
        EXPECT_TRUE(station->DBText_Estoque->text().contains(QRegularExpression(QStringLiteral(",\\d{3}$"))))
            << station->DBText_Estoque->text().toStdString();

        // Two digits: a fraction is rounded, 100 and more is a row of hash signs.
        readLabel(QStringLiteral("(2)2(Q)2,5"));
        // 2,5 rounds to 3 and shows as "03".
        EXPECT_EQ(station->DBText_Lido->text().trimmed(), QStringLiteral("03 CX"));
        readLabel(QStringLiteral("(2)2(Q)100"));
        const QString lido = station->DBText_Lido->text().trimmed();
        EXPECT_TRUE(lido.startsWith(QStringLiteral("##"))) << lido.toStdString();
        EXPECT_FALSE(lido.contains(QRegularExpression(QStringLiteral("\\d")))) << lido.toStdString();
        saveShot(station, QStringLiteral("station_hashes"));

        // A reading of another workstation taken since is the latest one once this station
        // reads again.
        admin().exec(QStringLiteral("insert into zelta_mat.balanco_contagem_material (id_balanco_contagem_material, "
                                    "id_balanco, codigo_material, codigo_barras_lido, quantidade_contagem, "
                                    "estacao_trabalho) values (nextval('zelta_mat.sq_balanco_contagem_material'), "
                                    "%1, 9, '9', 1, 'ESTACAO2')")
                         .arg(kCount));
        EXPECT_TRUE(station->DBText_Lido->text().contains(QLatin1String("##")));  // nothing refreshes by itself
        station->rgEstacaoLeitura->setItemIndex(Station::Geral);
        EXPECT_TRUE(station->DBText_Lido->text().contains(QLatin1String("##")));  // the filter leaves the panel
        readLabel(QStringLiteral("   "));
        EXPECT_TRUE(station->DBText_Lido->text().contains(QLatin1String("##")));  // a blank reading reads nothing
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// --- Several workstations ---------------------------------------------------------------------

TEST_F(CountingStationTest, StationFilterWithTwoWorkstationsAndOneNamedX)
{
    openList();
    const struct {
        QString workstation;
        QStringList labels;
    } sessions[] = {
        {QStringLiteral("ESTACAO1"), {"1", "1", "(2)2(Q)5"}},
        {QStringLiteral("ESTACAO2"), {"1", "(2)3(Q)2,5"}},
    };
    for (const auto& session : sessions) {
        // Each session opens the station at its own workstation and reads its labels. Its readings
        // stay with the count after the station closes.
        useWorkstation(session.workstation);
        atStation(kCount, [&](Station*) {
            for (const QString& label : session.labels)
                readLabel(label);
        });
    }
    // Material 1 was read twice at ESTACAO1 and once at ESTACAO2, which sums to 3. Materials 2 and
    // 3 come from one workstation each.
    const QString all = QStringLiteral("1:3 2:5 3:2.5");
    const struct {
        QString workstation;
        QString own;
    } views[] = {
        {QStringLiteral("ESTACAO1"), QStringLiteral("1:2 2:5")},
        {QStringLiteral("ESTACAO2"), QStringLiteral("1:1 3:2.5")},
        {QStringLiteral("ESTACAO3"), QString()},
        {QStringLiteral("X"), all},  // "X" stands for every workstation
    };
    for (const auto& view : views) {
        SCOPED_TRACE(view.workstation.toStdString());
        useWorkstation(view.workstation);
        atStation(kCount, [&](Station* station) {
            EXPECT_EQ(summary(station), view.own);
            saveShot(station, QStringLiteral("station_%1_own").arg(view.workstation));
            QRadioButton* geral = station->rgEstacaoLeitura->button(Station::Geral);
            // The click lands at x 8, on the button's circle, so the filter changes through the
            // real mouse path.
            QTest::mouseClick(geral, Qt::LeftButton, {}, QPoint(8, geral->height() / 2));  // on its circle
            EXPECT_EQ(summary(station), all);
            // Changing the filter gives the focus back to the barcode box.
            EXPECT_EQ(QApplication::focusWidget(), station->cxTextCodBarras);
            // The readings query holds all five readings of both workstations, whatever the
            // filter.
            EXPECT_EQ(station->Q_MateriaisContagem->recordCount(), 5);
            saveShot(station, QStringLiteral("station_%1_all").arg(view.workstation));
            station->rgEstacaoLeitura->button(Station::EstaEstacao)->click();
            EXPECT_EQ(summary(station), view.own);
        });
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// The grid's sums as the station's first statement took them, over every reading of the count.
const QStringList ReadingsSummedSql{
    QStringLiteral("select c.codigo_material,"),
    QStringLiteral("       m.nome nome_material,"),
    QStringLiteral("       m.UNIDADE_MEDIDA,"),
    QStringLiteral("       sum(c.quantidade_contagem)quantidade_contagem"),
    QStringLiteral(""),
    QStringLiteral("  from zelta_mat.balanco_contagem_material c,"),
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

// Every column of every row, with the columns' names and types: "NAME:type ... | v|v|v ...".
QString contents(const balanco::Query& query)
{
    // Names and type codes are part of the text. A grid query whose columns differ in name or type
    // from those of the summing statement therefore does not compare equal, even with the same
    // values.
    QStringList out;
    for (int column = 0; column < query.fieldCount(); ++column)
        out << query.field(column)->name() + ':' + QString::number(int(query.field(column)->type()));
    for (int row = 0; row < query.recordCount(); ++row) {
        QStringList values;
        for (int column = 0; column < query.fieldCount(); ++column)
            values << query.value(row, column).toString();
        out << '|' + values.join('|');
    }
    return out.join(' ');
}

// The grid reads the totals the database keeps; it gives row for row what summing the readings
// gives, for this workstation and for all: several workstations, one left empty, decimals,
// materials of different units, readings changed and deleted since, another count's readings.
TEST_F(CountingStationTest, TheGridGivesWhatSummingTheReadingsGives)
{
    // Worked sums for count 90, including the label read below. Material 1 is 1 + 2.5 at ESTACAO1
    // plus 0.125 at ESTACAO2. Material 18 is 3, changed to 6. Material 19 is 4 at ESTACAO1 plus 1
    // without a workstation. Material 22 is 1.50 plus the 0,5 read. Material 32 has only a reading
    // without a workstation. Material 40 keeps 2 after ESTACAO3's 1 is deleted. No reading of
    // count 91 may appear.
    addCount(kCount + 1, 1, 0);
    admin().exec(QStringLiteral(
        "insert into zelta_mat.balanco_contagem_material (id_balanco_contagem_material, id_balanco, codigo_material, "
        "codigo_barras_lido, quantidade_contagem, estacao_trabalho) "
        "select nextval('zelta_mat.sq_balanco_contagem_material'), b, m, m::text, q, e from (values "
        "(%1, 1, 1, 'ESTACAO1'), (%1, 1, 2.5, 'ESTACAO1'), (%1, 1, 0.125, 'ESTACAO2'), (%1, 18, 3, 'ESTACAO2'), "
        "(%1, 19, 1, null), (%1, 19, 4, 'ESTACAO1'), (%1, 22, 1.50, 'ESTACAO1'), (%1, 32, 7, null), "
        "(%1, 40, 2, 'ESTACAO1'), (%1, 40, 1, 'ESTACAO3'), (%2, 1, 100, 'ESTACAO1'), (%2, 2, 5, 'ESTACAO1')) "
        "r (b, m, q, e)")
                     .arg(kCount)
                     .arg(kCount + 1));
    admin().exec(QStringLiteral("update zelta_mat.balanco_contagem_material set quantidade_contagem = 6 "
                                "where id_balanco = %1 and codigo_material = 18").arg(kCount));
    admin().exec(QStringLiteral("delete from zelta_mat.balanco_contagem_material "
                                "where id_balanco = %1 and codigo_material = 40 and estacao_trabalho = 'ESTACAO3'").arg(kCount));
    openList();
    atStation(kCount, [&](Station* station) {
        readLabel(QStringLiteral("(2)22(Q)0,5"));
        // ESTACAO1 gives four rows: 1:3.5, 19:4, 22:2 and 40:2. All workstations give five rows,
        // adding 18:6 and ESTACAO2's share of material 1. Material 32 is in neither.
        for (const int filter : {Station::EstaEstacao, Station::Geral}) {
            SCOPED_TRACE(filter);
            station->rgEstacaoLeitura->setItemIndex(filter);
            // The statement runs in a query of its own on the "Data_Base" connection, with the
            // parameters each filter stands for; X means every workstation.
            balanco::Query summed;
            summed.setDatabaseName(QStringLiteral("Data_Base"));
            summed.sql().setLines(ReadingsSummedSql);
            summed.setParamAsFloat(QStringLiteral("sequencial_balanco"), kCount);
            summed.setParamAsString(QStringLiteral("estacao"),
                                    filter == Station::Geral ? QStringLiteral("X") : QStringLiteral("ESTACAO1"));
            summed.open();
            // Every column name, type and row of the grid's query must equal what summing gives.
            EXPECT_EQ(contents(*station->Q_Resumo), contents(summed));
            EXPECT_EQ(station->Q_Resumo->recordCount(), filter == Station::Geral ? 5 : 4);
        }
        // A reading without workstation is no workstation's, nor in all of them.
        EXPECT_EQ(summary(station), QStringLiteral("1:3.625 18:6 19:4 22:2 40:2"));
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// --- The workstation's parameters ---------------------------------------------------------------

TEST_F(CountingStationTest, ReaderLKeepsCopiedTextOutOfTheBox)
{
    // With reader L, Ctrl+V leaves the box empty and the clipboard is emptied too.
    setStationParameters(QStringLiteral("ESTACAO1"), QStringLiteral("L"), 0);
    openList();
    atStation(kCount, [&](Station* station) {
        balanco::System::setClipboardText(QStringLiteral("7"));
        QTest::keyClick(station->cxTextCodBarras, Qt::Key_V, Qt::ControlModifier);
        EXPECT_TRUE(station->cxTextCodBarras->text().isEmpty());
        EXPECT_TRUE(balanco::System::clipboardText().isEmpty());
        // The reader's own typing goes on as usual.
        readLabel(QStringLiteral("7"));
    });
    EXPECT_EQ(readings(), QStringLiteral("7:1@ESTACAO1"));

    // Any other reader pastes as usual; the parameter is read again at each key.
    setStationParameters(QStringLiteral("ESTACAO1"), QStringLiteral("T"), 0);
    atStation(kCount, [&](Station* station) {
        balanco::System::setClipboardText(QStringLiteral("8"));
        QTest::keyClick(station->cxTextCodBarras, Qt::Key_V, Qt::ControlModifier);
        // With reader T the clipboard keeps its text after the paste.
        EXPECT_EQ(balanco::System::clipboardText(), QStringLiteral("8"));
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountingStationTest, ReaderSMakesTheBoxReadOnlyAndEnterStillReads)
{
    setStationParameters(QStringLiteral("ESTACAO1"), QStringLiteral("S"), 0);
    openList();
    atStation(kCount, [&](Station* station) {
        EXPECT_TRUE(station->cxTextCodBarras->isReadOnly());
        // setText writes past the read-only box as a serial reader does, and Enter still reads
        // what is there.
        station->cxTextCodBarras->setText(QStringLiteral("(2)4(Q)3"));  // as the serial reader writes it
        QTest::keyClick(station->cxTextCodBarras, Qt::Key_Return);
        EXPECT_TRUE(station->cxTextCodBarras->text().isEmpty());
    });
    EXPECT_EQ(readings(), QStringLiteral("4:3@ESTACAO1"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountingStationTest, TerminalWithoutSerialPortLeavesEnterAlone)
{
    // Flag 1 marks a terminal without a serial port. Enter does not read, so the typed 7 stays in
    // the box.
    setStationParameters(QStringLiteral("ESTACAO1"), QStringLiteral("T"), 1);
    openList();
    atStation(kCount, [&](Station* station) {
        readLabel(QStringLiteral("7"));
        EXPECT_EQ(station->cxTextCodBarras->text(), QStringLiteral("7"));
        // Taken at the next Enter once the flag is cleared, without reopening the window.
        setStationParameters(QStringLiteral("ESTACAO1"), QStringLiteral("T"), 0);
        QTest::keyClick(station->cxTextCodBarras, Qt::Key_Return);
        // The flag is cleared while the window stays open, and this Enter reads the 7 left in the
        // box.
        EXPECT_TRUE(station->cxTextCodBarras->text().isEmpty());
    });
    EXPECT_EQ(readings(), QStringLiteral("7:1@ESTACAO1"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountingStationTest, ParametersThatCannotBeReadCountAsNone)
{
    // Renaming the table makes every lookup of the parameters fail. The station then keeps the box
    // editable, reads as usual and logs no error.
    admin().exec(QStringLiteral("alter table zelta_pcp.parametro_balanca rename to parametro_balanca_fora"));
    openList();
    atStation(kCount, [&](Station* station) {
        EXPECT_FALSE(station->cxTextCodBarras->isReadOnly());
        readLabel(QStringLiteral("7"));
    });
    EXPECT_EQ(readings(), QStringLiteral("7:1@ESTACAO1"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// --- Failures and closing ------------------------------------------------------------------------

TEST_F(CountingStationTest, ARefusedReadingIsDroppedAndClosingStillFoldsTheReadings)
{
    // The check constraint refuses only material 8, so the second reading fails while the others
    // are stored.
    admin().exec(QStringLiteral("alter table zelta_mat.balanco_contagem_material add constraint leitura_recusada "
                                "check (codigo_material <> 8)"));
    openList();
    atStation(kCount, [&](Station* station) {
        readLabel(QStringLiteral("(2)7(Q)2"));
        readLabel(QStringLiteral("8"));
        // The refusal reaches the error log exactly once, naming the constraint.
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().contains(QLatin1String("leitura_recusada"))) << errors.first().toStdString();
        EXPECT_TRUE(station->cxTextCodBarras->text().isEmpty());
        EXPECT_EQ(QApplication::focusWidget(), station->cxTextCodBarras);
        // Nothing is left waiting to be posted after the refusal, and the readings query holds
        // only the first reading.
        EXPECT_FALSE(station->Q_MateriaisContagem->updatesPending());
        EXPECT_EQ(station->Q_MateriaisContagem->recordCount(), 1);
        // The refused reading is not sent again with the next one.
        readLabel(QStringLiteral("(2)7(Q)3"));
        EXPECT_EQ(errors.size(), 1);
        EXPECT_EQ(summary(station), QStringLiteral("7:5"));
    });
    EXPECT_EQ(readings(), QStringLiteral("7:2@ESTACAO1 7:3@ESTACAO1"));
    // The station has closed: the readings are the count's items, shown in the detail screen.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(codigo_material || ':' || quantidade || ':' || origem, ' ') "
                                    "from zelta_mat.item_balanco where sequencial_balanco = %1")
                         .arg(kCount)),
              QStringLiteral("7:5:C"));
    // The fold statement is sent once, when the station closes.
    EXPECT_EQ(sentContaining(QStringLiteral("INSERIR_BALANCO_CONTAGEM")).size(), 1);
}

TEST_F(CountingStationTest, ClosingTheStationFoldsTheReadingsAndReloadsTheItems)
{
    openList();
    // This runs in the detail screen after the station closes. The items are already reloaded:
    // two, for materials 7 and 9.
    afterStation = [&] {
        EXPECT_EQ(items()->recordCount(), 2);
        EXPECT_EQ(itemCount(kCount), 2);
    };
    atStation(kCount, [&](Station*) {
        readLabel(QStringLiteral("7"));
        readLabel(QStringLiteral("(2)9(Q)4"));
        readLabel(QStringLiteral("7"));
        EXPECT_EQ(itemCount(kCount), 0);  // the items change only when the station closes
    });
    // Material 7, read twice, gives quantity 2 and material 9 gives 4, both with origin C.
    EXPECT_EQ(scalar(QStringLiteral("select string_agg(codigo_material || ':' || quantidade || ':' || origem, ' ' "
                                    "order by codigo_material) from zelta_mat.item_balanco where sequencial_balanco = %1")
                         .arg(kCount)),
              QStringLiteral("7:2:C 9:4:C"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

TEST_F(CountingStationTest, ANewCountIsSavedBeforeItsFirstReading)
{
    openList();
    // The key the new count will get, read from its sequence before the list creates the count.
    const QString key = scalar("select last_value + 1 from zelta_mat.sq_balanco");
    // The handler for the new detail screen is registered before B_Novo is clicked. The warehouse
    // is typed and Tab leaves the field. "&CodBar" then opens the station, which finds the count
    // already in balanco and stores the reading under that key. B_Grava saves the detail
    // afterwards.
    onModal([&](QWidget*) {
        balanco::DbEdit* warehouse = detail()->DBEdit13;
        warehouse->setFocus();
        QTest::keyClicks(warehouse, QStringLiteral("1"));
        QTest::keyClick(warehouse, Qt::Key_Tab);
        onModal([&](QWidget* screen) {
            EXPECT_EQ(scalar("select count(*) from zelta_mat.balanco where sequencial_balanco = " + key),
                      QStringLiteral("1"));
            readLabel(QStringLiteral("5"));
            qobject_cast<Station*>(screen)->B_Sair->click();
        });
        detail()->btnCodBar->click();
        detail()->B_Grava->click();
    });
    list->B_Novo->click();
    // The reading is stored under the new count's key.
    EXPECT_EQ(readings(key.toInt()), QStringLiteral("5:1@ESTACAO1"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// --- A reader types fast --------------------------------------------------------------------------

// Queues the keys of a label and its Enter for the box without handling any of them.
void postLabel(QWidget* box, const QString& label)
{
    // Events are only posted, so every label of a burst waits in the queue before the box handles
    // the first. The key is the code of the upper-case character, which for digits, letters and
    // parentheses is Qt's key code. The event's text carries the character itself.
    for (const QChar c : label) {
        const auto key = Qt::Key(c.toUpper().unicode());
        QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, QString(c)));
        QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, QString(c)));
    }
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")));
}

TEST_F(CountingStationTest, ABurstOfLabelsLosesAndMixesNothing)
{
    // Three labels are refused, in this order: "12A" is not a number, "333" names no material, and
    // "(2)6(Q)" has no quantity. The other seven are stored in reading order.
    const QStringList burst{"1", "(2)22(Q)3", "12A", "333", "(2)4(Q)1,25", "5", "(2)6(Q)", "7", "40", "(2)18(Q)10"};
    QStringList expected;
    for (const QString& stored : {"1:1", "22:3", "4:1.25", "5:1", "7:1", "40:1", "18:10"})
        expected << stored + QStringLiteral("@ESTACAO1");
    openList();
    atStation(kCount, [&](Station* station) {
        for (int i = 0; i < 3; ++i)
            dialogs.answer(Answer::Ok);  // 12A, 333 and (2)6(Q)
        for (const QString& label : burst)
            postLabel(station->cxTextCodBarras, label);
        // A single pass handles the whole queue, the message boxes included.
        QCoreApplication::processEvents();
        EXPECT_TRUE(station->cxTextCodBarras->text().isEmpty());
        // One message per refused label, in the order of the burst.
        EXPECT_EQ(messages(), (QStringList{PlainMaterialMessage, OnlyMaterialsMessage, Prefix2QuantityMessage}));
        EXPECT_EQ(station->Q_MateriaisContagem->recordCount(), expected.size());
    });
    EXPECT_EQ(readings(), expected.join(' '));
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

} // namespace

// --- Labels nobody should ever read ------------------------------------------------------------

namespace fuzz {

// Pieces a misread label is made of: digits, both locales' separators, signs, exponents,
// blanks and control characters, the marks of prefix-2 labels, words, huge numbers.
const QStringList Pieces{
    "0", "1", "7", "12", "40", "41", "999", "00000000000000000000001", "123456789012345678901234567890",
    "99999999", "100000000", ",", ".", ",5", "2,5", "1.5", "1.000", "1.000,5", "-", "+", "e", "E", "1e2", "1E400",
    "e-3", "inf", "nan", "NaN", "Infinity", " ", "\t", "\r", "\n", QString(QChar(0)), QString(QChar(0x1b)),
    QString(QChar(0x7f)), QString(QChar(0x85)), QString(QChar(0xa0)), QStringLiteral("ç"), QStringLiteral("€"),
    "(", ")", "(2)", "(Q)", "(q)", "(2", "Q)", "A", "x", "0x1F", "٣",
};

// Picks one of five shapes with equal chance.
QString randomLabel(QRandomGenerator& random)
{
    QString label;
    switch (random.bounded(5)) {
    case 0:  // random characters, any code point of the first planes
        // Code points from 1 to 0xd7fe, below the surrogates, so each QChar is a whole character.
        for (int i = 0, n = random.bounded(1, 12); i < n; ++i)
            label += QChar(char16_t(random.bounded(1, 0xd7ff)));
        return label;
    case 1:  // prefix-2 shaped
        label = QStringLiteral("(2)");
        // Zero to two pieces go on each side of "(Q)".
        for (int i = 0, n = random.bounded(0, 3); i < n; ++i)
            label += Pieces.at(random.bounded(qsizetype(0), Pieces.size()));
        label += QStringLiteral("(Q)");
        for (int i = 0, n = random.bounded(0, 3); i < n; ++i)
            label += Pieces.at(random.bounded(qsizetype(0), Pieces.size()));
        return label;
    case 2:  // very long
        // 90 to 399 copies of one digit.
        return QString(random.bounded(90, 400), QChar(u'0' + random.bounded(10)));
    case 3:  // a label as printed, perhaps with blanks around
        // Half the time a plain code from 1 to 45; otherwise a prefix-2 label such as
        // "(2)17(Q)512,7". Either one gets a blank or nothing on each side.
        label = random.bounded(2) ? QString::number(random.bounded(1, 46))
                                  : QStringLiteral("(2)%1(Q)%2,%3").arg(random.bounded(1, 46)).arg(random.bounded(1000))
                                        .arg(random.bounded(100));
        {
            static const QStringList blanks{"", " ", "\t", "\r\n", QString(QChar(0))};
            return blanks.at(random.bounded(qsizetype(0), blanks.size())) + label
                   + blanks.at(random.bounded(qsizetype(0), blanks.size()));
        }
    default:  // pieces in any order
        for (int i = 0, n = random.bounded(1, 5); i < n; ++i)
            label += Pieces.at(random.bounded(qsizetype(0), Pieces.size()));
        return label;
    }
}

// A decimal number of a label, read independently of the station: optional sign, digits with
// the Brazilian decimal comma, optional exponent; blanks around allowed.
std::optional<double> strictNumber(QString text)
{
    // The shape takes digits with an optional comma part, or a bare ",5", then an optional
    // exponent. " 2,5 " gives 2.5 and ",5" gives 0.5, while "1.000" and "inf" give nothing. A
    // value that overflows, such as "1E400", also gives nothing.
    text = text.trimmed();
    static const QRegularExpression shape(QStringLiteral("^[+-]?(\\d+(,\\d*)?|,\\d+)([eE][+-]?\\d+)?$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    const double value = text.replace(',', '.').toDouble();
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}

// Answers every message box with OK and keeps its text.
struct AnswerEveryMessage : balanco::DialogResponder {
    // Installing in the constructor and restoring the previous responder in the destructor limits
    // this responder to the scope where it lives, here one station hook.
    AnswerEveryMessage() : previous(install(this)) {}
    ~AnswerEveryMessage() override { install(previous); }
    Dialogs::Answer message(const balanco::DialogRequest& request) override
    {
        texts << request.text;
        return Dialogs::Answer::Ok;
    }
    // No text prompt is ever answered, and any screen opened counts as a failure.
    std::optional<QString> text(const balanco::DialogRequest&) override { return std::nullopt; }
    int showModal(const balanco::DialogRequest& request) override
    {
        ADD_FAILURE() << "unexpected screen " << request.text.toStdString();
        return 0;
    }

    balanco::DialogResponder* previous;
    QStringList texts;
};

} // namespace fuzz

TEST_F(CountingStationTest, RandomLabelsStoreOneWellFormedReadingOrShowOneMessage)
{
    const QStringList partMessages{PlainMaterialMessage, Prefix2MaterialMessage, Prefix2QuantityMessage,
                                   QuantityLimitMessage, OnlyMaterialsMessage};
    // A fixed seed makes every run read the same labels.
    QRandomGenerator random(20261215);
    int stored = 0;
    int refused = 0;
    openList();
    atStation(kCount, [&](Station* station) {
        fuzz::AnswerEveryMessage boxes;
        QLineEdit* box = station->cxTextCodBarras;
        // The loop stops at the first failure, so one fault is not reported 1500 times.
        for (int i = 0; i < 1500 && !HasFailure(); ++i) {
            // setText skips typing, so control characters and blanks reach the box unchanged.
            box->setText(fuzz::randomLabel(random));  // as a serial reader or a paste puts it there
            const QString label = box->text();
            SCOPED_TRACE(label.toStdString());
            boxes.texts.clear();
            // The number of readings before Enter, counted from the readings string.
            const int before = readings().split(' ', Qt::SkipEmptyParts).size();
            QTest::keyClick(box, Qt::Key_Return);

            ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
            EXPECT_TRUE(box->text().isEmpty());
            const QStringList shown = boxes.texts;
            // The last reading and the count's total of readings, in one row. With no row at all
            // the result is empty, which counts as 0.
            const QString last = scalar(QStringLiteral(
                "select codigo_barras_lido || '|' || codigo_material || '|' || quantidade_contagem || '|' || "
                "(select count(*) from zelta_mat.balanco_contagem_material where id_balanco = %1) "
                "from zelta_mat.balanco_contagem_material where id_balanco = %1 "
                "order by id_balanco_contagem_material desc limit 1").arg(kCount));
            const int after = last.isEmpty() ? 0 : last.section('|', 3).toInt();
            // Exactly one new reading means: no message, the label stored trimmed, and a code and
            // quantity that parse as strict decimals and equal what was stored. A plain label
            // counts 1.
            if (after == before + 1) {
                ++stored;
                EXPECT_TRUE(shown.isEmpty());
                // The station's own trimming, which gives the text it stores.
                const QString text = balanco::inventory::BarcodeLabel::trimmed(label);
                EXPECT_EQ(last.section('|', 0, 0), text);
                const bool prefix2 = text.startsWith(QLatin1String("(2)"));
                // The search for "(Q)" starts after the prefix. A plain label is its code alone; a
                // prefix-2 label has its code between the marks and its quantity after "(Q)".
                const qsizetype mark = text.indexOf(QLatin1String("(Q)"), 3);
                const auto code = fuzz::strictNumber(prefix2 ? text.mid(3, mark - 3) : text);
                const auto quantity = prefix2 ? fuzz::strictNumber(text.mid(mark + 3)) : std::optional<double>(1);
                ASSERT_TRUE(code && quantity) << "stored a reading of a label that is no number";
                EXPECT_EQ(last.section('|', 1, 1).toDouble(), *code);
                EXPECT_DOUBLE_EQ(last.section('|', 2, 2).toDouble(), *quantity);
                // Every stored code must fall among materials 1 to 40.
                EXPECT_TRUE(*code >= 1 && *code <= 40);
            } else {
                // Otherwise nothing is stored. A label that is blank after trimming shows no box;
                // any other label shows exactly one of the five texts.
                EXPECT_EQ(after, before) << "more than one reading stored";
                ++refused;
                if (balanco::inventory::BarcodeLabel::trimmed(label).isEmpty()) {
                    EXPECT_TRUE(shown.isEmpty());
                } else {
                    ASSERT_EQ(shown.size(), 1);
                    EXPECT_TRUE(partMessages.contains(shown.first())) << shown.first().toStdString();
                }
            }
        }
    });
    // Enough of both kinds for the run to mean something.
    EXPECT_GT(stored, 150);
    EXPECT_GT(refused, 500);
}
