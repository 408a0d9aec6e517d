/*
 * Prints the delivery list sheet and ties the first print's stock exit to it.
 * ImprimirComBaixaDeEstoque wraps ImprimirRelacaoDeEntrega and hands it the stock exit as a
 * callback, which runs after the setup dialog and before the sheet is read and composed. The inner
 * method reports through its result and lets database errors out; the outer one turns both into
 * messages. The layout in compor works with a running line number, moved on by records, totals and
 * page breaks, and the foot is placed from the grand total.
 */
#include "relacao_de_entrega_impressao.h"

#include "deliveries/relacoes/folha_impressa.h"
#include "platform/db/banco.h"
#include "platform/ui/dialogos.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

namespace ktrm {

namespace {

// The last line a record may take, and the limit the totals loop tests; the page frame is given
// the same number, so the three stay in step.
constexpr int UltimaLinha = 60;

}  // namespace

TForm_RelacaoDeEntregaImpressao::TForm_RelacaoDeEntregaImpressao(Sessao &sessao, QObject *parent)
    : QObject(parent)
    , sessao_(sessao)
{
    setObjectName(QStringLiteral("Form_RelacaoDeEntregaImpressao"));
}

print::ReportSettings TForm_RelacaoDeEntregaImpressao::configuracao()
{
    return configuracaoDaFolha(QStringLiteral("Relação de Entrega"), 140);
}

TForm_RelacaoDeEntregaImpressao::Resultado TForm_RelacaoDeEntregaImpressao::ImprimirRelacaoDeEntrega(
    const QString &serie, const QString &numero, const QString &modo, const std::function<bool()> &antesDeCompor)
{
    // Only tests that the list can be read, so that no setup dialog opens for a missing one; the
    // data printed is read further down.
    if (!LerCabecalhoDaRelacao(sessao_.banco(), serie, numero))
        return Resultado::NaoEncontrada;
    print::TextReport relatorio(sessao_.impressao(), configuracao());
    if (!relatorio.setup())
        return Resultado::Cancelada;
    if (antesDeCompor && !antesDeCompor())
        return Resultado::Interrompida;
    // Read after the caller's step, so the sheet shows what it committed.
    const std::optional<FolhaDaRelacao> folha = CarregarFolhaDaRelacao(sessao_.banco(), serie, numero);
    // Tested again because the list may have changed while the dialog was open.
    if (!folha)
        return Resultado::NaoEncontrada;
    compor(relatorio, *folha, modo == QStringLiteral("N"));
    // By now the caller's step has already run, so an output error comes back as a result and not
    // as an exception.
    try {
        return relatorio.close() ? Resultado::Impressa : Resultado::FalhaNaSaida;
    } catch (const std::exception &) {
        return Resultado::FalhaNaSaida;
    }
}

TForm_RelacaoDeEntregaImpressao::Resultado TForm_RelacaoDeEntregaImpressao::ImprimirComBaixaDeEstoque(
    const QString &serie, const QString &numero, const QString &modo, const TextosDaImpressao &textos)
{
    QString recusa;
    bool baixou = false;
    // Refusals and database errors are caught here and kept as text: the callback then answers
    // false, printing stops, and the message waits until the call has returned.
    const auto baixar = [&] {
        try {
            BaixarEstoqueNaImpressao(sessao_.banco(), sessao_.usuario().login, serie, numero, textos);
            baixou = true;
        } catch (const Recusa &r) {
            recusa = r.mensagem();
        } catch (const db::ErroBanco &e) {
            recusa = MensagemFalhaNaBaixa + QLatin1Char('\n') + e.textoDoServidor();
        }
        return baixou;
    };
    Resultado resultado;
    try {
        resultado = ImprimirRelacaoDeEntrega(serie, numero, modo, baixar);
    } catch (const db::ErroBanco &e) {
        // The flag tells the two cases apart: an error with it still false came before the stock
        // exit went through, so nothing was written off.
        if (!baixou) {
            sessao_.dialogos().mensagem(MensagemFalhaNaBaixa + QLatin1Char('\n') + e.textoDoServidor());
            return Resultado::Interrompida;
        }
        resultado = Resultado::FalhaNaSaida;   // the sheet could not be read after the commit
    }
    // A kept refusal goes with the result Interrompida, so neither of the two tests below adds a
    // second message.
    if (!recusa.isEmpty())
        sessao_.dialogos().mensagem(recusa);
    if (resultado == Resultado::NaoEncontrada)
        sessao_.dialogos().mensagem(MensagemRelacaoNaoEncontrada);
    if (resultado == Resultado::FalhaNaSaida)
        sessao_.dialogos().aviso(MensagemFalhaNaImpressao);
    return resultado;
}

void TForm_RelacaoDeEntregaImpressao::compor(print::TextReport &r, const FolhaDaRelacao &folha, bool detalhado)
{
    const QString regua(133, QLatin1Char('-'));
    const CabecalhoDaRelacao &cab = folha.cabecalho;
    print::ReportFrame quadro(r, [&](print::TextReport &p, int pagina) {
        p.write(1, 1, QStringLiteral("EMISSAO: ") + dataDaFolha(cab.emissao), print::Bold);
        p.write(1, 48, QStringLiteral("RELATORIO DE ENTREGAS P/P   -    No.: ") + cab.numero, print::Bold);
        p.write(1, 124, QStringLiteral("PAGINA:  ") + QString::number(pagina), print::Bold);
        p.write(2, 1, regua, print::Bold);
        p.write(3, 1, QStringLiteral("MOTORISTA  : ") + cab.motorista, print::Bold);
        p.write(3, 71, QStringLiteral("PLACA:   ") + cab.placa, print::Bold);
        p.write(4, 1, regua, print::Bold);
        if (!detalhado)
            return 5;
        p.write(5, 1, TitulosDasFichas, print::Bold);
        p.write(6, 1, regua, print::Bold);
        return 7;
    }, UltimaLinha);

    int c = quadro.line();
    if (detalhado)
        for (const FichaDaFolha &f : folha.fichas) {
            if (c > UltimaLinha) {
                quadro.newPage();
                c = quadro.line();
            }
            escreverFicha(quadro.at(c++), f);
        }
    // The end of the records: a rule in detailed mode, and the line after it
    // starts the page's totals.
    const auto fimDosRegistros = [&] {
        if (detalhado)
            quadro.at(c).write(1, regua);
        return ++c;
    };
    int inicio = fimDosRegistros();
    // One totals section: its title block where it starts on a page, its
    // rows up to line 60, the rest on the next page under the title again.
    const auto secao = [&](const QList<TotalDaFolha> &linhas, const std::function<void()> &titulo) {
        // Kept outside the page loop, so the rows go on after a page break where they stopped.
        qsizetype i = 0;
        while (true) {
            while (i < linhas.size() && c <= UltimaLinha) {
                // True only before the first row on a page, since the title itself moves c on.
                if (c == inicio)
                    titulo();
                print::ReportLine l = quadro.at(c++);
                // Quantities end at column 30, under the last letter of "Qtde" (27 to 30), and
                // names start at 36, under "Totais".
                l.writeRight(30, QString::number(linhas[i].quantidade));
                l.write(36, linhas[i].nome);
                ++i;
            }
            if (i == linhas.size())
                return;
            quadro.newPage();
            c = quadro.line();
            inicio = fimDosRegistros();
        }
    };
    secao(folha.porPeriodo, [&] {
        ++c;
        quadro.at(c).write(27, u"Qtde  -  Totais por Tipo De Cesta: ");
        quadro.at(c + 1).write(27, u"----  -  ------------------------- ");
        c += 2;
    });
    quadro.at(c).write(25, u"------");
    quadro.at(c + 1).writeRight(30, QString::number(folha.total));
    c += 3;
    // Without this the second section would print its rows with no title on this page.
    inicio = c;
    secao(folha.porEmpresa, [&] {
        quadro.at(c).write(1, regua);
        quadro.at(c + 1).write(27, u"Qtde  -  Totais por Empresas : ");
        quadro.at(c + 2).write(27, u"----  -  --------------------- ");
        c += 3;
    });
    quadro.at(c).write(25, u"------");
    const int total = c + 1;
    quadro.at(total).writeRight(30, QString::number(folha.total));

    // The foot stands at fixed distances from the grand total; one that
    // would run past the form goes whole to a new page under the head.
    const int g = quadro.keepOnPage(total, 3, 17);
    quadro.at(g + 3).write(1, regua);
    quadro.at(g + 4).write(1, u"DEVOLUCAO DE CESTAS");
    quadro.at(g + 5).write(1, u"-------------------");
    quadro.at(g + 6).write(1, u"Empresa                         Quantidade");
    const QString linhaDeDevolucao = QStringLiteral("_______________________________ __________");
    for (int i = 7; i <= 11; ++i)
        quadro.at(g + i).write(1, linhaDeDevolucao);
    quadro.at(g + 9).write(43, u"   CONFERENTE RETORNO.: _____________________________");
    quadro.at(g + 11).write(43, u"   DATA DE SAIDA......: _____/_____/_____");
    quadro.at(g + 14).write(1, u"CONFERENTE..: ____________________________   ENCARREGADO........: "
                                u"_____________________________ CONTROLE.: __________________________");
    quadro.at(g + 15).write(1, u"                         ASS.                                                 ASS."
                                u"                                    ASS.           ");
    // Cut to 80 characters so that the remarks stay on one line.
    quadro.at(g + 17).write(1, QStringLiteral("OBSERVACAO: ") + cab.observacoes.left(80), print::Bold);
}

}  // namespace ktrm
