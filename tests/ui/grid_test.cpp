// The data grid, its model and its footer on a real window over a table of the test's own
// with 10,000 rows: columns and formats, the current row both ways, the signals, and that
// only the cells in view are ever formatted.

#include "data/field.h"
#include "data/query.h"
#include "tests/support/test_database.h"
#include "ui/datagrid.h"
#include "ui/datasource.h"
#include "ui/enterkeyrule.h"
#include "ui/gridfooter.h"
#include "ui/scripteddialogs.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace balanco;
using balanco::test::TestDatabase;

// Lets gtest print a mismatched QString as quoted text.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Size of the shared table, and also the row count the large tests open.
constexpr int kRows = 10000;

// A model that counts the cells it is asked to show.
class CountingModel : public QueryModel {
public:
    using QueryModel::QueryModel;
    // Mutable because data is const. Only DisplayRole calls count, and tests zero it right before
    // the step they measure.
    mutable int cellsShown = 0;

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole)
            ++cellsShown;
        return QueryModel::data(index, role);
    }
};

// A screen in small: the query selects the rows with ID up to :ULTIMO, the data source links it to
// the grid, and the footer sits under the grid.
class Form : public QWidget {
public:
    Form()
    {
        setObjectName("F_Teste");
        query = new Query(this);
        query->setObjectName("Q_Grade");
        query->sql().setLines({"SELECT ID, NOME, QUANTIDADE, VALOR, DATA",
                               "  FROM DUI_GRADE",
                               " WHERE ID <= :ULTIMO",
                               " ORDER BY ID"});
        // Cached updates keep posted changes in memory, which lets cancelUpdates put every row
        // back in the footer and sort tests.
        query->setCachedUpdates(true);
        source = new DataSource("DS_Grade", this);
        source->setDataSet(query);

        auto* layout = new QVBoxLayout(this);
        layout->setSpacing(0);
        grid = new DataGrid("cxGrid1", this);
        // The counting model is handed to the grid, so every cell the grid paints passes through
        // cellsShown.
        model = new CountingModel;
        grid->setQueryModel(model);
        grid->setDataSource(source);
        layout->addWidget(grid);
        footer = new GridFooter(grid, this);
        layout->addWidget(footer);
        resize(500, 300);
    }

    // Five columns: ID's title centred, QUANTIDADE with a format of its own, VALOR hidden, and
    // DATA with no width, so the default applies.
    void addColumns()
    {
        grid->addColumn("ID", "Código", 76)->setTitleAlignment(Qt::AlignCenter);
        grid->addColumn("NOME", "Nome", 181);
        grid->addColumn("QUANTIDADE", "Quantidade", 90)->setDisplayFormat(",0.000");
        grid->addColumn("VALOR", "Valor", 66)->setVisible(false);
        grid->addColumn("DATA", "Data");
    }

    // Closes first so the parameter can change and the rows can be read again; 0 gives an empty
    // result, since the IDs start at 1.
    void open(int lastRow)
    {
        query->close();
        query->setParamAsFloat("ULTIMO", lastRow);
        query->open();
    }

    // Mouse and key events need an active window, so the wait is asserted.
    void showActive()
    {
        show();
        QApplication::setActiveWindow(this);
        ASSERT_TRUE(QTest::qWaitForWindowActive(this));
    }

    // Reads through the model's data, so each call also adds to cellsShown; the tests read cells
    // only after checking the count.
    QString cell(int row, int column) const { return model->index(row, column).data().toString(); }
    QPoint centreOf(int row, int column) const { return grid->visualRect(model->index(row, column)).center(); }

    Query* query;
    DataSource* source;
    DataGrid* grid;
    CountingModel* model;
    GridFooter* footer;
};

class Grid : public ::testing::Test {
protected:
    // Built once per suite: row n is named 'Item n', with quantity n × 1234.5, value n × 0.1234567
    // and a date n days after a fixed day, so ID 1 shows 1.234,500 and 0,123457.
    static void SetUpTestSuite()
    {
        TestDatabase::shared().connectAsAdmin().exec(QString(
            "drop table if exists public.dui_grade;"
            "create table public.dui_grade (id numeric(8) primary key, nome varchar(40),"
            "  quantidade numeric, valor numeric, data timestamp(0));"
            "insert into public.dui_grade"
            "  select n, 'Item ' || n, n * 1234.5, n * 0.1234567, date '2024-01-01' + n"
            "    from generate_series(1, %1) n;"
            "grant select on public.dui_grade to zelta_user;").arg(kRows));
    }

    // Each test gets a fresh Form. The ScriptedDialogs member answers any dialog raised; with
    // nothing queued, a dialog is reported and aborts rather than waiting on a real box.
    void SetUp() override
    {
        TestDatabase::shared().attachDataBase();
        form = std::make_unique<Form>();
    }

    std::unique_ptr<Form> form;
    ScriptedDialogs dialogs;
};

TEST_F(Grid, ColumnsShowTitlesWidthsAndBrazilianFormats)
{
    form->addColumns();
    form->open(5);
    // VALOR's column sets no format, so the field's own format applies: 0.1234567 shows 0,123457.
    form->query->fieldByName("VALOR")->setDisplayFormat(",0.000000");  // no format of its own
    form->showActive();

    const QueryModel* model = form->model;
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QString::fromUtf8("Código"));
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "Quantidade");
    EXPECT_EQ(form->grid->columnWidth(0), 76);
    EXPECT_EQ(form->grid->columnWidth(1), 181);
    EXPECT_EQ(form->grid->columnWidth(4), DataGrid::kDefaultColumnWidth);
    EXPECT_TRUE(form->grid->isColumnHidden(3));

    EXPECT_EQ(form->cell(0, 0), "1");
    EXPECT_EQ(form->cell(0, 2), "1.234,500");
    EXPECT_EQ(form->cell(1, 2), "2.469,000");
    EXPECT_EQ(form->cell(0, 3), "0,123457");
    EXPECT_EQ(form->cell(0, 4), "02/01/2024");
    const auto alignment = [&](int column) {
        return model->index(0, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(alignment(2), Qt::AlignRight);  // numbers
    EXPECT_EQ(alignment(1), Qt::AlignLeft);

    // The layout survives the query opening again, a width the user dragged included.
    form->grid->horizontalHeader()->resizeSection(1, 200);
    form->open(5);
    EXPECT_EQ(form->grid->columnWidth(0), 76);
    EXPECT_EQ(form->grid->columnWidth(1), 200);
    EXPECT_TRUE(form->grid->isColumnHidden(3));

    // A column shown later, as a screen does for one state.
    form->grid->columnOfField("valor")->setVisible(true);
    // columnOfField finds the column from the field name in lower case, and the column keeps the
    // width of 66 it had while hidden.
    EXPECT_FALSE(form->grid->isColumnHidden(3));
    EXPECT_EQ(form->grid->columnWidth(3), 66);
}

// A cell narrower than its text: a text ends in "…", a number is never cut, it shows "###"
// until the column is wide enough again.
TEST_F(Grid, NarrowCellsEllipsizeTextsAndNeverCutNumbers)
{
    form->addColumns();
    form->open(5);
    form->showActive();
    QueryModel* model = form->model;
    const QModelIndex name = model->index(4, 1);      // "Item 5"
    const QModelIndex quantity = model->index(1, 2);  // 2.469,000
    ASSERT_EQ(form->grid->shownText(name), QStringLiteral("Item 5"));
    ASSERT_EQ(form->grid->shownText(quantity), QStringLiteral("2.469,000"));

    const QFontMetrics metrics(form->grid->font());
    // The width of a shorter text plus 8 pixels leaves each cell too narrow for its whole text.
    form->grid->setColumnWidth(1, metrics.horizontalAdvance(QStringLiteral("Item")) + 8);
    form->grid->setColumnWidth(2, metrics.horizontalAdvance(QStringLiteral("2.469")) + 8);
    const QString shortName = form->grid->shownText(name);
    EXPECT_TRUE(shortName.endsWith(QChar(0x2026))) << shortName.toStdString();
    // What precedes the ellipsis must be the start of the full name.
    EXPECT_TRUE(QStringLiteral("Item 5").startsWith(shortName.chopped(1))) << shortName.toStdString();
    const QString shortNumber = form->grid->shownText(quantity);
    EXPECT_FALSE(shortNumber.isEmpty());
    EXPECT_EQ(shortNumber, QString(shortNumber.size(), QLatin1Char('#')));
    // The picture saved to the temporary folder is for looking at; nothing checks it.
    form->grid->grab().save(QDir::tempPath() + QStringLiteral("/balanco_grid_narrow_cells.png"));
    // The signs fill the cell's room and no more, whatever the width, measured as the style
    // lays the text out (in fractions of a pixel): wider, the style would end them in "…" too.
    const QFontMetricsF exact(form->grid->font());
    // Room per side: the focus frame's horizontal margin plus one pixel, taken off the cell's
    // width twice below.
    const int margin = form->grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, form->grid) + 1;
    for (int width = 20; width <= 80; ++width) {
        form->grid->setColumnWidth(2, width);
        const QString signs = form->grid->shownText(quantity);
        const int room = form->grid->visualRect(quantity).width() - 2 * margin;
        EXPECT_LE(exact.horizontalAdvance(signs), room) << width << " " << signs.toStdString();
    }

    form->grid->setColumnWidth(2, 200);
    EXPECT_EQ(form->grid->shownText(quantity), QStringLiteral("2.469,000"));
}

// Without columns, the model shows every field of the SELECT, titled with its name.
TEST_F(Grid, WithoutColumnsEveryFieldIsShown)
{
    form->open(2);
    EXPECT_EQ(form->model->columnCount(), 5);
    EXPECT_EQ(form->model->headerData(1, Qt::Horizontal).toString(), "NOME");
    EXPECT_EQ(form->cell(1, 1), "Item 2");
}

// Moving the query selects the grid's row; a click or the Down key moves the query.
TEST_F(Grid, CurrentRowIsTheQuerysRowBothWays)
{
    form->addColumns();
    form->open(50);
    form->showActive();
    EXPECT_EQ(form->grid->currentIndex().row(), 0);

    form->query->moveTo(30);
    EXPECT_EQ(form->grid->currentIndex().row(), 30);
    EXPECT_TRUE(form->grid->selectionModel()->isRowSelected(30, {}));

    form->query->first();
    QTest::mouseClick(form->grid->viewport(), Qt::LeftButton, {}, form->centreOf(2, 1));
    EXPECT_EQ(form->query->currentRow(), 2);
    form->grid->setFocus();
    QTest::keyClick(form->grid, Qt::Key_Down);
    EXPECT_EQ(form->query->currentRow(), 3);

    // Enter steps to the next column and leaves the row, and so the query, where it is.
    EnterKeyRule::install(form.get(), EnterKeyRule::Variant::SingleForm);
    const int column = form->grid->currentIndex().column();
    QTest::keyClick(form->grid, Qt::Key_Return);
    EXPECT_NE(form->grid->currentIndex().column(), column);
    EXPECT_EQ(form->query->currentRow(), 3);
}

// The appended row is shown at index 5. Clicking row 1 without typing in it removes that row, and
// the query goes to row 1.
TEST_F(Grid, LeavingANewRowThatWasNotTypedInRemovesIt)
{
    form->addColumns();
    form->open(5);
    form->showActive();
    form->query->append();
    EXPECT_EQ(form->model->rowCount(), 6);
    EXPECT_EQ(form->grid->currentIndex().row(), 5);

    QTest::mouseClick(form->grid->viewport(), Qt::LeftButton, {}, form->centreOf(1, 1));

    EXPECT_EQ(form->model->rowCount(), 5);
    EXPECT_EQ(form->query->currentRow(), 1);
    EXPECT_EQ(form->grid->currentIndex().row(), 1);
}

// A title click signals the column's field name, and a double click moves the query to that row.
// F2 and typing open no editor and leave the query browsing.
TEST_F(Grid, TitleClickAndDoubleClickAreSignalledAndCellsNeverEdit)
{
    form->addColumns();
    form->open(5);
    form->showActive();
    QSignalSpy titles(form->grid, &DataGrid::titleClicked);
    QSignalSpy doubleClicks(form->grid, &DataGrid::gridDoubleClicked);

    QHeaderView* header = form->grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(2) + 10, header->height() / 2));
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles[0][0].toString(), "QUANTIDADE");

    QTest::mouseDClick(form->grid->viewport(), Qt::LeftButton, {}, form->centreOf(3, 1));
    EXPECT_EQ(doubleClicks.size(), 1);
    EXPECT_EQ(form->query->currentRow(), 3);

    form->grid->setFocus();
    QTest::keyClick(form->grid, Qt::Key_F2);
    QTest::keyClicks(form->grid, "x");
    EXPECT_EQ(form->grid->findChild<QLineEdit*>(), nullptr);  // no cell editor opened
    EXPECT_FALSE(form->model->flags(form->model->index(3, 1)) & Qt::ItemIsEditable);
    EXPECT_EQ(form->query->state(), Query::State::Browse);

    // An empty grid takes the double click too (the list screens start a new row then).
    form->open(0);
    QTest::mouseDClick(form->grid->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(doubleClicks.size(), 2);
}

// The grid is fixed at the header plus 20 rows, plus 4 pixels. The count is zeroed after showing,
// so only painting the opened rows counts.
TEST_F(Grid, OnlyTheCellsInViewAreFormatted)
{
    form->addColumns();
    form->grid->setFixedHeight(form->grid->horizontalHeader()->sizeHint().height()
                               + 20 * form->grid->verticalHeader()->defaultSectionSize() + 4);
    form->showActive();
    form->model->cellsShown = 0;

    form->open(kRows);
    QApplication::processEvents();
    EXPECT_GT(form->model->cellsShown, 0);
    EXPECT_LT(form->model->cellsShown, 1000);  // 20-odd rows of 4 columns, a few paints

    form->model->cellsShown = 0;
    // last scrolls to row 9999. ID 10000 has quantity 10000 × 1234.5, shown as 12.345.000,000, and
    // it is read only after the count check.
    form->query->last();
    QApplication::processEvents();
    EXPECT_EQ(form->grid->currentIndex().row(), kRows - 1);
    EXPECT_LT(form->model->cellsShown, 1000);
    EXPECT_EQ(form->cell(kRows - 1, 2), "12.345.000,000");
}

// The count uses the pattern Total:,0, and NOME has no summary, so its text is empty.
TEST_F(Grid, RowsAndFooterFollowInsertsEditsAndDeletes)
{
    form->addColumns();
    form->footer->addCountSummary("ID", "Total:,0");
    form->open(5);
    EXPECT_EQ(form->footer->summaryText("ID"), "Total:5");
    EXPECT_EQ(form->footer->summaryText("NOME"), "");

    form->query->append();
    form->query->fieldByName("ID")->setAsFloat(99999);
    form->query->fieldByName("NOME")->setAsString("Novo");
    form->query->post();
    EXPECT_EQ(form->model->rowCount(), 6);
    EXPECT_EQ(form->cell(5, 1), "Novo");
    EXPECT_EQ(form->footer->summaryText("ID"), "Total:6");

    form->query->first();
    form->query->edit();
    form->query->fieldByName("QUANTIDADE")->setAsFloat(0.5);
    // Unposted edits show at once, and cancel brings the old value back.
    EXPECT_EQ(form->cell(0, 2), "0,500");
    form->query->cancel();
    EXPECT_EQ(form->cell(0, 2), "1.234,500");

    form->query->remove();
    EXPECT_EQ(form->cell(0, 1), "Item 2");
    // The deleted row no longer counts, though it is still cached.
    EXPECT_EQ(form->footer->summaryText("ID"), "Total:5");

    // cancelUpdates undoes both the posted insert and the delete, so the five rows read at first
    // are back and the count stays 5.
    form->query->cancelUpdates();
    EXPECT_EQ(form->cell(0, 1), "Item 1");
    EXPECT_EQ(form->footer->summaryText("ID"), "Total:5");

    form->open(kRows);
    // Ten thousand rows are counted with a thousands separator; a closed query counts 0.
    EXPECT_EQ(form->footer->summaryText("ID"), "Total:10.000");
    form->query->close();
    EXPECT_EQ(form->footer->summaryText("ID"), "Total:0");
}

// Only visible columns share the width: VALOR is hidden, so 100, 200 and 100 fill the viewport in
// the ratio 1:2:1, within 2 pixels for rounding, and they refit on resize.
TEST_F(Grid, FittedColumnsShareTheWidthInProportion)
{
    form->grid->addColumn("ID", "Código", 100);
    form->grid->addColumn("NOME", "Nome", 200);
    form->grid->addColumn("VALOR", "Valor", 50)->setVisible(false);
    form->grid->addColumn("QUANTIDADE", "Quantidade", 100);
    form->grid->setFitColumnsToWidth(true);
    form->open(3);
    form->showActive();

    const int available = form->grid->viewport()->width();
    const DataGrid* grid = form->grid;
    EXPECT_EQ(grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(3), available);
    EXPECT_NEAR(grid->columnWidth(1), 2 * grid->columnWidth(0), 2);
    EXPECT_NEAR(grid->columnWidth(3), grid->columnWidth(0), 2);

    form->resize(form->width() + 100, form->height());
    QApplication::processEvents();
    EXPECT_EQ(grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(3), grid->viewport()->width());
    EXPECT_GT(grid->viewport()->width(), available);
}

} // namespace

// --- In-memory sort -------------------------------------------------------------------------

namespace {

// The IDs the grid shows, top to bottom.
QList<int> shownIds(const Form& form)
{
    // Reads the first column's display texts, so each call adds to cellsShown.
    QList<int> ids;
    for (int row = 0; row < form.model->rowCount(); ++row)
        ids << form.cell(row, 0).toInt();
    return ids;
}

// Clicks 10 pixels into the section, at half the header's height.
void clickTitle(const Form& form, int column)
{
    QHeaderView* header = form.grid->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
}

} // namespace

// Until setSortsOnTitleClick, a click only signals. After it, a first click sorts ascending, a
// second click on the same column sorts descending, and a click on another column starts ascending
// again.
TEST_F(Grid, ATitleClickSortsInMemoryOnlyWhereTheScreenSwitchesItOn)
{
    form->addColumns();
    form->open(12);
    form->showActive();
    QSignalSpy titles(form->grid, &DataGrid::titleClicked);

    clickTitle(*form, 1);
    EXPECT_EQ(shownIds(*form).first(), 1);  // the list screens sort by their statement
    EXPECT_TRUE(form->model->sortField().isEmpty());

    form->grid->setSortsOnTitleClick(true);
    clickTitle(*form, 1);
    // "Item 10" < "Item 11" < "Item 12" < "Item 2" as texts.
    EXPECT_EQ(shownIds(*form), (QList<int>{1, 10, 11, 12, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(form->model->sortField(), "NOME");
    EXPECT_EQ(titles.size(), 2);  // still signalled
    clickTitle(*form, 1);
    EXPECT_EQ(shownIds(*form), (QList<int>{9, 8, 7, 6, 5, 4, 3, 2, 12, 11, 10, 1}));
    EXPECT_EQ(form->model->sortOrder(), Qt::DescendingOrder);
    // Quantities are n × 1234.5, so the numeric order is the ID order.
    clickTitle(*form, 2);  // QUANTIDADE, numbers
    EXPECT_EQ(shownIds(*form), (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(form->grid->horizontalHeader()->sortIndicatorSection(), 2);
    EXPECT_EQ(form->grid->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);

    // Back to the query's order.
    form->grid->sortByField(QString(), Qt::AscendingOrder);
    // An empty field name drops the sort and hides the indicator; shown row 3 is query row 3
    // again.
    EXPECT_FALSE(form->grid->horizontalHeader()->isSortIndicatorShown());
    EXPECT_EQ(form->model->queryRow(3), 3);
}

// The current record is ID 5000. In descending order ID k shows at row 10000 − k, so it sits at
// row 5000, which the grid must scroll into view.
TEST_F(Grid, SortingTenThousandRowsFormatsOnlyTheCellsInView)
{
    form->addColumns();
    form->grid->setSortsOnTitleClick(true);
    form->grid->setFixedHeight(form->grid->horizontalHeader()->sizeHint().height()
                               + 20 * form->grid->verticalHeader()->defaultSectionSize() + 4);
    form->open(kRows);
    form->showActive();
    form->query->moveTo(4999);  // ID 5000
    QApplication::processEvents();

    // Zeroed after the move, so only the sort and its repaint count.
    form->model->cellsShown = 0;
    clickTitle(*form, 2);
    clickTitle(*form, 2);  // descending: ID 10000 first
    QApplication::processEvents();
    EXPECT_LT(form->model->cellsShown, 1000);  // the keys come from the query, not the cells
    EXPECT_EQ(form->cell(0, 0), "10000");
    EXPECT_EQ(form->cell(kRows - 1, 0), "1");
    // The current row stays on its record, in sight.
    EXPECT_EQ(form->query->currentRow(), 4999);
    EXPECT_EQ(form->grid->currentIndex().row(), kRows - 5000);
    EXPECT_TRUE(form->grid->viewport()->rect().intersects(form->grid->visualRect(form->grid->currentIndex())));
    EXPECT_EQ(form->model->queryRow(form->grid->currentIndex().row()), 4999);
    EXPECT_EQ(form->model->modelRow(4999), kRows - 5000);

    // Saved with the smallest quantity it goes to the end, and the grid follows it there.
    form->query->edit();
    // The quantity −1 is the smallest, so in descending order the record goes last, after ID 1.
    // The count, not zeroed since the sort, may reach 2000.
    form->query->fieldByName("QUANTIDADE")->setAsFloat(-1);
    form->query->post();
    QApplication::processEvents();
    EXPECT_EQ(form->grid->currentIndex().row(), kRows - 1);
    EXPECT_EQ(form->cell(kRows - 1, 0), "5000");
    EXPECT_EQ(form->cell(kRows - 2, 0), "1");
    EXPECT_TRUE(form->grid->viewport()->rect().intersects(form->grid->visualRect(form->grid->currentIndex())));
    EXPECT_LT(form->model->cellsShown, 2000);
}

// ID 4 loses its date and ID 2 takes ID 5's, read from row 4, column 4. Ascending, the null comes
// first and the tie 2, 5 keeps the query's order; descending, the null goes last and the tie still
// reads 2, 5.
TEST_F(Grid, DatesAndNullsSortAndRowsComeAndGoInTheOrderShown)
{
    form->addColumns();
    form->open(6);
    form->showActive();
    // Nulls, and equal dates that keep the query's order.
    form->query->moveTo(3);
    form->query->edit();
    form->query->fieldByName("DATA")->clear();
    form->query->post();
    form->query->moveTo(1);
    form->query->edit();
    form->query->fieldByName("DATA")->setValue(form->query->value(4, 4));  // the date of ID 5
    form->query->post();

    form->grid->sortByField("DATA", Qt::AscendingOrder);
    EXPECT_EQ(shownIds(*form), (QList<int>{4, 1, 3, 2, 5, 6}));
    form->grid->sortByField("DATA", Qt::DescendingOrder);
    EXPECT_EQ(shownIds(*form), (QList<int>{6, 2, 5, 3, 1, 4}));

    // A new row shows before the row it is inserted before; posted, it goes to its place.
    form->grid->sortByField("QUANTIDADE", Qt::DescendingOrder);
    EXPECT_EQ(shownIds(*form), (QList<int>{6, 5, 4, 3, 2, 1}));
    // Sorted descending by quantity, ID 3 shows at row 3. The insert opens a blank row there and
    // pushes ID 3 to row 4. Posted with the largest quantity, the new row goes first and stays
    // current.
    form->query->moveTo(2);  // ID 3, shown fourth
    form->query->insert();
    EXPECT_EQ(form->grid->currentIndex().row(), 3);
    EXPECT_EQ(form->cell(3, 0), "");
    EXPECT_EQ(form->cell(4, 0), "3");
    form->query->fieldByName("ID")->setAsFloat(77);
    form->query->fieldByName("QUANTIDADE")->setAsFloat(99999999);
    form->query->post();
    EXPECT_EQ(shownIds(*form), (QList<int>{77, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(form->grid->currentIndex().row(), 0);
    EXPECT_EQ(form->query->fieldByName("ID")->asInteger(), 77);

    // A changed row moves to its place, the current row with it.
    form->grid->nextRow();
    form->grid->nextRow();  // ID 5
    form->query->edit();
    form->query->fieldByName("QUANTIDADE")->setAsFloat(-1);
    form->query->post();
    EXPECT_EQ(shownIds(*form), (QList<int>{77, 6, 4, 3, 2, 1, 5}));
    EXPECT_EQ(form->grid->currentShownRow(), 6);
    EXPECT_EQ(form->query->fieldByName("ID")->asInteger(), 5);

    // A deleted row goes; the others keep their order.
    form->grid->firstRow();
    form->query->remove();
    EXPECT_EQ(shownIds(*form), (QList<int>{6, 4, 3, 2, 1, 5}));
    EXPECT_EQ(form->grid->currentIndex().row(), form->model->modelRow(form->query->currentRow()));

    // Every change put back (the rows read again from the cache), still in the order.
    form->query->cancelUpdates();
    EXPECT_EQ(shownIds(*form), (QList<int>{6, 5, 4, 3, 2, 1}));
    // And read again from the database.
    form->open(8);
    EXPECT_EQ(shownIds(*form), (QList<int>{8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(form->model->sortField(), "QUANTIDADE");
}

// This grid is bound to a query of its own, is neither shown nor part of Form, and its model is
// read through queryModel().
TEST_F(Grid, ManyTextsSortAsTheCollationComparesThemOneByOne)
{
    // Many texts, accents and letter cases mixed: the sort by sort keys gives the collation's order.
    constexpr int kTexts = 60000;
    Query query;
    // Each name is one of eight words, picked by N mod 8 from the 1-based array, then a space and
    // N mod 997: N = 1 gives agua 1.
    query.sql().setLines({"SELECT N ID, (ARRAY['Água', 'agua', 'ÁGUA', 'abc', 'ABC', 'Óleo', 'oleo', 'zebra'])[1 + MOD(N, 8)]",
                          "       || ' ' || MOD(N, 997) NOME",
                          "  FROM generate_series(1, :ULTIMO) N"});
    query.setParamAsFloat("ULTIMO", kTexts);
    DataSource source("DS_Textos");
    source.setDataSet(&query);
    DataGrid grid("cxGrid2");
    grid.setDataSource(&source);
    query.open();
    QStringList expected;
    for (int row = 0; row < kTexts; ++row)
        expected << query.value(row, 1).toString();
    // The expected order comes from a QCollator for the default locale comparing texts pair by
    // pair; the grid's sort must produce the same sequence.
    const QCollator collator{QLocale()};
    std::stable_sort(expected.begin(), expected.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });

    grid.sortByField("NOME", Qt::AscendingOrder);
    const QueryModel* model = grid.queryModel();
    QStringList shown;
    for (int row = 0; row < kTexts; ++row)
        shown << model->index(row, 1).data().toString();
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(shown.first(), "abc 0");
    EXPECT_EQ(shown.last(), "zebra 996");
}
