// The guard between handlers and Qt's event loop, and the hourglass cursor.

#include "ui/guard.h"
#include "ui/hourglass.h"
#include "ui/scripteddialogs.h"

#include <QApplication>
#include <QCursor>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace balanco;

namespace {

// Installs a recording error handler for the test and puts the previous one back.
class Guard : public ::testing::Test {
protected:
    // Keeps the handler that install returns so TearDown can put it back; without that, later
    // tests would still report errors into this fixture's recording lambda, which captures this.
    void SetUp() override
    {
        m_previous = ErrorHandler::install([this](const std::exception& error) {
            handled.append(ErrorHandler::textOf(error));
        });
    }
    void TearDown() override { ErrorHandler::install(m_previous); }

    // Texts of the errors that reached the handler, in order; a silent Abort adds nothing here.
    QStringList handled;

private:
    ErrorHandler::Handler m_previous;
};

// A screen whose handler fails in the ways a handler can.
class Screen : public QWidget {
public:
    // The DatabaseError carries a message and a code, but the first test expects only the message
    // to be recorded.
    void B_GravaClick() { throw DatabaseError("ORA-00001: unique constraint violated", "23505"); }
    void B_SairClick() { throw Abort(); }
    void Edit1Change(const QString& text) { typed.append(text); }
    QStringList typed;
};

TEST_F(Guard, RoutesAnErrorFromASlotToTheHandler)
{
    Screen screen;
    QPushButton grava;
    // guarded wraps the member function so that an exception thrown inside the slot goes to the
    // installed handler instead of escaping through the click.
    QObject::connect(&grava, &QPushButton::clicked, &screen, guarded(&screen, &Screen::B_GravaClick));

    grava.click();

    EXPECT_EQ(handled, QStringList{"ORA-00001: unique constraint violated"});
}

TEST_F(Guard, SwallowsTheSilentAbort)
{
    Screen screen;
    QPushButton sair;
    QObject::connect(&sair, &QPushButton::clicked, &screen, guarded(&screen, &Screen::B_SairClick));

    sair.click();

    EXPECT_TRUE(handled.isEmpty());
}

TEST_F(Guard, PassesTheSignalsArgumentsOn)
{
    Screen screen;
    QLineEdit edit;
    // textChanged passes the new text, which must reach Edit1Change unchanged, so "12" below is
    // expected in typed.
    QObject::connect(&edit, &QLineEdit::textChanged, &screen, guarded(&screen, &Screen::Edit1Change));
    // The next lambda takes no arguments although clicked passes a bool, so guarded must drop the
    // extra signal arguments.
    int clicks = 0;
    QPushButton button;
    // a lambda that takes fewer arguments than the signal gives
    QObject::connect(&button, &QPushButton::clicked, &screen, guarded([&] { ++clicks; }));

    edit.setText("12");
    button.click();

    EXPECT_EQ(screen.typed, QStringList{"12"});
    EXPECT_EQ(clicks, 1);
}

TEST_F(Guard, RunGuardedTellsWhetherTheWorkCompleted)
{
    // runGuarded returns true only when the work finishes; each kind of throw below gives false.
    EXPECT_TRUE(runGuarded([] {}));
    EXPECT_FALSE(runGuarded([] { throw Error("Falhou"); }));
    EXPECT_FALSE(runGuarded([] { throw Abort(); }));
    EXPECT_FALSE(runGuarded([] { throw std::runtime_error("plain"); }));
    EXPECT_FALSE(runGuarded([] { throw 42; }));

    // Abort is silent, so it adds no entry; the int 42 is not a std::exception and is recorded as
    // the fixed text "Erro desconhecido".
    EXPECT_EQ(handled, (QStringList{"Falhou", "plain", "Erro desconhecido"}));
}

TEST_F(Guard, AFailingHandlerDoesNotEscape)
{
    // The replacement handler throws in turn; the test passes only if runGuarded also catches that
    // and still returns false.
    ErrorHandler::install([](const std::exception&) { throw Error("the handler itself failed"); });

    EXPECT_FALSE(runGuarded([] { throw Error("Falhou"); }));
}

// Plain TEST, not the Guard fixture, so no recording handler is installed and the default handler
// shows a dialog that ScriptedDialogs captures and answers with Ok.
TEST(ErrorHandler, DefaultShowsAPlainErrorBoxWithTheMessage)
{
    ScriptedDialogs dialogs;
    dialogs.answer(Dialogs::Answer::Ok);

    runGuarded([] { throw Error(QString::fromUtf8("Almoxarifado não cadastrado")); });

    ASSERT_EQ(dialogs.requests().size(), 1);
    const DialogRequest& shown = dialogs.requests().first();
    EXPECT_EQ(shown.kind, DialogRequest::Kind::Message);
    EXPECT_EQ(shown.text, QString::fromUtf8("Almoxarifado não cadastrado"));
    EXPECT_EQ(shown.title, QApplication::applicationDisplayName());
    EXPECT_EQ(shown.icon, Dialogs::Icon::Error);
    EXPECT_EQ(shown.buttons, Dialogs::Buttons::Ok);
}

TEST(HourglassGuard, RestoresTheCursorAfterAnException)
{
    // Starts with no override cursor, so a non-null cursor afterwards can only come from the
    // guard.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    try {
        HourglassGuard hourglass;
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw Error("Falhou");
    } catch (const Error&) {
    }
    // The guard's destructor runs during unwinding and removes the wait cursor it set.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Each guard must undo only its own change: the inner one ending leaves the outer one's wait
// cursor in place, and only the outer one ending clears it.
TEST(HourglassGuard, NestedGuardsKeepTheHourglassUntilTheOuterEnds)
{
    {
        HourglassGuard outer;
        {
            HourglassGuard inner;
        }
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
