// TF_PesquisaGlobal5 over a statement that selects the ROWID of the demo warehouses: the
// column is hidden and never offered for searching, and the ROWID picked finds its row again.

#include "lookup/pesquisa_global5.h"
#include "lookup_fixture.h"

#include <QComboBox>
#include <QRadioButton>

using namespace balanco;
using namespace lktest;

namespace {

const QString ActiveWarehousesWithRowid = QStringLiteral(
    "select rowid, nome \"Nome\", codigo_almoxarifado \"Código\"\n"
    "  from zelta_mat.almoxarifado\n"
    " where ativo = 1");

class RowidLookupTest : public LookupTest {
protected:
    TF_PesquisaGlobal5 dialog;
};

TEST_F(RowidLookupTest, RowidIsHiddenUnsearchableAndFindsThePickedRowAgain)
{
    onModal([&] {
        ASSERT_EQ(dialog.Query->fieldCount(), 3);
        EXPECT_EQ(dialog.Query->field(0)->name(), QStringLiteral("ROWID"));
        EXPECT_EQ(dialog.Query->recordCount(), 5);
        EXPECT_TRUE(dialog.DBGrid1->isColumnHidden(0));
        EXPECT_FALSE(dialog.DBGrid1->isColumnHidden(1));
        EXPECT_EQ(dialog.ComboBox1->count(), 2);
        EXPECT_EQ(dialog.ComboBox1->findText(QStringLiteral("ROWID")), -1);
        EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("Nome"));

        // One hit confirms the dialog with that row.
        dialog.ComboBox2->setCurrentText(QStringLiteral("Contendo"));
        QTest::mouseClick(dialog.RadioButton1, Qt::LeftButton);
        type(dialog.Word_Search, QStringLiteral("manut"));
        press(Qt::Key_Return);
    });
    const Value rowid = dialog.Open(ActiveWarehousesWithRowid, 1, 2, 1, pgWordSearch, QStringLiteral("Nome"));
    ASSERT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    ASSERT_FALSE(values::isNull(rowid));

    Query again;
    again.sql().setText(QStringLiteral("select codigo_almoxarifado from zelta_mat.almoxarifado where rowid = :r"));
    again.setParamAsString(QStringLiteral("r"), values::asString(rowid));
    again.open();
    ASSERT_EQ(again.recordCount(), 1);
    EXPECT_EQ(values::asInteger(again.fieldByName(QStringLiteral("CODIGO_ALMOXARIFADO"))->value()), 2);
}

} // namespace
