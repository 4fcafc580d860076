#pragma once
// What the tests of the lookup dialogs share: the module's connection on the test database
// (read only), the failures that reach the error handler, scripted dialogs, and the user's
// hands: keys to the focused control, typing, clicks on grid rows and column titles.

#include "data/errors.h"
#include "data/query.h"
#include "tests/support/test_database.h"
#include "ui/datagrid.h"
#include "ui/guard.h"
#include "ui/scripteddialogs.h"
#include "ui/toolbar.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>

// Readable texts and values in the failures of the tests.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QVariant& value, std::ostream* out)
{
    if (value.isNull())
        *out << "null";
    else
        *out << value.typeName() << " \"" << value.toString().toStdString() << '"';
}

namespace lktest {

using balanco::Value;

// The demo warehouses, in the order of their codes: 1, 2, 3 (company 1), 10, 11 (company 2).
inline const QStringList WarehouseNames{
    QStringLiteral("ALMOXARIFADO CENTRAL"), QStringLiteral("ALMOXARIFADO DE MANUTENÇÃO"),
    QStringLiteral("DEPÓSITO DE OBRAS"), QStringLiteral("ALMOXARIFADO GERAL UBERLÂNDIA"),
    QStringLiteral("DEPÓSITO DE EMBALAGENS")};

class LookupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { balanco::test::TestDatabase::shared().attachDataBase(); }

    void SetUp() override
    {
        m_previousHandler = balanco::ErrorHandler::install(
            [this](const std::exception& error) { errors << balanco::ErrorHandler::textOf(error); });
    }

    void TearDown() override { balanco::ErrorHandler::install(m_previousHandler); }

    // The next dialog shown modally runs `hook` once it is the active window.
    void onModal(std::function<void()> hook)
    {
        dialogs.onModal([hook = std::move(hook)](QWidget* screen) {
            QApplication::setActiveWindow(screen);
            ASSERT_TRUE(QTest::qWaitForWindowActive(screen));
            hook();
        });
    }

    // The texts of the message boxes shown so far.
    QStringList messages() const
    {
        return dialogs.messageTexts();
    }

    balanco::ScriptedDialogs dialogs;
    QStringList errors;  // failures that reached the error handler, by their text

private:
    balanco::ErrorHandler::Handler m_previousHandler;
};

// A key pressed where the focus is, as the user presses it.
inline void press(int key)
{
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << "no control has the focus";
    QTest::keyClick(focused, Qt::Key(key));
}

// Types into the edit, replacing its text; letters beyond ASCII arrive as typed text.
inline void type(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(edit, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The values of one column of the query, as text, in row order.
inline QStringList columnTexts(balanco::Query* query, int column)
{
    QStringList texts;
    for (int row = 0; row < query->recordCount(); ++row)
        texts << balanco::values::asString(query->value(row, column));
    return texts;
}

inline QPoint centreOfRow(balanco::DataGrid* grid, int row)
{
    return QPoint(grid->columnViewportPosition(0) + 10, grid->rowViewportPosition(row) + grid->rowHeight(row) / 2);
}

inline void doubleClickRow(balanco::DataGrid* grid, int row)
{
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centreOfRow(grid, row));
}

inline void clickRow(balanco::DataGrid* grid, int row)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centreOfRow(grid, row));
}

inline void clickTitle(balanco::DataGrid* grid, int column)
{
    QHeaderView* titles = grid->horizontalHeader();
    QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                      QPoint(titles->sectionViewportPosition(column) + 5, titles->height() / 2));
}

// The row of the query whose column holds that text; -1 when none does.
inline int rowWith(balanco::Query* query, int column, const QString& text)
{
    return int(columnTexts(query, column).indexOf(text));
}

// A picture of the dialog as it stands, for a look.
inline void saveScreenshot(QWidget* dialog, const QString& file)
{
    EXPECT_TRUE(dialog->grab().save(file)) << file.toStdString();
}

} // namespace lktest
