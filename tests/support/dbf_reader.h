#pragma once

// A dBASE file as an independent reader (python3-dbfread) sees it: its fields as
// [name, type, length, decimals] and its rows with every value as text (null as null).

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

namespace balanco::test {

inline QJsonObject readWithDbfread(const QString& path)
{
    const QString script = QStringLiteral(
        "import dbfread, json, sys\n"
        "t = dbfread.DBF(sys.argv[1], encoding='cp1252')\n"
        "print(json.dumps({'fields': [[f.name, f.type, f.length, f.decimal_count] for f in t.fields],\n"
        "                  'rows': [[None if v is None else str(v) for v in r.values()] for r in t]}))\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    python.waitForFinished(30000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

} // namespace balanco::test
