#pragma once
// Delivery lists for tests, written with plain statements: a head, records
// put on it (link row and the record naming the list), returned baskets,
// occurrence types. Each call runs in the caller's transaction when one is
// open, otherwise on its own.

#include "platform/db/banco.h"
#include "platform/db/gravador.h"

#include <QDateTime>
#include <QStringList>

namespace ktrm::teste {

struct OpcoesDaLista {
    QString serie = QStringLiteral("ENT");
    QString numero = QStringLiteral("000001");
    QString placa;
    QDateTime emissao{QDate(2026, 12, 15), QTime(8, 0)};
    QDateTime saida{QDate(2026, 12, 16), QTime(7, 0)};
    QString observacoes;
    QString situacao = QStringLiteral("Aberta");
    QString impresso = QStringLiteral("NAO");
};

inline void listaDeEntrega(db::Banco &banco, const OpcoesDaLista &o)
{
    db::inserir(banco, QStringLiteral("RelacaoDeEntrega"),
                {{QStringLiteral("SerieRelacaoEntrega"), o.serie},
                 {QStringLiteral("RelacaoEntrega"), o.numero},
                 {QStringLiteral("Placa"), o.placa},
                 {QStringLiteral("Emissao"), o.emissao},
                 {QStringLiteral("Saida"), o.saida},
                 {QStringLiteral("Observacoes"), o.observacoes},
                 {QStringLiteral("Situacao"), o.situacao},
                 {QStringLiteral("Login"), QStringLiteral("TESTE")},
                 {QStringLiteral("Impresso"), o.impresso}});
}

// The link rows, and each record naming the list as the one it is on.
inline void porNaLista(db::Banco &banco, const QString &serie, const QString &numero, const QStringList &fichas)
{
    for (const QString &ficha : fichas) {
        db::inserir(banco, QStringLiteral("RelacaoDeEntregaMovimento"),
                    {{QStringLiteral("SerieRelacaoEntrega"), serie},
                     {QStringLiteral("NumeroRelacaoEntrega"), numero},
                     {QStringLiteral("Controle"), ficha}});
        db::atualizar(banco, QStringLiteral("Movimento"),
                      {{QStringLiteral("SerieRelacaoEntrega"), serie}, {QStringLiteral("RelacaoEntrega"), numero}},
                      QStringLiteral("Controle = :c"), {{QStringLiteral("c"), ficha}});
    }
}

inline void tipoDeOcorrencia(db::Banco &banco, const QString &codigo, const QString &descricao)
{
    db::inserir(banco, QStringLiteral("Ocorrencia"),
                {{QStringLiteral("Ocorrencia"), codigo},
                 {QStringLiteral("Descricao"), descricao},
                 {QStringLiteral("PagaEntrega"), QStringLiteral("NAO")},
                 {QStringLiteral("ReterFicha"), QStringLiteral("NAO")},
                 {QStringLiteral("Estornar"), QStringLiteral("SIM")}});
}

// A basket that came back on the list, with the record's basket, period and company.
inline void retorno(db::Banco &banco, const QString &ficha, const QString &serie, const QString &numero,
                    const QString &tipo = QStringLiteral("001"), const QString &situacao = QStringLiteral("Nao Estornado"))
{
    db::Comando c(banco, QStringLiteral(
        "INSERT INTO Retorno (Controle, SerieRelacaoDeEntrega, RelacaoDeEntrega, TipoDeOcorrencia, Ocorrencia, "
        "Situacao, Login_Ocorrencia, CodigoDaCesta, CodigoDoPeriodo, Empresa) "
        "SELECT M.Controle, :Serie, :Numero, :Tipo, '000000000000', :Situacao, 'TESTE', P.CodigoDaCesta, "
        "M.CodigoDoPeriodo, M.Empresa FROM Movimento M JOIN EmpresaPeriodo P ON P.CodigoDoPeriodo = M.CodigoDoPeriodo "
        "WHERE M.Controle = :Controle"));
    c.bind(QStringLiteral("Serie"), serie)
        .bind(QStringLiteral("Numero"), numero)
        .bind(QStringLiteral("Tipo"), tipo)
        .bind(QStringLiteral("Situacao"), situacao)
        .bind(QStringLiteral("Controle"), ficha)
        .executar();
}

inline void alterarFicha(db::Banco &banco, const QString &ficha, const db::Valores &valores)
{
    db::atualizar(banco, QStringLiteral("Movimento"), valores, QStringLiteral("Controle = :c"),
                  {{QStringLiteral("c"), ficha}});
}

}  // namespace ktrm::teste
