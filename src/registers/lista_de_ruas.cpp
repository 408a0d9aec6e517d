/*
 * Keeps a read-only grid fed by one paged list that each search replaces whole: mostrar opens the
 * new list, hands it to the grid and only then takes ownership of it, while linhas and atual
 * answer from the list held and report nothing before the first search.
 */
#include "lista_de_ruas.h"

#include "platform/db/banco.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "shell/sessao.h"

#include <QTableView>

namespace ktrm {

ListaDeRuas::ListaDeRuas(Sessao &sessao, QWidget *dono)
    : QObject(dono)
    , sessao_(sessao)
    , grade_(new QTableView(dono))
{
    grade_->setObjectName(QStringLiteral("DBGrid_Cartoplam"));
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

ListaDeRuas::~ListaDeRuas() = default;

int ListaDeRuas::linhas() const
{
    return lista_ ? lista_->rowCount() : 0;
}

void ListaDeRuas::mostrar(db::ConsultaPaginada consulta)
{
    auto lista = std::make_unique<db::ModeloPaginado>(sessao_.banco(), std::move(consulta));
    lista->abrir();
    connect(lista.get(), &db::ModeloPaginado::falhou, this,
            [this](const QString &texto) { sessao_.dialogos().erro(texto); });
    grade_->setModel(lista.get());
    ui::ajustarColunasAoConteudo(grade_);
    lista_ = std::move(lista);   // the old list goes once the grid has left it
    // A search without rows sets no current index, and atual() then returns nullopt because no row
    // number is below a row count of 0.
    if (lista_->rowCount() > 0)
        grade_->setCurrentIndex(lista_->index(0, 0));
}

std::optional<RuaDoCartoplam> ListaDeRuas::atual() const
{
    const int linha = ui::linhaAtual(grade_);
    if (!lista_ || linha < 0 || linha >= lista_->rowCount())
        return std::nullopt;
    return RuaDaLista(*lista_, linha);
}

}  // namespace ktrm
