#pragma once
// The main menu and the toolbar as data: every item with its caption, the
// name its rights are kept under and what it opens.

#include "platform/ui/gerenciador_de_janelas.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ktrm {

struct ItemDoMenu {
    QStringList caminho;   // captions of its menus from the menu bar down; empty: on the menu bar itself
    QString legenda;
    QString nome;          // objectName of the action (the handler without "Click")
    QString janela;        // objectName of the window it opens; empty: a handler of its own
    ui::ModoDeAbertura modo = ui::ModoDeAbertura::Frente;
    bool oculto = false;
    bool separadorAntes = false;
};

struct BotaoDaBarra {
    QString nome;
    QString legenda;
    QString dica;
    QString janela;
    ui::ModoDeAbertura modo = ui::ModoDeAbertura::Frente;
};

const QList<ItemDoMenu> &itensDoMenuPrincipal();
const QList<BotaoDaBarra> &botoesDaBarra();

}  // namespace ktrm
