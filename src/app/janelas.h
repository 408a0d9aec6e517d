#pragma once
// The one place that knows every window of the program: each business
// window is registered here under its name, which enables its menu items.

namespace ktrm {

class Configuracao;
class TForm_Principal;

void registrarJanelasDoSistema(TForm_Principal &principal);

// "Impressora": the installation's printer for the dot-matrix prints.
void configurarImpressora(Configuracao &configuracao, TForm_Principal &principal);

}  // namespace ktrm
