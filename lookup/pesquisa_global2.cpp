/*
 * Builds the lookup that searches a caller's statement by a chosen column, one of nine operators
 * and a value. Construction adds the search button to the search panel and sets up the menus, and
 * Open forwards everything to the wrapped-lookup base.
 */
#include "lookup/pesquisa_global2.h"

#include <QPushButton>

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : WrappedLookupDialog(QStringLiteral("F_PesquisaGlobal2"), QSize(705, 440),
                          {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                           QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                           QStringLiteral(">="), QStringLiteral("<>")},
                          parent)
{
    B_Pesquisa = new QPushButton(QStringLiteral("&Pesquisar"), Panel1);
    B_Pesquisa->setObjectName(QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setAutoDefault(false);
    setSearchButton(B_Pesquisa);
    layOutPanel(B_Pesquisa);
    // Enter anywhere in the search panel searches; elsewhere it confirms.
    buildMenus(QStringLiteral("&Pesquisar"), QStringLiteral("&Localizar"), Panel1);
}

balanco::Value TF_PesquisaGlobal2::Open(const QString& SQL, qint32 ResultField, qint32 DefaultField,
                                        qint32 DefaultOperator, pgStyle Style)
{
    // The order field is empty, so the rows come in the statement's own order.
    return openWrapped(SQL, ResultField, DefaultField, DefaultOperator, Style, {});
}
