#pragma once
// The module's application object: it owns the shared screens and the data module from the
// moment the host loads the library until it unloads it, and carries out its entries.

#include <QObject>
#include <QPointer>

class QWidget;

namespace balanco {

class ModuleApplication : public QObject {
    Q_OBJECT
public:
    // Creates the application object and the shared objects, once (library load).
    static void load();
    // Destroys the application object with whatever it still owns (library unload).
    static void unload();
    // Nullptr before load() and after unload().
    static ModuleApplication* instance();
    // Whether load() made the Qt application object itself (the host has none).
    static bool ownsQtApplication();

    // Takes over the host's database session through its connection handle (a PGconn*).
    void DBSync(void* databaseHandle);
    // Opens a new count list, modally (returns when it closes) or not.
    void ex_contagem_balanco(bool modal);
    // Writes the printout of the current company's count of that number into a PDF file,
    // showing nothing; the number of pages, 0 for a count without items (no file written).
    int ex_imprime_contagem_pdf(double numeroContagem, const QString& arquivoPdf);
    // Releases the shared objects before the host unloads the library.
    void LibExit();

    // The hidden window that owns the module's screens and message boxes.
    QWidget* mainWindow();

    // A server clock further than this from the workstation's keeps a modal list closed.
    static constexpr int ClockToleranceSeconds = 3 * 60 * 60;
    static bool clocksAgree(const QDateTime& server, const QDateTime& local);

private:
    ModuleApplication();
    ~ModuleApplication() override;
    void createSharedObjects();

    QWidget* m_mainWindow = nullptr;
};

} // namespace balanco
