#include "inventory/count_detail/count_detail.h"

#include "inventory/count_item/count_item.h"

TF_Contagem_Balanco_Detalhe::TF_Contagem_Balanco_Detalhe(QWidget* parent) : TF_DetailGrid2(parent)
{
    setObjectName(QStringLiteral("F_Contagem_Balanco_Detalhe"));
    setWindowTitle(QStringLiteral("Detalhes do Balanço de Materiais"));
}

TF_Contagem_Balanco_Detalhe::~TF_Contagem_Balanco_Detalhe() = default;

void TF_Contagem_Balanco_Detalhe::AplicaSituacao(double) {}
QString TF_Contagem_Balanco_Detalhe::NomeArquivoSemExtensao(const QString& path) { return path; }
void TF_Contagem_Balanco_Detalhe::RemoveFimDeArquivo(QString&) {}
void TF_Contagem_Balanco_Detalhe::FormShow() { TF_DetailGrid2::FormShow(); }
void TF_Contagem_Balanco_Detalhe::B_NovoClick() { TF_DetailGrid2::B_NovoClick(); }
void TF_Contagem_Balanco_Detalhe::B_GravaClick() { TF_DetailGrid2::B_GravaClick(); }
void TF_Contagem_Balanco_Detalhe::B_PrintClick() {}
void TF_Contagem_Balanco_Detalhe::B_ExportarClick() {}
void TF_Contagem_Balanco_Detalhe::B_ImportarClick() {}
void TF_Contagem_Balanco_Detalhe::btnCodBarClick() {}
void TF_Contagem_Balanco_Detalhe::B_FinalizaClick() {}
void TF_Contagem_Balanco_Detalhe::b_almoxarifadoClick() {}
void TF_Contagem_Balanco_Detalhe::b_adicionaClick() {}
void TF_Contagem_Balanco_Detalhe::b_modificaClick() {}
void TF_Contagem_Balanco_Detalhe::b_excluiClick() {}
void TF_Contagem_Balanco_Detalhe::DBEdit13Exit() {}
void TF_Contagem_Balanco_Detalhe::Q_Item_BalancoAfterOpen(balanco::Query&) {}
void TF_Contagem_Balanco_Detalhe::Q_Item_BalancoAfterInsert(balanco::Query&) {}
void TF_Contagem_Balanco_Detalhe::Q_Item_BalancoAfterEdit(balanco::Query&) {}
void TF_Contagem_Balanco_Detalhe::Q_Item_BalancoAfterPost(balanco::Query&) {}
void TF_Contagem_Balanco_Detalhe::Q_Item_BalancoBeforePost(balanco::Query&) {}
void TF_Contagem_Balanco_Detalhe::Q_Item_BalancoBeforeDelete(balanco::Query&) {}
void TF_Contagem_Balanco_Detalhe::RederivaSituacao() {}
