#include "inventory/count_list/count_list.h"

TF_Contagem_Balanco* F_Contagem_Balanco = nullptr;

TF_Contagem_Balanco::TF_Contagem_Balanco(QWidget* parent) : TF_EntryGrid2(parent)
{
    setObjectName(QStringLiteral("F_Contagem_Balanco"));
    setWindowTitle(QStringLiteral("Balanço de Materiais"));
}

TF_Contagem_Balanco::~TF_Contagem_Balanco() = default;

void TF_Contagem_Balanco::B_NovoClick() { TF_EntryGrid2::B_NovoClick(); }
void TF_Contagem_Balanco::B_AlteraClick() { TF_EntryGrid2::B_AlteraClick(); }
void TF_Contagem_Balanco::B_ExcluiClick() { TF_EntryGrid2::B_ExcluiClick(); }
void TF_Contagem_Balanco::B_PrintClick() { TF_EntryGrid2::B_PrintClick(); }
void TF_Contagem_Balanco::DBGrid1DblClick() {}
void TF_Contagem_Balanco::Q_BalancoAfterInsert(balanco::Query&) {}
void TF_Contagem_Balanco::Q_BalancoBeforePost(balanco::Query&) {}
