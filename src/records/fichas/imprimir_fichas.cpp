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

// The records of the list that may print now, in its order: one read for
// the run. A record missing its join, or printed by another workstation
// since the list was loaded (unless reprinting), is counted as skipped.
QList<FichaDeImpressao> fichasDaLista(db::Banco &banco, const PedidoDeImpressao &pedido, int &puladas)
{
    QHash<QString, FichaDeImpressao> lidas = LerFichasDeImpressao(banco, pedido.controles);
    QList<FichaDeImpressao> fichas;
    fichas.reserve(lidas.size());
    for (const QString &controle : pedido.controles) {
        auto f = lidas.find(controle);
        if (f == lidas.end() || (!reimpressao(pedido) && !f->impresso.isEmpty())) {
            ++puladas;
            continue;
        }
        fichas << std::move(*f);
        lidas.erase(f);
    }
    return fichas;
}

// After the pages went out: the records marked in one guarded transaction;
// those another workstation marked first count as skipped too.
bool marcar(db::Banco &banco, const QString &login, const PedidoDeImpressao &pedido, const QStringList &enviadas,
            ResultadoDaImpressao &r)
{
    try {
        r.puladas += int(enviadas.size() - MarcarFichasImpressas(banco, enviadas, login, reimpressao(pedido)).size());
    } catch (const db::ErroBanco &e) {
        r = interrompida(r, e.textoDoServidor());
        return false;
    }
    r.impressas = enviadas;
    return true;
}

// The dot-matrix run: the pages of every record composed first, one page
// per record, then sent as one job (through the preview when the setup asks
// for it), and only once the job went out the records are marked. No row is
// held while the operator looks at the preview.
ResultadoDaImpressao naMatricial(db::Banco &banco, const print::Printing &impressao, const QString &login,
                                 const PedidoDeImpressao &pedido, const AcompanhamentoDaImpressao &acompanhamento)
{
    ResultadoDaImpressao r;
    const print::ReportSettings configuracao = pedido.fichaNova ? TForm_FichaImprimirNova::ConfiguracaoDaFichaNova()
                                                                : TForm_FichaImprimir::ConfiguracaoDoComprovante();
    print::PrintJob job = print::proposedJob(configuracao, impressao.printer);
    if (impressao.setup && !impressao.setup->confirm(TituloDaImpressaoDeFichas, job)) {
        r.fim = Fim::ConfiguracaoCancelada;
        return r;
    }

    QList<FichaDeImpressao> fichas;
    try {
        fichas = fichasDaLista(banco, pedido, r.puladas);
    } catch (const db::ErroBanco &e) {
        return interrompida(r, e.textoDoServidor());
    }
    print::Printing semDialogo = impressao;
    semDialogo.setup = nullptr;   // answered once for the run
    print::TextReport paginas(semDialogo, configuracao);
    QStringList naPagina;
    naPagina.reserve(fichas.size());
    int processadas = r.puladas;
    for (const FichaDeImpressao &f : std::as_const(fichas)) {
        if (acompanhamento.cancelar && acompanhamento.cancelar()) {
            // What was composed goes out: the operator was told to wait for it.
            r.fim = Fim::Cancelada;
            break;
        }
        if (!naPagina.isEmpty())
            paginas.newPage();
        if (pedido.fichaNova)
            TForm_FichaImprimirNova::ComporFichaNova(paginas, f);
        else
            TForm_FichaImprimir::ComporComprovante(paginas, f);
        naPagina << f.controle;
        ++processadas;
        if (acompanhamento.progresso)
            acompanhamento.progresso(processadas, int(naPagina.size()));
    }

    if (!naPagina.isEmpty()) {
        if (!impressao.destination)
            return interrompida(r, QStringLiteral("Nenhuma impressora configurada."));
        const print::PortResult saida = impressao.destination->deliver(paginas.document(), job, print::Failures::Returned);
        if (!saida.ok) {
            if (saida.error.isEmpty()) {
                r.fim = Fim::NaoImpressa;   // the preview closed without printing
                return r;
            }
            return interrompida(r, saida.error);
        }
        if (!marcar(banco, login, pedido, naPagina, r))
            return r;
    }
    if (r.fim == Fim::Concluida && pedido.tipo == TipoDeSelecao::PorEmpresa) {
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

    QList<FichaDeImpressao> fichas;
    try {
        fichas = fichasDaLista(banco, pedido, r.puladas);
    } catch (const db::ErroBanco &e) {
        return interrompida(r, e.textoDoServidor());
    }
    if (fichas.isEmpty())
        return r;   // nothing left to print
    print::GraphicPages paginas(*impressora);
    bool desenhada = paginas.begin();
    QStringList naFolha;
    naFolha.reserve(fichas.size());
    for (qsizetype inicio = 0; inicio < fichas.size() && desenhada; inicio += 3) {
        if (inicio > 0)
            paginas.newPage();
        const QList<FichaDeImpressao> folha = fichas.mid(inicio, 3);
        TForm_FichaImprimirNova::ComporFolha(paginas, folha);
        for (const FichaDeImpressao &f : folha)
            naFolha << f.controle;
        if (acompanhamento.pintar)
            acompanhamento.pintar();
    }
    desenhada = desenhada && paginas.end();
    const print::PortResult saida = impressao.graphic->finish(*impressora, desenhada);
    if (!saida.ok)
        return interrompida(r, saida.error);
    try {
        r.impressas = naFolha;
        const int marcadas = MarcarFichasImpressasNoLaser(banco, naFolha, login, reimpressao(pedido));
        r.puladas += int(naFolha.size()) - marcadas;
    } catch (const Recusa &e) {
        return interrompida(r, e.mensagem());
    } catch (const db::ErroBanco &e) {
        return interrompida(r, e.textoDoServidor());
    }
    return r;
}

}  // namespace

ResultadoDaImpressao ImprimirFichas(db::Banco &banco, const print::Printing &impressao, const QString &login,
                                    TForm_FichaImprimirNova &, TForm_FichaImprimir &,
                                    const PedidoDeImpressao &pedido, const AcompanhamentoDaImpressao &acompanhamento)
{
    if (ImpressaoALaser(banco))
        return aLaser(banco, impressao, login, pedido, acompanhamento);
    return naMatricial(banco, impressao, login, pedido, acompanhamento);
}

}  // namespace ktrm
