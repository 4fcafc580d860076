#pragma once
// The text of a PDF file as a reader sees it, through pdftotext (poppler-utils), with the
// layout of the page kept so that a line of the report reads as one line.

#include <QProcess>
#include <QString>

namespace balanco::test {

inline QString pdfText(const QString& pdfFile)
{
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfFile, QStringLiteral("-")});
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>").arg(QString::fromLocal8Bit(pdftotext.readAllStandardError()));
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

// Turns the first page of a PDF file into a PNG beside it (name-1.png or name-01.png), for a
// look at it.
inline void pdfFirstPageToPng(const QString& pdfFile, const QString& pngBase)
{
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("110"), QStringLiteral("-f"),
                       QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdfFile, pngBase});
}

} // namespace balanco::test
