/*
 * Keeps a statement's text as a list of lines and calls the owner's callback after every change,
 * even when clear() or setLines() leaves the content the same; setText() first splits the text
 * into lines.
 */
#include "data/sql_lines.h"

#include <QRegularExpression>

namespace balanco {

bool SqlLines::isBlank() const
{
    for (const QString& line : m_lines) {
        if (!line.trimmed().isEmpty())
            return false;
    }
    return true;
}

void SqlLines::setLines(const QStringList& lines)
{
    m_lines = lines;
    changed();
}

void SqlLines::setText(const QString& text)
{
    // CR LF is tried first in the alternation, so "a\r\nb" gives two lines, not a, an empty line
    // and b.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineBreak);
    // Only one trailing empty piece is dropped: "a\n" gives [a], but "a\n\n" gives [a, ""].
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    setLines(lines);
}

void SqlLines::clear()
{
    m_lines.clear();
    changed();
}

void SqlLines::append(const QString& line)
{
    m_lines.append(line);
    changed();
}

void SqlLines::insert(int index, const QString& line)
{
    m_lines.insert(index, line);
    changed();
}

void SqlLines::replace(int index, const QString& line)
{
    m_lines.replace(index, line);
    changed();
}

void SqlLines::removeAt(int index)
{
    m_lines.removeAt(index);
    changed();
}

void SqlLines::changed()
{
    // A SqlLines built without a callback changes silently.
    if (m_changed)
        m_changed();
}

} // namespace balanco
