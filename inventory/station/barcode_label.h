#pragma once
// The text of a barcode label read at the counting station. Two kinds of label:
//
//   plain      the whole text is the material code; the quantity is 1       "042"
//   prefix 2   "(2)" code "(Q)" quantity                                      "(2)123(Q)10"
//
// Both numbers are decimal numbers with the workstation's regional decimal separator and no
// thousands separators.

#include <QLocale>
#include <QString>

namespace balanco::inventory {

struct BarcodeLabel {
    double codigoMaterial = 0;
    double quantidade = 0;
    // Empty when the label was read; otherwise the message that tells the user why not.
    QString falha;

    bool lida() const { return falha.isEmpty(); }

    // The longest label the reading record keeps (the width of its label column).
    static constexpr int kMaxLength = 100;

    // The label text as the station keeps it: without leading and trailing spaces and
    // control characters.
    static QString trimmed(const QString& text);
    // Reads a trimmed, non-empty label text.
    static BarcodeLabel read(const QString& text, const QLocale& locale = QLocale());
};

inline const QString PlainLabelMaterialMessage = QStringLiteral("Falha ao obter o Material na leitura da etiqueta!");
inline const QString Prefix2MaterialMessage =
    QStringLiteral("Falha ao obter o Material na leitura da etiqueta de \"Prefixo 2\"!");
inline const QString Prefix2QuantityMessage =
    QStringLiteral("Falha ao obter a \"Quantidade\" na leitura da etiqueta de \"Prefixo 2\"!");

} // namespace balanco::inventory
