#pragma once
// TF_Balanco_Materiais_Contagem: the barcode counting station. A storekeeper reads the labels
// of materials one after another into the count open in the count detail screen; each label
// becomes at once one reading row stamped with the workstation, the database user and the
// server's clock. The window shows the count's heading, the count's latest reading (from any
// workstation) with its material's stock, and the readings summed per material, of this
// workstation or of all. It never touches the count's items: the detail screen folds the
// readings into them when the window has closed.

#include "framework/base_forms.h"

class QGroupBox;
class QKeyEvent;
class QLineEdit;

namespace balanco {
class DataGrid;
class DataSource;
class DbText;
class Query;
class RadioGroup;
class ToolButton;
class UpdateSql;
} // namespace balanco

class TF_Balanco_Materiais_Contagem : public TF_Global_Form5 {
    Q_OBJECT
public:
    // `count` is the count list's data source: its current row is the count read into.
    explicit TF_Balanco_Materiais_Contagem(balanco::DataSource* count, QWidget* parent = nullptr);
    ~TF_Balanco_Materiais_Contagem() override;

    balanco::ToolButton* B_Sair = nullptr;

    // Heading, bound to the count list's DS_Balanco.
    balanco::DbText* DBText_NumeroContagem = nullptr;
    balanco::DbText* DBText_Almoxarifado = nullptr;
    balanco::DbText* DBText_Data = nullptr;

    // Where the reader types the label followed by Enter.
    QLineEdit* cxTextCodBarras = nullptr;
    // The count's latest reading.
    balanco::DbText* DBText_Material = nullptr;
    balanco::DbText* DBText_Lido = nullptr;
    balanco::DbText* DBText_Estoque = nullptr;

    QGroupBox* GroupBox_Leituras = nullptr;
    balanco::RadioGroup* rgEstacaoLeitura = nullptr;
    balanco::DataGrid* grd_MateriaisContagem = nullptr;

    // Readings are inserted through this query (cached updates, Upd_MateriaisContagem).
    balanco::Query* Q_MateriaisContagem = nullptr;
    balanco::UpdateSql* Upd_MateriaisContagem = nullptr;
    balanco::Query* Q_UltimaLeitura = nullptr;
    balanco::DataSource* DS_UltimaLeitura = nullptr;
    balanco::Query* Q_Resumo = nullptr;
    balanco::DataSource* DS_Resumo = nullptr;

    // rgEstacaoLeitura's items.
    static constexpr int EstaEstacao = 0;
    static constexpr int Geral = 1;

public slots:
    void FormShow();
    void B_SairClick();
    void rgEstacaoLeituraChange();

protected:
    void runShowHandler() override { FormShow(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createQueries();
    void createHeading(QWidget* client, balanco::DataSource* count);
    void createLabelBox(QWidget* client);
    void createReadings(QWidget* client);

    double countKey() const;
    double countWarehouse() const;
    // "X" stands for every workstation in the queries' station condition.
    QString stationFilter() const;

    void openReadings();
    void openLatestReading();
    void openSummary();

    // The workstation's reader type; empty when it has none or it cannot be read.
    QString TipoLeitorEstacao() const;
    // The workstation's serial-port flag; 0 when it has none or it cannot be read.
    int TerminalSemPortaSerialEstacao() const;

    // Key down in the label box; `swallowed` is set as soon as the key is taken, so it is
    // kept from the box also when handling it fails.
    void cxTextCodBarrasKeyDown(const QKeyEvent& key, bool& swallowed);
    // Takes the label out of the box and stores the reading it stands for.
    void ProcessaLeitura();
    bool ValidaMaterial(double codigoMaterial) const;
    void GravaLeitura(const QString& label, double codigoMaterial, double quantidade);
    void focusLabelBox();

    balanco::DataSource* m_count;
};
