#pragma once
// The modules of the product family that the updater replaces, one row per
// radio button, in the window's order.

#include <QString>
#include <QStringList>
#include <array>

namespace ktrm::atualizador {

struct Modulo {
    QString botao;        // the radio button's component name
    QString legenda;
    QString palavra;      // the command-line word that preselects it
    QString classe;       // its main window's class: the name it listens as
    QString arquivo;      // the archive on the server
    QString executavel;   // the program inside the archive
    QString mensagem;     // how the messages name it
};

constexpr int QuantidadeDeModulos = 12;
// The first rows that a preselection disables; the last three stay free.
constexpr int ModulosTravados = 9;

const std::array<Modulo, QuantidadeDeModulos> &modulos();

// The first argument, compared exactly: the checked row (-1: none) and the
// rows left enabled.
struct Preselecao {
    int marcado = -1;
    std::array<bool, QuantidadeDeModulos> habilitado{};
};
Preselecao preselecionar(const QStringList &argumentos);

}  // namespace ktrm::atualizador
