// The Dialogs service: the scripted responder tests use, and the real Qt dialogs.

#include "data/errors.h"
#include "ui/scripteddialogs.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace balanco;
using Kind = DialogRequest::Kind;

namespace {

// A small modal screen with an edit and the two usual buttons.
class EditScreen : public QDialog {
public:
    EditScreen()
    {
        // The name and title matter because a Modal request records the object name as its text
        // and the window title as its title, and the failure for a screen without a hook quotes
        // the name.
        setObjectName("F_Edicao");
        setWindowTitle("Edição");
        auto* layout = new QVBoxLayout(this);
        edit = new QLineEdit(this);
        ok = new QPushButton("&OK", this);
        layout->addWidget(edit);
        layout->addWidget(ok);
        // Wiring OK to accept lets a hook end the modal run by clicking, so showModal returns
        // QDialog::Accepted.
        connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    }
    QLineEdit* edit;
    QPushButton* ok;
};

// Collects the failures a responder reports instead of failing the test.
struct FailureLog {
    QStringList failures;
    // The returned lambda captures this, so the log has to outlive the ScriptedDialogs it is given
    // to; in the unasked-answer test the log sits outside the inner scope, since that report comes
    // from the destructor.
    ScriptedDialogs::FailureReporter reporter()
    {
        return [this](const QString& failure) { failures.append(failure); };
    }
};

// Five answers are queued and each call takes the next in order: No for the message, 42 for the
// first input, a cancel for the second, then the file and the folder. Every call is recorded, the
// cancelled input too, which is why the file request sits at index 3.
TEST(ScriptedDialogs, RecordsEachRequestAndAnswersFromTheQueue)
{
    ScriptedDialogs dialogs;
    dialogs.answer(Dialogs::Answer::No);
    dialogs.answerText("42");
    // A queued cancel makes the matching input return std::nullopt rather than an empty string.
    dialogs.cancelText();
    dialogs.answerText("/tmp/coletor.txt");
    dialogs.answerText("/tmp");

    EXPECT_EQ(Dialogs::message("Deseja excluir registro?", QString::fromUtf8(".:: Confirmação ::."),
                               Dialogs::Icon::Question, Dialogs::Buttons::YesNo),
              Dialogs::Answer::No);
    EXPECT_EQ(Dialogs::input("Quantidade", "Informe a quantidade", "1"), QString("42"));
    EXPECT_EQ(Dialogs::input("Quantidade", "Informe a quantidade"), std::nullopt);
    EXPECT_EQ(Dialogs::openFile("Importar", "/tmp", "Textos (*.txt)"), "/tmp/coletor.txt");
    EXPECT_EQ(Dialogs::chooseFolder("Pasta"), "/tmp");

    const QList<DialogRequest>& asked = dialogs.requests();
    ASSERT_EQ(asked.size(), 5);
    EXPECT_EQ(asked[0].kind, Kind::Message);
    EXPECT_EQ(asked[0].text, "Deseja excluir registro?");
    EXPECT_EQ(asked[0].title, QString::fromUtf8(".:: Confirmação ::."));
    EXPECT_EQ(asked[0].icon, Dialogs::Icon::Question);
    EXPECT_EQ(asked[0].buttons, Dialogs::Buttons::YesNo);
    EXPECT_EQ(asked[1].kind, Kind::Input);
    EXPECT_EQ(asked[1].text, "Informe a quantidade");
    EXPECT_EQ(asked[1].initialText, "1");
    EXPECT_EQ(asked[3].kind, Kind::OpenFile);
    EXPECT_EQ(asked[3].filter, "Textos (*.txt)");
    EXPECT_EQ(asked[4].kind, Kind::ChooseFolder);
}

// Given only the text, the request is expected to carry the application's name as title and the
// Information icon; the queued Ok is consumed.
TEST(ScriptedDialogs, AMessageWithoutTitleIsTitledWithTheApplicationsName)
{
    ScriptedDialogs dialogs;
    dialogs.answer(Dialogs::Answer::Ok);

    Dialogs::message("Registro gravado");

    EXPECT_EQ(dialogs.requests().at(0).title, QString::fromUtf8("Balanço de Materiais"));
    EXPECT_EQ(dialogs.requests().at(0).icon, Dialogs::Icon::Information);
}

// With nothing queued, each call reports a failure that names the kind of dialog (and quotes a
// message's text), then throws Abort, so neither call returns an answer.
TEST(ScriptedDialogs, ARequestWithNothingQueuedFailsAndAbortsTheOperation)
{
    FailureLog log;
    ScriptedDialogs dialogs;
    dialogs.setFailureReporter(log.reporter());

    EXPECT_THROW(Dialogs::message("Deseja excluir registro?", {}, Dialogs::Icon::Question,
                                  Dialogs::Buttons::YesNo),
                 Abort);
    EXPECT_THROW(Dialogs::chooseFolder("Pasta"), Abort);

    ASSERT_EQ(log.failures.size(), 2);
    EXPECT_TRUE(log.failures[0].contains("message box \"Deseja excluir registro?\"")) << log.failures[0].toStdString();
    EXPECT_TRUE(log.failures[1].contains("choose-folder dialog")) << log.failures[1].toStdString();
}

// The inner braces end the responder's life: the queued Yes that no call consumed is reported
// once, on its destruction.
TEST(ScriptedDialogs, AnswersNeverAskedForAreReported)
{
    FailureLog log;
    {
        ScriptedDialogs dialogs;
        dialogs.setFailureReporter(log.reporter());
        dialogs.answer(Dialogs::Answer::Yes);
    }
    ASSERT_EQ(log.failures.size(), 1);
    EXPECT_TRUE(log.failures[0].contains("never asked")) << log.failures[0].toStdString();
}

// The hook runs while the screen is up: it checks that the screen passed in is the one shown,
// visible and the active modal widget, then types and clicks OK. The hook has to close the screen
// itself.
TEST(ScriptedDialogs, TheModalHookActsInsideTheShowingScreen)
{
    ScriptedDialogs dialogs;
    EditScreen screen;
    bool wasModalAndVisible = false;
    dialogs.onModal([&](QWidget* shown) {
        wasModalAndVisible = shown == &screen && QApplication::activeModalWidget() == &screen
                          && screen.isVisible();
        screen.edit->setText("123");
        screen.ok->click();  // the screen closes itself
    });

    EXPECT_EQ(Dialogs::showModal(&screen), QDialog::Accepted);

    EXPECT_TRUE(wasModalAndVisible);
    EXPECT_EQ(screen.edit->text(), "123");
    EXPECT_FALSE(screen.isVisible());
    // Showing a modal screen is recorded as one request, with the object name in place of a text.
    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_EQ(dialogs.requests()[0].kind, Kind::Modal);
    EXPECT_EQ(dialogs.requests()[0].text, "F_Edicao");
    EXPECT_EQ(dialogs.requests()[0].title, QString::fromUtf8("Edição"));
}

// A plain QWidget has no result code: closing it with its Sair button gives Rejected. It is
// ApplicationModal only while shown and back to NonModal afterwards.
TEST(ScriptedDialogs, AScreenThatIsNotADialogIsShownModallyToo)
{
    ScriptedDialogs dialogs;
    QWidget screen;
    screen.setObjectName("F_Simples");
    auto* sair = new QPushButton("&Sair", &screen);
    QObject::connect(sair, &QPushButton::clicked, &screen, &QWidget::close);
    Qt::WindowModality modalityInside = Qt::NonModal;
    dialogs.onModal([&](QWidget*) {
        modalityInside = screen.windowModality();
        sair->click();
    });

    EXPECT_EQ(Dialogs::showModal(&screen), QDialog::Rejected);

    EXPECT_EQ(modalityInside, Qt::ApplicationModal);
    EXPECT_FALSE(screen.isVisible());
    EXPECT_EQ(screen.windowModality(), Qt::NonModal);
}

// Hooks are taken in the order showModal is called: the first goes to outer, and the
// showModal(&inner) it makes takes the second. The message inside the outer hook takes the queued
// Cancel, so outer is rejected while inner was accepted.
TEST(ScriptedDialogs, NestedModalsAndMessagesTakeTheirAnswersInOrder)
{
    ScriptedDialogs dialogs;
    EditScreen outer;
    EditScreen inner;
    inner.setObjectName("F_Interna");
    QStringList order;
    dialogs.onModal([&](QWidget*) {
        order.append("outer");
        Dialogs::showModal(&inner);
        if (Dialogs::message("Dados alterados. Deseja gravar o registro?", {}, Dialogs::Icon::Question,
                             Dialogs::Buttons::YesNoCancel) == Dialogs::Answer::Cancel)
            outer.reject();
    });
    dialogs.onModal([&](QWidget*) {
        order.append("inner");
        inner.accept();
    });
    dialogs.answer(Dialogs::Answer::Cancel);

    EXPECT_EQ(Dialogs::showModal(&outer), QDialog::Rejected);
    EXPECT_EQ(order, (QStringList{"outer", "inner"}));
    EXPECT_EQ(inner.result(), QDialog::Accepted);
}

// A hook that leaves its screen open is reported as still open, and the screen is closed with
// Rejected, without an Abort.
TEST(ScriptedDialogs, AScreenLeftOpenByItsHookIsReportedAndClosed)
{
    FailureLog log;
    ScriptedDialogs dialogs;
    dialogs.setFailureReporter(log.reporter());
    EditScreen screen;
    dialogs.onModal([](QWidget*) {});

    EXPECT_EQ(Dialogs::showModal(&screen), QDialog::Rejected);

    EXPECT_FALSE(screen.isVisible());
    ASSERT_EQ(log.failures.size(), 1);
    EXPECT_TRUE(log.failures[0].contains("still open")) << log.failures[0].toStdString();
}

// With no hook queued, showModal throws Abort before the screen is ever shown, and the failure
// quotes its object name.
TEST(ScriptedDialogs, AModalScreenWithoutHookIsNotShown)
{
    FailureLog log;
    ScriptedDialogs dialogs;
    dialogs.setFailureReporter(log.reporter());
    EditScreen screen;

    EXPECT_THROW(Dialogs::showModal(&screen), Abort);

    EXPECT_FALSE(screen.isVisible());
    ASSERT_EQ(log.failures.size(), 1);
    EXPECT_TRUE(log.failures[0].contains("modal screen \"F_Edicao\"")) << log.failures[0].toStdString();
}

// With no ScriptedDialogs alive, the real QMessageBox opens. The zero-delay timer fires inside the
// box's own event loop, so the lambda finds it as the active modal widget, reads what it shows and
// clicks No, which ends the box.
TEST(Dialogs, RealMessageBoxShowsTitleTextIconAndButtons)
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = box->standardButtons();
        box->button(QMessageBox::No)->click();
    });

    // The empty title brings the application's name, as checked below.
    const Dialogs::Answer answer = Dialogs::message("Deseja excluir registro?", {}, Dialogs::Icon::Warning,
                                                    Dialogs::Buttons::YesNoCancel);

    EXPECT_EQ(answer, Dialogs::Answer::No);
    EXPECT_EQ(title, QString::fromUtf8("Balanço de Materiais"));
    EXPECT_EQ(text, "Deseja excluir registro?");
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
}

TEST(Dialogs, TheRealDialogsComeBackWhenTheScriptEnds)
{
    {
        // Created and destroyed at once, so the real dialogs must be back for the message below.
        ScriptedDialogs dialogs;
    }
    bool realBoxShown = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        realBoxShown = box != nullptr;
        if (box)
            box->button(QMessageBox::Ok)->click();
    });

    EXPECT_EQ(Dialogs::message("Registro gravado"), Dialogs::Answer::Ok);
    EXPECT_TRUE(realBoxShown);
}

// A display without a window manager activates no window: the dialogs still open in the middle
// of the window they belong to, a message box as a lookup (a dialog without parent).
TEST(Dialogs, WithoutAnActiveWindowDialogsOpenOverTheirWindow)
{
    QWidget owner;
    owner.setObjectName("F_Dono");
    owner.setGeometry(0, 0, 520, 360);
    owner.show();
    // The check makes sure the dialogs below really start with no active window.
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    const QPoint ownerCentre = owner.frameGeometry().center();

    QPoint boxCentre;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_TRUE(box);
        boxCentre = box->frameGeometry().center();
        box->button(QMessageBox::Ok)->click();
    });
    Dialogs::message("Registro gravado");

    QDialog lookup;
    lookup.resize(200, 100);
    QPoint lookupCentre;
    QTimer::singleShot(0, [&] {
        lookupCentre = lookup.frameGeometry().center();
        lookup.reject();
    });
    // Cleared again before the lookup, so it too starts with no active window.
    QApplication::setActiveWindow(nullptr);
    Dialogs::showModal(&lookup);

    // Each centre must lie within a Manhattan length of 4 pixels of the owner's frame centre.
    for (const QPoint& centre : {boxCentre, lookupCentre}) {
        EXPECT_LE((centre - ownerCentre).manhattanLength(), 4)
            << centre.x() << "," << centre.y() << " instead of " << ownerCentre.x() << "," << ownerCentre.y();
    }
}

} // namespace
