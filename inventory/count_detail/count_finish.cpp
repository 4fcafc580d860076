#include "inventory/count_detail/count_finish.h"

#include "data/connection.h"
#include "data/errors.h"
#include "data/query.h"
#include "inventory/count_detail/company_parameters.h"
#include "inventory/count_detail/count_detail.h"
#include "inventory/message_titles.h"
#include "session/helpers.h"
#include "ui/dialogs.h"
#include "ui/toolbar.h"

#include <QRegularExpression>

namespace balanco::inventory {

namespace {

const QString FinishCaption = QStringLiteral("&Finalizar");

const QStringList ReadingsCountSql{
    QStringLiteral(" SELECT COUNT(1) Q FROM ZELTA_MAT.BALANCO_CONTAGEM_MATERIAL "),
    QStringLiteral("  WHERE ID_BALANCO = :SEQUENCIAL_BALANCO "),
};

// Later finished counts of the warehouse, the highest number first, with their number.
const QStringList LaterFinishedBeforeFinishSql{
    QStringLiteral("SELECT b.numero_contagem , count(*) over() contador"),
    QStringLiteral("FROM ZELTA_MAT.BALANCO B"),
    QStringLiteral("WHERE B.SEQUENCIAL_BALANCO <> :SEQUENCIAL_BALANCO "),
    QStringLiteral("  AND B.SITUACAO = 2 "),
    QStringLiteral("  AND B.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO"),
    QStringLiteral("  AND (trunc(B.DATA) > :DATA"),
    QStringLiteral("       OR (trunc(B.DATA) = :DATA  AND  B.SEQUENCIAL_BALANCO > :SEQUENCIAL_BALANCO ))"),
    QStringLiteral("  ORDER BY B.NUMERO_CONTAGEM DESC "),
};

const QStringList EarlierUnfinishedSql{
    QStringLiteral("SELECT b.numero_contagem , b.situacao "),
    QStringLiteral("FROM ZELTA_MAT.BALANCO B"),
    QStringLiteral("WHERE B.SEQUENCIAL_BALANCO <> :SEQUENCIAL_BALANCO "),
    QStringLiteral("  AND B.SITUACAO <> 2 "),
    QStringLiteral("  AND B.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO"),
    QStringLiteral("  AND (trunc(B.DATA) < :DATA"),
    QStringLiteral("       OR (trunc(B.DATA) = :DATA  AND  B.SEQUENCIAL_BALANCO < :SEQUENCIAL_BALANCO ))"),
    QStringLiteral("  ORDER BY B.NUMERO_CONTAGEM DESC "),
};

const QStringList LaterFinishedBeforeUndoSql{
    QStringLiteral("SELECT b.numero_contagem  "),
    QStringLiteral("FROM ZELTA_MAT.BALANCO B"),
    QStringLiteral("WHERE B.SEQUENCIAL_BALANCO <> :SEQUENCIAL_BALANCO "),
    QStringLiteral("  AND B.SITUACAO = 2  "),
    QStringLiteral("  AND B.CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO"),
    QStringLiteral("  AND (TRUNC(B.DATA) > :DATA"),
    QStringLiteral("       OR (TRUNC(B.DATA) = :DATA  AND  B.SEQUENCIAL_BALANCO > :SEQUENCIAL_BALANCO ))"),
    QStringLiteral("  ORDER BY B.NUMERO_CONTAGEM DESC "),
};

const QString UndoQuestion =
    QStringLiteral("Deseja desfazer a finalização da contagem de Materiais?\r\rObs: \"Os lançamentos de estoque serão "
                   "excluídos e o saldo voltará ao que era antes\".");

// Shows an error box with an OK button and ends the click silently.
[[noreturn]] void refuse(const QString& message)
{
    Dialogs::message(message, ErrorTitle, Dialogs::Icon::Error, Dialogs::Buttons::Ok);
    throw Abort();
}

// The numbers are whole: "7", never "7.0".
QString numberText(const Field* field)
{
    return QString::number(field->asFloat(), 'f', 0);
}

// The text the user sees for a refusal of the database: our own errors arrive as
// "ZELTA-20004: text", and the code says nothing to the user.
QString userText(const Error& error)
{
    static const QRegularExpression codePrefix(QStringLiteral("^ZELTA-\\d+:\\s*"));
    return QString(error.message()).remove(codePrefix);
}

void refuseCountWithoutItems(const TF_Contagem_Balanco_Detalhe& screen, const QString& operation)
{
    if (!screen.Q_Item_Balanco->isEmpty())
        return;
    if (!companyCountsByBarcode(*screen.Q_Parametros))
        refuse(QStringLiteral("Não é possível %1 a operação. Não existem materiais informados para este inventário!")
                   .arg(operation));
    // A company that counts by barcode may finish a count that has only readings.
    Query readings;
    readings.sql().setLines(ReadingsCountSql);
    readings.setParamAsFloat(QStringLiteral("SEQUENCIAL_BALANCO"),
                             screen.countKey());
    readings.open();
    if (readings.fieldByName(QStringLiteral("Q"))->asFloat() == 0)
        refuse(QStringLiteral("Não é possível %1 a operação. Não existem leituras por Codbar para este inventário!")
                   .arg(operation));
}

// Runs one of the ordering statements for the count as it stands on the screen.
void openOrderQuery(Query& query, const QStringList& lines, const TF_Contagem_Balanco_Detalhe& screen)
{
    query.sql().setLines(lines);
    query.setParamAsFloat(QStringLiteral("SEQUENCIAL_BALANCO"),
                          screen.countKey());
    query.setParamAsFloat(QStringLiteral("CODIGO_ALMOXARIFADO"),
                          screen.countWarehouse());
    // Counts are compared by their dates alone.
    query.setParamAsDateTime(QStringLiteral("DATA"), screen.countDate());
    query.open();
}

void refuseWhenLaterCountIsFinished(const TF_Contagem_Balanco_Detalhe& screen, const QStringList& lines,
                                    const QString& operation)
{
    Query later;
    openOrderQuery(later, lines, screen);
    const Field* howMany = later.findField(QStringLiteral("CONTADOR"));
    const bool found = howMany ? howMany->asFloat() > 0 : !later.isEmpty();
    if (!found)
        return;
    refuse(QStringLiteral("Não é possível %1 a operação. Existe um inventário com o numero %2, posterior a este, com o "
                          "mesmo almoxarifado")
               .arg(operation, numberText(later.fieldByName(QStringLiteral("NUMERO_CONTAGEM")))));
}

bool userAcceptsEarlierUnfinishedCount(const TF_Contagem_Balanco_Detalhe& screen)
{
    Query earlier;
    openOrderQuery(earlier, EarlierUnfinishedSql, screen);
    if (earlier.isEmpty())
        return true;
    return Dialogs::message(QStringLiteral("Existe um inventario anterior a este com o numero %1\r\rDeseja continuar "
                                           "assim mesmo?")
                                .arg(numberText(earlier.fieldByName(QStringLiteral("NUMERO_CONTAGEM")))),
                            ConfirmationTitle, Dialogs::Icon::Information, Dialogs::Buttons::YesNo)
        == Dialogs::Answer::Yes;
}

bool confirm(const QString& question)
{
    return Dialogs::message(question, ConfirmationTitle, Dialogs::Icon::Information, Dialogs::Buttons::YesNo)
        == Dialogs::Answer::Yes;
}

// Changes of the header typed on the screen and not yet saved. A save without them would only
// write back the state the screen read, over whatever another workstation has done since.
bool headerHasChanges(const Query& count)
{
    return count.updatesPending() || (count.isEditing() && DataSetHasChanges(&count));
}

// Runs the finish or undo statement for the count; the transaction is the caller's.
void runProcedure(Query& statement, const TF_Contagem_Balanco_Detalhe& screen)
{
    statement.setParamAsFloat(QStringLiteral("sequencial_balanco"),
                              screen.countKey());
    statement.execSql();
}

// The database refused: its work is rolled back and the user reads why in a box of its own.
// The state set for the call was never true, and the one the screen showed may be stale (the
// count finished or undone elsewhere): the screen shows the count as the database holds it,
// and nothing is saved over it.
void showRefusal(TF_Contagem_Balanco_Detalhe& screen, Connection& connection, const Error& error)
{
    if (connection.inTransaction())
        connection.rollback();
    Dialogs::message(userText(error), ErrorTitle, Dialogs::Icon::Error, Dialogs::Buttons::Ok);
    screen.RecarregaContagem();
    screen.AplicaSituacao(screen.countField(QStringLiteral("SITUACAO"))->asFloat());
    screen.Altera();
}

void reopenItems(TF_Contagem_Balanco_Detalhe& screen)
{
    screen.Q_Item_Balanco->close();
    screen.Q_Item_Balanco->open();
}

void finish(TF_Contagem_Balanco_Detalhe& screen)
{
    const QString operation = QStringLiteral("Finalizar");
    refuseWhenLaterCountIsFinished(screen, LaterFinishedBeforeFinishSql, operation);
    if (!userAcceptsEarlierUnfinishedCount(screen))
        throw Abort();
    if (!confirm(QStringLiteral("Deseja finalizar a contagem de Materiais?")))
        return;

    Query& count = screen.count();
    // Pending changes of the header (warehouse, date, "Atualiza Estoque") reach the database
    // first, the text still being typed included.
    screen.ExecutaOnExit();
    if (headerHasChanges(count))
        screen.Grava();
    count.edit();
    screen.setCountState(2, QStringLiteral("Finalizado"));

    Connection& connection = *screen.Q_Transacao->connection();
    if (!connection.inTransaction())
        connection.startTransaction();
    try {
        runProcedure(*screen.Q_ProcessaInventario, screen);
        Dialogs::message(QStringLiteral("Finalizado com sucesso o processo de Contagem de estoque para este Inventário!"),
                         WarningTitle, Dialogs::Icon::Information);
    } catch (const Error& error) {
        showRefusal(screen, connection, error);
        reopenItems(screen);
        return;
    }
    // The posted movements are committed before the count's new state is saved.
    if (connection.inTransaction()) {
        connection.commit();
        screen.Grava();
    }
    screen.AplicaSituacao(screen.countField(QStringLiteral("SITUACAO"))->asFloat());
    reopenItems(screen);
}

void undo(TF_Contagem_Balanco_Detalhe& screen)
{
    const QString operation = QStringLiteral("Desfazer");
    if (!confirm(UndoQuestion))
        return;
    refuseWhenLaterCountIsFinished(screen, LaterFinishedBeforeUndoSql, operation);

    Query& count = screen.count();
    if (headerHasChanges(count))
        screen.Grava();
    count.edit();
    screen.setCountState(1, QStringLiteral("Iniciado"));

    Connection& connection = *screen.Q_Transacao->connection();
    if (!connection.inTransaction())
        connection.startTransaction();
    try {
        runProcedure(*screen.Q_DesfazerInventario, screen);
        Dialogs::message(QStringLiteral("Desfeito com sucesso o processo de Finalização de Contagem de estoque para "
                                        "este Inventário!"),
                         WarningTitle, Dialogs::Icon::Information);
        reopenItems(screen);
    } catch (const Error& error) {
        showRefusal(screen, connection, error);
        return;
    }
    if (connection.inTransaction())
        connection.commit();
    screen.Grava();
    screen.AplicaSituacao(screen.countField(QStringLiteral("SITUACAO"))->asFloat());
}

} // namespace

void finishOrUndoCount(TF_Contagem_Balanco_Detalhe& screen)
{
    const QString caption = screen.B_Finaliza->text();
    refuseCountWithoutItems(screen, QString(caption).remove(QLatin1Char('&')));
    screen.Q_Transacao->close();
    screen.Q_Transacao->open();
    if (caption == FinishCaption)
        finish(screen);
    else
        undo(screen);
}

} // namespace balanco::inventory
