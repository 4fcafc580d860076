/*
 * Drives the module's screens through a scripted walk and saves one PNG per screen. PictureWalk
 * keeps an ordered list of steps, each with a readiness test and an action. A 100 ms timer polls
 * the current step, runs its action once the test passes and moves on, or gives up after 150
 * polls. Actions click buttons through zero-delay timers, so a modal screen opened by a click runs
 * its own loop while the timer keeps polling from inside it. When the steps run out, everything
 * open is closed and the loop quits with status 0, or 1 if any step failed.
 */
#include "host/pictures.h"

#include "host/host_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPainter>
#include <QTableView>
#include <QTimer>
#include <functional>
#include <vector>

namespace {

// The counts shown: one in progress with items, and a finished one that may not be deleted.
constexpr int kCountWithItems = 5;
// Deleting this count is expected to end in the error dialog that the last steps wait for.
constexpr int kFinishedCount = 3;
// How long one step may wait for its screen, in polls of kPollMs.
constexpr int kPollMs = 100;
// 150 polls of 100 ms give each step up to 15 seconds.
constexpr int kMaxPolls = 150;

QAbstractButton* buttonOf(QWidget* window, const char* name)
{
    return window ? window->findChild<QAbstractButton*>(QLatin1String(name)) : nullptr;
}

// Makes the count of that number the current row of the count list.
bool selectCount(QWidget* list, int number)
{
    // Matches the trimmed text of the first column against the number. It returns false when the
    // grid or its model is missing, so the caller reports the count as absent.
    auto* grid = list->findChild<QTableView*>(QStringLiteral("DBGrid1"));
    if (!grid || !grid->model())
        return false;
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        const QModelIndex index = grid->model()->index(row, 0);
        if (index.data().toString().trimmed() == QString::number(number)) {
            grid->setCurrentIndex(index);
            return true;
        }
    }
    return false;
}

// The steps, each run when the screen it needs is up. A click that opens a modal screen
// returns only when that screen closes, so the steps go on from the modal screen's own loop.
class PictureWalk : public QObject {
public:
    explicit PictureWalk(const QString& folder) : m_folder(folder) {}

    struct Step {
        QString description;
        std::function<bool()> ready;
        std::function<void()> action;
    };

    void add(const QString& description, std::function<bool()> ready, std::function<void()> action)
    {
        m_steps.push_back({description, std::move(ready), std::move(action)});
    }

    // Clicks later, from the event loop, so that a modal screen it opens does not hold the walk.
    static void clickLater(QAbstractButton* button)
    {
        // A null button is ignored. The next step then never becomes ready and the walk gives up
        // after its timeout.
        if (button)
            QTimer::singleShot(0, button, &QAbstractButton::click);
    }

    bool save(QWidget* window, const QString& name)
    {
        const QString file = QDir(m_folder).filePath(name);
        // Also reports a null window as a failed write.
        if (!window || !windowPicture(window).save(file, "PNG")) {
            fail(QStringLiteral("could not write %1").arg(file));
            return false;
        }
        return true;
    }

    void fail(const QString& why)
    {
        qCritical("Pictures: %s", qPrintable(why));
        // A failure only marks the status; the walk still goes on to the next steps.
        m_status = 1;
    }

    int run()
    {
        // The timer is parented to the walk and is deleted with it.
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, timer] { poll(timer); });
        timer->start(kPollMs);
        QApplication::exec();
        return m_status;
    }

private:
    void poll(QTimer* timer)
    {
        if (m_next >= m_steps.size()) {
            timer->stop();
            closeEverything();
            QApplication::quit();
            return;
        }
        const Step& step = m_steps[m_next];
        if (!step.ready()) {
            // Giving up jumps to the end of the list, so the next tick closes everything and
            // quits.
            if (++m_polls > kMaxPolls) {
                fail(QStringLiteral("gave up waiting: %1").arg(step.description));
                m_next = m_steps.size();
            }
            return;
        }
        m_polls = 0;
        // The step count moves on before the action runs, because the action may not return until
        // a modal screen closes. Meanwhile, polling continues with the next step.
        ++m_next;
        step.action();
    }

    // Whatever is still open goes, modal loops included, so that the program can end.
    static void closeEverything()
    {
        // Stops if a modal widget refuses to close; otherwise the same widget would stay active
        // and the loop would never end.
        while (QWidget* modal = QApplication::activeModalWidget()) {
            modal->close();
            if (modal->isVisible())
                break;
        }
        QApplication::closeAllWindows();
    }

    QString m_folder;
    std::vector<Step> m_steps;
    std::size_t m_next = 0;
    int m_polls = 0;
    int m_status = 0;
};

} // namespace

// Adds a 24-pixel bar that holds the window title. For example, a 400x300 window gives a 400x324
// image.
QImage windowPicture(QWidget* window)
{
    const QPixmap content = window->grab();
    const int captionHeight = 24;
    QImage picture(content.width(), content.height() + captionHeight, QImage::Format_ARGB32);
    picture.fill(QColor(0x0a, 0x24, 0x6a));
    QPainter painter(&picture);
    QLinearGradient caption(0, 0, picture.width(), 0);
    caption.setColorAt(0, QColor(0x0a, 0x24, 0x6a));
    caption.setColorAt(1, QColor(0xa6, 0xca, 0xf0));
    painter.fillRect(0, 0, picture.width(), captionHeight, caption);
    QFont font = window->font();
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRect(8, 0, picture.width() - 16, captionHeight), Qt::AlignVCenter | Qt::AlignLeft,
                     window->windowTitle());
    painter.drawPixmap(0, captionHeight, content);
    return picture;
}

QWidget* visibleWindow(const QString& objectName)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == objectName && widget->isVisible())
            return widget;
    }
    return nullptr;
}

int takePictures(HostWindow& window, const QString& folder)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        qCritical("Pictures: cannot create %s", qPrintable(folder));
        return 1;
    }
    const QString listName = QStringLiteral("F_Contagem_Balanco");
    const QString detailName = QStringLiteral("F_Contagem_Balanco_Detalhe");
    const QString itemName = QStringLiteral("F_Contagem_Balanco_Detalhe_Item");
    const QString errorName = QStringLiteral("F_Erro");
    // Each call builds a new predicate that holds its own copy of the name.
    const auto shown = [](const QString& name) { return [name] { return visibleWindow(name) != nullptr; }; };
    const auto gone = [](const QString& name) { return [name] { return visibleWindow(name) == nullptr; }; };
    const auto modalBox = [] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); };

    PictureWalk walk(folder);
    // Opened as an independent window so this call returns and the walk can start its loop.
    window.openCountList(false);
    walk.add(QStringLiteral("the count list"), shown(listName), [&] {
        QWidget* list = visibleWindow(listName);
        walk.save(list, QStringLiteral("count-list.png"));
        if (!selectCount(list, kCountWithItems))
            walk.fail(QStringLiteral("count %1 is not in the list").arg(kCountWithItems));
        PictureWalk::clickLater(buttonOf(list, "B_Altera"));
    });
    walk.add(QStringLiteral("the count detail"), shown(detailName), [&] {
        QWidget* detail = visibleWindow(detailName);
        walk.save(detail, QStringLiteral("count-detail.png"));
        PictureWalk::clickLater(buttonOf(detail, "b_modifica"));
    });
    walk.add(QStringLiteral("the item entry"), shown(itemName), [&] {
        QWidget* item = visibleWindow(itemName);
        walk.save(item, QStringLiteral("item-entry.png"));
        PictureWalk::clickLater(buttonOf(item, "B_Sair"));
    });
    // Waits until the item entry is gone and only then closes the detail, so the two closes do not
    // overlap.
    walk.add(QStringLiteral("the item entry to close"), gone(itemName),
             [&] { PictureWalk::clickLater(buttonOf(visibleWindow(detailName), "B_Sair")); });
    walk.add(QStringLiteral("the count detail to close"), gone(detailName), [&] {
        QWidget* list = visibleWindow(listName);
        if (!selectCount(list, kFinishedCount))
            walk.fail(QStringLiteral("count %1 is not in the list").arg(kFinishedCount));
        PictureWalk::clickLater(buttonOf(list, "B_Exclui"));
    });
    // After B_Exclui, the question is expected as the active modal message box; its Yes button
    // continues to the error dialog.
    walk.add(QStringLiteral("the question before deleting"), [&] { return modalBox() != nullptr; }, [&] {
        QMessageBox* box = modalBox();
        if (QAbstractButton* yes = box->button(QMessageBox::Yes))
            PictureWalk::clickLater(yes);
        else
            walk.fail(QStringLiteral("the question has no Yes"));
    });
    walk.add(QStringLiteral("the error dialog"), shown(errorName), [&] {
        QWidget* error = visibleWindow(errorName);
        walk.save(error, QStringLiteral("error-dialog.png"));
        PictureWalk::clickLater(buttonOf(error, "SpeedButton1"));
    });
    // This last step only waits for the dialog to close, so the walk ends with no screen of the
    // module left open.
    walk.add(QStringLiteral("the error dialog to close"), gone(errorName), [] {});
    return walk.run();
}
