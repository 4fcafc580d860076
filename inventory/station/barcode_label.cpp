#include "inventory/station/barcode_label.h"

#include "inventory/count_limits.h"

#include <cmath>
#include <optional>

namespace balanco::inventory {

namespace {

const QString Prefix2 = QStringLiteral("(2)");
const QString QuantityMark = QStringLiteral("(Q)");

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 0x20 || c.category() == QChar::Other_Control;
}

// A decimal number as the workstation writes it. Thousands separators are refused (in a
// label they would only hide a misread), and so are infinities and NaN, which no material
// code or quantity can be.
std::optional<double> decimalNumber(const QString& text, const QLocale& workstation)
{
    QLocale locale = workstation;
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

QString BarcodeLabel::trimmed(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && isBlankOrControl(text.at(first)))
        ++first;
    while (last > first && isBlankOrControl(text.at(last - 1)))
        --last;
    return text.mid(first, last - first);
}

BarcodeLabel BarcodeLabel::read(const QString& text, const QLocale& locale)
{
    BarcodeLabel label;
    if (text.startsWith(Prefix2)) {
        // Without "(Q)" the code part is empty, and so unreadable.
        const qsizetype mark = text.indexOf(QuantityMark, Prefix2.size());
        const QString code = mark < 0 ? QString() : text.mid(Prefix2.size(), mark - Prefix2.size());
        const std::optional<double> material = decimalNumber(code, locale);
        // A label longer than the reading record keeps is no label of ours.
        if (!material || text.size() > kMaxLength) {
            label.falha = Prefix2MaterialMessage;
            return label;
        }
        const std::optional<double> quantity = decimalNumber(text.mid(mark + QuantityMark.size()), locale);
        if (!quantity) {
            label.falha = Prefix2QuantityMessage;
            return label;
        }
        // A reading the count's items could not hold (count_limits.h).
        if (std::fabs(*quantity) > QuantityLimit) {
            label.falha = quantityLimitMessage(QStringLiteral("Quantidade da etiqueta"));
            return label;
        }
        label.codigoMaterial = *material;
        label.quantidade = *quantity;
        return label;
    }
    const std::optional<double> material = decimalNumber(text, locale);
    if (!material || text.size() > kMaxLength) {
        label.falha = PlainLabelMaterialMessage;
        return label;
    }
    label.codigoMaterial = *material;
    label.quantidade = 1;
    return label;
}

} // namespace balanco::inventory
