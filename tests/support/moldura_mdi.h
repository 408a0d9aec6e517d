#pragma once
// A main window like the program's for window tests: a menu bar whose
// captions take their Alt letters the program's way (so Alt+C, Alt+G, Alt+E
// also belong to the bar) and an MDI area. A window shown in it meets the
// operator's keys as it does in the program.

#include "platform/ui/mnemonicos.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QtTest>

namespace ktrm::teste {

class MolduraMdi {
public:
    MolduraMdi()
    {
        for (const char *menu : {"Cadastros", "Gerar Movimento", "Entregas", "Controle de Estoque", "Operadores"})
            principal.menuBar()->addMenu(QString::fromLatin1(menu))->addAction(QStringLiteral("Item"));
        ui::atribuirMnemonicos(principal.menuBar());
        area = new QMdiArea;
        principal.setCentralWidget(area);
        principal.resize(1000, 700);
    }

    // Shows `janela` as the active MDI child (the area owns it from now on).
    QMdiSubWindow *mostrar(QWidget *janela)
    {
        principal.show();
        QMdiSubWindow *moldura = area->addSubWindow(janela);
        janela->show();
        principal.activateWindow();
        if (!QTest::qWaitForWindowActive(&principal))
            return nullptr;
        area->setActiveSubWindow(moldura);
        return moldura;
    }

    QMainWindow principal;
    QMdiArea *area;
    ui::MnemonicosCompartilhados mnemonicos;
};

}  // namespace ktrm::teste
