/*
 * Brings a report onto a paged device. layOut runs beforePrint and paginates; paintPages sets up
 * the device's page and has a ReportPainter paint every page. render serves any device, writePdf
 * lays out before creating the file, and printOnDefaultPrinter asks printers::defaultPrinter for
 * its device. g_printerOverride, set and restored by PrinterOverride, replaces the workstation's
 * printers for defaultPrinter and hasPrinter.
 */
#include "report/report_output.h"

#include "data/errors.h"
#include "report/page_model.h"
#include "report/report.h"
#include "report/report_painter.h"
#include "ui/dialogs.h"
#include "ui/system.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace balanco::report {

namespace {

// Set by a PrinterOverride: nullopt = no override; a null inner value = no printer at all.
std::optional<std::optional<QString>> g_printerOverride;

void takePageSetup(const Report& report, QPagedPaintDevice& device)
{
    // No device margins: the painter adds the report's own margins to every position.
    QPageLayout layout(QPageSize(report.paper), report.orientation, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    // The report places everything itself from the paper's corner.
    layout.setMode(QPageLayout::FullPageMode);
    device.setPageLayout(layout);
    // A QPrinter also has to be told to print on the full page.
    if (auto* printer = dynamic_cast<QPrinter*>(&device))
        printer->setFullPage(true);
}

} // namespace

QDateTime printingTime()
{
    return System::currentDateTime();
}

namespace {

PageModel layOut(Report& report)
{
    // Runs before paginate, so whatever it changes is laid out.
    if (report.beforePrint)
        report.beforePrint();
    return paginate(report);
}

void paintPages(const Report& report, const PageModel& model, QPagedPaintDevice& device, const QString& failure)
{
    takePageSetup(report, device);
    QPainter painter;
    // The caller's message lets a PDF failure name its file.
    if (!painter.begin(&device))
        throw Error(failure);
    // The printing time is read once, so every page shows the same one.
    const ReportPainter pages(report, model, printingTime());
    for (int page = 0; page < model.pageCount(); ++page) {
        // The device starts on its first page; only later pages need a new one.
        if (page > 0)
            device.newPage();
        pages.paintPage(painter, page);
    }
    painter.end();
}

} // namespace

int render(Report& report, QPagedPaintDevice& device)
{
    const PageModel model = layOut(report);
    if (model.pageCount() > 0)
        paintPages(report, model, device, QStringLiteral("Não foi possível iniciar a impressão do relatório."));
    return model.pageCount();
}

int writePdf(Report& report, const QString& fileName)
{
    // Laid out first, so that a report without pages creates no file.
    const PageModel model = layOut(report);
    if (model.pageCount() == 0)
        return 0;
    const QString failure =
        QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(QFileInfo(fileName).absoluteFilePath());
    // The file is opened and closed again only to find out whether it can be written, so that a
    // failure throws the message with its absolute path.
    if (QFile file(fileName); !file.open(QIODevice::WriteOnly))
        throw Error(failure);
    QPdfWriter writer(fileName);
    writer.setTitle(report.documentTitle());
    writer.setCreator(QStringLiteral("Zelta - Sistemas Corporativos"));
    paintPages(report, model, writer, failure);
    return model.pageCount();
}

QString noPrinterMessage()
{
    return QStringLiteral("Não há impressora instalada nesta estação de trabalho. O relatório não foi impresso.");
}

bool printOnDefaultPrinter(Report& report)
{
    std::unique_ptr<QPrinter> printer = printers::defaultPrinter();
    if (!printer) {
        Dialogs::message(noPrinterMessage(), {}, Dialogs::Icon::Warning);
        return false;
    }
    printer->setDocName(report.documentTitle());
    // The page count is not checked: a report without pages still returns true.
    render(report, *printer);
    return true;
}

namespace printers {

std::unique_ptr<QPrinter> defaultPrinter()
{
    if (g_printerOverride) {
        // An override without a file name means no printer at all.
        if (!*g_printerOverride)
            return nullptr;
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        // An override with a file name prints into that PDF file.
        printer->setOutputFileName(**g_printerOverride);
        return printer;
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return nullptr;
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

bool hasPrinter()
{
    if (g_printerOverride)
        return g_printerOverride->has_value();
    // Any installed printer counts, whether or not one is the default.
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

PrinterOverride::PrinterOverride(std::optional<QString> pdfFile) : m_saved(g_printerOverride)
{
    // The previous value is saved first, so nested overrides restore in reverse order.
    g_printerOverride = std::move(pdfFile);
}

PrinterOverride::~PrinterOverride()
{
    g_printerOverride = m_saved;
}

} // namespace printers

} // namespace balanco::report
