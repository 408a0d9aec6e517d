#pragma once
// A window opened as the program opens it: from the menu of a main window the
// size of an 800 x 600 screen's (the window manager widens its fields, sizes
// it to the area and places it), with the program's keys. What a test checks
// of sizes, focus and keys there holds in the program.

#include "platform/ui/gerenciador_de_janelas.h"
#include "platform/ui/navegador_de_teclas.h"
#include "support/moldura_mdi.h"

#include <functional>

namespace ktrm::teste {

class ProgramaDeTeste {
public:
    ProgramaDeTeste() { moldura.principal.resize(800, 600); }

    // Null when the main window could not be shown.
    QWidget *abrir(const QString &nome, std::function<QWidget *()> fabrica)
    {
        moldura.principal.show();
        if (!QTest::qWaitForWindowExposed(&moldura.principal))
            return nullptr;
        janelas.registrar(nome, std::move(fabrica));
        return janelas.abrir(nome, ui::ModoDeAbertura::Nova);
    }

    MolduraMdi moldura;
    // Made after the area, as the main window makes it: the keys reach it first.
    ui::NavegadorDeTeclas navegador;
    ui::GerenciadorDeJanelas janelas{moldura.area};
};

}  // namespace ktrm::teste
