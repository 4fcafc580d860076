/*
 * Builds the print preview around a QPrintPreviewWidget that draws into the dialog's own
 * high-resolution QPrinter. That printer's page layout takes the report's paper and orientation.
 * Whenever the widget needs pages it emits paintRequested, and report::render paints the report
 * into the printer it is handed; previewChanged then refreshes the page label. The toolbar actions
 * only move or zoom the preview widget. Printing and saving take their own routes: print() renders
 * into a printer set up in the system dialog, and savePdf() goes through writePdf, so neither uses
 * the preview's printer.
 */
#include "report/report_preview.h"

#include "report/report.h"
#include "report/report_output.h"
#include "ui/dialogs.h"
#include "ui/guard.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace balanco::report {

namespace {

const QString PdfFilter = QStringLiteral("Arquivos PDF (*.pdf)");

// A file name made of the report's title, without the characters file systems refuse.
QString suggestedFileName(const QString& title)
{
    // A blank title falls back to a fixed name. Otherwise the trimmed title is used, so "  Vendas
    // A/B: total " becomes "Vendas A/B: total", and the loop below turns that into "Vendas A_B_
    // total".
    QString name = title.trimmed().isEmpty() ? QStringLiteral("Relatorio") : title.trimmed();
    static const QString refused = QStringLiteral("\\/:*?\"<>|");
    // The loop goes by reference, so refused characters are replaced in place and the name keeps
    // its length.
    for (QChar& c : name) {
        if (refused.contains(c))
            c = QLatin1Char('_');
    }
    // The suggestion is a full path in the user's home directory, so the save dialog starts there.
    return QDir::home().filePath(name + QStringLiteral(".pdf"));
}

} // namespace

ReportPreview::ReportPreview(Report& report, QWidget* parent)
    : QDialog(parent), m_report(report), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    setObjectName(QStringLiteral("F_Visualizacao"));
    setWindowTitle(report.documentTitle().isEmpty() ? QStringLiteral("Visualização de impressão")
                                          : QStringLiteral("Visualização de impressão - ") + report.documentTitle());
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Empty margins keep the printer's origin at the paper's corner, which is where the painter
    // places its millimetre coordinates.
    m_printer->setPageLayout(QPageLayout(QPageSize(report.paper), report.orientation, QMarginsF()));

    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(QStringLiteral("Preview"));
    // Each paint request renders the whole report again into the printer the widget passes, which
    // here is m_printer.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
            guarded([this](QPrinter* printer) { report::render(m_report, *printer); }));
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &ReportPreview::showPageNumber);
    // FitInView makes the whole page visible when the window opens.
    m_preview->setZoomMode(QPrintPreviewWidget::FitInView);

    createToolBar();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(m_preview, 1);
    // The size of the screen also where the window system does not maximise.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        resize(screen->availableGeometry().size());
    setWindowState(Qt::WindowMaximized);
    // Saving as PDF is what Enter does.
    B_SalvarPdf->setDefault(true);
    // The focus goes to the default button, so Enter saves as PDF straight away.
    B_SalvarPdf->setFocus();
}

ReportPreview::~ReportPreview() = default;

void ReportPreview::createToolBar()
{
    toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("ToolBar"));
    // Adds one toolbar action with its object name and shortcut and connects its trigger through
    // guarded. It returns the action so that the public members can refer to it.
    auto action = [this](const char* name, const QString& text, const QKeySequence& key, auto slot) {
        QAction* a = toolBar->addAction(text);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        connect(a, &QAction::triggered, this, guarded(slot));
        return a;
    };
    B_SalvarPdf = new QPushButton(QStringLiteral("&Salvar PDF..."), toolBar);
    B_SalvarPdf->setObjectName(QStringLiteral("B_SalvarPdf"));
    connect(B_SalvarPdf, &QPushButton::clicked, this, guarded(this, &ReportPreview::savePdf));
    toolBar->addWidget(B_SalvarPdf);
    printAction = action("Imprimir", QStringLiteral("Imprimir..."), QKeySequence(Qt::CTRL | Qt::Key_P),
                         [this] { print(); });
    toolBar->addSeparator();
    // The preview widget numbers pages from 1, so the first page is 1 and the last is pageCount().
    firstPageAction = action("PrimeiraPagina", QStringLiteral("|< Primeira"), QKeySequence(Qt::CTRL | Qt::Key_Home),
                             [this] { m_preview->setCurrentPage(1); });
    previousPageAction = action("PaginaAnterior", QStringLiteral("< Anterior"), QKeySequence(Qt::Key_PageUp),
                                [this] { m_preview->setCurrentPage(m_preview->currentPage() - 1); });
    pageLabel = new QLabel(toolBar);
    pageLabel->setObjectName(QStringLiteral("LabelPagina"));
    pageLabel->setContentsMargins(8, 0, 8, 0);
    toolBar->addWidget(pageLabel);
    nextPageAction = action("ProximaPagina", QStringLiteral("Próxima >"), QKeySequence(Qt::Key_PageDown),
                            [this] { m_preview->setCurrentPage(m_preview->currentPage() + 1); });
    lastPageAction = action("UltimaPagina", QStringLiteral("Última >|"), QKeySequence(Qt::CTRL | Qt::Key_End),
                            [this] { m_preview->setCurrentPage(m_preview->pageCount()); });
    toolBar->addSeparator();
    zoomInAction = action("Ampliar", QStringLiteral("Ampliar"), QKeySequence(Qt::CTRL | Qt::Key_Plus),
                          [this] { m_preview->zoomIn(); });
    zoomOutAction = action("Reduzir", QStringLiteral("Reduzir"), QKeySequence(Qt::CTRL | Qt::Key_Minus),
                           [this] { m_preview->zoomOut(); });
    fitPageAction = action("PaginaInteira", QStringLiteral("Página inteira"), QKeySequence(Qt::CTRL | Qt::Key_0),
                           [this] { m_preview->fitInView(); });
    toolBar->addSeparator();

    // Because autoDefault is off, Enter stays on the PDF button even when this button has the
    // focus; clicking it rejects the dialog.
    B_Fechar = new QPushButton(QStringLiteral("&Fechar"), toolBar);
    B_Fechar->setObjectName(QStringLiteral("B_Fechar"));
    B_Fechar->setAutoDefault(false);
    connect(B_Fechar, &QPushButton::clicked, this, &QDialog::reject);
    toolBar->addWidget(B_Fechar);
}

void ReportPreview::preview(Report& report, QWidget* parent)
{
    // The dialog lives on the stack: showModal returns only when the user closes it, and the
    // window is destroyed on return.
    ReportPreview window(report, parent);
    Dialogs::showModal(&window);
}

int ReportPreview::pageCount() const
{
    return m_preview->pageCount();
}

int ReportPreview::currentPage() const
{
    return m_preview->currentPage();
}

void ReportPreview::showPageNumber()
{
    // Both numbers start at 1, for example "Página 2 de 5" on the second of five pages.
    pageLabel->setText(QStringLiteral("Página %1 de %2").arg(m_preview->currentPage()).arg(m_preview->pageCount()));
}

void ReportPreview::savePdf()
{
    QString file = Dialogs::saveFile(QStringLiteral("Salvar como PDF"), suggestedFileName(m_report.documentTitle()), PdfFilter);
    // An empty name means no file was chosen, and nothing is written.
    if (file.isEmpty())
        return;
    // The comparison ignores case, so "x.PDF" stays as it is, while "relatorio" becomes
    // "relatorio.pdf".
    if (!file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        file += QStringLiteral(".pdf");
    writePdf(m_report, file);
}

void ReportPreview::print()
{
    // This check runs first, so without a printer the user gets a warning and the print dialog
    // never opens.
    if (!printers::hasPrinter()) {
        Dialogs::message(noPrinterMessage(), {}, Dialogs::Icon::Warning);
        return;
    }
    // The system's default printer is preferred; a plain high-resolution printer is used when
    // there is none.
    std::unique_ptr<QPrinter> printer = printers::defaultPrinter();
    if (!printer)
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(m_report.documentTitle());
    QPrintDialog dialog(printer.get(), this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    // The report is rendered only when the dialog is accepted, into the printer with the settings
    // the user chose there.
    if (Dialogs::showModal(&dialog) == QDialog::Accepted)
        report::render(m_report, *printer);
}

} // namespace balanco::report
