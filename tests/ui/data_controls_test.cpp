// The data-aware controls on a real window over a query of a table of the test's own: what
// they show, how typing puts the query into edit mode, what leaving an edit writes into the
// field, and what reaches the table.

#include "data/errors.h"
#include "data/field.h"
#include "data/query.h"
#include "tests/support/test_database.h"
#include "ui/datasource.h"
#include "ui/dbcheckbox.h"
#include "ui/dbdateedit.h"
#include "ui/dbedit.h"
#include "ui/dbtext.h"
#include "ui/scripteddialogs.h"
#include "ui/style.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace balanco;
using balanco::test::TestDatabase;

// Lets gtest print QString values in failure messages as quoted text.
void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace {

// Only rows with ID >= :PRIMEIRO are read; the fixture rows have ids 1 and 2, so PRIMEIRO = 1
// gives both rows, 2 starts at the second row, and 3 gives an empty query.
const QStringList kSelect = {
    QStringLiteral("SELECT ID, NOME, UNIDADE, QUANTIDADE, DATA, ATIVO"),
    QStringLiteral("  FROM DUI_MATERIAL"),
    QStringLiteral(" WHERE ID >= :PRIMEIRO"),
    QStringLiteral(" ORDER BY ID"),
};

// A window as the screens build it: a data source over a query with cached updates, and one
// control of each kind bound to it, in tab order, with a plain edit last to move the focus to.
class Form : public QWidget {
public:
    // Controls are added in this order, so Tab moves from each one to the next, with Edit1 last as
    // a place for the focus to go.
    Form()
    {
        setObjectName("F_Teste");
        query = new Query(this);
        query->setObjectName("Q_Material");
        query->sql().setLines(kSelect);
        query->setParamAsFloat("PRIMEIRO", 1);
        // With cached updates, edits stay in the query until written, so tests can cancel them and
        // the table is changed only where a test writes it explicitly.
        query->setCachedUpdates(true);
        source = new DataSource("DS_Material", this);
        source->setDataSet(query);

        auto* layout = new QVBoxLayout(this);
        nome = add(new DbEdit("DBEdit1"), "NOME");
        quantidade = add(new DbEdit("DBEdit2"), "QUANTIDADE");
        unidade = add(new DbEdit("DBEdit3"), "UNIDADE");
        unidade->setCharCase(DbEdit::CharCase::Upper);
        data = add(new DbDateEdit("DBDateEdit1"), "DATA");
        ativo = add(new DbCheckBox("DBCheckBox1", "Ativo"), "ATIVO");
        // Bound to the same field as DBEdit2, so a test can check that a second control follows a
        // write made through the first.
        texto = add(new DbText("DBText1"), "QUANTIDADE");
        other = new QLineEdit(this);
        other->setObjectName("Edit1");
        layout->addWidget(other);
    }

    // Keyboard focus and Tab moves only behave as on a screen in the active window; the assertion
    // stops the test if activation never happens.
    void showActive()
    {
        show();
        QApplication::setActiveWindow(this);
        ASSERT_TRUE(QTest::qWaitForWindowActive(this));
    }

    // Focuses the edit, replaces its text by typing and leaves it with Tab.
    static void typeInto(QLineEdit* edit, const QString& text)
    {
        // Ctrl+A selects all and Backspace removes it before the new text is typed; the edit keeps
        // the focus afterwards, and leaving is done by leave().
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }
    // Tab moves the focus to the next control, which is what counts as leaving the edit.
    void leave(QWidget* control) { QTest::keyClick(control, Qt::Key_Tab); }

    Field* field(const char* name) const { return query->fieldByName(name); }

    Query* query;
    DataSource* source;
    DbEdit* nome;
    DbEdit* quantidade;
    DbEdit* unidade;
    DbDateEdit* data;
    DbCheckBox* ativo;
    DbText* texto;
    QLineEdit* other;

private:
    template <typename W>
    W* add(W* control, const QString& fieldName)
    {
        // layout() returns the QVBoxLayout the constructor installed on this form, so controls
        // stack in the order added.
        layout()->addWidget(control);
        control->bind(source, fieldName);
        return control;
    }
};

class DataControls : public ::testing::Test {
protected:
    // The table is created once for the whole suite; SetUp only replaces its rows.
    static void SetUpTestSuite()
    {
        TestDatabase::shared().connectAsAdmin().exec(
            "drop table if exists public.dui_material;"
            "create table public.dui_material (id numeric(8) primary key, nome varchar(40),"
            "  unidade varchar(6), quantidade numeric, data timestamp(0), ativo numeric(1));"
            "grant select, insert, update, delete on public.dui_material to zelta_user;");
    }

    void SetUp() override
    {
        database = &TestDatabase::shared();
        database->attachDataBase();
        // Every test starts from the same two rows: id 1 active with a date and time, id 2
        // inactive with a null date.
        database->connect().exec(
            "delete from dui_material;"
            "insert into dui_material values (1, 'Parafuso', 'UN', 1234.5, '2024-03-15 10:30:00', 1),"
            "                                (2, 'Porca', 'CX', 0.25, null, 0);");
        // A new form for each test, opened on the first row and shown active so typing reaches it.
        form = std::make_unique<Form>();
        form->query->open();
        form->showActive();
    }

    // What the table holds for a row, as the database writes it.
    QString stored(const QString& column, int id) const
    {
        // The column is cast to text so the comparison sees the database's own text form, such as
        // numeric 1000.125.
        return database->connect().scalar(QString("select %1::text from dui_material where id = %2").arg(column).arg(id));
    }

    TestDatabase* database = nullptr;
    std::unique_ptr<Form> form;
    // Stands in for message boxes: a test queues an answer with answer() before an action that
    // shows one and then inspects requests().
    ScriptedDialogs dialogs;
};

// ---- DbEdit -------------------------------------------------------------------------------

TEST_F(DataControls, EditShowsTheDisplayFormatAndThePlainNumberWhileTyping)
{
    // As the screens give formats: when the query has opened.
    form->query->afterOpen = [](Query& q) { q.fieldByName("QUANTIDADE")->setDisplayFormat(",0.000"); };
    // Reopened so afterOpen runs and the display format is set on the field before the controls
    // show it.
    form->query->close();
    form->query->open();
    QApplication::processEvents();
    // ",0.000" groups thousands and gives three decimals in the locale in use: 1234.5 shows as
    // "1.234,500", in the DbText as well.
    EXPECT_EQ(form->quantidade->text(), "1.234,500");
    EXPECT_EQ(form->texto->text(), "1.234,500");

    form->quantidade->setFocus();
    // With the focus in the edit the plain number is shown, without grouping or trailing zeros,
    // and the format comes back once the focus leaves.
    EXPECT_EQ(form->quantidade->text(), "1234,5");
    form->other->setFocus();
    EXPECT_EQ(form->quantidade->text(), "1.234,500");
}

TEST_F(DataControls, LeavingWritesTheTextBeforeTheExitHandlerRuns)
{
    QVariant seenByHandler;
    form->quantidade->onExit = [&] { seenByHandler = form->field("QUANTIDADE")->value(); };

    Form::typeInto(form->quantidade, "2.500,25");
    EXPECT_EQ(form->field("QUANTIDADE")->asFloat(), 1234.5);  // nothing written while typing
    form->leave(form->quantidade);

    // "2.500,25" reads with '.' as the grouping sign and ',' as the decimal sign, giving 2500.25.
    EXPECT_EQ(form->field("QUANTIDADE")->asFloat(), 2500.25);
    // The handler saw the new value, so the field was written before onExit ran.
    EXPECT_EQ(seenByHandler.toDouble(), 2500.25);
    EXPECT_EQ(form->query->state(), Query::State::Edit);
    // No display format is set in this test, so the DbText shows the plain number.
    EXPECT_EQ(form->texto->text(), "2500,25");  // the other control showing the field follows
}

// The first key typed into a browsing query starts editing: Edit when a row is current, Insert on
// an empty query, where the new row has an empty name, so only "X" shows.
TEST_F(DataControls, FirstKeyPutsTheQueryIntoEditModeOrInsertOnAnEmptyQuery)
{
    struct Case {
        double first;  // the query's rows start at this key
        Query::State expected;
        const char* shownAfterKey;
    };
    for (const Case& c : {Case{1, Query::State::Edit, "ParafusoX"}, Case{3, Query::State::Insert, "X"}}) {
        SCOPED_TRACE(c.first);
        form->query->close();
        form->query->setParamAsFloat("PRIMEIRO", c.first);
        form->query->open();
        form->nome->setFocus();
        // Puts the cursor at the end without selecting, so the key appends to "Parafuso" instead
        // of replacing it.
        form->nome->end(false);
        EXPECT_EQ(form->query->state(), Query::State::Browse);

        QTest::keyClicks(form->nome, "X");

        EXPECT_EQ(form->query->state(), c.expected);
        EXPECT_EQ(form->nome->text(), c.shownAfterKey);
        form->leave(form->nome);
        EXPECT_EQ(form->field("NOME")->asString(), c.shownAfterKey);
        // Cancelled so the next case reopens from Browse with no pending change.
        form->query->cancel();
    }
}

TEST_F(DataControls, InsertDefaultsShowBeforeTheFirstKeyLands)
{
    form->query->close();
    form->query->setParamAsFloat("PRIMEIRO", 3);
    // afterInsert fills UNIDADE when the insert starts, before the typed character is placed; with
    // the upper-case edit, "d" lands after "UN" as "UND".
    form->query->afterInsert = [](Query& q) { q.fieldByName("UNIDADE")->setAsString("UN"); };
    form->query->open();
    form->unidade->setFocus();

    QTest::keyClicks(form->unidade, "d");

    EXPECT_EQ(form->query->state(), Query::State::Insert);
    EXPECT_EQ(form->unidade->text(), "UND");
}

TEST_F(DataControls, AnInvalidNumberIsRefusedAndTheFocusStaysWithTheTextTyped)
{
    bool handlerRan = false;
    form->quantidade->onExit = [&] { handlerRan = true; };
    dialogs.answer(Dialogs::Answer::Ok);

    Form::typeInto(form->quantidade, "1,2a,3");  // letters do not even get in
    EXPECT_EQ(form->quantidade->text(), "1,2,3");
    form->leave(form->quantidade);

    // Leaving with "1,2,3" shows exactly one error message, keeps the focus and the typed text,
    // leaves the field at 1234.5 and skips onExit.
    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_EQ(dialogs.requests()[0].text, QString::fromUtf8("'1,2,3' não é um número válido"));
    EXPECT_EQ(dialogs.requests()[0].icon, Dialogs::Icon::Error);
    EXPECT_EQ(QApplication::focusWidget(), form->quantidade);
    EXPECT_EQ(form->quantidade->text(), "1,2,3");
    EXPECT_EQ(form->field("QUANTIDADE")->asFloat(), 1234.5);
    EXPECT_FALSE(handlerRan);

    // Corrected, it goes through.
    Form::typeInto(form->quantidade, "12");
    form->leave(form->quantidade);
    EXPECT_EQ(form->field("QUANTIDADE")->asFloat(), 12);
    EXPECT_TRUE(handlerRan);
}

TEST_F(DataControls, AnExitHandlerThatFailsKeepsTheFocusInTheEdit)
{
    struct Case {
        const char* name;
        std::function<void()> failure;
        int messages;
    };
    // Abort fails silently while Error also shows one message, so only the Error case queues an
    // answer.
    const Case cases[] = {
        {"abort", [] { throw Abort(); }, 0},
        {"error", [] { throw Error(QString::fromUtf8("Almoxarifado não cadastrado ou não esta ativo !")); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests from the previous case are cleared so each count starts at zero.
        dialogs.clearRequests();
        if (c.messages)
            dialogs.answer(Dialogs::Answer::Ok);
        form->nome->onExit = [&] {
            // The handler clears the field before it fails, so the edit then shows the cleared
            // value rather than the text typed.
            form->field("NOME")->clear();  // as a check that refuses the code does
            c.failure();
        };
        Form::typeInto(form->nome, "Outro");
        form->leave(form->nome);

        EXPECT_EQ(QApplication::focusWidget(), form->nome);
        EXPECT_EQ(form->nome->text(), "");
        EXPECT_EQ(dialogs.requests().size(), c.messages);
    }
}

TEST_F(DataControls, AMessageBoxDuringTypingIsNoExit)
{
    bool handlerRan = false;
    form->quantidade->onExit = [&] { handlerRan = true; };
    Form::typeInto(form->quantidade, "7");

    // A FocusOut whose reason is window activation, as when a message box opens, is not taken as
    // leaving: nothing is written, onExit does not run and the typed text stays.
    QFocusEvent deactivated(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(form->quantidade, &deactivated);

    EXPECT_FALSE(handlerRan);
    EXPECT_EQ(form->field("QUANTIDADE")->asFloat(), 1234.5);
    EXPECT_EQ(form->quantidade->text(), "7");
}

TEST_F(DataControls, UpperCaseEditTurnsLettersIntoCapitals)
{
    // Upper case applies as the keys land, and the capitals are what gets written on leaving.
    Form::typeInto(form->unidade, "kg");
    EXPECT_EQ(form->unidade->text(), "KG");
    form->leave(form->unidade);
    EXPECT_EQ(form->field("UNIDADE")->asString(), "KG");
}

TEST_F(DataControls, CommitTextWritesWithoutTheExitHandlerThatCanBeTakenAwayAndGivenBack)
{
    int handlerRuns = 0;
    form->nome->onExit = [&] { ++handlerRuns; };
    Form::typeInto(form->nome, "Arruela");

    // What a detail screen does before saving.
    form->nome->commitText();
    // std::exchange leaves onExit empty, so clearFocus cannot run the handler; it is then called
    // once by hand and given back, and the later Tab runs it again for a count of 2.
    auto handler = std::exchange(form->nome->onExit, {});
    form->nome->clearFocus();
    EXPECT_EQ(form->field("NOME")->asString(), "Arruela");
    EXPECT_EQ(handlerRuns, 0);
    handler();
    form->nome->onExit = handler;
    EXPECT_EQ(handlerRuns, 1);

    Form::typeInto(form->nome, "Bucha");
    form->leave(form->nome);
    EXPECT_EQ(handlerRuns, 2);
}

TEST_F(DataControls, CommitTextThrowsForATextThatDoesNotConvert)
{
    Form::typeInto(form->quantidade, "1,2,3");
    // commitText throws Error for text that does not convert and leaves the field unchanged.
    EXPECT_THROW(form->quantidade->commitText(), Error);
    EXPECT_EQ(form->field("QUANTIDADE")->asFloat(), 1234.5);
}

TEST_F(DataControls, KeysReachTheScreenBeforeTheEdit)
{
    QSignalSpy keys(form->nome, &DbEdit::keyPressed);
    form->nome->setFocus();
    // keyPressed is emitted for F3, yet F3 is no character, so the query stays in Browse.
    QTest::keyClick(form->nome, Qt::Key_F3);
    ASSERT_EQ(keys.size(), 1);
    EXPECT_EQ(keys[0][0].toInt(), int(Qt::Key_F3));
    EXPECT_EQ(form->query->state(), Query::State::Browse);  // F3 is no typing
}

TEST_F(DataControls, TypingInAReadOnlyQueryChangesNothing)
{
    form->query->close();
    // Without cached updates or update SQL the query cannot be edited: the typed text is thrown
    // away on leaving, the field's value comes back, and no message is shown.
    form->query->setCachedUpdates(false);
    form->query->setUpdateSql(nullptr);
    form->query->open();

    Form::typeInto(form->nome, "Outro");
    form->leave(form->nome);

    EXPECT_EQ(form->nome->text(), "Parafuso");
    EXPECT_EQ(form->query->state(), Query::State::Browse);
    EXPECT_TRUE(dialogs.requests().isEmpty());
}

TEST_F(DataControls, EnabledLookSwitchesBetweenWindowAndButtonFace)
{
    const QColor window = form->other->palette().color(QPalette::Base);
    // Disabled look paints the disabled base with style::buttonFace; enabling again brings back
    // the window colour taken from the plain edit.
    form->nome->setEnabledLook(false);
    EXPECT_FALSE(form->nome->isEnabled());
    EXPECT_EQ(form->nome->palette().color(QPalette::Disabled, QPalette::Base), style::buttonFace);
    form->nome->setEnabledLook(true);
    EXPECT_TRUE(form->nome->isEnabled());
    EXPECT_EQ(form->nome->palette().color(QPalette::Active, QPalette::Base), window);
}

// ---- following the query --------------------------------------------------------------------

TEST_F(DataControls, ControlsFollowTheCurrentRowAndFindTheirFieldsAfterEveryOpen)
{
    // The second row has 0.25 with no display format, an unchecked flag and a null date, which the
    // date edit shows as only its separators.
    form->query->next();
    EXPECT_EQ(form->nome->text(), "Porca");
    EXPECT_EQ(form->texto->text(), "0,25");
    EXPECT_FALSE(form->ativo->isChecked());
    EXPECT_EQ(form->data->text(), "//");

    // Other columns in another order: the controls look their fields up by name again.
    form->query->sql().setLines({"SELECT ATIVO, QUANTIDADE, NOME, ID, DATA, UNIDADE FROM DUI_MATERIAL ORDER BY ID"});
    // The columns come in another order, and the controls find their fields by name again after
    // the open.
    form->query->open();
    EXPECT_EQ(form->nome->text(), "Parafuso");
    EXPECT_EQ(form->texto->text(), "1234,5");
    EXPECT_TRUE(form->ativo->isChecked());

    form->query->close();
    // A closed query leaves the bound controls empty.
    EXPECT_EQ(form->nome->text(), "");
    EXPECT_EQ(form->texto->text(), "");
}

TEST_F(DataControls, DataTextIsNavyBoldPlainText)
{
    EXPECT_EQ(form->texto->palette().color(QPalette::Active, QPalette::WindowText), style::navy);
    EXPECT_TRUE(form->texto->font().bold());
    EXPECT_EQ(form->texto->textFormat(), Qt::PlainText);
}

// A data text narrower than its text: a text ends in "…", a number shows "###" (a cut number
// would read as another one); the whole text stays the control's text.
TEST_F(DataControls, NarrowDataTextEllipsizesTextsAndNeverCutsNumbers)
{
    // Created with the form as parent, so it is destroyed with the form; it shows a text field
    // next to the numeric one.
    DbText* name = new DbText("DBText2", form.get());
    name->bind(form->source, "NOME");
    const QFontMetrics metrics(form->texto->font());
    for (DbText* text : {form->texto, name}) {
        text->setMinimumWidth(0);
        // The width of "1.2" is too narrow for either "1234,5" or "Parafuso".
        text->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("1.2")));
    }
    form->query->first();
    EXPECT_EQ(form->texto->text(), QStringLiteral("1234,5"));
    const QString number = form->texto->shownText();
    EXPECT_FALSE(number.isEmpty());
    // The number is drawn as '#' only, while text() still returns the whole value.
    EXPECT_EQ(number, QString(number.size(), QLatin1Char('#')));
    EXPECT_EQ(name->text(), QStringLiteral("Parafuso"));
    // The text is cut and ends in the ellipsis character U+2026.
    EXPECT_TRUE(name->shownText().endsWith(QChar(0x2026))) << name->shownText().toStdString();

    for (DbText* text : {form->texto, name})
        text->setFixedWidth(metrics.horizontalAdvance(QStringLiteral("1234,5 Parafuso")) + 10);
    EXPECT_EQ(form->texto->shownText(), QStringLiteral("1234,5"));
    EXPECT_EQ(name->shownText(), QStringLiteral("Parafuso"));
}

// ---- DbCheckBox ---------------------------------------------------------------------------

TEST_F(DataControls, CheckBoxStoresOneOrZeroAtOnce)
{
    struct Case {
        double first;
        bool checkedBefore;
        const char* stored;
        Query::State state;
    };
    // Row 1 is checked and a click stores "0"; starting at 2 the current row is the unchecked one
    // and a click stores "1"; on an empty query the click starts an insert and stores "1". Each
    // case ends with cancel, which restores the box.
    for (const Case& c : {Case{1, true, "0", Query::State::Edit}, Case{2, false, "1", Query::State::Edit},
                          Case{3, false, "1", Query::State::Insert}}) {
        SCOPED_TRACE(c.first);
        form->query->close();
        form->query->setParamAsFloat("PRIMEIRO", c.first);
        form->query->open();
        EXPECT_EQ(form->ativo->isChecked(), c.checkedBefore);

        form->ativo->click();

        EXPECT_EQ(form->query->state(), c.state);
        EXPECT_EQ(form->field("ATIVO")->asString(), c.stored);
        EXPECT_EQ(form->ativo->isChecked(), !c.checkedBefore);
        form->query->cancel();
        EXPECT_EQ(form->ativo->isChecked(), c.checkedBefore);
    }
}

// ---- DbDateEdit ---------------------------------------------------------------------------

TEST_F(DataControls, DateEditShowsAndWritesTheDateOnly)
{
    // The stored 10:30 time of day is never shown, not even while the edit has the focus.
    EXPECT_EQ(form->data->text(), "15/03/2024");
    form->data->setFocus();
    EXPECT_EQ(form->data->text(), "15/03/2024");  // no time of day while typing either

    // Only the digits are typed; the edit adds the slashes.
    Form::typeInto(form->data, "01042024");
    EXPECT_EQ(form->data->text(), "01/04/2024");
    form->leave(form->data);
    // Only the date is written, at midnight.
    EXPECT_EQ(form->field("DATA")->asDateTime(), QDateTime(QDate(2024, 4, 1), QTime(0, 0)));

    // An emptied date writes null.
    Form::typeInto(form->data, "");
    form->leave(form->data);
    EXPECT_TRUE(form->field("DATA")->isNull());
}

TEST_F(DataControls, DateEditRefusesADateThatDoesNotExist)
{
    dialogs.answer(Dialogs::Answer::Ok);
    // 31 February does not exist: one message, the focus stays in the edit, and the field keeps
    // its earlier date and time.
    Form::typeInto(form->data, "31022024");
    form->leave(form->data);

    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_EQ(dialogs.requests()[0].text, QString::fromUtf8("'31/02/2024' não é uma data válida"));
    EXPECT_EQ(QApplication::focusWidget(), form->data);
    EXPECT_EQ(form->field("DATA")->asDateTime(), QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
}

// ---- what reaches the table -----------------------------------------------------------------

TEST_F(DataControls, WhatTheControlsWriteIsStoredAsWritten)
{
    // Typed and clicked changes stay in the query because of cached updates, so the test writes
    // them with a separate update that takes each parameter's type and value from the form's
    // fields.
    Form::typeInto(form->quantidade, "1.000,125");
    form->leave(form->quantidade);
    Form::typeInto(form->data, "02012025");
    form->leave(form->data);
    form->ativo->click();

    Query write;
    write.sql().setLines({"update DUI_MATERIAL set QUANTIDADE = :QUANTIDADE, DATA = :DATA, ATIVO = :ATIVO",
                          " where ID = :ID"});
    for (const char* name : {"QUANTIDADE", "DATA", "ATIVO", "ID"})
        write.setParam(name, form->field(name)->type(), form->field(name)->value());
    write.execSql();

    // "1.000,125" reaches the table as 1000.125, the date at midnight, and the clicked flag turns
    // 1 into 0.
    EXPECT_EQ(stored("quantidade", 1), "1000.125");
    EXPECT_EQ(stored("data", 1), "2025-01-02 00:00:00");
    EXPECT_EQ(stored("ativo", 1), "0");
}

} // namespace
