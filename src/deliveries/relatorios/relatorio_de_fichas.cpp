/*
 * Prints records in one of several states as a grouped listing whose titles, headings, groups and
 * cells depend on that state. ComporFichasPorSituacao gets its texts from layout(), gives the
 * frame a page heading, then hands the listing a group key, a group head, a detail writer and, for
 * the forecast, a counting rule. compose(), at the end, pulls the records, so the callbacks must
 * be set before it and what they capture must live until it returns. Detail cells pass through
 * small text caches into one reused line buffer, which is emptied after each record.
 */
#include "relatorio_de_fichas.h"

#include "platform/print/dot_matrix.h"
#include "platform/print/report_frame.h"

#include <algorithm>

namespace ktrm {

namespace {

QString data(const QDate &d)
{
    return print::dateText(d);
}

// What varies on the page from one state to another: the setup title, the printed title with its
// starting column, and the line of column headings, whose spacing must agree with the columns
// written in ComporFichasPorSituacao.
struct Layout {
    QString tituloDoAjuste;
    QString titulo;
    int colunaDoTitulo;
    QString cabecalho;
};

const QString CabecalhoDeAtraso = QStringLiteral(
    "         Controle   Mes Refer   Ordem   Cod Per   Inicio Entrega   Final Entrega   "
    "Atraso    Pagina    Romaneio    Usuario");

// The forecast title needs `cab`: with hoje 10/03 and dias 1 it ends in the date 11/03. The other
// states ignore it, so it may be left out when just the setup title is wanted.
Layout layout(SituacaoDaFicha situacao, const CabecalhoDeFichas &cab = {})
{
    switch (situacao) {
    case SituacaoDaFicha::Previsao:
        return {QStringLiteral("Previsão de Entrega"),
                QStringLiteral("RELATORIO DE PREVISAO DE ENTREGA ATE: ") + data(cab.hoje.addDays(cab.dias)), 45,
                CabecalhoDeAtraso};
    case SituacaoDaFicha::Atrasada:
        return {QStringLiteral("Fichas com Atraso"), QStringLiteral("RELATORIO DE FICHAS ATRASADAS"), 54,
                CabecalhoDeAtraso};
    case SituacaoDaFicha::AtrasadaPorPagina:
        return {QStringLiteral("Fichas com Atraso (por order página)"),
                QStringLiteral("RELATORIO DE FICHAS ATRASADAS POR PAGINA DO GUIA"), 48,
                QStringLiteral("         Controle   Mes Refer   Ordem   Cod Per   Inicio Entrega   Final Entrega   "
                               "Atraso    Fantasia     Pag      Usuario")};
    case SituacaoDaFicha::AguardandoEmbarque:
        return {QStringLiteral("Relatório de fichas não Embarcadas"),
                QStringLiteral("RELATORIO DE FICHAS AGUARDANDO EMBARQUE"), 45,
                CabecalhoDeAtraso};
    case SituacaoDaFicha::Embarcada:
        return {QStringLiteral("Relatório de fichas Embarcadas"), QStringLiteral("RELATORIO DE FICHAS EMBARCADAS"), 48,
                QStringLiteral("         Controle   Mes Refer   Ordem   Cod Per   Inicio Entrega   Final Entrega   "
                               "Rel.Ent  Usuario")};
    case SituacaoDaFicha::ComOcorrencia:
        return {QStringLiteral("Relatório de Fichas com Ocorrência"),
                QStringLiteral("RELATORIO DE OCORRENCIAS PENDENTES"), 48,
                QStringLiteral("         Controle   Mes Refer   Ordem  Ocorrencia Inicio Entrega   Final Entrega   "
                               "Pagina   Usuario")};
    }
    return {};
}

// The first three characters of a page without its trailing blanks.
QStringView chaveDaPagina(QStringView pagina)
{
    // Trailing blanks go before the cut, so "12 " gives "12", but a blank inside the first three
    // characters stays: "12 45" gives "12 " and forms another group.
    while (!pagina.isEmpty() && pagina.back().isSpace())
        pagina.chop(1);
    return pagina.left(3);
}

// A month's records share a few dates and day counts: each text is made
// once and given again while the value repeats.
class DataEmTexto {
public:
    const QString &operator()(const QDateTime &data)
    {
        const QDate dia = data.isValid() ? data.date() : QDate();
        if (!feito_ || dia != dia_) {
            dia_ = dia;
            texto_ = dia.isValid() ? print::dateText(dia) : QString();
            feito_ = true;
        }
        // The reference shows the cached text, which the next different date replaces, so the
        // caller must use it before calling again.
        return texto_;
    }

private:
    bool feito_ = false;
    QDate dia_;
    QString texto_;
};

class NumeroEmTexto {
public:
    const QString &operator()(int numero)
    {
        // Without feito_, a first call with 0 would match the initial numero_ and return an empty
        // text instead of "0".
        if (!feito_ || numero != numero_) {
            numero_ = numero;
            texto_ = QString::number(numero);
            feito_ = true;
        }
        return texto_;
    }

private:
    bool feito_ = false;
    int numero_ = 0;
    QString texto_;
};

// A detail line laid out cell by cell in one text and written to the page
// once: written cell by cell, the page's line grows, and is copied, at each.
// Cells overwrite one another in the order written, as on the page.
class LinhaDeDetalhe {
public:
    void write(int coluna, QStringView texto)
    {
        if (texto.isEmpty())
            return;
        // Columns count from 1 and `coluna` must be at least 1: three characters at column 10 fill
        // indexes 9 to 11, so fim is 12. A cell past the present end first pads the gap with
        // blanks.
        const qsizetype fim = coluna - 1 + texto.size();
        if (texto_.size() < fim)
            texto_.resize(fim, u' ');
        std::copy(texto.begin(), texto.end(), texto_.begin() + (coluna - 1));
        usados_ = std::max(usados_, fim);
    }
    void writeRight(int ultimaColuna, QStringView texto)
    {
        // Text "12" ending in column 89 starts at 88. Text wider than the space loses its left
        // characters: five characters ending in column 3 give inicio -1, and mid(2) keeps the last
        // three.
        const qsizetype inicio = ultimaColuna + 1 - texto.size();
        write(int(std::max<qsizetype>(1, inicio)), inicio >= 1 ? texto : texto.mid(1 - inicio));
    }
    // Writes the line where `linha` is and starts a new one.
    void gravar(print::ReportLine linha)
    {
        linha.write(1, QStringView(texto_).left(usados_));
        // The buffer keeps its length for the next record; blanking the used part is enough
        // because beyond usados_ it holds nothing but blanks.
        std::fill(texto_.begin(), texto_.begin() + usados_, u' ');
        usados_ = 0;
    }

private:
    QString texto_;
    qsizetype usados_ = 0;
};

}  // namespace

QString ChaveDaPagina(const FichaDoRelatorio &ficha)
{
    return chaveDaPagina(ficha.pagina).toString();
}

print::ReportSettings ConfiguracaoDeFichasPorSituacao(SituacaoDaFicha situacao)
{
    // 140 columns on every report, so a four-digit page number ends in 140.
    return print::dotMatrixSettings(layout(situacao).tituloDoAjuste, 140, 17);
}

int DiasDeAtraso(const QDateTime &dataEntregaFinal, const QDate &hoje)
{
    if (!dataEntregaFinal.isValid())
        return 0;
    // Due on 10/03 with today 13/03 gives 3; a date still ahead gives a negative count, raised to
    // 0.
    return std::max<qint64>(0, dataEntregaFinal.date().daysTo(hoje));
}

void ComporFichasPorSituacao(print::TextReport &r, SituacaoDaFicha situacao, const QList<FichaDoRelatorio> &fichas,
                             const CabecalhoDeFichas &cab)
{
    ComporFichasPorSituacao(r, situacao, DaLista(fichas), cab);
}

void ComporFichasPorSituacao(print::TextReport &r, SituacaoDaFicha situacao, const ProximaFicha &proxima,
                             const CabecalhoDeFichas &cab)
{
    const Layout l = layout(situacao, cab);
    const bool aguardando = situacao == SituacaoDaFicha::AguardandoEmbarque;
    const QString regua(136, QLatin1Char('-'));
    const QString dataDoServidor = QStringLiteral("Data: ") + data(cab.dataDoServidor);
    print::ReportFrame quadro(r, [&](print::TextReport &p, int pagina) {
        if (aguardando) {
            p.write(1, 1, cab.firma.left(38));
            p.write(1, 121, dataDoServidor);
            if (cab.inicio && cab.fim)
                p.write(2, 1, QStringLiteral("PERIODO ") + data(*cab.inicio) + QStringLiteral(" ATE ") + data(*cab.fim));
        } else {
            p.write(2, 1, dataDoServidor);
        }
        p.write(2, l.colunaDoTitulo, l.titulo);
        p.write(2, 127, QStringLiteral("Pagina:") + print::pageNumberText(pagina));
        p.write(3, 1, regua);
        p.write(4, 1, l.cabecalho);
        p.write(5, 1, regua);
        return 7;
    }, 60);

    print::GroupedListing<FichaDoRelatorio> listagem;
    const bool porPagina = situacao == SituacaoDaFicha::AtrasadaPorPagina;
    if (porPagina) {
        // The group's key is asked for every record: the last one is given
        // again while the records stay in its group.
        listagem.key = [ultima = QString()](const FichaDoRelatorio &f) mutable {
            const QStringView chave = chaveDaPagina(f.pagina);
            // An empty key equals the null initial text, so isNull() makes the first record store
            // its key even then.
            if (chave != ultima || ultima.isNull())
                ultima = chave.toString();
            return ultima;
        };
        listagem.groupHead = [](print::ReportLine linha, const FichaDoRelatorio &f) {
            linha.write(1, QStringLiteral("Pagina: ") + ChaveDaPagina(f));
        };
    } else {
        listagem.key = [](const FichaDoRelatorio &f) { return f.empresa; };
        listagem.groupHead = [](print::ReportLine linha, const FichaDoRelatorio &f) {
            linha.write(1, QStringLiteral("Empresa: ") + f.empresa + QStringLiteral("       ") + f.razaoSocial);
        };
    }
    DataEmTexto inicial, final;
    NumeroEmTexto dias;
    LinhaDeDetalhe linha;
    listagem.detail = [&](print::ReportLine naPagina, const FichaDoRelatorio &f) {
        // Characters 5 to 12 of the number: "000123456789" prints as "23456789".
        linha.write(10, QStringView(f.controle).mid(4, 8));
        linha.write(22, f.mesReferencia);
        linha.write(34, f.ordem);
        linha.write(42, situacao == SituacaoDaFicha::ComOcorrencia ? f.ocorrencia : f.codigoDoPeriodo);
        linha.write(53, inicial(f.dataEntregaInicial));
        linha.write(69, final(f.dataEntregaFinal));
        switch (situacao) {
        case SituacaoDaFicha::AguardandoEmbarque:
        case SituacaoDaFicha::Previsao:
        case SituacaoDaFicha::Atrasada:
            if (const int atraso = DiasDeAtraso(f.dataEntregaFinal, cab.hoje); atraso > 0)
                linha.writeRight(89, dias(atraso));
            // Cut to ten characters, it ends in column 103, short of the romaneio at 105; the
            // name's twenty end in 135, within the rule's 136.
            linha.write(94, QStringView(f.pagina).left(10));
            linha.write(105, f.romaneio);
            linha.write(116, QStringView(f.nome).left(20));
            break;
        case SituacaoDaFicha::AtrasadaPorPagina:
            if (const int atraso = DiasDeAtraso(f.dataEntregaFinal, cab.hoje); atraso > 0)
                linha.writeRight(89, dias(atraso));
            linha.write(94, QStringView(f.fantasia).left(10));
            linha.write(107, QStringView(f.pagina).left(7));
            linha.write(116, QStringView(f.nome).left(20));
            break;
        case SituacaoDaFicha::Embarcada:
            linha.write(85, f.relacaoEntrega);
            linha.write(93, f.nome);
            break;
        case SituacaoDaFicha::ComOcorrencia:
            linha.write(85, f.pagina);
            linha.write(93, f.nome);
            break;
        }
        linha.gravar(naPagina);
    };
    listagem.subTotal = print::countLine(QStringLiteral("Sub-Total:"), 17);
    listagem.total = print::countLine(QStringLiteral("Total    :"), 17);
    listagem.details = cab.analitico;
    if (situacao == SituacaoDaFicha::Previsao) {
        // Companies with nothing due keep their head and a sub-total of 0.
        const QDate ate = cab.hoje.addDays(cab.dias);
        // With hoje 10/03 and dias 1, records due on 10/03 and 11/03 count; one without a due date
        // does not. `cab` is held by reference and must outlive compose().
        listagem.counts = [&cab, ate](const FichaDoRelatorio &f) {
            const QDate final = f.dataEntregaFinal.date();
            return f.dataEntregaFinal.isValid() && final >= cab.hoje && final <= ate;
        };
    }
    // The records are pulled here, in a single pass; the default-built LinhasPuxadas marks the
    // end.
    listagem.compose(quadro, LinhasPuxadas<FichaDoRelatorio>(proxima), LinhasPuxadas<FichaDoRelatorio>());
}

}  // namespace ktrm
