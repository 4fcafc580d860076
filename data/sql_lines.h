#pragma once
// The text of a statement kept line by line, as screens build and edit it (add a line, insert
// one, replace the whole text). Every change is reported to the owner, so that a query can
// close itself and parse its parameters again.

#include <QString>
#include <QStringList>
#include <functional>

namespace balanco {

class SqlLines {
public:
    explicit SqlLines(std::function<void()> changed = {}) : m_changed(std::move(changed)) {}

    const QStringList& lines() const { return m_lines; }
    // The lines joined by line feeds: the text that is parsed and sent.
    QString text() const { return m_lines.join(QLatin1Char('\n')); }
    int count() const { return int(m_lines.size()); }
    // True when there is no line or only blank ones.
    bool isBlank() const;
    const QString& at(int index) const { return m_lines.at(index); }

    void setLines(const QStringList& lines);
    // Splits at CR LF, LF or CR; a final line break adds no empty line.
    void setText(const QString& text);
    void clear();
    void append(const QString& line);
    void insert(int index, const QString& line);
    void replace(int index, const QString& line);
    void removeAt(int index);

private:
    void changed();

    QStringList m_lines;
    std::function<void()> m_changed;
};

} // namespace balanco
