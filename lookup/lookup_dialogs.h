#pragma once
// The shared lookup dialogs, created once when the module loads and reused by every screen.

#include "lookup/pesquisa_global.h"
#include "lookup/pesquisa_global2.h"
#include "lookup/pesquisa_global5.h"
#include "lookup/pesquisa_global5_report.h"

// The shared instances; set at load, cleared by LibExit (the multi-select one at unload).
extern TF_PesquisaGlobal* F_PesquisaGlobal;
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
