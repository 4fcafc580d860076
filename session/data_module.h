#pragma once
// The data module: the module's one database connection ("Data_Base"), the translation
// dispatcher of the screens and the grid texts. Normally the connection is attached to the
// host's; only when it opens by itself does the module set up the session (role, national
// language settings, company).

#include <QObject>
#include <QString>

namespace balanco {
class Connection;
class LanguageDispatcher;
}

class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* parent = nullptr);
    ~TDataModule_Library() override;

    balanco::Connection* Database1 = nullptr;
    balanco::LanguageDispatcher* siLangDispatcher_Main = nullptr;

    // Reads the rows the host left for the module, deletes them and returns them as
    // "name=value" lines, each ending with a line break.
    QString TakeSessionParams();
    // Makes the company the current one of the database session.
    void SetEmpresa(double codigo_empresa);

    // The parameter list used if the connection opens before the host hands it over.
    // Server, user and passwords come from the environment (see README), never from code.
    static QStringList designTimeParams();
    // The grid-text translation file beside the host executable.
    static QString gridTextsFile();

private:
    void DataModuleCreate();
    void Database1AfterConnect(balanco::Connection& sender);
};

// The module's data module; set at load, cleared by LibExit.
extern TDataModule_Library* DataModule_Library;
