/*
 * Writes delivery lists grouped by company and driver, closing each driver's group with a box of
 * counts and the report with a grand total. Both ComporFichasEmRelacoes overloads feed one
 * template, compor, with list iterators or with an iterator that pulls rows as they are read.
 * compor tracks the page line itself, in `linha`, and asks the frame for a new page when it passes
 * 60 with rows left. Rows must arrive with a company's and a driver's lists together, because a
 * group ends where either differs from the next row.
 */
#include "relatorio_de_fichas_em_relacoes.h"

#include "platform/print/dot_matrix.h"
#include "platform/print/report_frame.h"

#include <optional>

namespace ktrm {

print::ReportSettings ConfiguracaoDeFichasEmRelacoes()
{
    return print::dotMatrixSettings(QStringLiteral("Relatório de fichas Embarcadas"), 140, 17);
}

QString NumeroDaRelacao(const QString &serie, const QString &relacao)
{
    return serie == QLatin1String("PRE") ? relacao + QStringLiteral(" PRE") : relacao;
}

namespace {

// One pass, each list read once: the next one is only compared with what
// was kept of the one before.
template <class Iterador>
void compor(print::TextReport &r, Iterador it, const Iterador fim, const QDate &dataDoServidor)
{
    using print::Bold;
    const QString regua(136, QLatin1Char('-'));
    const QString caixa(57, QLatin1Char('-'));
    print::ReportFrame quadro(r, [&](print::TextReport &p, int pagina) {
        p.write(2, 1, QStringLiteral("Data: ") + dataDoServidor.toString(QStringLiteral("dd/MM/yyyy")));
        p.write(2, 48, QStringLiteral("RELATORIO DE FICHAS EMBARCADAS - QUEBRA POR MOTORISTA"));
        p.write(2, 127, QStringLiteral("Pagina:") + print::pageNumberText(pagina));
        p.write(3, 1, regua, Bold);
        p.write(4, 1,
                QStringLiteral("         MOTORISTA                           FONE                              RE"
                               "                         EMISSAO            QTDE FICHAS"),
                Bold);
        p.write(5, 1, regua, Bold);
        return 6;
    }, 60);
    // Six characters wide, so counts written at column 131 end in 136, like the detail's own
    // counts.
    const auto numero = [](double n) { return QString::number(qint64(n)).rightJustified(6, QLatin1Char(' ')); };
    // The counts of a driver group or of the report, between two rules.
    const auto contas = [&](int linha, int relacoesDoGrupo, int fichasDoGrupo, int colunaDoRotulo,
                            const QString &rotulo) {
        print::ReportLine l = quadro.at(linha);
        l.write(80, numero(relacoesDoGrupo), Bold);
        l.write(88, QStringLiteral(" RE(s)"), Bold);
        l.write(colunaDoRotulo, rotulo, Bold);
        l.write(131, numero(fichasDoGrupo), Bold);
    };
    // Takes three lines and leaves `linha` on the one after: from 21, rules on 21 and 23, counts
    // on 22, and `linha` becomes 24.
    const auto fecharCaixa = [&](int &linha, int relacoesDoGrupo, int fichasDoGrupo) {
        quadro.at(linha).write(80, caixa, Bold);
        contas(++linha, relacoesDoGrupo, fichasDoGrupo, 118, QStringLiteral("TOTAL FICHAS"));
        quadro.at(++linha).write(80, caixa, Bold);
        ++linha;
    };

    int relacoesDoGrupo = 0, fichasDoGrupo = 0, relacoesDoRelatorio = 0, fichasDoRelatorio = 0;
    int linha = quadro.line();
    bool alguma = false;
    while (it != fim) {
        alguma = true;
        while (it != fim && linha <= 60) {
            // Runs again at the top of a new page, so a company that continues has its name
            // repeated.
            ++linha;
            quadro.at(linha).write(1, QStringLiteral("Empresa: ") + it->empresa + QStringLiteral("       ") + it->razaoSocial,
                                   Bold);
            ++linha;
            // A company's first row, and a page's, names its driver.
            std::optional<QString> ultimoMotorista;
            // Copied, since `it` moves on before the comparison below and a pulled row may no
            // longer be there.
            const QString empresa = it->empresa;
            while (it != fim && it->empresa == empresa && linha <= 60) {
                ++relacoesDoGrupo;
                const QString cpf = it->motCpf.trimmed();
                print::ReportLine l = quadro.at(linha);
                // An unset ultimoMotorista differs from any value, even a blank cpf, so a first
                // row still gets its name.
                if (cpf != ultimoMotorista) {
                    l.write(10, it->motNome.left(35));
                    l.write(46, it->motFone.left(28));
                }
                l.write(80, NumeroDaRelacao(it->serie, it->relacao));
                if (it->emissao.isValid())
                    l.write(106, print::dateText(it->emissao.date()));
                l.writeRight(136, QString::number(it->fichas));
                fichasDoGrupo += it->fichas;
                fichasDoRelatorio += it->fichas;
                ++relacoesDoRelatorio;
                ++linha;
                ultimoMotorista = cpf;
                ++it;
                // `it` is already on the next row here. At the end there is none, so the last
                // group stays open for the closing lines after the loop.
                if (it != fim && (it->motCpf.trimmed() != cpf || it->empresa != empresa)) {
                    fecharCaixa(linha, relacoesDoGrupo, fichasDoGrupo);
                    relacoesDoGrupo = fichasDoGrupo = 0;
                }
            }
        }
        // A new page is asked for just when rows remain, so none follows the last row.
        if (it != fim) {
            quadro.newPage();
            linha = quadro.line();
        }
    }
    if (!alguma)
        return;
    // The last group's box shares its closing rule with the report's.
    quadro.at(linha).write(80, caixa, Bold);
    // From `linha` 20: rules on 20, 22 and 24, the driver's counts on 21, the report's on 23, and
    // the frame moved to 25.
    contas(linha + 1, relacoesDoGrupo, fichasDoGrupo, 117, QStringLiteral("TOTAL FICHAS"));
    quadro.at(linha + 2).write(80, caixa, Bold);
    contas(linha + 3, relacoesDoRelatorio, fichasDoRelatorio, 108, QStringLiteral("TOTAL GERAL DE FICHAS "));
    quadro.at(linha + 4).write(80, caixa, Bold);
    quadro.moveTo(linha + 5);
}

}  // namespace

void ComporFichasEmRelacoes(print::TextReport &r, const QList<RelacaoDaEmpresa> &relacoes, const QDate &dataDoServidor)
{
    compor(r, relacoes.cbegin(), relacoes.cend(), dataDoServidor);
}

void ComporFichasEmRelacoes(print::TextReport &r, const ProximaRelacao &proxima, const QDate &dataDoServidor)
{
    compor(r, LinhasPuxadas<RelacaoDaEmpresa>(proxima), LinhasPuxadas<RelacaoDaEmpresa>(), dataDoServidor);
}

}  // namespace ktrm
