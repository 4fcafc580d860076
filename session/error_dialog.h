#pragma once
// The error dialog: every error that escapes a screen's handler ends here.

#include <QDialog>
#include <exception>

class TF_Erro : public QDialog {
    Q_OBJECT
public:
    explicit TF_Erro(QWidget* parent = nullptr);

    // The handler of every error that escapes a screen (installed by DBSync).
    void Translate(const std::exception& error);
};

// The module's error dialog; set at load, cleared by LibExit.
extern TF_Erro* F_Erro;
