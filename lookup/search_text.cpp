/*
 * Trims characters up to the blank from both ends of typed search text, and lowers only the
 * letters A to Z while every other character stays as it is.
 */
#include "lookup/search_text.h"

namespace balanco::lookup {

namespace {

bool isBlankOrControl(QChar c)
{
    // Code units up to 0x20 count, so tab, newline and NUL are trimmed along with the blank.
    return c.unicode() <= u' ';
}

} // namespace

QString trimBlanksAndControls(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

QString lowerAsciiOnly(const QString& text)
{
    QString lower = text;
    for (QChar& c : lower) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return lower;
}

} // namespace balanco::lookup
