#pragma once
// A report on its way out: onto any paged device (the preview's printer, a printer, a PDF
// writer), into a PDF file, or straight to the workstation's default printer.

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

class QPagedPaintDevice;
class QPrinter;

namespace balanco::report {

class Report;

// Runs the report's beforePrint, lays it out over the dataset's rows as they are now and
// paints every page on the device, whose page set-up it takes over (paper, orientation, no
// margins of the device's own). Returns the number of pages; with none, the device is left
// untouched (a PDF writer writes no file). Throws Error when the device cannot be painted on.
int render(Report& report, QPagedPaintDevice& device);

// Writes the report into a PDF file and returns the number of pages: 0, and no file, when it
// has none. Throws Error with a message for the user when the file cannot be written.
int writePdf(Report& report, const QString& fileName);

// Prints on the workstation's default printer. Where there is no printer the user is told so
// and nothing else happens (false).
bool printOnDefaultPrinter(Report& report);

// The message of a workstation without any printer.
QString noPrinterMessage();

namespace printers {

// The default printer, ready to print; nullptr when the workstation has none.
std::unique_ptr<QPrinter> defaultPrinter();
bool hasPrinter();

// Replaces the workstation's printers while it lives: with a file name, the one printer
// writes PDF into that file; without, there is no printer at all.
class PrinterOverride {
public:
    explicit PrinterOverride(std::optional<QString> pdfFile);
    ~PrinterOverride();
    PrinterOverride(const PrinterOverride&) = delete;
    PrinterOverride& operator=(const PrinterOverride&) = delete;

private:
    std::optional<std::optional<QString>> m_saved;
};

} // namespace printers

// The date and time of printing, read from the workstation's clock.
QDateTime printingTime();

} // namespace balanco::report
