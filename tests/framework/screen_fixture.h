#pragma once
// What the tests of the base screens share: a database of the binary's own where the
// storekeeper may write warehouses and where the permission flags may take any value, the
// failures that reach the error handler, and the query of a small warehouse list.

#include "data/errors.h"
#include "printers.h"
#include "data/query.h"
#include "data/statement_log.h"
#include "data/update_sql.h"
#include "tests/support/test_database.h"
#include "ui/guard.h"

#include <QApplication>
#include <QDir>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace fwtest {

using balanco::test::PgConnection;
using balanco::test::TestDatabase;

// Warehouses that tests create have codes from here on; they are removed after each test.
constexpr int kFirstOwnWarehouse = 900;

inline const QString WarehouseSql = QStringLiteral(
    "select codigo_almoxarifado, nome, codigo_empresa\n"
    "  from zelta_mat.almoxarifado\n"
    " where codigo_empresa = :empresa\n"
    " order by codigo_almoxarifado");

// The warehouses of company 1, with cached updates written to zelta_mat.almoxarifado.
inline balanco::Query* makeWarehouseQuery(QObject* parent)
{
    auto* query = new balanco::Query(parent);
    query->setObjectName(QStringLiteral("Q_Almoxarifado"));
    query->sql().setText(WarehouseSql);
    query->setParamAsFloat(QStringLiteral("empresa"), 1);
    auto* updates = new balanco::UpdateSql(query);
    updates->setObjectName(QStringLiteral("Upd_Almoxarifado"));
    updates->insertSql().setText(QStringLiteral(
        "insert into zelta_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa)\n"
        "values (:CODIGO_ALMOXARIFADO, :NOME, 1)"));
    updates->modifySql().setText(QStringLiteral(
        "update zelta_mat.almoxarifado\n"
        "   set codigo_almoxarifado = :CODIGO_ALMOXARIFADO, nome = :NOME\n"
        " where codigo_almoxarifado = :OLD_CODIGO_ALMOXARIFADO"));
    updates->deleteSql().setText(QStringLiteral(
        "delete from zelta_mat.almoxarifado where codigo_almoxarifado = :OLD_CODIGO_ALMOXARIFADO"));
    query->setUpdateSql(updates);
    query->setCachedUpdates(true);
    return query;
}

class ScreenTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TestDatabase& db = TestDatabase::shared();
        // The flags are 0 or 1 in the demo schema; the screens must also cope with other
        // values and with null.
        db.connectAsAdmin().exec(QStringLiteral(
            "grant insert, update, delete on zelta_mat.almoxarifado to zelta_user;"
            "alter table zelta.usuario drop constraint if exists ck_usuario_no_insert,"
            "  drop constraint if exists ck_usuario_no_update, drop constraint if exists ck_usuario_no_delete,"
            "  alter column no_insert drop not null, alter column no_update drop not null,"
            "  alter column no_delete drop not null;"));
        db.attachDataBase();
    }

    void SetUp() override
    {
        m_previousHandler = balanco::ErrorHandler::install(
            [this](const std::exception& error) { errors << balanco::ErrorHandler::textOf(error); });
        balanco::StatementLog::instance().clear();
        balanco::StatementLog::instance().setEnabled(true);
    }

    void TearDown() override
    {
        balanco::StatementLog::instance().setEnabled(false);
        balanco::ErrorHandler::install(m_previousHandler);
        setPermissions(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
        admin().exec(QStringLiteral("delete from zelta_mat.almoxarifado where codigo_almoxarifado >= %1")
                         .arg(kFirstOwnWarehouse));
    }

    static PgConnection& admin()
    {
        static PgConnection connection = TestDatabase::shared().connectAsAdmin();
        return connection;
    }

    // The storekeeper's flags, as SQL literals ("1", "0", "2", "null").
    static void setPermissions(const QString& noInsert, const QString& noUpdate, const QString& noDelete)
    {
        admin().exec(QStringLiteral("update zelta.usuario set no_insert = %1, no_update = %2, no_delete = %3 "
                                    "where codigo_usuario = 'almoxarife'")
                         .arg(noInsert, noUpdate, noDelete));
    }

    static void addWarehouse(int code, const QString& name)
    {
        admin().exec(QStringLiteral("insert into zelta_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa) "
                                    "values (%1, '%2', 1)")
                         .arg(code)
                         .arg(name));
    }

    static QString warehouseName(int code)
    {
        return admin().scalar(
            QStringLiteral("select nome from zelta_mat.almoxarifado where codigo_almoxarifado = %1").arg(code));
    }

    static QStringList sentStatements()
    {
        QStringList sent;
        for (const balanco::StatementLogEntry& entry : balanco::StatementLog::instance().entries())
            sent << entry.original;
        return sent;
    }

    // Failures that reached the error handler, by their text.
    QStringList errors;

private:
    balanco::ErrorHandler::Handler m_previousHandler;
};

// Shows a window and waits until it is the active one.
inline void showActive(QWidget* window)
{
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

// Saves a picture of the screen under the temporary folder, for a look at it.
inline void saveLook(QWidget* screen, const QString& name)
{
    const QString path = QDir::temp().filePath(QStringLiteral("balanco_framework_%1.png").arg(name));
    EXPECT_TRUE(screen->grab().save(path)) << qPrintable(path);
}

} // namespace fwtest
