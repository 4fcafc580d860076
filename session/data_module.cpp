/*
 * Creates the module's data module. It presets a connection named "Data_Base" with
 * designTimeParams and gives it an afterConnect hook that sets up the session. It also makes its
 * language dispatcher the shared instance, and then loads the grid-texts file if one exists beside
 * the executable. The destructor undoes both registrations: it detaches the hook before closing
 * the connection, and it clears the dispatcher only while that dispatcher is still this module's.
 * TakeSessionParams and SetEmpresa run their own queries, separate from the connect hook.
 */
#include "session/data_module.h"

#include "data/connection.h"
#include "data/query.h"
#include "ui/language.h"
#include "ui/gridtexts.h"
#include "ui/guard.h"
#include "ui/system.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>

using namespace balanco;

// The global pointer through which other code reaches the module; it is set outside this file.
TDataModule_Library* DataModule_Library = nullptr;

namespace {

// Configuration of a connection the module opens by itself.
const char* const ServerNameVariable = "BALANCO_SERVER_NAME";
const char* const UserNameVariable = "BALANCO_USER_NAME";
const char* const PasswordVariable = "BALANCO_PASSWORD";
const char* const RolePasswordVariable = "BALANCO_ROLE_PASSWORD";

QString configured(const char* variable)
{
    return System::environmentVariable(QString::fromLatin1(variable));
}

// The same text appears as the prefix in the LIKE patterns of TakeSessionParams; it is stripped
// from each name read.
const QString SessionMarker = QStringLiteral("*BDE*");

} // namespace

TDataModule_Library::TDataModule_Library(QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("DataModule_Library"));
    Database1 = Connection::named(QStringLiteral("Data_Base"));
    Database1->setParams(designTimeParams());
    // The hook captures this, which is why the destructor clears it before closing the connection.
    Database1->afterConnect = [this](Connection& sender) { Database1AfterConnect(sender); };

    siLangDispatcher_Main = new LanguageDispatcher(this);
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    LanguageDispatcher::setInstance(siLangDispatcher_Main);

    // As for any screen, a failing creation handler is reported and the object still exists.
    runGuarded([this] { DataModuleCreate(); });
}

TDataModule_Library::~TDataModule_Library()
{
    if (Database1) {
        // The hook is detached before close(), so closing cannot call back into an object that is
        // being destroyed.
        Database1->afterConnect = nullptr;
        Database1->close();
    }
    // Another dispatcher may have been installed since construction; only this module's own
    // dispatcher is cleared.
    if (LanguageDispatcher::instance() == siLangDispatcher_Main)
        LanguageDispatcher::setInstance(nullptr);
}

QStringList TDataModule_Library::designTimeParams()
{
    // The server, the user and the password are filled in from environment variables. DEFAULT
    // COMPANY is read back in Database1AfterConnect.
    return {
        QStringLiteral("SERVER NAME=") + configured(ServerNameVariable),
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + configured(UserNameVariable),
        QStringLiteral("PASSWORD=") + configured(PasswordVariable),
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

QString TDataModule_Library::gridTextsFile()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/traducaodevexpress.ini");
}

void TDataModule_Library::DataModuleCreate()
{
    const QString file = gridTextsFile();
    if (!QFileInfo::exists(file))
        return;
    GridTexts::loadFile(file, 1);
}

QString TDataModule_Library::TakeSessionParams()
{
    QStringList lines;
    Query query;
    query.setDatabaseName(QStringLiteral("data_base"));
    // Only rows whose name starts with the marker are read, ordered by n_value, so the lines come
    // out in that order.
    query.sql().setLines({QStringLiteral("select * from zelta.zelta_session where name like '*BDE*%' order by n_value")});
    query.open();
    for (query.first(); !query.eof(); query.next()) {
        QString name = query.fieldByName(QStringLiteral("NAME"))->asString();
        // For example, a row named "*BDE*LANGDRIVER" with C_VALUE "X" gives the line
        // "LANGDRIVER=X".
        name.remove(SessionMarker, Qt::CaseSensitive);
        lines << name + QLatin1Char('=') + query.fieldByName(QStringLiteral("C_VALUE"))->asString();
    }
    // The rows are deleted once they have been read, so a second call finds none and returns an
    // empty string.
    query.sql().setLines({QStringLiteral("delete zelta.zelta_session where name like '*BDE*%'")});
    query.execSql();

    // Every line ends with "\n", and no rows give an empty result.
    QString result;
    for (const QString& line : lines)
        result += line + QLatin1Char('\n');
    return result;
}

void TDataModule_Library::Database1AfterConnect(Connection& sender)
{
    Query query;
    // The session is set up in a fixed order: the role first, then the national language settings,
    // then the company.
    query.sql().setLines({QStringLiteral("SET ROLE ZELTA_USER IDENTIFIED BY ") + configured(RolePasswordVariable)});
    query.execSql();
    query.sql().setLines({QStringLiteral("BEGIN ZELTA.SET_NLS_PARAMETERS; END;")});
    query.execSql();

    query.sql().setLines({QStringLiteral("BEGIN ZELTA.PKG_ZELTA.SET_EMPRESA(:empresa); END;")});
    bool isNumber = false;
    // The parameter is parsed with the current locale; text that is not a number falls back to
    // company 1.
    const double company = QLocale().toDouble(sender.param(QStringLiteral("DEFAULT COMPANY")), &isNumber);
    query.setParamAsFloat(QStringLiteral("empresa"), isNumber ? company : 1.0);
    query.execSql();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    Query query;
    // This is the same package call the connect hook makes, but with the code the caller passes.
    query.sql().setLines({QStringLiteral("BEGIN ZELTA.PKG_ZELTA.SET_EMPRESA(:empresa); END;")});
    query.setParamAsFloat(QStringLiteral("empresa"), codigo_empresa);
    query.execSql();
}
