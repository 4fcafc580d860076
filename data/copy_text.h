#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QStringView>
#include <functional>

namespace balanco {

// Rows in the text format of COPY … FROM STDIN, written field by field straight into one
// buffer: staging a large file costs no list of strings per row. Values are escaped as the
// format wants (backslash, tab, line feed, carriage return); a null is \N.
class CopyText {
public:
    // Keeps every row in bytes().
    CopyText() = default;
    // Hands the rows on to `sink` in slices of whole rows of about `sliceBytes`, and what is
    // left on flush().
    explicit CopyText(std::function<void(QByteArrayView)> sink, qsizetype sliceBytes = 64 * 1024);

    void add(QStringView value);
    void add(QLatin1StringView value);
    void addNull();
    void endRow();
    void flush();

    qsizetype rowCount() const { return m_rows; }
    const QByteArray& bytes() const { return m_bytes; }
    void reserve(qsizetype bytes) { m_bytes.reserve(bytes); }

private:
    void beginField();
    static bool needsEscape(char16_t c);
    template <typename Text>
    bool appendPlain(Text value);
    void appendEscapedText(QStringView value);
    void appendEscaped(char c);

    std::function<void(QByteArrayView)> m_sink;
    qsizetype m_sliceBytes = 0;
    QByteArray m_bytes;
    qsizetype m_rows = 0;
    bool m_inRow = false;
};

// Writes the rows of a copy; false when a row cannot be written, which undoes the copy.
using CopyWriter = std::function<bool(CopyText&)>;

} // namespace balanco
