/*
 * Runs the individual issue as one locked transaction and turns a database error into the refusal
 * the user sees; series lock, period read, counter reset, issue and commit must stay in this
 * order.
 */
#include "lancar_fichas_individuais.h"

#include "emissao_de_fichas.h"
#include "platform/db/banco.h"
#include "shell/numero.h"
#include "shell/ocorrencia_ficha.h"
#include "shell/recusa.h"

#include <algorithm>

namespace ktrm {

namespace {

QStringList emitir(db::Banco &banco, const PedidoDeFichas &p)
{
    db::Transacao transacao(banco);
    BloquearSerie(banco, series::Controle);
    const auto periodo = LerPeriodoAtivo(banco, p.empresa, p.periodo);
    if (!periodo)
        throw Recusa(MensagemEmpresaSemPeriodoAtivo);
    // The test on QuantidadeDeFichas leaves a row that is already zero, or null, unwritten.
    db::Comando zerar(banco, QStringLiteral("UPDATE Usuario SET QuantidadeDeFichas = 0 "
                                            "WHERE Usuario = :u AND QuantidadeDeFichas > 0"));
    zerar.bind(QStringLiteral("u"), p.usuario).executar();
    // std::max lifts a quantity of 0 or -3 to 1, while 5 stays 5.
    const QStringList controles =
        EmitirFichas(banco, {*periodo, p.usuario, std::max(1, p.quantidade),
                             ProximaOrdem(banco, p.usuario, periodo->mesDeReferencia), p.login, p.hoje,
                             evento::InclusaoIndividual, banco.horaServidor()});
    transacao.confirmar();
    return controles;
}

}  // namespace

QStringList LancarFichasIndividuais(db::Banco &banco, const PedidoDeFichas &pedido)
{
    // A blank period is refused here, before a transaction opens or the series row is locked.
    if (pedido.periodo.trimmed().isEmpty())
        throw Recusa(MensagemEmpresaSemPeriodoAtivo);
    try {
        return emitir(banco, pedido);
    } catch (const db::ErroBanco &erro) {
        throw Recusa(MensagemFichaNaoIncluida + QLatin1Char('\n') + erro.textoDoServidor());
    }
}

}  // namespace ktrm
