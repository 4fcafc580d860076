#include "data/copy_text.h"

namespace balanco {

CopyText::CopyText(std::function<void(QByteArrayView)> sink, qsizetype sliceBytes)
    : m_sink(std::move(sink)), m_sliceBytes(sliceBytes)
{
    m_bytes.reserve(sliceBytes + sliceBytes / 4);
}

void CopyText::beginField()
{
    if (m_inRow)
        m_bytes += '\t';
    m_inRow = true;
}

void CopyText::appendEscaped(char c)
{
    switch (c) {
    case '\\': m_bytes += "\\\\"; break;
    case '\t': m_bytes += "\\t"; break;
    case '\n': m_bytes += "\\n"; break;
    case '\r': m_bytes += "\\r"; break;
    default: m_bytes += c;
    }
}

bool CopyText::needsEscape(char16_t c)
{
    return c >= 0x80 || c == '\\' || c == '\t' || c == '\n' || c == '\r';
}

// Most values are plain ASCII: written straight into the buffer. Anything else leaves the
// buffer as it was and answers false.
template <typename Text>
bool CopyText::appendPlain(Text value)
{
    const qsizetype at = m_bytes.size();
    m_bytes.resize(at + value.size());
    char* out = m_bytes.data() + at;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t c = value[i].unicode();
        if (needsEscape(c)) {
            m_bytes.resize(at);
            return false;
        }
        out[i] = char(c);
    }
    return true;
}

void CopyText::appendEscapedText(QStringView value)
{
    // UTF-8 never puts an ASCII byte inside a longer sequence, so the bytes of the whole
    // value can be escaped one by one.
    for (const char byte : value.toUtf8())
        appendEscaped(byte);
}

void CopyText::add(QStringView value)
{
    beginField();
    if (!appendPlain(value))
        appendEscapedText(value);
}

void CopyText::add(QLatin1StringView value)
{
    beginField();
    if (!appendPlain(value))
        appendEscapedText(QString(value));
}

void CopyText::addNull()
{
    beginField();
    m_bytes += "\\N";
}

void CopyText::endRow()
{
    m_bytes += '\n';
    m_inRow = false;
    ++m_rows;
    if (m_sink && m_bytes.size() >= m_sliceBytes)
        flush();
}

void CopyText::flush()
{
    if (!m_sink || m_bytes.isEmpty())
        return;
    m_sink(m_bytes);
    m_bytes.resize(0);  // keeps its capacity for the next slice
}

} // namespace balanco
