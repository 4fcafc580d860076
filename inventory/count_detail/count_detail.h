#pragma once
// TF_Contagem_Balanco_Detalhe: one count (the current row of the count list's query) with its
// header and its items. The list creates one instance and shows it modally for a new or an
// existing count; this screen owns the item query and the item entry screen.

#include "framework/detail_grid.h"

#include <QDateTime>

class QAbstractButton;
class QLineEdit;
class QProgressBar;

namespace balanco {
class DataGrid;
class DataSource;
class Field;
class DbCheckBox;
class DbDateEdit;
class DbEdit;
class DbText;
class Query;
class ToolButton;
class UpdateSql;
} // namespace balanco

class TF_Contagem_Balanco_Detalhe_Item;

class TF_Contagem_Balanco_Detalhe : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Contagem_Balanco_Detalhe(QWidget* parent = nullptr);
    ~TF_Contagem_Balanco_Detalhe() override;

    // Tool bar, after the base's buttons.
    balanco::ToolButton* B_Print = nullptr;
    balanco::ToolButton* B_Exportar = nullptr;
    balanco::ToolButton* B_Importar = nullptr;
    balanco::ToolButton* btnCodBar = nullptr;
    balanco::ToolButton* B_Finaliza = nullptr;

    // Header, bound to the count list's DS_Balanco.
    balanco::DbText* DBText1 = nullptr;
    balanco::DbEdit* DBEdit13 = nullptr;
    QAbstractButton* b_almoxarifado = nullptr;
    balanco::DbText* DBText4 = nullptr;
    balanco::DbDateEdit* DBDateEdit1 = nullptr;
    balanco::DbCheckBox* DBCheckBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    balanco::DbText* DBText2 = nullptr;

    // Item buttons and grid.
    QAbstractButton* b_adiciona = nullptr;
    QAbstractButton* b_modifica = nullptr;
    QAbstractButton* b_exclui = nullptr;
    balanco::DataGrid* cxGrid1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;

    // Items of the count; cached updates through Upd_Item_Balanco.
    balanco::DataSource* DS_Item_Balanco = nullptr;
    balanco::Query* Q_Item_Balanco = nullptr;
    balanco::UpdateSql* Upd_Item_Balanco = nullptr;
    // The company's material parameters (codigo_barras_saida_material).
    balanco::Query* Q_Parametros = nullptr;
    // Finish and undo, and the probe whose connection carries their transaction.
    balanco::Query* Q_ProcessaInventario = nullptr;
    balanco::Query* Q_DesfazerInventario = nullptr;
    balanco::Query* Q_Transacao = nullptr;
    // Folds the barcode readings of the count into its items when the counting station closes.
    balanco::Query* Q_InserirBalancoContagemMaterial = nullptr;

    // The one item entry screen, owned by this screen.
    TF_Contagem_Balanco_Detalhe_Item* F_Contagem_Balanco_Detalhe_Item = nullptr;

    // Sets the look of the screen for a count state (0, 1 or 2; other values change nothing).
    void AplicaSituacao(double situacao);
    // The file name of a path without folders and without everything from its first ".".
    static QString NomeArquivoSemExtensao(const QString& path);
    // Removes every end-of-file mark (character 26) of old text files.
    static void RemoveFimDeArquivo(QString& text);

    // The count: the current row of the main table (the count list's query).
    balanco::Query& count() const;
    balanco::Field* countField(const QString& name) const;
    double countKey() const;
    double countWarehouse() const;
    // The count's date without its time: counts and stock are taken by date.
    QDateTime countDate() const;
    // Drops the unsaved changes of the count and reads it again from the database, as another
    // workstation may have left it.
    void RecarregaContagem();
    // Writes the state and its text together, as every change of state does.
    void setCountState(double situacao, const QString& descricao);

public slots:
    void FormShow() override;
    void B_NovoClick() override;
    void B_GravaClick() override;
    void B_PrintClick();
    void B_ExportarClick();
    void B_ImportarClick();
    void btnCodBarClick();
    void B_FinalizaClick();
    void b_almoxarifadoClick();
    void b_adicionaClick();
    void b_modificaClick();
    void b_excluiClick();

private:
    void createQueries();
    void createToolBarButtons();
    void createHeader(balanco::DataSource* count);
    void createItemArea();
    // The count list's data source, whose current row the header shows.
    static balanco::DataSource* countDataSource(QWidget* parent);

    QString collectorFolder() const;
    void showBarcodeButtonIfCompanyCountsByBarcode();
    void showCollectorButtonsIfSiteUsesCollectors();
    void enableItemMaterial(bool enabled);
    // Saves a count not yet in the database (in insert mode, or back in edit mode after a
    // refused first save) and puts it back in edit mode.
    void saveNewCount();
    // After the counting station: the database brings the readings into the items, which
    // are shown again.
    void foldReadingsIntoItems();

    void DBEdit13KeyDown(int key);
    void cxGrid1DBTableView1DblClick();
    void DBEdit13Exit();
    void DBDateEdit1Exit();
    // Puts the field back as the count keeps it, with the message, when the count has items.
    void keepWhileCountHasItems(const QString& fieldName, const QString& message);
    void Q_Item_BalancoAfterOpen(balanco::Query& DataSet);
    void Q_Item_BalancoAfterInsert(balanco::Query& DataSet);
    void Q_Item_BalancoAfterEdit(balanco::Query& DataSet);
    void Q_Item_BalancoAfterPost(balanco::Query& DataSet);
    void Q_Item_BalancoBeforePost(balanco::Query& DataSet);
    void Q_Item_BalancoBeforeDelete(balanco::Query& DataSet);
    // Sets the count's state from whether it has items; never touches a finished count.
    void RederivaSituacao();
    // Runs inside the transaction of the item entry's save or deletion, after the item row
    // has been written: the count's new state is saved and committed with it.
    void itemChangeCommitting(bool deleting);

    QWidget* m_header = nullptr;
    // An item was posted while its save is under way: the state is saved with it.
    bool m_stateDueWithItem = false;
    // The state was saved inside the last item deletion's transaction.
    bool m_stateSavedWithItem = false;
};
