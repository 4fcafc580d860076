// Four counting stations at once, each a process of its own running the module library as the
// host loads it, with its own database session and workstation name, all reading into the
// same count: plain and prefix-2 labels mixed with refused ones. Nothing is lost or doubled:
// the count holds exactly the good readings, each station's own sums are its own, the sums of
// all are everyone's, the totals the database keeps equal the readings' sums, and the items
// folded when the stations close carry the same totals.

#include "tests/support/test_database.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

using balanco::test::PgConnection;
using balanco::test::TestDatabase;

namespace {

constexpr int kStations = 4;
constexpr int kGoodLabels = 250;
constexpr int kCount = 77001;
// The whole run; a station that hangs is ended and the test fails.
constexpr int kTimeoutMs = 300000;

using Sums = QMap<int, double>;

struct StationLabels {
    QStringList labels;
    Sums sums;
    int refused = 0;
};

// Labels of one station: materials 1 to 40 (all of type "M"), a third of them prefix-2 labels
// with whole or half quantities, and after every tenth good label one that must be refused.
StationLabels labelsOf(int station)
{
    static const QStringList refused{"12A", "(2)5(Q)", "(2)7", "41", "999", "(2)5(Q)1.5", "(2)X(Q)1"};
    StationLabels result;
    for (int i = 0; i < kGoodLabels; ++i) {
        const int material = 1 + (i * 7 + station * 3) % 40;
        if (i % 3 == 0) {
            const double quantity = 1 + (i + station) % 5 + ((i % 2) ? 0.5 : 0.0);
            result.labels << QStringLiteral("(2)%1(Q)%2").arg(material).arg(QLocale(QLocale::Portuguese, QLocale::Brazil).toString(quantity));
            result.sums[material] += quantity;
        } else {
            result.labels << QString::number(material);
            result.sums[material] += 1;
        }
        if (i % 10 == 9) {
            result.labels << refused.at((i / 10 + station) % refused.size());
            ++result.refused;
        }
    }
    return result;
}

// "code:sum ..." in code order, sums written as the grid shows them (Brazilian separators).
QString rows(const Sums& sums)
{
    QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    brazil.setNumberOptions(QLocale::OmitGroupSeparator);
    QStringList out;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        out << QString::number(it.key()) + ':' + brazil.toString(it.value(), 'f', 3);
    return out.join(' ');
}

// The same sums as the database writes them ("code:sum" with a point).
QString plainRows(const Sums& sums)
{
    QStringList out;
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        out << QString::number(it.key()) + ':' + QString::number(it.value(), 'f', 1).remove(QRegularExpression("\\.0$"));
    return out.join(' ');
}

QString workstation(int station)
{
    return QStringLiteral("ESTACAO%1").arg(station + 1);
}

TEST(CountingStationsAtOnce, FourStationsReadIntoOneCountAndNothingIsLostOrDoubled)
{
    TestDatabase database;
    PgConnection admin = database.connectAsAdmin();
    // A started count dated after every demo count, so it is the first of the list.
    admin.exec(QStringLiteral("insert into zelta_mat.balanco (sequencial_balanco, numero_contagem, data, codigo_almoxarifado, "
                              "codigo_usuario, atualiza_estoque, situacao) values (%1, %1, timestamp '2099-01-01', 1, "
                              "'almoxarife', 1, 1)")
                   .arg(kCount));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    StationLabels stations[kStations];
    Sums general;
    QList<QProcess*> processes;
    for (int s = 0; s < kStations; ++s) {
        stations[s] = labelsOf(s);
        for (auto it = stations[s].sums.cbegin(); it != stations[s].sums.cend(); ++it)
            general[it.key()] += it.value();
        const QString labels = folder.filePath(QStringLiteral("labels%1.txt").arg(s));
        QFile file(labels);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
        file.write(stations[s].labels.join('\n').toUtf8());
        file.close();

        auto* process = new QProcess;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ClientName"), workstation(s));
        process->setProcessEnvironment(environment);
        process->setProgram(QStringLiteral(BALANCO_STATION_WORKER));
        process->setArguments({QStringLiteral(BALANCO_MODULE_LIBRARY), database.conninfo(), labels,
                               QString::number(kCount), QString::number(kStations * kGoodLabels)});
        processes << process;
    }
    for (QProcess* process : processes)
        process->start();

    QElapsedTimer elapsed;
    elapsed.start();
    for (int s = 0; s < kStations; ++s) {
        QProcess* process = processes.at(s);
        const int left = qMax(1000, kTimeoutMs - int(elapsed.elapsed()));
        if (!process->waitForFinished(left)) {
            ADD_FAILURE() << workstation(s).toStdString() << " did not finish in time";
            process->kill();
            process->waitForFinished(5000);
        }
    }

    for (int s = 0; s < kStations; ++s) {
        SCOPED_TRACE(workstation(s).toStdString());
        QProcess* process = processes.at(s);
        const QString output = QString::fromUtf8(process->readAllStandardOutput());
        EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
        QMap<QString, QString> lines;
        for (const QString& line : output.split('\n', Qt::SkipEmptyParts))
            lines.insert(line.section(' ', 0, 0), line.section(' ', 1));
        EXPECT_TRUE(lines.contains(QStringLiteral("DONE")));
        EXPECT_EQ(lines.value(QStringLiteral("BOXES")).toInt(), stations[s].refused);
        EXPECT_EQ(lines.value(QStringLiteral("OWN")), rows(stations[s].sums));
        EXPECT_EQ(lines.value(QStringLiteral("ALL")), rows(general));
        EXPECT_EQ(admin.scalar(QStringLiteral("select count(*) from zelta_mat.balanco_contagem_material "
                                              "where id_balanco = %1 and estacao_trabalho = '%2'")
                                   .arg(kCount)
                                   .arg(workstation(s))),
                  QString::number(kGoodLabels));
        EXPECT_EQ(admin.scalar(QStringLiteral("select string_agg(codigo_material || ':' || trim_scale(s), ' ' "
                                              "order by codigo_material) from (select codigo_material, "
                                              "sum(quantidade_contagem) s from zelta_mat.balanco_contagem_material "
                                              "where id_balanco = %1 and estacao_trabalho = '%2' group by 1) t")
                                   .arg(kCount)
                                   .arg(workstation(s))),
                  plainRows(stations[s].sums));
    }
    qDeleteAll(processes);

    EXPECT_EQ(admin.scalar(QStringLiteral("select count(*) from zelta_mat.balanco_contagem_material where id_balanco = %1")
                               .arg(kCount)),
              QString::number(kStations * kGoodLabels));
    EXPECT_EQ(admin.scalar(QStringLiteral("select count(distinct id_balanco_contagem_material) from "
                                          "zelta_mat.balanco_contagem_material where id_balanco = %1")
                               .arg(kCount)),
              QString::number(kStations * kGoodLabels));
    // The totals the database keeps for the grid equal the readings' sums.
    EXPECT_EQ(admin.scalar(QStringLiteral("select count(*) from zelta_mat.balanco_contagem_total_divergente()")),
              QStringLiteral("0"));
    // Closing the stations folded the readings into one item per material with the totals.
    EXPECT_EQ(admin.scalar(QStringLiteral("select string_agg(codigo_material || ':' || trim_scale(quantidade), ' ' "
                                          "order by codigo_material) from zelta_mat.item_balanco "
                                          "where sequencial_balanco = %1 and origem = 'C'")
                               .arg(kCount)),
              plainRows(general));
}

} // namespace
