// The host: opens its own connection, leaves the session parameters for the module, loads
// the module library, hands it the connection and offers the feature in a menu.

#include "host/host_session.h"
#include "host/host_window.h"
#include "host/module_loader.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {

struct Options {
    int language = 1;
    int company = 1;
    QString open;        // "modal", "modeless" or empty
    QString screenshot;  // PNG file of the count list, then exit
    QString modulePath;
    QString conninfo;    // empty: the standard libpq environment
};

Options parseOptions(const QApplication& app)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Host de demonstração do Balanço de Materiais"));
    parser.addHelpOption();
    const QCommandLineOption language({QStringLiteral("l"), QStringLiteral("language")},
        QStringLiteral("Idioma do módulo: 1 português, 2 espanhol, 3 inglês."), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption company({QStringLiteral("c"), QStringLiteral("company")},
        QStringLiteral("Empresa da sessão."), QStringLiteral("n"), QStringLiteral("1"));
    const QCommandLineOption modal(QStringLiteral("modal"), QStringLiteral("Abre o balanço em janela modal ao iniciar."));
    const QCommandLineOption modeless(QStringLiteral("modeless"), QStringLiteral("Abre o balanço em janela independente ao iniciar."));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
        QStringLiteral("Abre a lista de contagens, grava a imagem em FILE (PNG) e termina."), QStringLiteral("FILE"));
    const QCommandLineOption module(QStringLiteral("module"), QStringLiteral("Caminho da biblioteca do módulo."), QStringLiteral("path"));
    const QCommandLineOption conninfo(QStringLiteral("conninfo"),
        QStringLiteral("Conexão libpq (por exemplo \"service=balanco\"); sem ela, o ambiente padrão do libpq."),
        QStringLiteral("conninfo"));
    parser.addOptions({language, company, modal, modeless, screenshot, module, conninfo});
    parser.process(app);

    Options options;
    options.language = parser.value(language).toInt();
    options.company = parser.value(company).toInt();
    if (parser.isSet(modal))
        options.open = QStringLiteral("modal");
    if (parser.isSet(modeless))
        options.open = QStringLiteral("modeless");
    options.screenshot = parser.value(screenshot);
    options.conninfo = parser.value(conninfo);
    options.modulePath = parser.isSet(module) ? parser.value(module) : ModuleLoader::defaultPath();
    return options;
}

QWidget* countListWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("F_Contagem_Balanco") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// The window as the user sees it: the offscreen platform draws no frame, so the caption bar is
// drawn here above the window's own picture.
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

// Opens the list without waiting, lets it paint, writes it as a PNG and ends the program.
int takeScreenshot(HostWindow& window, ModuleLoader& module, const QString& file)
{
    window.openCountList(false);
    int status = 1;
    QTimer::singleShot(500, [&] {
        if (QWidget* list = countListWindow()) {
            status = windowPicture(list).save(file, "PNG") ? 0 : 1;
            if (status != 0)
                qCritical("Não foi possível gravar %s", qPrintable(file));
        } else {
            qCritical("A lista de contagens não foi aberta.");
        }
        QApplication::quit();
    });
    QApplication::exec();
    module.unload();
    return status;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelta ERP"));
    const Options options = parseOptions(app);

    try {
        HostSession session(options.conninfo);
        session.selectCompany(options.company);
        session.leaveParameters({
            {QStringLiteral("LANGUAGE"), QString::number(options.language)},
            {QStringLiteral("DEFAULT COMPANY"), QString::number(options.company)},
            {QStringLiteral("SERVER NAME"), qEnvironmentVariable("PGSERVICE")},
            {QStringLiteral("USER NAME"), qEnvironmentVariable("PGUSER")},
        });

        ModuleLoader module;
        module.load(options.modulePath);
        module.dbSync(session.handle());

        HostWindow window(module);
        if (!options.screenshot.isEmpty())
            return takeScreenshot(window, module, options.screenshot);

        window.show();
        if (!options.open.isEmpty())
            QTimer::singleShot(0, &window, [&] { window.openCountList(options.open == QLatin1String("modal")); });
        const int status = QApplication::exec();
        module.unload();
        return status;
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromUtf8(error.what()));
        return 1;
    }
}
