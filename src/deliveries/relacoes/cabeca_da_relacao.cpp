#include "cabeca_da_relacao.h"

#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "platform/db/gravador.h"
#include "shell/funcoes.h"
#include "shell/numero.h"

namespace ktrm {

namespace {

const QString SelecaoDaCabeca =
    QStringLiteral("SELECT R.SerieRelacaoEntrega, R.RelacaoEntrega, R.Placa, R.Emissao, R.Saida, R.Observacoes, "
                   "R.Situacao, R.Login, V.MotNome, R.Impresso FROM RelacaoDeEntrega R "
                   "JOIN Veiculo V ON V.Placa = R.Placa ");

QList<CabecaDaRelacao> lerCabecas(db::Comando &c)
{
    QList<CabecaDaRelacao> lista;
    c.executar();
    while (c.proxima())
        lista.append({c.texto(0), c.texto(1), c.texto(2), db::comoDataHora(c.valor(3)), db::comoDataHora(c.valor(4)),
                      c.texto(5), c.texto(6), c.texto(7), c.texto(8), c.texto(9) == QLatin1String("SIM")});
    return lista;
}

int contar(db::Banco &banco, const QString &sql, const Relacao &r)
{
    db::Comando c(banco, sql);
    c.bind(QStringLiteral("s"), r.serie).bind(QStringLiteral("n"), r.numero);
    return c.primeira() ? c.valor(0).toInt() : 0;
}

// Locks the vehicle row and checks it can take a list: a driver's name, and
// no other open list unless released.
void conferirVeiculo(db::Banco &banco, const CabecaDaRelacao &cabeca, bool liberada, bool semMotorista = false)
{
    db::Comando v(banco, QStringLiteral("SELECT MotNome FROM Veiculo WHERE Placa = :p") + banco.dialeto().paraAtualizar());
    v.bind(QStringLiteral("p"), cabeca.placa.trimmed());
    if (!v.primeira() || (v.texto(0).isEmpty() && !semMotorista))
        throw Recusa(MensagemVeiculoNaoCadastrado, QStringLiteral("DBEdit_Placa"));
    if (!liberada && OutraRelacaoAberta(banco, cabeca.placa, {cabeca.serie, cabeca.numero}))
        throw OutraRelacaoDoVeiculo();
}

}  // namespace

std::optional<CabecaTravada> TravarCabecaDaRelacao(db::Banco &banco, const Relacao &relacao)
{
    db::Comando c(banco, QStringLiteral("SELECT Situacao, Impresso, Placa FROM RelacaoDeEntrega "
                                        "WHERE SerieRelacaoEntrega = :s AND RelacaoEntrega = :n")
                             + banco.dialeto().paraAtualizar());
    c.bind(QStringLiteral("s"), relacao.serie).bind(QStringLiteral("n"), relacao.numero);
    if (!c.primeira())
        return std::nullopt;
    return CabecaTravada{c.texto(0), c.texto(1) == QLatin1String("SIM"), c.texto(2)};
}

QString ReservarNumeroDaRelacao(db::Banco &banco, const QString &serie)
{
    return ProximoNumero(banco, serie == QLatin1String("PRE") ? series::PreEntrega : series::Entrega);
}

CabecaDaRelacao NovaCabeca(const QString &serie, const QString &numero, const QDate &hoje, const QString &login)
{
    CabecaDaRelacao c;
    c.serie = serie;
    c.numero = numero;
    c.emissao = QDateTime(hoje, QTime(0, 0));
    c.saida = c.emissao;
    c.situacao = QStringLiteral("Aberta");
    c.login = login;
    return c;
}

QList<CabecaDaRelacao> BuscarRelacaoPorNumero(db::Banco &banco, const QString &numero, const QString &serie)
{
    QString n;
    try {
        n = IncrementaComZeros(numero.trimmed(), 0, 6);
    } catch (const ErroDeConversao &) {
        return {};
    }
    db::Comando c(banco, SelecaoDaCabeca + QStringLiteral("WHERE R.SerieRelacaoEntrega = :s AND R.RelacaoEntrega = :n"));
    c.bind(QStringLiteral("s"), serie).bind(QStringLiteral("n"), n);
    return lerCabecas(c);
}

QList<CabecaDaRelacao> BuscarRelacaoPorData(db::Banco &banco, const QDate &dia)
{
    db::Comando c(banco, SelecaoDaCabeca
                             + QStringLiteral("WHERE R.Emissao >= :d AND R.Emissao < :fim "
                                              "ORDER BY R.SerieRelacaoEntrega, R.RelacaoEntrega"));
    c.bind(QStringLiteral("d"), dia).bind(QStringLiteral("fim"), dia.addDays(1));
    return lerCabecas(c);
}

std::optional<CabecaDaRelacao> LerCabecaDaRelacao(db::Banco &banco, const Relacao &relacao)
{
    db::Comando c(banco, SelecaoDaCabeca + QStringLiteral("WHERE R.SerieRelacaoEntrega = :s AND R.RelacaoEntrega = :n"));
    c.bind(QStringLiteral("s"), relacao.serie).bind(QStringLiteral("n"), relacao.numero);
    const auto lista = lerCabecas(c);
    if (lista.isEmpty())
        return std::nullopt;
    return lista.first();
}

QString MotoristaDaPlaca(db::Banco &banco, const QString &placa)
{
    db::Comando c(banco, QStringLiteral("SELECT MotNome FROM Veiculo WHERE Placa = :p"));
    c.bind(QStringLiteral("p"), placa.trimmed());
    return c.primeira() ? c.texto(0) : QString();
}

bool OutraRelacaoAberta(db::Banco &banco, const QString &placa, const Relacao &propria)
{
    db::Comando c(banco, QStringLiteral("SELECT COUNT(*) FROM RelacaoDeEntrega WHERE Placa = :p AND Situacao = 'Aberta' "
                                        "AND NOT (SerieRelacaoEntrega = :s AND RelacaoEntrega = :n)"));
    c.bind(QStringLiteral("p"), placa.trimmed())
        .bind(QStringLiteral("s"), propria.serie)
        .bind(QStringLiteral("n"), propria.numero);
    return c.primeira() && c.valor(0).toInt() > 0;
}

void InserirCabecaDaRelacao(db::Banco &banco, const CabecaDaRelacao &cabeca, bool liberada, bool semMotorista)
{
    conferirVeiculo(banco, cabeca, liberada, semMotorista);
    db::Comando c(banco,
                  QStringLiteral("INSERT INTO RelacaoDeEntrega (SerieRelacaoEntrega, RelacaoEntrega, Placa, Emissao, "
                                 "Saida, Observacoes, Login, Situacao, Impresso) "
                                 "VALUES (:s, :n, :p, :e, :sa, :o, :l, 'Aberta', 'NAO')"),
                  QStringLiteral("RelacaoDeEntrega"));
    c.bind(QStringLiteral("s"), cabeca.serie)
        .bind(QStringLiteral("n"), cabeca.numero)
        .bind(QStringLiteral("p"), cabeca.placa.trimmed())
        .bind(QStringLiteral("e"), cabeca.emissao)
        .bind(QStringLiteral("sa"), cabeca.saida.isValid() ? QVariant(cabeca.saida) : QVariant())
        .bind(QStringLiteral("o"), cabeca.observacoes)
        .bind(QStringLiteral("l"), cabeca.login)
        .executar();
}

void GravarNovaRelacao(db::Banco &banco, const CabecaDaRelacao &cabeca, bool liberada)
{
    try {
        db::Transacao transacao(banco);
        InserirCabecaDaRelacao(banco, cabeca, liberada);
        transacao.confirmar();
    } catch (const db::ErroBanco &erro) {
        throw Recusa(MensagemRelacaoNaoIncluida + QLatin1Char('\n') + erro.textoDoServidor());
    }
}

QString MensagemRelacaoAlteradaEmOutraEstacao(const QString &numero)
{
    return QStringLiteral("A Relação de Entrega %1 foi alterada em outra estação.").arg(numero);
}

void GravarAlteracaoDaRelacao(db::Banco &banco, const CabecaDaRelacao &cabeca, const CabecaDaRelacao &lida,
                              bool liberada)
{
    const auto momento = [](const QDateTime &d) { return d.isValid() ? QVariant(d) : QVariant(); };
    try {
        db::Transacao transacao(banco);
        conferirVeiculo(banco, cabeca, liberada);
        const int alteradas = db::atualizarSeInalterada(
            banco, QStringLiteral("RelacaoDeEntrega"),
            {{QStringLiteral("Placa"), cabeca.placa.trimmed()},
             {QStringLiteral("Saida"), momento(cabeca.saida)},
             {QStringLiteral("Observacoes"), cabeca.observacoes}},
            QStringLiteral("SerieRelacaoEntrega = :s AND RelacaoEntrega = :n AND Situacao = 'Aberta'"),
            {{QStringLiteral("s"), cabeca.serie}, {QStringLiteral("n"), cabeca.numero}},
            {{QStringLiteral("Placa"), lida.placa},
             {QStringLiteral("Saida"), momento(lida.saida)},
             {QStringLiteral("Observacoes"), lida.observacoes}});
        if (alteradas != 1) {
            // Gone or no longer open, or changed since it was read: the head tells.
            const auto agora = TravarCabecaDaRelacao(banco, {cabeca.serie, cabeca.numero});
            if (!agora || agora->situacao != QLatin1String("Aberta"))
                throw Recusa(MensagemRelacaoJaBaixada);
            throw AlteradaEmOutraEstacao(MensagemRelacaoAlteradaEmOutraEstacao(cabeca.numero));
        }
        transacao.confirmar();
    } catch (const db::ErroBanco &erro) {
        throw Recusa(MensagemRelacaoNaoCadastrada + QLatin1Char('\n') + erro.textoDoServidor());
    }
}

ContadoresDaRelacao ContarRelacao(db::Banco &banco, const Relacao &r)
{
    ContadoresDaRelacao c;
    c.fichas = contar(banco, QStringLiteral("SELECT COUNT(*) FROM RelacaoDeEntregaMovimento L "
                                            "JOIN Movimento M ON M.Controle = L.Controle "
                                            "WHERE L.SerieRelacaoEntrega = :s AND L.NumeroRelacaoEntrega = :n AND ")
                                 + FichaContaNaRelacao(), r);
    // The counters follow the records grid: a list without records (a
    // cancelled one) reads 0 in all three.
    if (c.fichas == 0)
        return c;
    c.retornos = contar(banco, QStringLiteral("SELECT COUNT(*) FROM Retorno WHERE SerieRelacaoDeEntrega = :s "
                                              "AND RelacaoDeEntrega = :n AND Situacao = 'Estornado'"), r);
    c.aRetornar = contar(banco, QStringLiteral("SELECT COUNT(*) FROM Retorno WHERE SerieRelacaoDeEntrega = :s "
                                               "AND RelacaoDeEntrega = :n AND Situacao = 'Nao Estornado'"), r);
    return c;
}

QList<FichaDaRelacao> FichasDaRelacao(db::Banco &banco, const Relacao &relacao, bool porNome)
{
    db::Comando c(banco, QStringLiteral("SELECT L.Controle, L.FichaEstorno, U.Usuario, U.Nome FROM RelacaoDeEntregaMovimento L "
                                        "JOIN Movimento M ON M.Controle = L.Controle "
                                        "JOIN Usuario U ON U.Usuario = M.Usuario "
                                        "WHERE L.SerieRelacaoEntrega = :s AND L.NumeroRelacaoEntrega = :n AND %2 ORDER BY %1")
                             .arg(porNome ? QStringLiteral("U.Nome, L.Controle") : QStringLiteral("L.Controle"), FichaContaNaRelacao()));
    c.bind(QStringLiteral("s"), relacao.serie).bind(QStringLiteral("n"), relacao.numero).executar();
    QList<FichaDaRelacao> fichas;
    while (c.proxima())
        fichas.append({c.texto(0), c.texto(1), c.texto(2), c.texto(3)});
    return fichas;
}

}  // namespace ktrm
