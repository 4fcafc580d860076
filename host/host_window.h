#pragma once
// The host's main window: a menu that opens the module's feature, modal or not.

#include <QMainWindow>

class ModuleLoader;

class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HostWindow(ModuleLoader& module, QWidget* parent = nullptr);

    // Runs an entry of the module and shows what it lets through.
    void openCountList(bool modal);

private:
    ModuleLoader& m_module;
};
