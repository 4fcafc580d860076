#pragma once
// What the tests of the count list and the count detail screen share: a database of each
// test's own cloned from the demo data, the count list shown as the host shows it, the shared
// warehouse lookup, scripted dialogs, the failures that reach the error handler, and small
// fixtures written as the administrator.

#include "data/connection.h"
#include "data/errors.h"
#include "data/query.h"
#include "data/statement_log.h"
#include "inventory/count_detail/count_detail.h"
#include "inventory/count_item/count_item.h"
#include "inventory/count_list/count_list.h"
#include "lookup/lookup_dialogs.h"
#include "tests/support/test_database.h"
#include "ui/guard.h"
#include "ui/scripteddialogs.h"
#include "ui/toolbar.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace counttest {

using balanco::Query;
using balanco::test::PgConnection;
using balanco::test::TestDatabase;
using Answer = balanco::Dialogs::Answer;

class CountScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_database = std::make_unique<TestDatabase>();
        m_database->attachDataBase();
        m_admin = std::make_unique<PgConnection>(m_database->connectAsAdmin());
        m_previousHandler = balanco::ErrorHandler::install(
            [this](const std::exception& error) {
                errors << balanco::ErrorHandler::textOf(error);
                technicalErrors << balanco::technicalTextOf(error);
            });
        balanco::StatementLog::instance().clear();
        balanco::StatementLog::instance().setEnabled(true);
        F_PesquisaGlobal = new TF_PesquisaGlobal;
    }

    void TearDown() override
    {
        list.reset();
        if (m_otherUser) {
            balanco::Connection::named(QStringLiteral("Data_Base"))->close();
            m_otherUser.reset();
        }
        F_Contagem_Balanco = nullptr;
        delete F_PesquisaGlobal;
        F_PesquisaGlobal = nullptr;
        balanco::StatementLog::instance().setEnabled(false);
        balanco::ErrorHandler::install(m_previousHandler);
        m_admin.reset();
        m_database.reset();
    }

    // The count list, shown and active, as the host opens it.
    void openList()
    {
        list = std::make_unique<TF_Contagem_Balanco>();
        F_Contagem_Balanco = list.get();
        list->show();
        QApplication::setActiveWindow(list.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(list.get()));
    }

    TF_Contagem_Balanco_Detalhe* detail() const { return list->F_Contagem_Balanco_Detalhe; }
    TF_Contagem_Balanco_Detalhe_Item* itemEntry() const { return detail()->F_Contagem_Balanco_Detalhe_Item; }
    Query* counts() const { return list->Q_Balanco; }
    Query* items() const { return detail()->Q_Item_Balanco; }

    // Makes the count of that number the list's current row.
    void selectCount(int number)
    {
        Query* q = counts();
        for (q->first(); !q->eof(); q->next()) {
            if (q->fieldByName(QStringLiteral("NUMERO_CONTAGEM"))->asInteger() == number)
                return;
        }
        FAIL() << "no count number " << number << " in the list";
    }

    // The next screen shown modally becomes the active window and runs `hook`.
    void onModal(std::function<void(QWidget*)> hook)
    {
        dialogs.onModal([hook = std::move(hook)](QWidget* screen) {
            QApplication::setActiveWindow(screen);
            ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
            hook(screen);
        });
    }

    // Opens the count of that number in the detail screen, as a double click in the list does.
    void openCount(int number, std::function<void()> hook)
    {
        selectCount(number);
        onModal([hook = std::move(hook)](QWidget*) { hook(); });
        list->B_Altera->click();
    }

    // The module's connection goes on as another user of the demo data (as the host hands
    // over that user's session).
    void useDataBaseAs(const QString& user)
    {
        balanco::Connection* dataBase = balanco::Connection::named(QStringLiteral("Data_Base"));
        dataBase->close();
        m_otherUser = std::make_unique<PgConnection>(m_database->conninfo() + QStringLiteral(" user=") + user);
        dataBase->attach(m_otherUser->get());
    }

    PgConnection& admin() const { return *m_admin; }
    // How to connect to the test's database as the storekeeper.
    QString conninfo() const { return m_database->conninfo(); }
    QString scalar(const QString& sql) const { return m_admin->scalar(sql); }
    QString countColumn(int number, const QString& column) const
    {
        return scalar(QStringLiteral("select %1 from zelta_mat.balanco where numero_contagem = %2").arg(column).arg(number));
    }
    int itemCount(int number) const
    {
        return scalar(QStringLiteral("select count(*) from zelta_mat.item_balanco i join zelta_mat.balanco b "
                                     "using (sequencial_balanco) where b.numero_contagem = %1")
                          .arg(number))
            .toInt();
    }

    // A count of warehouse 1 at 15/12/2026 whose items are materials 1, 2, ... of origin
    // "M", or "C" for the first `barcodeItems` of them (each with two barcode readings).
    // Key and number are both `number`.
    void addCount(int number, int situacao, int itemCount, int barcodeItems = 0) const
    {
        admin().exec(QStringLiteral(
                         "insert into zelta_mat.balanco (sequencial_balanco, numero_contagem, data, "
                         "codigo_almoxarifado, codigo_usuario, atualiza_estoque, situacao) "
                         "values (%1, %1, timestamp '2026-12-15 00:00:00', 1, 'almoxarife', 1, %2);"
                         "insert into zelta_mat.item_balanco (sequencial_item_balanco, sequencial_balanco, "
                         "codigo_material, quantidade_digitada, codigo_unidade_medida, quantidade, valor_unitario, origem) "
                         "select %1 * 1000 + m, %1, m, 1, 'CX', 1, 2.5, case when m <= %4 then 'C' else 'M' end "
                         "  from generate_series(1, %3) m;"
                         "insert into zelta_mat.balanco_contagem_material (id_balanco_contagem_material, id_balanco, "
                         "codigo_material, codigo_barras_lido, quantidade_contagem) "
                         "select %1 * 1000 + m * 10 + r, %1, m, 'LIDO', 1 "
                         "  from generate_series(1, %4) m, generate_series(1, 2) r;")
                         .arg(number)
                         .arg(situacao)
                         .arg(itemCount)
                         .arg(barcodeItems));
    }

    // Texts of the message boxes shown so far.
    QStringList messages() const
    {
        return dialogs.messageTexts();
    }

    // The statements the module sent whose text contains `part`.
    static QStringList sentContaining(const QString& part)
    {
        QStringList sent;
        for (const balanco::StatementLogEntry& entry : balanco::StatementLog::instance().entries()) {
            if (entry.original.contains(part, Qt::CaseInsensitive) && entry.error.isEmpty())
                sent << entry.original;
        }
        return sent;
    }

    balanco::ScriptedDialogs dialogs;
    QStringList errors;  // failures that reached the error handler, by their text
    QStringList technicalErrors;  // the same failures as the error dialog reads them
    std::unique_ptr<TF_Contagem_Balanco> list;

private:
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<PgConnection> m_admin;
    std::unique_ptr<PgConnection> m_otherUser;
    balanco::ErrorHandler::Handler m_previousHandler;
};

// Saves a picture of a screen under /tmp/shots for a look at it.
inline void saveShot(QWidget* screen, const QString& name)
{
    QDir().mkpath(QStringLiteral("/tmp/shots"));
    const QString path = QStringLiteral("/tmp/shots/%1.png").arg(name);
    EXPECT_TRUE(screen->grab().save(path)) << path.toStdString();
}

} // namespace counttest
