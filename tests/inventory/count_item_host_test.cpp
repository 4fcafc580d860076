// A whole count typed into the module as the host runs it: the real library loaded with
// dlopen, the host's session handed over with DBSync, the count list opened with
// ex_contagem_balanco, and then keys only, the message boxes answered with keys too. The
// screens and boxes are the library's own, so the test reaches them as the user does: the
// window that is shown, the control that has the focus. Each step leaves a picture under
// /tmp/shots (host_*.png).

#include "tests/support/host_library.h"
#include "tests/support/test_database.h"
#include "tests/support/top_windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>

using balanco::test::HostLibrary;
using balanco::test::PgConnection;
using balanco::test::TestDatabase;
using balanco::test::visibleTopLevel;
using balanco::test::visibleWindow;

namespace {

void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QWidget* focused = QApplication::focusWidget())
        QTest::keyClick(focused, Qt::Key(key), modifiers);
    else
        ADD_FAILURE() << "no control has the focus for key " << key;
}

void type(const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!edit) {
        ADD_FAILURE() << "the focus is not in an edit for " << text.toStdString();
        return;
    }
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

QString focusName()
{
    QWidget* focused = QApplication::focusWidget();
    return focused ? focused->objectName() : QStringLiteral("(none)");
}

void shot(QWidget* window, const QString& name)
{
    QDir().mkpath(QStringLiteral("/tmp/shots"));
    EXPECT_TRUE(window->grab().save(QStringLiteral("/tmp/shots/host_%1.png").arg(name)));
}

// The user at the keyboard: each step waits until its window is shown (a screen by its name,
// or a message box), makes it the active window as the window system would, and acts. Steps
// run from a timer, so they also run inside the modal loops that earlier steps opened.
class User : public QObject {
public:
    struct Step {
        QString window;  // a screen's name; empty for the message box shown
        std::function<void(QWidget*)> act;
    };

    explicit User(QList<Step> steps) : m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { tick(); });
        m_timer.start(20);
        m_sinceLastStep.start();
    }

    bool finished() const { return m_steps.isEmpty(); }
    QStringList boxesSeen() const { return m_boxes; }

private:
    void tick()
    {
        if (m_steps.isEmpty()) {
            m_timer.stop();
            return;
        }
        if (m_sinceLastStep.elapsed() > 30000) {
            giveUp();
            return;
        }
        const Step& next = m_steps.first();
        QWidget* window = next.window.isEmpty() ? visibleTopLevel<QMessageBox>() : visibleWindow(next.window);
        if (!window || (!next.window.isEmpty() && visibleTopLevel<QMessageBox>()))
            return;
        if (QApplication::activeWindow() != window) {
            QApplication::setActiveWindow(window);
            return;  // the next tick acts, once the window has the focus
        }
        if (auto* box = qobject_cast<QMessageBox*>(window))
            m_boxes << box->text();
        const Step step = m_steps.takeFirst();
        m_sinceLastStep.restart();
        // Acting may open a modal loop; the timer that waits for the next step must go on
        // ticking in it, so the step runs from a timer of its own.
        QTimer::singleShot(0, window, [step, window] { step.act(window); });
    }

    // A step that never came: everything still open is closed so that the test ends.
    void giveUp()
    {
        ADD_FAILURE() << "waited in vain for " << (m_steps.first().window.isEmpty() ? "a message box"
                                                                                    : m_steps.first().window.toStdString())
                      << "; the focus is in " << focusName().toStdString();
        m_steps.clear();
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                box->reject();
        }
        for (const char* name : {"F_Contagem_Balanco_Detalhe_Item", "F_Contagem_Balanco_Detalhe"}) {
            if (QWidget* screen = visibleWindow(QLatin1String(name)))
                screen->hide();
        }
    }

    QList<Step> m_steps;
    QTimer m_timer;
    QElapsedTimer m_sinceLastStep;
    QStringList m_boxes;
};

const QString Detail = QStringLiteral("F_Contagem_Balanco_Detalhe");
const QString ItemEntry = QStringLiteral("F_Contagem_Balanco_Detalhe_Item");

QString captionOf(QWidget* screen, const char* button)
{
    auto* found = screen->findChild<QAbstractButton*>(QLatin1String(button));
    return found ? found->text() : QString();
}

TEST(CountThroughTheHostsModule, WholeCountTypedWithTheKeyboard)
{
    TestDatabase database;
    PgConnection admin = database.connectAsAdmin();
    PgConnection host = database.connect();
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const auto stockOf = [&](int material) {
        return admin.scalar(QStringLiteral("select zelta_mat.estoque_atual_almoxarifado(%1, 1, timestamp '%2')")
                                .arg(material)
                                .arg(today));
    };
    const QString stockBefore = stockOf(1);
    QString stockFinished;

    const HostLibrary module = HostLibrary::load(BALANCO_MODULE_LIBRARY);
    ASSERT_NE(module.handle, nullptr) << dlerror();
    host.exec(QStringLiteral("insert into zelta.zelta_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '1', 1)"));
    // The host runs with the workstation's settings, here none (C): the module takes the
    // conventions and Qt's texts of its language by itself.
    const QLocale hostLocale = QLocale::system();
    QLocale::setDefault(hostLocale);
    module.dbSync(nullptr, host.get(), nullptr);
    module.openCountList(nullptr, 0);  // modeless, as a host menu opens it
    QWidget* list = visibleWindow(QStringLiteral("F_Contagem_Balanco"));
    ASSERT_NE(list, nullptr);
    QApplication::setActiveWindow(list);
    ASSERT_TRUE(QTest::qWaitForWindowActive(list));
    shot(list, QStringLiteral("01_list"));

    User user({
        {Detail,
         [](QWidget* screen) {
             EXPECT_EQ(focusName(), QStringLiteral("DBEdit13"));
             type(QStringLiteral("1"));
             press(Qt::Key_Return);
             shot(screen, QStringLiteral("02_new_count"));
             press(Qt::Key_A, Qt::AltModifier);  // "&Adiciona"
         }},
        {ItemEntry,
         [](QWidget* screen) {
             EXPECT_EQ(focusName(), QStringLiteral("DBEdit1"));
             type(QStringLiteral("1"));
             press(Qt::Key_Return);
             type(QStringLiteral("40"));
             shot(screen, QStringLiteral("03_first_item"));
             for (int i = 0; i < 4; ++i)
                 press(Qt::Key_Return);
             EXPECT_EQ(focusName(), QStringLiteral("DBEdit1"));
             type(QStringLiteral("11"));
             press(Qt::Key_Return);
             type(QStringLiteral("600"));
             for (int i = 0; i < 3; ++i)
                 press(Qt::Key_Return);
             type(QStringLiteral("41,5"));
             shot(screen, QStringLiteral("04_second_item"));
             press(Qt::Key_Return);
             EXPECT_EQ(focusName(), QStringLiteral("DBEdit1"));
             shot(screen, QStringLiteral("05_next_item"));
             press(Qt::Key_Escape);
         }},
        {{}, [](QWidget*) { press(Qt::Key_N); }},  // "Dados alterados": the empty item is not kept
        {Detail,
         [](QWidget* screen) {
             shot(screen, QStringLiteral("06_items"));
             press(Qt::Key_F, Qt::AltModifier);  // "&Finalizar"
         }},
        {{},
         [](QWidget* box) {
             // Qt's own buttons in the module's language.
             QStringList buttons;
             for (QAbstractButton* button : qobject_cast<QMessageBox*>(box)->buttons())
                 buttons << button->text();
             buttons.sort();
             EXPECT_EQ(buttons, (QStringList{QStringLiteral("&Não"), QStringLiteral("&Sim")}));
             shot(box, QStringLiteral("06b_question"));
             press(Qt::Key_Return);
         }},  // an earlier count is unfinished: Yes
        {{}, [](QWidget*) { press(Qt::Key_Return); }},  // finish the count: Yes
        {{}, [](QWidget*) { press(Qt::Key_Return); }},  // finished: OK
        {Detail,
         [&](QWidget* screen) {
             EXPECT_EQ(captionOf(screen, "B_Finaliza"), QStringLiteral("&Desfazer"));
             stockFinished = stockOf(1);
             shot(screen, QStringLiteral("07_finished"));
             press(Qt::Key_D, Qt::AltModifier);  // "&Desfazer"
         }},
        {{}, [](QWidget*) { press(Qt::Key_Return); }},  // undo: Yes
        {{}, [](QWidget*) { press(Qt::Key_Return); }},  // undone: OK
        {Detail,
         [](QWidget* screen) {
             EXPECT_EQ(captionOf(screen, "B_Finaliza"), QStringLiteral("&Finalizar"));
             shot(screen, QStringLiteral("08_undone"));
             press(Qt::Key_Escape);
         }},
    });
    press(Qt::Key_Insert);  // "&Novo" of the list; returns when the count's screen closes
    for (int waited = 0; !user.finished() && waited < 5000; waited += 20)
        QTest::qWait(20);
    ASSERT_TRUE(user.finished());

    const QString number = admin.scalar(QStringLiteral("select max(numero_contagem) from zelta_mat.balanco"));
    EXPECT_EQ(admin.scalar(QStringLiteral("select situacao from zelta_mat.balanco where numero_contagem = %1").arg(number)),
              QStringLiteral("1"));
    EXPECT_EQ(admin.scalar(QStringLiteral("select string_agg(codigo_material || ':' || quantidade, ' ' order by "
                                          "sequencial_item_balanco) from zelta_mat.item_balanco i join zelta_mat.balanco "
                                          "b using (sequencial_balanco) where b.numero_contagem = %1")
                               .arg(number)),
              QStringLiteral("1:40.5 11:600"));
    EXPECT_EQ(stockFinished, QStringLiteral("40.5"));
    EXPECT_EQ(stockOf(1), stockBefore);
    EXPECT_EQ(user.boxesSeen().size(), 6);

    module.libExit();
    EXPECT_EQ(QLocale(), hostLocale) << "the host's settings are back";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
    dlclose(module.handle);
}

} // namespace
