#pragma once
// TF_Contagem_Balanco_Detalhe_Item: one material of a count, with up to three counted
// quantities each in its own unit, and the unit value. Every control is bound to the detail
// screen's item query; the count is the count list's current row.

#include "framework/detail_grid.h"

class QAbstractButton;
class QFrame;

namespace balanco {
class DbEdit;
class DbText;
class Query;
} // namespace balanco

class TF_Contagem_Balanco_Detalhe;

class TF_Contagem_Balanco_Detalhe_Item : public TF_DetailGrid2 {
    Q_OBJECT
public:
    // `detail` is the owning detail screen, whose item query and parameters this screen uses.
    explicit TF_Contagem_Balanco_Detalhe_Item(TF_Contagem_Balanco_Detalhe* detail);
    ~TF_Contagem_Balanco_Detalhe_Item() override;

    QFrame* pnlGeral = nullptr;
    balanco::DbEdit* DBEdit1 = nullptr;       // CODIGO_MATERIAL
    QAbstractButton* b_material = nullptr;
    balanco::DbText* DBText1 = nullptr;       // NOME_MATERIAL
    balanco::DbText* DBText6 = nullptr;       // ENDERECO_ALMOXARIFADO
    balanco::DbText* DBText4 = nullptr;       // QUANTIDADE_ESTOQUE
    balanco::DbText* DBText5 = nullptr;       // UNIDADE_MEDIDA_MATERIAL
    balanco::DbEdit* DBEdit2 = nullptr;       // QUANTIDADE_DIGITADA
    balanco::DbEdit* DBEdit11 = nullptr;      // CODIGO_UNIDADE_MEDIDA
    QAbstractButton* b_unidade = nullptr;
    balanco::DbText* DBText8 = nullptr;       // DESCRICAO_UNIDADE_MEDIDA
    balanco::DbEdit* DBEdit3 = nullptr;       // QUANTIDADE_DIGITADA2
    balanco::DbEdit* DBEdit4 = nullptr;       // CODIGO_UNIDADE_MEDIDA2
    QAbstractButton* b_unidade2 = nullptr;
    balanco::DbText* DBText2 = nullptr;       // DESCRICAO_UNIDADE_MEDIDA2
    balanco::DbEdit* DBEdit5 = nullptr;       // QUANTIDADE_DIGITADA3
    balanco::DbEdit* DBEdit6 = nullptr;       // CODIGO_UNIDADE_MEDIDA3
    QAbstractButton* b_unidade3 = nullptr;
    balanco::DbText* DBText3 = nullptr;       // DESCRICAO_UNIDADE_MEDIDA3
    balanco::DbEdit* DBEdit7 = nullptr;       // VALOR_UNITARIO

    // The material for which the defaults were last filled, and the remembered unit value.
    double xMaterial = 0;
    double v_custo_medio = 0;

    // Enables or disables every edit and button of the panel (labels and texts stay).
    void HabilitaCampos(bool habilita);

public slots:
    void FormShow() override;
    void b_materialClick();
    void b_unidadeClick();
    void b_unidade2Click();
    void b_unidade3Click();

private:
    TF_Contagem_Balanco_Detalhe* m_detail;
};
