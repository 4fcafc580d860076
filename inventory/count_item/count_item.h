#pragma once
// TF_Contagem_Balanco_Detalhe_Item: one material of a count, with up to three counted
// quantities each in its own unit, and the unit value. Every control is bound to the detail
// screen's item query; the count is the count list's current row.
//
// Leaving the material code fills the item: name, stock on hand at the count's date, the
// material's units by factor, the stock split into packages as the counted quantities, the
// average cost as unit value and the storage address. Enter on the unit value of an item
// saves it and starts the next one, so a count can be typed without the mouse.

#include "framework/detail_grid.h"

#include <array>
#include <optional>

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

    // The average cost of a material at the count's date, for the company of its warehouse.
    balanco::Query* Q_ValorItem = nullptr;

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
    // One of the three counted quantities with its unit.
    struct QuantityLine {
        balanco::DbEdit* quantity;
        balanco::DbEdit* unit;
        QAbstractButton* lookup;
        balanco::DbText* description;
        QString unitField;
        QString descriptionField;
    };

    void createQueries();
    void createPanel();
    QuantityLine createQuantityLine(int number, int top);
    void connectHandlers();

    // The item row this screen works on (its count is the detail screen's).
    balanco::Query& item() const;
    double material() const;

    // Material entry (DBEdit1Exit) and its steps.
    void DBEdit1Exit();
    void refuseBarcodeOnlyMaterial();
    void fillNameUnitAndStock();
    void fillDefaultsOfNewMaterial();
    void fillUnitsByFactor();
    void fillQuantitiesFromStock();
    void fillUnitValue();
    void fillStorageAddress();
    // The material's average cost from Q_ValorItem (opened and closed again); nothing when
    // the count is not in the database.
    std::optional<double> averageCost();

    void lookUpUnit(const QuantityLine& line);
    void describeUnit(const QuantityLine& line);
    // DBEdit2Exit, DBEdit3Exit and DBEdit5Exit: the exit of quantity 1, 2 or 3.
    void QuantidadeExit(int number);
    // DBEdit7Exit: fast entry of the next item.
    void DBEdit7Exit();
    // Leaving the last quantity forwards with nothing counted saves the item as DBEdit7Exit does.
    void saveWhenNothingCounted();
    bool focusWrapsToFirstField() const;
    // Saves the item and inserts the next one, when a material was typed.
    void saveAndStartNextItem();

    TF_Contagem_Balanco_Detalhe* m_detail;
    std::array<QuantityLine, 3> m_lines;
};
