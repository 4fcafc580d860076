#pragma once
// The accounting inconsistencies that the online accounting recorded for the session, shown
// when it rejected an operation.

#include <QWidget>

namespace balanco {
class Query;
}

class TF_ProcessarContabilizacaoInconsistencia : public QWidget {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);

    balanco::Query* Q_Inconsistencia = nullptr;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

private:
    void FormCreate();
};

// The screen of the accounting error being handled.
extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;
