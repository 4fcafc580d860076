#pragma once
// TF_Contagem_Balanco, the list of stocktaking counts that the host opens. Its query's current
// row is "the count" for every other screen of the inventory: the detail screen, the item
// entry, the counting station and the printout read and write that very row.

#include "framework/entry_grid.h"

namespace balanco {
class DataGrid;
class DataSource;
class Query;
class UpdateSql;
} // namespace balanco

class TF_Contagem_Balanco_Detalhe;

class TF_Contagem_Balanco : public TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Contagem_Balanco(QWidget* parent = nullptr);
    ~TF_Contagem_Balanco() override;

    balanco::DataGrid* DBGrid1 = nullptr;
    balanco::DataSource* DS_Balanco = nullptr;
    balanco::Query* Q_Balanco = nullptr;
    balanco::UpdateSql* Upd_Balanco = nullptr;

    // The one detail screen, created with the list and released with it.
    TF_Contagem_Balanco_Detalhe* F_Contagem_Balanco_Detalhe = nullptr;

public slots:
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_PrintClick() override;
    void DBGrid1DblClick();

private:
    void createQueries();
    void createGrid();
    void Q_BalancoAfterInsert(balanco::Query& DataSet);
    void Q_BalancoBeforePost(balanco::Query& DataSet);
    // After the detail screen: the current count read again from the database, if it is there.
    void showCountAsStored();
};

// The count list created by the most recent opening of the feature.
extern TF_Contagem_Balanco* F_Contagem_Balanco;
