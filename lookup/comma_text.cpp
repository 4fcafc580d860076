/*
 * Converts between a list of texts and one comma-separated line, and back. toCommaText quotes only
 * the items that need it. fromCommaText scans the line by index: a quoted item runs to its closing
 * quote, and a bare item runs to a comma or a blank.
 */
#include "lookup/comma_text.h"

namespace balanco::lookup {

namespace {

constexpr QChar Quote = u'"';
constexpr QChar Comma = u',';

bool isBlankOrControl(QChar c)
{
    // Every code point up to and including the space counts, so tabs and line breaks separate
    // items just as a blank does.
    return c.unicode() <= u' ';
}

bool needsQuotes(const QString& item)
{
    // An empty item is written as "" so that it keeps its place in the list instead of
    // disappearing between two commas.
    if (item.isEmpty())
        return true;
    for (QChar c : item) {
        if (isBlankOrControl(c) || c == Comma || c == Quote)
            return true;
    }
    return false;
}

QString quoted(const QString& item)
{
    QString inner = item;
    inner.replace(Quote, QStringLiteral("\"\""));
    return Quote + inner + Quote;
}

} // namespace

QString toCommaText(const QStringList& items)
{
    QStringList written;
    for (const QString& item : items)
        written << (needsQuotes(item) ? quoted(item) : item);
    return written.join(Comma);
}

QStringList fromCommaText(const QString& text)
{
    QStringList items;
    qsizetype i = 0;
    const qsizetype end = text.size();
    const auto skipBlanks = [&] {
        while (i < end && isBlankOrControl(text.at(i)))
            ++i;
    };
    skipBlanks();
    while (i < end) {
        QString item;
        if (text.at(i) == Quote) {
            ++i;
            while (i < end) {
                if (text.at(i) == Quote) {
                    // Inside quotes, a doubled quote stands for one literal quote. A single quote
                    // ends the item.
                    if (i + 1 < end && text.at(i + 1) == Quote) {
                        item += Quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text.at(i++);
            }
        } else {
            while (i < end && text.at(i) != Comma && !isBlankOrControl(text.at(i)))
                item += text.at(i++);
        }
        items << item;
        skipBlanks();
        // Only one comma is consumed here, so "a,,b" reads back as a, an empty item and b.
        if (i < end && text.at(i) == Comma) {
            ++i;
            skipBlanks();
        }
    }
    return items;
}

} // namespace balanco::lookup
