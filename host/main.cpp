// The host: opens its own connection, leaves the session parameters for the module, loads
// the module library, hands it the connection and offers the feature in a menu.

#include "host/host_session.h"
#include "host/host_window.h"
#include "host/module_loader.h"
#include "host/pictures.h"
#include "host/vnc_listener.h"
#include "host/window_keeper.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace {

// The parsed command line. Language and company also carry the parser's defaults of 1, so both
// give the same values when the options are absent.
struct Options {
    int language = 1;
    int company = 1;
    QString open;        // "modal", "modeless" or empty
    QString screenshot;  // PNG file of the count list, then exit
    QString pictures;    // folder for the pictures of the screens, then exit
    QString modulePath;
    QString conninfo;    // empty: the standard libpq environment
    QHostAddress vncAddress = QHostAddress(QHostAddress::LocalHost);
    quint16 vncPort = 5900;  // the first port tried on the vnc platform
    QString printCount;  // number of the count to write as PDF, then exit
    QString pdf;         // the PDF file of --print-count
};

// Exit statuses of --print-count.
constexpr int PrintWritten = 0;
// Also the status when --print-count and --pdf are not given together, and when anything in print
// mode throws.
constexpr int PrintFailed = 1;
constexpr int PrintNothing = 2;  // the count has no items: no file

const char* const PrintCountOption = "--print-count";

// Scans the raw arguments before QApplication exists, because the platform has to be chosen before
// it is constructed. It accepts both the "--print-count N" form and the "--print-count=N" form.
bool printsCount(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], PrintCountOption) == 0 || QByteArray(argv[i]).startsWith("--print-count="))
            return true;
    }
    return false;
}

// QHostAddress does not resolve the name "localhost", so that name is mapped to IPv4 loopback
// here. Any other text that is not an IP address gives a null address, which parseOptions refuses.
QHostAddress addressOf(const QString& text)
{
    if (text.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return QHostAddress(QHostAddress::LocalHost);
    return QHostAddress(text);
}

// Exits with status 2 at once, before any connection, module or window exists.
[[noreturn]] void refuseOption(const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::exit(2);
}

// QCommandLineParser::process() handles --help and unknown options itself and ends the program
// there. What is left is checked and copied into Options.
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
    const QCommandLineOption pictures(QStringLiteral("pictures"),
        QStringLiteral("Grava em FOLDER as imagens da lista, do detalhe, do item e do diálogo de erro, e termina."),
        QStringLiteral("FOLDER"));
    const QCommandLineOption module(QStringLiteral("module"), QStringLiteral("Caminho da biblioteca do módulo."), QStringLiteral("path"));
    const QCommandLineOption conninfo(QStringLiteral("conninfo"),
        QStringLiteral("Conexão libpq (por exemplo \"service=balanco\"); sem ela, o ambiente padrão do libpq."),
        QStringLiteral("conninfo"));
    const QCommandLineOption vncPort(QStringLiteral("vnc-port"),
        QStringLiteral("Na plataforma vnc: primeira porta tentada (padrão 5900)."), QStringLiteral("port"),
        QStringLiteral("5900"));
    const QCommandLineOption vncAddress(QStringLiteral("vnc-address"),
        QStringLiteral("Na plataforma vnc: endereço em que escuta (padrão 127.0.0.1; o VNC não tem senha)."),
        QStringLiteral("address"), QStringLiteral("127.0.0.1"));

    const QCommandLineOption printCount(QStringLiteral("print-count"),
        QStringLiteral("Grava a impressão da contagem NUMBER da empresa em PDF (--pdf), sem mostrar nada, e termina."),
        QStringLiteral("NUMBER"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("Arquivo PDF de --print-count."),
                                 QStringLiteral("FILE"));
    parser.addOptions({language, company, modal, modeless, screenshot, pictures, module, conninfo, vncPort, vncAddress,
                       printCount, pdf});
    parser.process(app);
    // Exactly one of the two given, for example "--print-count 7" without "--pdf", exits with
    // PrintFailed before anything connects.
    if (parser.isSet(printCount) != parser.isSet(pdf)) {
        std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("--print-count e --pdf são usados juntos.")));
        std::exit(PrintFailed);
    }

    Options options;
    // toInt() gives 0 for text that is not a number; such values are not refused and reach the
    // session parameters as 0.
    options.language = parser.value(language).toInt();
    options.company = parser.value(company).toInt();
    if (parser.isSet(modal))
        options.open = QStringLiteral("modal");
    // With both --modal and --modeless set, modeless wins because it is assigned last.
    if (parser.isSet(modeless))
        options.open = QStringLiteral("modeless");
    options.screenshot = parser.value(screenshot);
    options.pictures = parser.value(pictures);
    options.conninfo = parser.value(conninfo);
    options.printCount = parser.value(printCount);
    options.pdf = parser.value(pdf);
    options.modulePath = parser.isSet(module) ? parser.value(module) : ModuleLoader::defaultPath();
    bool portIsNumber = false;
    // For example, "5900" passes, while "0", "70000" or "abc" stop the program with status 2.
    const uint port = parser.value(vncPort).toUInt(&portIsNumber);
    if (!portIsNumber || port == 0 || port > 65535)
        refuseOption(QStringLiteral("--vnc-port: a port from 1 to 65535"));
    options.vncPort = quint16(port);
    options.vncAddress = addressOf(parser.value(vncAddress));
    if (options.vncAddress.isNull())
        refuseOption(QStringLiteral("--vnc-address: not an IP address"));
    return options;
}

// Opens the list without waiting, lets it paint, writes it as a PNG and ends the program.
int takeScreenshot(HostWindow& window, ModuleLoader& module, const QString& file)
{
    window.openCountList(false);
    int status = 1;
    // Capturing status by reference is sound only because exec() runs and returns inside this
    // function. When the list window is not found, status stays 1.
    QTimer::singleShot(500, [&] {
        if (QWidget* list = visibleWindow(QStringLiteral("F_Contagem_Balanco"))) {
            status = windowPicture(list).save(file, "PNG") ? 0 : 1;
            if (status != 0)
                qCritical("Não foi possível gravar %s", qPrintable(file));
        } else {
            qCritical("A lista de contagens não foi aberta.");
        }
        QApplication::quit();
    });
    QApplication::exec();
    // Unloads while the window and its widgets still exist, so LibExit runs before they are
    // destroyed.
    module.unload();
    return status;
}

// Writes the printout of a count into the PDF file and says what happened, on the terminal.
int printCount(ModuleLoader& module, const Options& options)
{
    bool isNumber = false;
    // Parsed as a double because the module's print entry takes the count number as a double.
    const double number = options.printCount.toDouble(&isNumber);
    if (!isNumber) {
        std::fprintf(stderr, "%s\n", qPrintable(QStringLiteral("Número de contagem inválido: %1").arg(options.printCount)));
        return PrintFailed;
    }
    int pages = 0;
    try {
        // An exception from the module becomes PrintFailed. A normal return gives the page count,
        // where 0 means the count has no items.
        pages = module.printCountToPdf(number, options.pdf);
    } catch (const std::exception& error) {
        // Told here, while the library that threw it is still loaded.
        std::fprintf(stderr, "%s\n", error.what());
        return PrintFailed;
    }
    if (pages == 0) {
        std::fprintf(stderr, "%s\n",
                     qPrintable(QStringLiteral("A contagem %1 não tem itens: nenhum arquivo foi gravado.").arg(options.printCount)));
        return PrintNothing;
    }
    std::printf("%s\n", qPrintable(QStringLiteral("Contagem %1 gravada em %2 (%3 página(s)).")
                                       .arg(options.printCount, options.pdf)
                                       .arg(pages)));
    return PrintWritten;
}

// On these platforms no one can see a message box or answer it.
bool runsWithoutScreen()
{
    return VncListener::platformIsVnc() || QGuiApplication::platformName() == QLatin1String("offscreen");
}

// For example, a 640x400 window on an available area of 1024x768 at the origin has its centre
// moved to (511,383), so its top-left corner goes to (192,184).
void centreOnScreen(QWidget& window)
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), window.size());
        frame.moveCenter(screen->availableGeometry().center());
        window.move(frame.topLeft());
    }
}

// Says where to connect a viewer once the server listens; without a server there is nothing to
// use, so the host stops.
void announceVnc(const VncListener& vnc)
{
    // exit(1) makes the pending QApplication::exec() return 1, so main unloads the module and ends
    // with that status.
    if (!vnc.isListening()) {
        std::fprintf(stderr, "VNC: %s\n", qPrintable(vnc.failure().isEmpty()
            ? QStringLiteral("the vnc plugin's server did not start") : vnc.failure()));
        QApplication::exit(1);
        return;
    }
    std::fprintf(stderr, "%s\n", qPrintable(vnc.connectLine()));
    std::fflush(stderr);
}

} // namespace

int main(int argc, char* argv[])
{
    // Printing to a file shows nothing, also where there is no display.
    if (printsCount(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QT_QPA_PLATFORM was set just above, before this constructor picks the platform; once the
    // QApplication is built, changing it has no effect.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelta ERP"));
    const Options options = parseOptions(app);
    // Both are created on every platform but installed only on vnc. install() must happen before
    // the event loop, which is where the plugin starts its server.
    VncListener vnc(options.vncAddress, options.vncPort);
    WindowKeeper keeper;
    if (VncListener::platformIsVnc()) {
        vnc.install();
        keeper.install();
    }

    try {
        // The session is declared before the module and therefore destroyed after it, so LibExit
        // always runs while the host's connection is still open.
        HostSession session(options.conninfo);
        session.selectCompany(options.company);
        // Written before the module is loaded, so the rows are already there when dbSync hands it
        // the connection. An unset PGSERVICE or PGUSER leaves an empty value.
        session.leaveParameters({
            {QStringLiteral("LANGUAGE"), QString::number(options.language)},
            {QStringLiteral("DEFAULT COMPANY"), QString::number(options.company)},
            {QStringLiteral("SERVER NAME"), qEnvironmentVariable("PGSERVICE")},
            {QStringLiteral("USER NAME"), qEnvironmentVariable("PGUSER")},
        });

        ModuleLoader module;
        module.load(options.modulePath);
        // The module works on the host's own connection, with the company chosen above as the
        // current one.
        module.dbSync(session.handle());

        // Print mode returns before any window is created, so on the offscreen platform nothing is
        // shown.
        if (!options.printCount.isEmpty()) {
            const int status = printCount(module, options);
            module.unload();
            return status;
        }

        HostWindow window(module);
        // takeScreenshot unloads the module itself before returning.
        if (!options.screenshot.isEmpty())
            return takeScreenshot(window, module, options.screenshot);
        if (!options.pictures.isEmpty()) {
            const int status = takePictures(window, options.pictures);
            module.unload();
            return status;
        }

        if (VncListener::platformIsVnc()) {
            // No window manager places the window there: it goes in the middle of the screen.
            centreOnScreen(window);
            // Deferred to the event loop, because the listener learns its port only while events
            // are processed.
            QTimer::singleShot(0, &window, [&] { announceVnc(vnc); });
        }
        window.show();
        if (!options.open.isEmpty())
            QTimer::singleShot(0, &window, [&] { window.openCountList(options.open == QLatin1String("modal")); });
        const int status = QApplication::exec();
        module.unload();
        return status;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        // In print mode, failures are reported only on the terminal, with PrintFailed.
        if (!options.printCount.isEmpty())
            return PrintFailed;
        // Without a screen nobody would see the box, nor answer it.
        if (!runsWithoutScreen())
            QMessageBox::critical(nullptr, QApplication::applicationName(), QString::fromUtf8(error.what()));
        return 1;
    }
}
