#include "tools/collector_file/field_list.h"

#include "data/errors.h"

#include <QRegularExpression>

namespace balanco::collector {

namespace {

// Widths that the table columns behind the fields can hold.
constexpr int maxTextWidth = 254;
constexpr int maxDigits = 15;  // every whole number of 15 digits is exact as a double

Error badList(const QString& argument, const QString& why)
{
    return Error(QStringLiteral("Descrição de campos inválida \"%1\": %2. Exemplo: /FD:C5,N5,N5,C14 "
                                "(C texto e N número, num arquivo texto; S texto e I inteiro, num arquivo binário).")
                     .arg(argument, why));
}

} // namespace

int FieldList::recordWidth() const
{
    int width = 0;
    for (const Field& field : fields)
        width += field.width;
    return width;
}

FieldList parseFieldList(const QString& argument)
{
    static const QString prefix = QStringLiteral("/FD:");
    if (!argument.startsWith(prefix, Qt::CaseInsensitive))
        throw badList(argument, QStringLiteral("ela começa com /FD:"));
    // Splitting keeps empty items, so "/FD:" alone or a trailing comma gives an empty item that
    // the pattern refuses: a parsed list is never empty.
    const QStringList items = argument.mid(prefix.size()).split(QLatin1Char(','));
    static const QRegularExpression itemPattern(QStringLiteral("^([CNSI])(\\d*)$"),
                                                QRegularExpression::CaseInsensitiveOption);
    FieldList list;
    bool text = false;
    bool binary = false;
    for (int i = 0; i < items.size(); ++i) {
        const QString item = items[i].trimmed();
        const QRegularExpressionMatch m = itemPattern.match(item);
        if (!m.hasMatch())
            throw badList(argument, QStringLiteral("o campo %1 (\"%2\") não é C, N ou S seguido do tamanho, nem I")
                                        .arg(i + 1)
                                        .arg(item));
        // The letter is upper-cased, so "/fd:c5" stores 'C' and the letter tests below need only
        // capitals.
        const char letter = m.captured(1).toUpper().at(0).toLatin1();
        const QString digits = m.captured(2);
        Field field{letter, 4};
        if (letter == 'I') {
            if (!digits.isEmpty())
                throw badList(argument, QStringLiteral("o campo %1 é I, sem tamanho (sempre 4 bytes)").arg(i + 1));
        } else {
            // A width over 15 digits is refused for N, which keeps every whole number of the field
            // exact as a double.
            const int limit = letter == 'N' ? maxDigits : maxTextWidth;
            // A digit string too long for an int converts to 0, which the range check then
            // refuses.
            field.width = digits.toInt();
            if (digits.isEmpty() || field.width < 1 || field.width > limit)
                throw badList(argument, QStringLiteral("o tamanho do campo %1 (%2) vai de 1 a %3").arg(i + 1).arg(letter).arg(limit));
        }
        (letter == 'C' || letter == 'N' ? text : binary) = true;
        list.fields.append(field);
    }
    if (text && binary)
        throw badList(argument, QStringLiteral("C e N (arquivo texto) não se misturam com S e I (arquivo binário)"));
    list.layout = binary ? Layout::Binary : Layout::Text;
    return list;
}

} // namespace balanco::collector
