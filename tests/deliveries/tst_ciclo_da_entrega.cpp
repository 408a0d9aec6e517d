// One delivery cycle through the rules alone, as the operators run it:
// records issued, put on a route, the route on a list, the list printed with
// its stock exit, occurrences on two records, those two moved to a new list,
// the old list written off, the returned baskets reversed. Then the stock
// ledger, the list membership and one record's event log must all agree.

#include "deliveries/baixa/baixa_da_relacao.h"
#include "deliveries/relacoes/folhas_da_relacao.h"
#include "deliveries/relacoes/baixa_na_impressao.h"
#include "deliveries/relacoes/cabeca_da_relacao.h"
#include "deliveries/relacoes/lancamento_na_relacao.h"
#include "deliveries/baixa/nova_relacao.h"
#include "deliveries/ocorrencias/ocorrencia_na_ficha.h"
#include "deliveries/roteiros/regras_do_roteiro.h"
#include "platform/db/banco.h"
#include "platform/db/modelo_de_linhas.h"
#include "records/fichas/emissao_de_fichas.h"
#include "shell/ocorrencia_ficha.h"
#include "shell/numero.h"
#include "stock/estorno_de_retornos.h"
#include "support/caso_de_banco.h"
#include "support/livro_de_estoque.h"

#include <QtTest>

using namespace ktrm;

namespace ktrm::teste {
// The delivery reversal rule, from a file of its own: its header and the
// write-off's both name a "NA R.E" constant.
void estornarEntregaNoCiclo(db::Banco &banco, const QuemLanca &quem, const QString &controle);
}  // namespace ktrm::teste

namespace {

const QString Login = QStringLiteral("TESTE");
const QDate Hoje(2026, 12, 17);

// Retains the record, brings its basket back and notifies the company.
const TipoDeOcorrencia Ausente{QStringLiteral("001"), QStringLiteral("AUSENTE"), QStringLiteral("SIM"),
                               QStringLiteral("SIM"), QStringLiteral("SIM")};
// Frees the record and brings its basket back.
const TipoDeOcorrencia EnderecoErrado{QStringLiteral("002"), QStringLiteral("ENDERECO ERRADO"), QStringLiteral("NAO"),
                                      QStringLiteral("SIM"), QStringLiteral("NAO")};

}  // namespace

class TestCicloDaEntrega : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestCicloDaEntrega() : CasoDeBanco(QStringLiteral("ciclo_da_entrega")) {}

private:
    // The record's event lines, as a multiset: what a step added is the
    // difference from the lines read before it.
    QStringList eventos(const QString &ficha)
    {
        QStringList l = lerLinhas(QStringLiteral("SELECT HistoricoMovimento FROM OcorrenciaFicha WHERE Ficha = :f"),
                                  {{QStringLiteral("f"), ficha}});
        l.sort();
        return l;
    }

    QStringList novos(const QString &ficha, QStringList &vistos)
    {
        QStringList agora = eventos(ficha);
        QStringList acrescidos = agora;
        for (const QString &v : std::as_const(vistos))
            acrescidos.removeOne(v);
        vistos = agora;
        return acrescidos;
    }

    void tipo(const TipoDeOcorrencia &t)
    {
        db::Comando c(*banco_, QStringLiteral("INSERT INTO Ocorrencia (Ocorrencia, Descricao, PagaEntrega, ReterFicha, "
                                              "Estornar, EnviaEmail) VALUES (:o, :d, 'NAO', :r, :e, :m)"));
        c.bind(QStringLiteral("o"), t.ocorrencia)
            .bind(QStringLiteral("d"), t.descricao)
            .bind(QStringLiteral("r"), t.reterFicha)
            .bind(QStringLiteral("e"), t.estornar)
            .bind(QStringLiteral("m"), t.enviaEmail)
            .executar();
    }

private Q_SLOTS:
    void cicloCompleto()
    {
        auto d = dados();
        const QString cesta = d.cesta({.saldo = 10});
        const teste::EmpresaDeTeste empresa = d.empresa({.cesta = cesta});
        const QStringList funcionarios = d.usuarios(empresa, 6);
        const QString placa = d.veiculo();
        const QString outraPlaca = d.veiculo();
        tipo(Ausente);
        tipo(EnderecoErrado);

        // Issue.
        QStringList fichas;
        {
            db::Transacao t(*banco_);
            BloquearSerie(*banco_, series::Controle);
            const auto periodo = LerPeriodoAtivo(*banco_, empresa.codigo, empresa.periodo.codigo);
            QVERIFY(periodo);
            const QString hora = banco_->horaServidor();
            for (const QString &u : funcionarios)
                fichas += EmitirFichas(*banco_, {*periodo, u, 1, ProximaOrdem(*banco_, u, periodo->mesDeReferencia),
                                                 Login, Hoje, evento::InclusaoIndividual, hora, {}, {}});
            t.confirmar();
        }
        QCOMPARE(fichas.size(), 6);
        const QString ausente = fichas[0];
        const QString enderecoErrado = fichas[1];
        QStringList vistos;
        QCOMPARE(novos(ausente, vistos), QStringList{evento::InclusaoIndividual});

        // Route.
        const QString roteiro = NovoRoteiro(*banco_);
        for (const QString &f : fichas)
            IncluirFichaNoRoteiro(*banco_, Login, roteiro, f, BuscaNoRoteiro::Ficha);
        QCOMPARE(novos(ausente, vistos), QStringList{evento::IncluidaNoRoteiro + roteiro});

        // List, by route.
        const QString numero = ReservarNumeroDaRelacao(*banco_);
        CabecaDaRelacao cabeca = NovaCabeca(QStringLiteral("ENT"), numero, Hoje, Login);
        cabeca.placa = placa;
        GravarNovaRelacao(*banco_, cabeca, false);
        const Relacao antiga{QStringLiteral("ENT"), numero};
        const RoteiroIncluido incluido = IncluirRoteiroNaRelacao(*banco_, {Login, Hoje}, antiga, roteiro);
        QVERIFY(incluido.puladas.isEmpty());
        const QStringList daLista = novos(ausente, vistos);
        QCOMPARE(daLista.size(), 1);
        QVERIFY2(daLista[0].startsWith(evento::IncluidaNaRelacao + numero), qPrintable(daLista[0]));

        // First print: six baskets out.
        QCOMPARE(BaixarEstoqueNaImpressao(*banco_, Login, antiga.serie, numero, TextosDaImpressaoDaSerie(antiga.serie)),
                 BaixaNaImpressao::Baixada);
        QCOMPARE(novos(ausente, vistos), QStringList{evento::RelacaoImpressa + numero});

        // Occurrences on two records of the printed list.
        const QuemLanca quem{Login, QStringLiteral("OPERADOR DE TESTE"), Hoje, banco_->dataHoraServidor()};
        for (const auto &[ficha, t] : {std::pair{ausente, Ausente}, std::pair{enderecoErrado, EnderecoErrado}}) {
            db::Transacao tr(*banco_);
            LancarOcorrencia(*banco_, quem, {ficha, t, {QStringLiteral("VOLTOU COM A CESTA")}});
            tr.confirmar();
        }
        QCOMPARE(novos(ausente, vistos), QStringList{evento::OcorrenciaGerada + Ausente.descricao});
        QCOMPARE(contar(QStringLiteral("Retorno"), QStringLiteral("Situacao = 'Nao Estornado'")), 2);
        QCOMPARE(contar(QStringLiteral("EnvioEmailOcorrencia")), 1);

        // The two records go out again on a new list; the other four stay.
        const ResultadoDaNovaRelacao nova = GerarNovaRelacao(
            *banco_, quem, {antiga, {outraPlaca, QString(), Hoje, Login}, {ausente, enderecoErrado}, std::nullopt});
        QVERIFY2(nova.concluido, qPrintable(nova.mensagem));
        QCOMPARE(nova.movidas, 2);
        const QStringList daNova = novos(ausente, vistos);
        QCOMPARE(daNova.size(), 1);
        QVERIFY2(daNova[0].startsWith(evento::IncluidaNaRelacao + nova.numero), qPrintable(daNova[0]));

        // The old list is written off: four delivered, the moved two left alone.
        const BaixaDaRelacao baixa = BaixarRelacaoDeEntrega(*banco_, antiga, Hoje, Login);
        QCOMPARE(baixa.entregues, 4);
        QCOMPARE(baixa.retiradas, 0);
        QVERIFY(baixa.temRetorno);
        QCOMPARE(novos(ausente, vistos), QStringList{evento::RelacaoBaixada + numero});

        // The returned baskets come back into stock.
        const EstornoDaRelacao estorno = EstornarRelacaoDeEntrega(*banco_, Login, Hoje, antiga.serie, numero);
        QCOMPARE(estorno.total(), 2);

        // Stock: the ledger chains and the balance is pickups - exit + reversal.
        QCOMPARE(teste::verificarLivroDeEstoque(*banco_, cesta), QStringList{});
        QCOMPARE(ler(QStringLiteral("SELECT Saldo FROM Produto WHERE CodigoDaCesta = :c"), {{QStringLiteral("c"), cesta}})
                     .toDouble(),
                 10.0 - 6 + 2);

        // Membership: each record delivered, or on exactly one open list whose
        // head, link row and the record's own columns agree.
        for (const QString &f : fichas) {
            const QStringList linha = lerLinhas(
                QStringLiteral("SELECT COALESCE(SerieRelacaoEntrega, '') || '|' || COALESCE(RelacaoEntrega, '') || '|' || "
                               "CASE WHEN Entrega IS NULL THEN 'N' ELSE 'S' END FROM Movimento WHERE Controle = :f"),
                {{QStringLiteral("f"), f}});
            QCOMPARE(linha.size(), 1);
            const QStringList partes = linha[0].split(QLatin1Char('|'));
            const int abertas = contar(QStringLiteral("RelacaoDeEntregaMovimento"),
                                       QStringLiteral("Controle = :f AND EXISTS (SELECT 1 FROM RelacaoDeEntrega R WHERE "
                                                      "R.SerieRelacaoEntrega = RelacaoDeEntregaMovimento.SerieRelacaoEntrega "
                                                      "AND R.RelacaoEntrega = RelacaoDeEntregaMovimento.NumeroRelacaoEntrega "
                                                      "AND R.Situacao = 'Aberta')"),
                                       {{QStringLiteral("f"), f}});
            if (partes[2] == QLatin1String("S")) {
                QCOMPARE(partes[1].trimmed(), numero);
                QCOMPARE(abertas, 0);
                continue;
            }
            QCOMPARE(abertas, 1);
            QCOMPARE(partes[0].trimmed(), QStringLiteral("ENT"));
            QCOMPARE(partes[1].trimmed(), nova.numero);
            QCOMPARE(contar(QStringLiteral("RelacaoDeEntregaMovimento"),
                            QStringLiteral("Controle = :f AND SerieRelacaoEntrega = 'ENT' AND NumeroRelacaoEntrega = :n"),
                            {{QStringLiteral("f"), f}, {QStringLiteral("n"), nova.numero}}),
                     1);
        }
        QCOMPARE(contar(QStringLiteral("Movimento"), QStringLiteral("Entrega IS NOT NULL AND TipoDeBaixa = 'NA R.E'")), 4);

        // A delivery reversed on the old list reopens it; the two records the
        // write-off moved are the new list's now, so the reopened list
        // neither counts nor prints nor works on them, while the new list
        // holds them.
        const QString estornada = fichas[2];
        teste::estornarEntregaNoCiclo(*banco_, quem, estornada);
        QCOMPARE(ler(QStringLiteral("SELECT Situacao FROM RelacaoDeEntrega WHERE SerieRelacaoEntrega = 'ENT' "
                                    "AND RelacaoEntrega = :n"),
                     {{QStringLiteral("n"), numero}})
                     .toString(),
                 QStringLiteral("Aberta"));
        const TotaisDaRelacao totais = CalcularTotais(*banco_, antiga);
        QCOMPARE(totais.fichas, 4);
        QCOMPARE(totais.retidas, 0);
        QCOMPARE(totais.naoBaixadas, 1);
        QCOMPARE(totais.jaBaixadas, 3);
        QCOMPARE(ContarRelacao(*banco_, antiga).fichas, 4);
        QCOMPARE(FichasDaRelacao(*banco_, antiga, false).size(), 4);
        const auto folha = CarregarFolhaDaRelacao(*banco_, antiga.serie, numero);
        QVERIFY(folha);
        QStringList naFolha;
        for (const FichaDaFolha &f : folha->fichas)
            naFolha += f.controle;
        naFolha.sort();
        QCOMPARE(naFolha, fichas.mid(2));
        QCOMPARE(folha->total, 4);
        db::ModeloDeLinhas trabalho(colunasDasFichasNaoEntregues());
        CarregarFichasNaoEntregues(*banco_, antiga, trabalho);
        QCOMPARE(trabalho.rowCount(), 1);
        QCOMPARE(trabalho.valor(0, QStringLiteral("Controle")).toString(), estornada);
        const Relacao daNovaRelacao{QStringLiteral("ENT"), nova.numero};
        QCOMPARE(CalcularTotais(*banco_, daNovaRelacao).fichas, 2);
        QCOMPARE(CarregarFolhaDaRelacao(*banco_, daNovaRelacao.serie, nova.numero)->total, 2);
    }
};

QTEST_GUILESS_MAIN(TestCicloDaEntrega)
#include "tst_ciclo_da_entrega.moc"
