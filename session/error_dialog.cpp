#include "session/error_dialog.h"

#include "ui/dialogs.h"
#include "ui/guard.h"

using namespace balanco;

TF_Erro* F_Erro = nullptr;

TF_Erro::TF_Erro(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
}

void TF_Erro::Translate(const std::exception& error)
{
    Dialogs::message(ErrorHandler::textOf(error), {}, Dialogs::Icon::Error);
}
