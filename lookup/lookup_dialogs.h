#pragma once
// The shared lookup dialogs, created once when the module loads and reused by every screen.

#include <QDialog>

class TF_PesquisaGlobal : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
};

class TF_PesquisaGlobal2 : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);
};

class TF_PesquisaGlobal5 : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);
};

class TF_PesquisaGlobal5Report : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);
};

// The shared instances; set at load, cleared by LibExit (the multi-select one at unload).
extern TF_PesquisaGlobal* F_PesquisaGlobal;
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
