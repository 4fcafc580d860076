#include "inventory/count_item/count_item.h"

#include "inventory/count_detail/count_detail.h"

TF_Contagem_Balanco_Detalhe_Item::TF_Contagem_Balanco_Detalhe_Item(TF_Contagem_Balanco_Detalhe* detail)
    : TF_DetailGrid2(detail), m_detail(detail)
{
    setObjectName(QStringLiteral("F_Contagem_Balanco_Detalhe_Item"));
    setWindowTitle(QStringLiteral("Detalhes Item Balanço"));
}

TF_Contagem_Balanco_Detalhe_Item::~TF_Contagem_Balanco_Detalhe_Item() = default;

void TF_Contagem_Balanco_Detalhe_Item::HabilitaCampos(bool) {}
void TF_Contagem_Balanco_Detalhe_Item::FormShow() { TF_DetailGrid2::FormShow(); }
void TF_Contagem_Balanco_Detalhe_Item::b_materialClick() {}
void TF_Contagem_Balanco_Detalhe_Item::b_unidadeClick() {}
void TF_Contagem_Balanco_Detalhe_Item::b_unidade2Click() {}
void TF_Contagem_Balanco_Detalhe_Item::b_unidade3Click() {}
