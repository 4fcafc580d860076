#pragma once
// The words of a PDF file with where they stand (pdftotext -bbox, poppler-utils), the images
// each page draws (pdfimages -list), and pages turned into PNG files for a look at them.

#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>

namespace balanco::test {

struct PdfWord {
    int page = 0;  // 1 is the first
    QString text;
    QRectF box;    // in points from the page's top-left corner
};

namespace detail {

inline QString runPoppler(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString unescapeXml(QString text)
{
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&apos;"), QLatin1String("'"));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    text.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return text;
}

} // namespace detail

// Every word of the file in reading order: page by page, top to bottom, left to right.
inline QList<PdfWord> pdfWords(const QString& pdfFile)
{
    const QString xhtml =
        detail::runPoppler(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdfFile, QStringLiteral("-")});
    static const QRegularExpression item(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    QList<PdfWord> words;
    int page = 0;
    for (auto match = item.globalMatch(xhtml); match.hasNext();) {
        const QRegularExpressionMatch found = match.next();
        if (found.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        const QPointF topLeft(found.captured(1).toDouble(), found.captured(2).toDouble());
        const QPointF bottomRight(found.captured(3).toDouble(), found.captured(4).toDouble());
        words << PdfWord{page, detail::unescapeXml(found.captured(5)), QRectF(topLeft, bottomRight)};
    }
    std::stable_sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
        if (a.page != b.page)
            return a.page < b.page;
        if (qAbs(a.box.top() - b.box.top()) > 1)
            return a.box.top() < b.box.top();
        return a.box.left() < b.box.left();
    });
    return words;
}

// The object number of each image drawn, page by page (the first page at 0).
inline QList<QList<int>> pdfImagesByPage(const QString& pdfFile)
{
    const QString listing =
        detail::runPoppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdfFile});
    QList<QList<int>> pages;
    // page num type width height color comp bpc enc interp object ID ...
    for (const QString& line : listing.split(QLatin1Char('\n'))) {
        const QStringList columns = line.simplified().split(QLatin1Char(' '));
        bool isRow = false;
        const int page = columns.value(0).toInt(&isRow);
        if (!isRow || columns.size() < 12 || columns.at(2) != QLatin1String("image"))
            continue;
        while (pages.size() < page)
            pages.append(QList<int>{});
        pages[page - 1] << columns.at(10).toInt();
    }
    return pages;
}

// Turns every page of a PDF file into a PNG beside it (name-1.png, name-2.png, ...).
inline void pdfPagesToPng(const QString& pdfFile, const QString& pngBase)
{
    QProcess::execute(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), pdfFile, pngBase});
}

} // namespace balanco::test

namespace balanco::test {

// A text of exactly `characters` characters made of words that are all different
// ("termo0001 termo0002 ... FIMMM"), so that a word lost, repeated or out of place shows.
inline QStringList numberedWords(int characters)
{
    QStringList words;
    int length = -1;  // of the words joined by blanks
    while (length + 1 + 9 + 6 <= characters) {
        words << QStringLiteral("termo%1").arg(words.size() + 1, 4, 10, QLatin1Char('0'));
        length += 10;
    }
    words << QStringLiteral("FIM").leftJustified(characters - length - 1, QLatin1Char('M'));
    return words;
}

// Empty when each word of `expected` is among `words` exactly once and in that order;
// otherwise where it went wrong.
inline QString wordsOutOfOrder(const QList<PdfWord>& words, const QStringList& expected)
{
    QStringList found;
    for (const PdfWord& word : words) {
        if (expected.contains(word.text))
            found << word.text;
    }
    for (qsizetype i = 0; i < expected.size(); ++i) {
        if (found.value(i) != expected.at(i))
            return QStringLiteral("word %1: expected \"%2\", found \"%3\"").arg(i).arg(expected.at(i), found.value(i));
    }
    if (found.size() != expected.size())
        return QStringLiteral("%1 words more than expected").arg(found.size() - expected.size());
    return {};
}

} // namespace balanco::test
