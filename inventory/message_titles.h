#pragma once
// The titles of the inventory screens' message boxes.

#include <QString>

namespace balanco::inventory {

inline const QString WarningTitle = QStringLiteral(".:: Advertência ::.");
inline const QString ConfirmationTitle = QStringLiteral(".:: Confirmação ::.");
inline const QString ErrorTitle = QStringLiteral(".:: Erro ::.");

} // namespace balanco::inventory
