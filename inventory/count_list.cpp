/*
 * Gives the stocktaking count list window its object name, title and starting size of 800 by 500,
 * and holds the global pointer to it.
 */
#include "inventory/count_list.h"

TF_Contagem_Balanco* F_Contagem_Balanco = nullptr;

TF_Contagem_Balanco::TF_Contagem_Balanco(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("F_Contagem_Balanco"));
    setWindowTitle(QStringLiteral("Balanço de Materiais"));
    resize(800, 500);
}
