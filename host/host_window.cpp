/*
 * Builds the host's main window, whose Estoque menu offers the module's count list either as a
 * modal window or as an independent one, plus a quit action. Both actions go through the shared
 * ModuleLoader reference, which must outlive the window. Any std::exception the module lets
 * through is shown in an error box titled like the window.
 */
#include "host/host_window.h"

#include "host/module_loader.h"

#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>

HostWindow::HostWindow(ModuleLoader& module, QWidget* parent)
    : QMainWindow(parent), m_module(module)
{
    setObjectName(QStringLiteral("HostWindow"));
    setWindowTitle(QStringLiteral("Zelta ERP"));
    resize(640, 400);

    QMenu* stock = menuBar()->addMenu(QStringLiteral("&Estoque"));
    QAction* modal = stock->addAction(QStringLiteral("&Balanço de Materiais"));
    modal->setObjectName(QStringLiteral("actionModal"));
    connect(modal, &QAction::triggered, this, [this] { openCountList(true); });
    QAction* modeless = stock->addAction(QStringLiteral("Balanço de Materiais (&janela independente)"));
    modeless->setObjectName(QStringLiteral("actionModeless"));
    connect(modeless, &QAction::triggered, this, [this] { openCountList(false); });
    stock->addSeparator();
    QAction* quit = stock->addAction(QStringLiteral("&Sair"));
    connect(quit, &QAction::triggered, this, &QWidget::close);

    auto* label = new QLabel(QStringLiteral("Escolha Estoque > Balanço de Materiais."), this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
}

void HostWindow::openCountList(bool modal)
{
    // Catching here keeps an exception thrown inside the module's entry from leaving a Qt slot,
    // where the event loop would not handle it.
    try {
        m_module.openCountList(modal);
    } catch (const std::exception& error) {
        QMessageBox::critical(this, windowTitle(), QString::fromUtf8(error.what()));
    }
}
