#pragma once
// Finishing a count (the database posts its stock movements) and undoing a finish, behind the
// detail screen's finish button.

class TF_Contagem_Balanco_Detalhe;

namespace balanco::inventory {

// Finishes the screen's count when its finish button reads "&Finalizar", otherwise undoes the
// finish; checks, questions and messages included.
void finishOrUndoCount(TF_Contagem_Balanco_Detalhe& screen);

} // namespace balanco::inventory
