#include "module/module_application.h"

#include "data/connection.h"
#include "inventory/count_list/count_list.h"
#include "lookup/filtro_global.h"

#include "inventory/count_printout/count_printout.h"
#include "lookup/lookup_dialogs.h"
#include "session/data_module.h"
#include "session/error_dialog.h"
#include "session/helpers.h"
#include "session/screens/inconsistency_screen.h"
#include "ui/language.h"
#include "ui/dialogs.h"
#include "ui/guard.h"
#include "ui/lifetime.h"
#include "ui/regional.h"
#include "ui/system.h"

#include <QApplication>
#include <QWidget>

namespace balanco {

namespace {

ModuleApplication*& theApplication()
{
    static ModuleApplication* application = nullptr;
    return application;
}

// Clears a module-wide reference before destroying its object.
template <typename T>
void release(T*& reference)
{
    T* object = reference;
    reference = nullptr;
    delete object;
}

int languageFrom(const QString& value)
{
    bool isInteger = false;
    const int language = value.trimmed().toInt(&isInteger);
    return isInteger ? language : LanguageDispatcher::Portuguese;
}

// The Qt application object the module made itself, for a host without one.
QApplication*& ownQtApplication()
{
    static QApplication* application = nullptr;
    return application;
}

// A host written without Qt (a C program) has no application object, which every window
// needs: the module makes one on the loading thread and ends it at unload.
void ensureQtApplication()
{
    if (QCoreApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "balanco";
    static char* argv[] = {name, nullptr};
    ownQtApplication() = new QApplication(argc, argv);
}

} // namespace

void ModuleApplication::load()
{
    if (theApplication())
        return;
    ensureQtApplication();
    theApplication() = new ModuleApplication;
    theApplication()->createSharedObjects();
}

void ModuleApplication::unload()
{
    ModuleApplication* application = theApplication();
    theApplication() = nullptr;
    delete application;
    release(ownQtApplication());
}

ModuleApplication* ModuleApplication::instance()
{
    return theApplication();
}

bool ModuleApplication::ownsQtApplication()
{
    return ownQtApplication() != nullptr;
}

ModuleApplication::ModuleApplication()
{
    setObjectName(QStringLiteral("ModuleApplication"));
}

ModuleApplication::~ModuleApplication()
{
    // Whatever is still alive (the multi-select lookup, modeless count lists, and everything
    // if LibExit was never called) goes with the application object.
    ErrorHandler::install({});
    F_Contagem_Balanco = nullptr;
    F_PesquisaGlobal5Report = nullptr;
    F_PesquisaGlobal = nullptr;
    F_PesquisaGlobal2 = nullptr;
    F_PesquisaGlobal5 = nullptr;
    F_Erro = nullptr;
    release(DataModule_Library);
    delete m_mainWindow;
    releaseApplicationObjects();
    RegionalSettings::release();
}

QWidget* ModuleApplication::mainWindow()
{
    if (!m_mainWindow) {
        m_mainWindow = new QWidget;
        m_mainWindow->setObjectName(QStringLiteral("ModuleMainWindow"));
    }
    return m_mainWindow;
}

void ModuleApplication::createSharedObjects()
{
    QWidget* owner = mainWindow();
    F_PesquisaGlobal = new TF_PesquisaGlobal(owner);
    F_PesquisaGlobal2 = new TF_PesquisaGlobal2(owner);
    F_PesquisaGlobal5 = new TF_PesquisaGlobal5(owner);
    F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report(owner);
    F_Erro = new TF_Erro(owner);
    registerInconsistencyScreen();
    registerFilterBuilder();
    DataModule_Library = new TDataModule_Library(this);
    // Dates are always shown and read as "dd/mm/yyyy" in the module (DisplayFormat).
}

void ModuleApplication::DBSync(void* databaseHandle)
{
    mainWindow();
    ErrorHandler::install([](const std::exception& error) {
        if (F_Erro)
            F_Erro->Translate(error);
        else
            Dialogs::message(ErrorHandler::textOf(error), {}, Dialogs::Icon::Error);
    });

    Connection* database = DataModule_Library->Database1;
    database->close();
    database->attach(databaseHandle);
    const QString sessionParams = DataModule_Library->TakeSessionParams();
    database->detach();
    database->setParams(sessionParams.split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    database->attach(databaseHandle);

    const int language = languageFrom(database->param(QStringLiteral("LANGUAGE")));
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(language);
    RegionalSettings::apply(language);
}

bool ModuleApplication::clocksAgree(const QDateTime& server, const QDateTime& local)
{
    return !(server.addSecs(-ClockToleranceSeconds) > local || server.addSecs(ClockToleranceSeconds) < local);
}

void ModuleApplication::ex_contagem_balanco(bool modal)
{
    auto* list = new TF_Contagem_Balanco(mainWindow());
    F_Contagem_Balanco = list;
    const QDateTime server = ServerDateTime();
    const QDateTime local = System::currentDateTime();

    if (!modal) {
        // A modeless list lives until the library is unloaded; closing it never ends the host.
        list->setAttribute(Qt::WA_QuitOnClose, false);
        list->show();
        return;
    }

    const auto destroyList = [list] {
        if (F_Contagem_Balanco == list)
            F_Contagem_Balanco = nullptr;
        delete list;
    };
    try {
        if (clocksAgree(server, local))
            Dialogs::showModal(list);
        else
            Dialogs::message(QStringLiteral("Data/hora do servidor é muito diferente do computador local."), {},
                             Dialogs::Icon::Warning, Dialogs::Buttons::Ok);
    } catch (...) {
        destroyList();
        throw;
    }
    destroyList();
}

int ModuleApplication::ex_imprime_contagem_pdf(double numeroContagem, const QString& arquivoPdf)
{
    return inventory::printCountToPdf(numeroContagem, arquivoPdf);
}

void ModuleApplication::LibExit()
{
    release(F_PesquisaGlobal);
    release(F_PesquisaGlobal2);
    release(F_PesquisaGlobal5);
    release(F_Erro);
    release(DataModule_Library);
    // The host goes on with its own texts and regional settings.
    RegionalSettings::release();
}

} // namespace balanco
