#pragma once
// The error dialog: every error that escapes a screen's handler ends here. It asks the
// database for the user's message, shows it, and lets the user copy the technical text.
// Errors of the online accounting ("CTB_ONLINE") are shown as the list of accounting
// inconsistencies instead.

#include <QDialog>
#include <exception>
#include <functional>

class QPlainTextEdit;
class QLabel;
class QToolButton;

namespace balanco {
class PopupMenu;
class Query;
} // namespace balanco

class TF_Erro : public QDialog {
    Q_OBJECT
public:
    // The screen that lists the accounting inconsistencies, made for one accounting error.
    // It is built on the framework's base screens, a layer above this one, so its library
    // registers how to make it (see setInconsistencyScreenMaker).
    struct InconsistencyScreen {
        QWidget* window = nullptr;                // owned by the owner given to the maker
        balanco::Query* inconsistencies = nullptr;  // its query of the recorded rows
    };
    using InconsistencyScreenMaker = std::function<InconsistencyScreen(QWidget* owner)>;
    // Replaces the maker used by every error dialog; an empty one forgets it.
    static void setInconsistencyScreenMaker(InconsistencyScreenMaker maker);

    explicit TF_Erro(QWidget* parent = nullptr);

    // The handler of every error that escapes a screen (installed by DBSync). Never throws:
    // a failure of the accounting path is shown, after the cleanup, as an ordinary error.
    void Translate(const std::exception& error);

    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    balanco::PopupMenu* PopupMenu1 = nullptr;

    // The raw text of the error being shown.
    QString technicalMessage() const { return sMensagemTecnica; }

public slots:
    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

private:
    // Shows the database's message for `rawText`; the technical text is `rawText`, followed
    // by `causeText` when the error arose while handling another one.
    void showTranslated(const QString& rawText, const QString& causeText = {});
    QString userMessageFor(const QString& rawText);
    void handleAccountingError(const QString& rawText);
    void showInconsistencies(const QString& rawText);

    QString sMensagemTecnica;
};

// The module's error dialog; set at load, cleared by LibExit.
extern TF_Erro* F_Erro;
