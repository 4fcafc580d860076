// The widget kit's data-aware half together on the demo data: a count's header controls over
// the count list's query, the count list grid, the item grid with its formats and footer, a
// shaded fitted grid and an empty one. With BALANCO_SCREENSHOT_DIR set, the window is saved
// there as a picture.

#include "data/field.h"
#include "data/query.h"
#include "tests/support/test_database.h"
#include "ui/datagrid.h"
#include "ui/datasource.h"
#include "ui/dbcheckbox.h"
#include "ui/dbdateedit.h"
#include "ui/dbedit.h"
#include "ui/dbtext.h"
#include "ui/gridfooter.h"
#include "ui/gridtexts.h"
#include "ui/scripteddialogs.h"
#include "ui/style.h"

#include <QApplication>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

using namespace balanco;
using balanco::test::TestDatabase;

// Lets gtest print QString values in failure messages as quoted text.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Lists every count, newest first, with a text for ATUALIZA_ESTOQUE (0 gives 'Não', anything else
// 'Sim') and the warehouse code and name joined with " - ".
const QStringList kCountList = {
    "SELECT /*PRG #1561*/",
    "       V.*,",
    "       DECODE(ATUALIZA_ESTOQUE, 0, 'Não', 'Sim') DESCRICAO_ATUALIZA_ESTOQUE,",
    "       v.CODIGO_ALMOXARIFADO || ' - ' || V.NOME_ALMOXARIFADO CODIGO_NOME_ALMOXARIFADO",
    "  FROM ZELTA_MAT.V_Balanco V",
    "order by v.data desc ,  v.numero_contagem desc",
};

// The items of the one count given by :SEQUENCIAL_BALANCO, with counted minus stock quantity and,
// from the stock and warehouse addresses of the count's warehouse, the largest address description
// for the material.
const QStringList kItems = {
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

// One grid column: the field it shows, its title in UTF-8, and the width given to addColumn.
struct ColumnSpec {
    const char* field;
    const char* title;
    int width;
};

class CountForm : public QWidget {
public:
    // Header controls and DBGrid1 follow DS_Balanco, while cxGrid1 and grd_MateriaisContagem both
    // show DS_Item_Balanco. The items are not linked to the count list: showCount reloads them.
    // Q_Vazio never returns a row, because its condition is 1 = 0.
    CountForm()
    {
        setObjectName("F_Contagem_Balanco_Detalhe");
        setWindowTitle("Detalhes do Balanço de Materiais");
        style::applyModuleLook(this);
        Q_Balanco = makeQuery("Q_Balanco", kCountList);
        DS_Balanco = new DataSource("DS_Balanco", this);
        DS_Balanco->setDataSet(Q_Balanco);
        Q_Item_Balanco = makeQuery("Q_Item_Balanco", kItems);
        // Runs on every open, so the formats come back each time showCount reopens the items.
        Q_Item_Balanco->afterOpen = [](Query& items) {
            for (const char* name : {"QUANTIDADE", "QUANTIDADE_DIGITADA", "QUANTIDADE_DIGITADA2",
                                     "QUANTIDADE_DIGITADA3", "QUANTIDADE_ESTOQUE", "QUANTIDADE_DIFERENCA"})
                items.fieldByName(name)->setDisplayFormat(",0.000");
            for (const char* name : {"VALOR_UNITARIO", "VALOR"})
                items.fieldByName(name)->setDisplayFormat(",0.000000");
        };
        DS_Item_Balanco = new DataSource("DS_Item_Balanco", this);
        DS_Item_Balanco->setDataSet(Q_Item_Balanco);

        auto* layout = new QGridLayout(this);
        layout->addWidget(header(), 0, 0, 1, 2);
        DBGrid1 = grid("DBGrid1", DS_Balanco,
                       {{"NUMERO_CONTAGEM", "Nº Contagem", 76}, {"DATA", "Data", 72},
                        {"CODIGO_ALMOXARIFADO", "Almoxarifado", 68}, {"NOME_ALMOXARIFADO", "Nome", 247},
                        {"DESCRICAO_SITUACAO", "Situação", 96}, {"NOME_USUARIO", "Usuário", 159},
                        {"DESCRICAO_ATUALIZA_ESTOQUE", "Estoque", 47}});
        layout->addWidget(DBGrid1, 1, 0, 1, 2);
        cxGrid1 = grid("cxGrid1", DS_Item_Balanco,
                       {{"CODIGO_MATERIAL", "Material", 76}, {"NOME_MATERIAL", "Nome", 181},
                        {"ENDERECO_ALMOXARIFADO", "Endereço", 144}, {"QUANTIDADE_ESTOQUE", "Estoque", 73},
                        {"QUANTIDADE", "Conferida", 71}, {"QUANTIDADE_DIFERENCA", "Dif.", 77},
                        {"VALOR_UNITARIO", "Valor Unitário", 92}, {"VALOR", "Valor", 66},
                        {"QUANTIDADE_DIGITADA", "Q1", 70}, {"CODIGO_UNIDADE_MEDIDA", "Und.", 52},
                        {"QUANTIDADE_DIGITADA2", "Q2", GridColumn::kDefaultWidth},
                        {"CODIGO_UNIDADE_MEDIDA2", "Und.", 52},
                        {"QUANTIDADE_DIGITADA3", "Q3", GridColumn::kDefaultWidth},
                        {"CODIGO_UNIDADE_MEDIDA3", "Und.", 43}});
        // Hidden for a count in progress; the test shows it again for a finished count.
        cxGrid1->columnOfField("VALOR")->setVisible(false);
        layout->addWidget(cxGrid1, 2, 0, 1, 2);
        cxGrid1Footer = new GridFooter(cxGrid1, this);
        // Counts the rows of CODIGO_MATERIAL; the test expects "Total:" followed by the item
        // query's record count.
        cxGrid1Footer->addCountSummary("CODIGO_MATERIAL", "Total:,0");
        layout->addWidget(cxGrid1Footer, 3, 0, 1, 2);

        grd_MateriaisContagem = grid("grd_MateriaisContagem", DS_Item_Balanco,
                                     {{"CODIGO_MATERIAL", "Material", 60}, {"NOME_MATERIAL", "Descrição", 200},
                                      {"QUANTIDADE", "Quantidade", 80}, {"UNIDADE_MEDIDA_MATERIAL", "Un. Medida", 60}});
        // Shaded odd rows, with columns stretched to the grid's width, next to the empty grid.
        grd_MateriaisContagem->setOddRowsShaded(true);
        grd_MateriaisContagem->setFitColumnsToWidth(true);
        layout->addWidget(grd_MateriaisContagem, 4, 0);
        Q_Vazio = makeQuery("Q_Vazio", {"SELECT CODIGO_MATERIAL, NOME FROM ZELTA_MAT.MATERIAL WHERE 1 = 0"});
        auto* empty = new DataSource("DS_Vazio", this);
        empty->setDataSet(Q_Vazio);
        grdVazio = grid("grdVazio", empty, {{"CODIGO_MATERIAL", "Material", 76}, {"NOME", "Nome", 200}});
        layout->addWidget(grdVazio, 4, 1);
        resize(1000, 760);
    }

    // Makes the count whose number is given the current one and loads its items.
    void showCount(int number)
    {
        // Every row is compared with the number and each match is made current; if none matches,
        // the current row stays as it was and its items are loaded.
        const int column = Q_Balanco->fieldByName("NUMERO_CONTAGEM")->index();
        for (int row = 0; row < Q_Balanco->recordCount(); ++row) {
            if (Q_Balanco->value(row, column).toInt() == number)
                Q_Balanco->moveTo(row);
        }
        // Closed first so that open runs again with the new sequence number.
        Q_Item_Balanco->close();
        Q_Item_Balanco->setParamAsFloat("SEQUENCIAL_BALANCO",
                                        Q_Balanco->fieldByName("SEQUENCIAL_BALANCO")->asFloat());
        Q_Item_Balanco->open();
    }

    Query* Q_Balanco;
    Query* Q_Item_Balanco;
    Query* Q_Vazio;
    DataSource* DS_Balanco;
    DataSource* DS_Item_Balanco;
    DbText* DBText1;
    DbEdit* DBEdit13;
    DbText* DBText4;
    DbDateEdit* DBDateEdit1;
    DbCheckBox* DBCheckBox1;
    DbText* DBText2;
    DataGrid* DBGrid1;
    DataGrid* cxGrid1;
    GridFooter* cxGrid1Footer;
    DataGrid* grd_MateriaisContagem;
    DataGrid* grdVazio;

private:
    Query* makeQuery(const char* name, const QStringList& lines)
    {
        auto* query = new Query(this);
        query->setObjectName(name);
        query->sql().setLines(lines);
        query->setCachedUpdates(true);
        return query;
    }

    // Every header control is bound to DS_Balanco, so all of them follow the current count.
    QWidget* header()
    {
        auto* panel = new QWidget(this);
        auto* form = new QFormLayout(panel);
        DBText1 = new DbText("DBText1", panel);
        DBText1->bind(DS_Balanco, "NUMERO_CONTAGEM");
        form->addRow(QString::fromUtf8("Nº Contagem"), DBText1);
        auto* warehouse = new QHBoxLayout;
        DBEdit13 = new DbEdit("DBEdit13", panel);
        DBEdit13->setFixedWidth(64);
        DBEdit13->bind(DS_Balanco, "CODIGO_ALMOXARIFADO");
        DBText4 = new DbText("DBText4", panel);
        DBText4->bind(DS_Balanco, "NOME_ALMOXARIFADO");
        warehouse->addWidget(DBEdit13);
        warehouse->addWidget(DBText4, 1);
        form->addRow("Almoxarifado", warehouse);
        DBDateEdit1 = new DbDateEdit("DBDateEdit1", panel);
        DBDateEdit1->setFixedWidth(90);
        DBDateEdit1->bind(DS_Balanco, "DATA");
        form->addRow("Data", DBDateEdit1);
        DBCheckBox1 = new DbCheckBox("DBCheckBox1", "Atualiza Estoque", panel);
        DBCheckBox1->bind(DS_Balanco, "ATUALIZA_ESTOQUE");
        form->addRow("", DBCheckBox1);
        DBText2 = new DbText("DBText2", panel);
        QFont larger = DBText2->font();
        larger.setPointSize(12);
        DBText2->setFont(larger);
        DBText2->bind(DS_Balanco, "DESCRICAO_SITUACAO");
        form->addRow(QString::fromUtf8("Situação"), DBText2);
        return panel;
    }

    // Titles are decoded from UTF-8 and centred; the data source is set after all columns are
    // added.
    DataGrid* grid(const char* name, DataSource* source, std::initializer_list<ColumnSpec> columns)
    {
        auto* grid = new DataGrid(name, this);
        for (const ColumnSpec& c : columns)
            grid->addColumn(c.field, QString::fromUtf8(c.title), c.width)->setTitleAlignment(Qt::AlignCenter);
        grid->setDataSource(source);
        return grid;
    }
};

// Grabs the window; keeps the picture when a folder for pictures is given.
void savePicture(QWidget& window, const char* fileName)
{
    // The grab is checked even when no folder is set, so drawing the window is always done.
    const QPixmap picture = window.grab();
    ASSERT_FALSE(picture.isNull());
    const QString folder = qEnvironmentVariable("BALANCO_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        EXPECT_TRUE(picture.save(QDir(folder).filePath(fileName)));
    }
}

TEST(DataForm, ShowsACountOfTheDemoData)
{
    TestDatabase::shared().attachDataBase();
    // Any message box during the test is answered by script instead of blocking.
    ScriptedDialogs dialogs;
    CountForm form;
    form.Q_Balanco->open();
    form.Q_Vazio->open();
    // Count 4 of the demo data is a started count in warehouse 1.
    form.showCount(4);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    EXPECT_EQ(form.DBText1->text(), "4");
    EXPECT_EQ(form.DBEdit13->text(), "1");
    EXPECT_FALSE(form.DBText4->text().isEmpty());
    EXPECT_EQ(form.DBDateEdit1->text(), "31/10/2026");
    EXPECT_TRUE(form.DBCheckBox1->isChecked());
    EXPECT_EQ(form.DBText2->text(), "Iniciado");
    // The count grid's current row matches the query's current row after showCount.
    EXPECT_EQ(form.DBGrid1->currentIndex().row(), form.Q_Balanco->currentRow());

    const QueryModel* items = form.cxGrid1->queryModel();
    ASSERT_GT(items->rowCount(), 0);
    // Grouping by '.' in threes and ',' before exactly three or six decimals, as the ",0.000" and
    // ",0.000000" formats give.
    const QRegularExpression quantity(QString::fromUtf8("^-?\\d{1,3}(\\.\\d{3})*,\\d{3}$"));
    const QRegularExpression value(QString::fromUtf8("^-?\\d{1,3}(\\.\\d{3})*,\\d{6}$"));
    // Columns 3 and 6 of cxGrid1 are the stock quantity and the unit value in the order the
    // columns were added.
    const QString stock = items->index(0, 3).data().toString();
    const QString unitValue = items->index(0, 6).data().toString();
    EXPECT_TRUE(quantity.match(stock).hasMatch()) << stock.toStdString();
    EXPECT_TRUE(value.match(unitValue).hasMatch()) << unitValue.toStdString();
    EXPECT_EQ(form.cxGrid1Footer->summaryText("CODIGO_MATERIAL"),
              QString("Total:%1").arg(form.Q_Item_Balanco->recordCount()));

    savePicture(form, "data_form.png");

    // A finished count as its screen shows it: header disabled, the value column shown.
    form.showCount(1);
    // setEnabledLook disables the edits with the button-face base, while the check box is only
    // disabled.
    form.DBEdit13->setEnabledLook(false);
    form.DBDateEdit1->setEnabledLook(false);
    form.DBCheckBox1->setEnabled(false);
    form.cxGrid1->columnOfField("VALOR")->setVisible(true);
    EXPECT_EQ(form.DBText2->text(), "Finalizado");
    EXPECT_EQ(form.DBEdit13->palette().color(QPalette::Disabled, QPalette::Base), style::buttonFace);
    savePicture(form, "data_form_finished.png");
}

} // namespace
