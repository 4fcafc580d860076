#include "data/code_page.h"

#include "data/errors.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace balanco::codepage {

QString ansiName()
{
    const QString name = qEnvironmentVariable("BALANCO_COLLECTOR_CODEPAGE", QStringLiteral("windows-1252"));
    if (!QStringDecoder(name.toLatin1().constData()).isValid())
        throw Error(QStringLiteral("A página de código \"%1\" (BALANCO_COLLECTOR_CODEPAGE) não é conhecida.").arg(name));
    return name;
}

QString fromAnsi(const QByteArray& bytes)
{
    QStringDecoder decoder(ansiName().toLatin1().constData());
    return decoder(bytes);
}

QByteArray toAnsi(const QString& text)
{
    const QByteArray name = ansiName().toLatin1();
    QStringEncoder whole(name.constData());
    QByteArray bytes = whole(text);
    if (!whole.hasError())
        return bytes;
    // One character at a time, so that a character the code page lacks is known and replaced.
    // An encoder keeps reporting an error once it has met one, so each character gets a
    // fresh one.
    bytes.clear();
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QStringEncoder encoder(name.constData());
        const QByteArray one = encoder(QStringView(text).mid(i, length));
        bytes += encoder.hasError() ? QByteArrayLiteral("?") : one;
        i += length - 1;
    }
    return bytes;
}

} // namespace balanco::codepage
