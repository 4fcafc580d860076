// What a storekeeper does with a portable data collector, on a database of each test's own:
// the materials of a count's warehouse exported to the collector, counted there by a small
// simulated collector that writes its counts back in the collector's own format, and imported
// into the count. The count's items must be what the collector wrote, material by material.
// Once through text files, once through the converter programs and their binary records.

#include "count_list_fixture.h"
#include "data/connection.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QTemporaryDir>
#include <QtEndian>

using namespace counttest;

namespace {

constexpr int kCount = 6;      // the demo's pending count of warehouse 2, without items
constexpr int kWarehouse = 2;

// The materials a count of warehouse 2 is about: those the warehouse keeps stock of.
const QString WarehouseMaterials = QStringLiteral(
    "  FROM ZELTA_MAT.MATERIAL M\n"
    " WHERE M.TIPO_MATERIAL = 'M'\n"
    "   AND EXISTS (SELECT 1 FROM ZELTA_MAT.ESTOQUE E\n"
    "                WHERE E.CODIGO_MATERIAL = M.CODIGO_MATERIAL\n"
    "                  AND E.CODIGO_ALMOXARIFADO = 2)\n"
    " ORDER BY M.CODIGO_MATERIAL");

// What the collector counts of a material: most materials, not all, some with fractions.
std::optional<double> countedOn(int material, bool wholeNumbers)
{
    if (material % 4 == 0)
        return std::nullopt;  // not found on the shelves
    const double quantity = material % 9 + 1;
    return wholeNumbers || material % 3 ? quantity : quantity + 0.125;
}

QByteArray rightAligned(qint64 number, int width, char pad)
{
    return QByteArray::number(number).rightJustified(width, pad);
}

class CollectorRoundTripTest : public CountScreenTest {
protected:
    void SetUp() override
    {
        CountScreenTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        qputenv("BALANCO_CONVERTER_FOLDER", QByteArray(BALANCO_CONVERTER_DIR));
        ASSERT_EQ(countColumn(kCount, QStringLiteral("codigo_almoxarifado")).toInt(), kWarehouse);
        ASSERT_EQ(itemCount(kCount), 0);
    }

    void TearDown() override
    {
        qunsetenv("BALANCO_CONVERTER_FOLDER");
        balanco::Connection::named(QStringLiteral("Data_Base_Tmp"))->close();
        CountScreenTest::TearDown();
    }

    // The company keeps only the demo layouts of one route, the export's data query asking
    // for the materials of the count's warehouse.
    void keepOnlyLayouts(int exportLayout, int importLayout, const QString& exportColumns) const
    {
        admin().exec(QStringLiteral("delete from zelta_ven.layout_exp where codigo_empresa = 1 and id_layout_exp <> %1;"
                                    "delete from zelta_ven.layout_imp where codigo_empresa = 1 and id_layout_imp <> %2;"
                                    "update zelta_ven.layout_exp set sql = $q$SELECT %3\n%4$q$ where id_layout_exp = %1;")
                         .arg(exportLayout)
                         .arg(importLayout)
                         .arg(exportColumns, WarehouseMaterials));
    }

    void exportAndImport(const std::function<QString(const QString& exported)>& collector, const QString& exported)
    {
        openList();
        openCount(kCount, [&] {
            detail()->Edit1->setText(folder.path());
            ASSERT_TRUE(detail()->B_Exportar->isEnabled());
            dialogs.answer(Answer::Yes);
            dialogs.answer(Answer::Ok);
            detail()->B_Exportar->show();
            detail()->B_Exportar->click();
            ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

            const QString counted = collector(QDir(folder.path()).filePath(exported));
            dialogs.answerText(counted);
            dialogs.answer(Answer::Yes);
            dialogs.answer(Answer::Ok);
            detail()->B_Importar->show();
            detail()->B_Importar->click();
            shownItems = items()->recordCount();
            detail()->B_Sair->click();
        });
        ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    }

    QStringList materialsOfTheWarehouse() const
    {
        return scalar(QStringLiteral("select string_agg(m.codigo_material::text, ' ' order by m.codigo_material) "
                                     "from zelta_mat.material m where m.tipo_material = 'M' and exists "
                                     "(select 1 from zelta_mat.estoque e where e.codigo_material = m.codigo_material "
                                     "and e.codigo_almoxarifado = %1)")
                          .arg(kWarehouse))
            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }

    // The count's typed items as "material=quantity unit", in material order.
    QString itemsOfTheCount() const
    {
        return scalar(QStringLiteral("select string_agg(i.codigo_material || '=' || i.quantidade_digitada::float8 || ' ' "
                                     "|| i.codigo_unidade_medida, ' ' order by i.codigo_material) "
                                     "from zelta_mat.item_balanco i join zelta_mat.balanco b using (sequencial_balanco) "
                                     "where b.numero_contagem = %1 and i.origem = 'M'")
                          .arg(kCount));
    }

    QString unitOf(int material) const
    {
        return scalar(QStringLiteral("select codigo_unidade_medida from zelta_mat.material where codigo_material = %1")
                          .arg(material));
    }

    // What the items must be after the import: the collector's counts.
    QString expectedItems(const QMap<int, double>& counted) const
    {
        QStringList items;
        for (auto it = counted.cbegin(); it != counted.cend(); ++it)
            items << QStringLiteral("%1=%2 %3").arg(it.key()).arg(it.value()).arg(unitOf(it.key()));
        return items.join(QLatin1Char(' '));
    }

    QString writeCollectorFile(const QString& name, const QByteArray& content) const
    {
        const QString path = QDir(folder.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QTemporaryDir folder;
    int shownItems = -1;
};

// Text route: the materials file has a heading, one "D" record per material (type, code in six
// digits, name in 30, unit in 3) and a closing record; the collector writes "2" records back
// (code in six digits, quantity with three implied decimals, the date of the count).
TEST_F(CollectorRoundTripTest, TextFilesCarryTheCountsBackIntoTheItems)
{
    keepOnlyLayouts(1, 1, QStringLiteral("M.CODIGO_MATERIAL, M.NOME, M.CODIGO_UNIDADE_MEDIDA, SYSDATE DATA_GERACAO"));
    QMap<int, double> counted;
    QStringList exportedMaterials;
    exportAndImport(
        [&](const QString& exported) {
            QFile file(exported);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << exported.toStdString();
            const QList<QByteArray> lines = file.readAll().split('\n');
            EXPECT_TRUE(lines.first().startsWith('H'));
            QByteArray counts;
            for (QByteArray line : lines) {
                line.chop(line.endsWith('\r') ? 1 : 0);
                if (!line.startsWith('D'))
                    continue;
                EXPECT_EQ(line.size(), 1 + 6 + 30 + 3) << line.constData();
                const int material = line.mid(1, 6).toInt();
                exportedMaterials << QString::number(material);
                if (const std::optional<double> quantity = countedOn(material, false)) {
                    counted[material] = *quantity;
                    counts += "2" + rightAligned(material, 6, '0') + rightAligned(qRound64(*quantity * 1000), 9, '0')
                              + "15122026\r\n";
                }
            }
            return writeCollectorFile(QStringLiteral("contagem.txt"), counts + "\x1a");
        },
        QStringLiteral("MATERIAIS.TXT"));

    EXPECT_EQ(exportedMaterials, materialsOfTheWarehouse());
    ASSERT_FALSE(counted.isEmpty());
    EXPECT_EQ(itemsOfTheCount(), expectedItems(counted));
    EXPECT_EQ(shownItems, counted.size());
}

// Converter route: the materials go through a desktop table and convfxp into binary records
// (unit in 5 bytes, code and quantity as 32-bit integers, name in 14 bytes); the collector
// writes "ITEM" records back as text, which convxpf turns into the table the import reads.
TEST_F(CollectorRoundTripTest, ConvertersCarryTheCountsBackIntoTheItems)
{
    keepOnlyLayouts(2, 3,
                    QStringLiteral("M.CODIGO_UNIDADE_MEDIDA, M.CODIGO_MATERIAL, 0 QUANTIDADE, SUBSTR(M.NOME, 1, 14) NOME"));
    QMap<int, double> counted;
    QStringList exportedMaterials;
    exportAndImport(
        [&](const QString& exported) {
            QFile file(exported);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << exported.toStdString();
            const QByteArray records = file.readAll();
            constexpr int recordSize = 5 + 4 + 4 + 14;
            EXPECT_EQ(records.size() % recordSize, 0);
            QByteArray counts;
            for (qsizetype at = 0; at + recordSize <= records.size(); at += recordSize) {
                const int material = qFromLittleEndian<qint32>(records.constData() + at + 5);
                EXPECT_EQ(qFromLittleEndian<qint32>(records.constData() + at + 9), 0);
                EXPECT_EQ(records.mid(at, 5).trimmed(), unitOf(material).toLatin1());
                exportedMaterials << QString::number(material);
                if (const std::optional<double> quantity = countedOn(material, true)) {
                    counted[material] = *quantity;
                    counts += "ITEM " + rightAligned(material, 5, ' ') + rightAligned(qint64(*quantity), 5, ' ')
                              + QByteArray(14, ' ') + "\r\n";
                }
            }
            return writeCollectorFile(QStringLiteral("contagem.txt"), counts);
        },
        QStringLiteral("MATCOL.BIN"));

    EXPECT_EQ(exportedMaterials, materialsOfTheWarehouse());
    ASSERT_FALSE(counted.isEmpty());
    EXPECT_EQ(itemsOfTheCount(), expectedItems(counted));
    EXPECT_EQ(shownItems, counted.size());
    EXPECT_EQ(QDir(folder.path()).entryList(QStringList{QStringLiteral("*.DBF"), QStringLiteral("*.dbf")}, QDir::Files),
              QStringList());
}

} // namespace
