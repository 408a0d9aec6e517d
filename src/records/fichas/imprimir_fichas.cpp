#include "imprimir_fichas.h"

#include "platform/db/banco.h"
#include "platform/print/graphic_page.h"
#include "platform/print/graphic_printing.h"
#include "records/fichas/ficha_imprimir.h"
#include "records/fichas/ficha_imprimir_nova.h"
#include "shell/recusa.h"

#include <QPrinter>

namespace ktrm {

namespace {

using Fim = ResultadoDaImpressao::Fim;

bool reimpressao(const PedidoDeImpressao &p)
{
    return p.tipo == TipoDeSelecao::ReImpressao;
}

ResultadoDaImpressao interrompida(ResultadoDaImpressao r, const QString &erro)
{
    r.fim = Fim::Interrompida;
    r.erro = erro;
    return r;
}

ResultadoDaImpressao naMatricial(db::Banco &banco, const print::Printing &impressao, const QString &login,
                                 TForm_FichaImprimirNova &fichaNova, TForm_FichaImprimir &comprovante,
                                 const PedidoDeImpressao &pedido, const AcompanhamentoDaImpressao &acompanhamento)
{
    ResultadoDaImpressao r;
    print::PrintJob job = print::proposedJob(pedido.fichaNova ? TForm_FichaImprimirNova::ConfiguracaoDaFichaNova()
                                                              : TForm_FichaImprimir::ConfiguracaoDoComprovante(),
                                             impressao.printer);
    if (impressao.setup && !impressao.setup->confirm(TituloDaImpressaoDeFichas, job)) {
        r.fim = Fim::ConfiguracaoCancelada;
        return r;
    }
    // Each record's job goes straight out while its row is held: a preview
    // would wait on the operator inside the transaction.
    job.preview = false;

    int processadas = 0;
    for (const QString &controle : pedido.controles) {
        if (acompanhamento.cancelar && acompanhamento.cancelar()) {
            r.fim = Fim::Cancelada;
            return r;
        }
        try {
            db::Transacao t(banco);
            // Held until the mark: a workstation printing the same record
            // waits here and then finds it printed.
            if (!TravarFichaParaImprimir(banco, controle, reimpressao(pedido))) {
                ++r.puladas;
            } else {
                const SaidaDaFicha saida = pedido.fichaNova ? fichaNova.ImprimirFichaNova(controle, job)
                                                            : comprovante.ImprimirComprovante(controle, job);
                if (!saida.encontrada) {
                    ++r.puladas;
                } else if (!saida.saida.ok) {
                    return interrompida(r, saida.saida.error);
                } else {
                    MarcarFichaImpressa(banco, controle, login, reimpressao(pedido));
                    t.confirmar();
                    r.impressas << controle;
                }
            }
        } catch (const db::ErroBanco &e) {
            return interrompida(r, e.textoDoServidor());
        }
        ++processadas;
        if (acompanhamento.progresso)
            acompanhamento.progresso(processadas, int(r.impressas.size()));
    }
    if (pedido.tipo == TipoDeSelecao::PorEmpresa) {
        try {
            ConcluirImpressaoDaEmpresa(banco, pedido.empresa);
        } catch (const db::ErroBanco &e) {
            return interrompida(r, e.textoDoServidor());
        }
    }
    return r;
}

ResultadoDaImpressao aLaser(db::Banco &banco, const print::Printing &impressao, const QString &login,
                            const PedidoDeImpressao &pedido, const AcompanhamentoDaImpressao &acompanhamento)
{
    ResultadoDaImpressao r;
    r.laser = true;
    try {
        ConferirUltimaNota(banco, int(pedido.controles.size()));
    } catch (const Recusa &e) {
        return interrompida(r, e.mensagem());
    }
    if (!impressao.graphic)
        return interrompida(r, print::GraphicPrintFailed);
    std::unique_ptr<QPrinter> impressora = impressao.graphic->setup(TituloDaImpressaoDeFichas);
    if (!impressora) {
        r.fim = Fim::ConfiguracaoCancelada;
        return r;
    }

    print::GraphicPages paginas(*impressora);
    bool aberta = false;
    bool desenhada = true;
    QStringList naFolha;
    qsizetype proxima = 0;
    while (proxima < pedido.controles.size() && desenhada) {
        // The sheet's records are read right before it is drawn: one
        // another workstation printed meanwhile is left out.
        QList<FichaDeImpressao> folha;
        while (folha.size() < 3 && proxima < pedido.controles.size()) {
            const QString controle = pedido.controles.at(proxima++);
            const std::optional<FichaDeImpressao> ficha = LerFichaDeImpressao(banco, controle);
            if (!ficha || (!reimpressao(pedido) && !ficha->impresso.isEmpty())) {
                ++r.puladas;
                continue;
            }
            folha << *ficha;
            naFolha << controle;
        }
        if (folha.isEmpty())
            break;
        if (!aberta)
            desenhada = aberta = paginas.begin();
        else
            paginas.newPage();
        if (desenhada)
            TForm_FichaImprimirNova::ComporFolha(paginas, folha);
        if (acompanhamento.pintar)
            acompanhamento.pintar();
    }
    if (!aberta && desenhada)
        return r;   // nothing left to print
    desenhada = desenhada && paginas.end();
    const print::PortResult saida = impressao.graphic->finish(*impressora, desenhada);
    if (!saida.ok)
        return interrompida(r, saida.error);
    try {
        MarcarFichasImpressasNoLaser(banco, naFolha, login, reimpressao(pedido));
    } catch (const Recusa &e) {
        return interrompida(r, e.mensagem());
    } catch (const db::ErroBanco &e) {
        return interrompida(r, e.textoDoServidor());
    }
    r.impressas = naFolha;
    return r;
}

}  // namespace

ResultadoDaImpressao ImprimirFichas(db::Banco &banco, const print::Printing &impressao, const QString &login,
                                    TForm_FichaImprimirNova &fichaNova, TForm_FichaImprimir &comprovante,
                                    const PedidoDeImpressao &pedido, const AcompanhamentoDaImpressao &acompanhamento)
{
    if (ImpressaoALaser(banco))
        return aLaser(banco, impressao, login, pedido, acompanhamento);
    return naMatricial(banco, impressao, login, fichaNova, comprovante, pedido, acompanhamento);
}

}  // namespace ktrm
