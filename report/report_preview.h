#pragma once
// The print preview: the report's pages in a window of their own, opened maximised with the
// whole page in view, with page navigation, zoom, printing through the system's print dialog
// and saving as PDF (the default action).

#include <QDialog>
#include <memory>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QToolBar;

namespace balanco::report {

class Report;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(Report& report, QWidget* parent = nullptr);
    ~ReportPreview() override;

    // Shows the report's preview modally and returns when the user closes it.
    static void preview(Report& report, QWidget* parent = nullptr);

    QPrintPreviewWidget* previewWidget() const { return m_preview; }
    int pageCount() const;
    int currentPage() const;  // 1 is the first

    QToolBar* toolBar = nullptr;
    QAction* firstPageAction = nullptr;
    QAction* previousPageAction = nullptr;
    QAction* nextPageAction = nullptr;
    QAction* lastPageAction = nullptr;
    QAction* zoomInAction = nullptr;
    QAction* zoomOutAction = nullptr;
    QAction* fitPageAction = nullptr;
    QAction* printAction = nullptr;
    QLabel* pageLabel = nullptr;
    QPushButton* B_SalvarPdf = nullptr;
    QPushButton* B_Fechar = nullptr;

public slots:
    // Asks for a file and writes the report there as PDF.
    void savePdf();
    // Prints through the system's print dialog; tells the user when there is no printer.
    void print();

private:
    void createToolBar();
    void showPageNumber();

    Report& m_report;
    std::unique_ptr<QPrinter> m_printer;
    QPrintPreviewWidget* m_preview = nullptr;
};

} // namespace balanco::report
