/*
 * Builds the column layouts of the detail lists about a record and its employee, and fills each
 * one with a query on a single key. The functions come in pairs: one allocates an empty model
 * owned by the given QObject, the other receives a model by reference and hands its SELECT to a
 * shared helper. Nothing is kept between calls, so the caller decides when a list is refreshed.
 * The column names of a model and the SELECT of its loader have to be changed together.
 */
#include "consulta_de_fichas.h"

#include "platform/db/banco.h"
#include "platform/db/modelo_de_linhas.h"

namespace ktrm {

namespace {

using C = db::ColunaDoModelo;

// The loaders below all end here. `k` is the only parameter bound, so their statements may use :k
// and no other. The key goes in as a bound value, never as part of the SQL text.
void carregar(db::Banco &banco, const QString &sql, const QString &chave, db::ModeloDeLinhas &modelo)
{
    db::Comando c(banco, sql);
    c.bind(QStringLiteral("k"), chave);
    modelo.carregar(c);
}

// Both the change model and its SELECT are made from this text, which keeps the two in step. The
// model splits it at a comma followed by one blank, so that separator must be kept exactly, also
// where one literal runs into the next. Cadastro has to stay last.
const QString ColunasDoUsuario = QStringLiteral(
    "Usuario, Empresa, Registro, Nome, Endereco, Bairro, Cidade, Uf, Cep, Ativo, Pagina, Fone, Referencia1, "
    "Referencia2, Referencia3, PessoaAutorizada, QuantidadeDeFichas, Cadastro");

}  // namespace

db::ModeloDeLinhas *NovoModeloDeOcorrencias(QObject *dono)
{
    // An entry gives the name, then the title, then the format. The empty braces under Data skip
    // the title to reach the format.
    return new db::ModeloDeLinhas(QList<C>{{QStringLiteral("Codigo"), QStringLiteral("Número Ocorrência")},
                                           {QStringLiteral("Controle")},
                                           {QStringLiteral("Ocorrencia")},
                                           {QStringLiteral("Situacao")},
                                           {QStringLiteral("Data"), {}, C::DataHora},
                                           {QStringLiteral("Descricao")}},
                                  dono);
}

void CarregarOcorrenciasDaFicha(db::Banco &banco, const QString &controle, db::ModeloDeLinhas &modelo)
{
    // The LEFT JOIN keeps an occurrence whose type has no row in Ocorrencia; its Descricao then
    // comes back null.
    carregar(banco,
             QStringLiteral("SELECT O.Codigo, O.Controle, O.Ocorrencia, O.Situacao, O.Data, T.Descricao "
                            "FROM MovimentoOcorrencia O LEFT JOIN Ocorrencia T ON T.Ocorrencia = O.Ocorrencia "
                            "WHERE O.Controle = :k ORDER BY O.Codigo"),
             controle, modelo);
}

db::ModeloDeLinhas *NovoModeloDeLinhasDaOcorrencia(QObject *dono)
{
    return new db::ModeloDeLinhas(QList<C>{{QStringLiteral("Codigo")},
                                           {QStringLiteral("Linha")},
                                           {QStringLiteral("Descricao"), QStringLiteral("Descrição")}},
                                  dono);
}

void CarregarLinhasDaOcorrencia(db::Banco &banco, const QString &codigo, db::ModeloDeLinhas &modelo)
{
    carregar(banco,
             QStringLiteral("SELECT Codigo, Linha, Descricao FROM MovimentoOcorrenciaDescricao "
                            "WHERE Codigo = :k ORDER BY Linha"),
             codigo, modelo);
}

db::ModeloDeLinhas *NovoModeloDeAlteracoes(QObject *dono)
{
    // The 18 employee columns come first and the four of the change itself after them, in the
    // order in which the SELECT names them.
    QList<C> colunas;
    for (const QString &nome : ColunasDoUsuario.split(QStringLiteral(", ")))
        colunas << C{nome};
    // This has to run before the appends below: last() is still Cadastro here, but would be
    // Programa afterwards.
    colunas.last().formato = C::DataHora;   // Cadastro
    colunas << C{QStringLiteral("Login"), QStringLiteral("Alterado por")}
            << C{QStringLiteral("DataAlteracao"), QStringLiteral("Data da operação"), C::DataHora}
            << C{QStringLiteral("Operacao"), QStringLiteral("Operação")} << C{QStringLiteral("Programa")};
    return new db::ModeloDeLinhas(colunas, dono);
}

void CarregarAlteracoesDoUsuario(db::Banco &banco, const QString &usuario, db::ModeloDeLinhas &modelo)
{
    carregar(banco,
             QStringLiteral("SELECT ") + ColunasDoUsuario
                 + QStringLiteral(", Login, DataAlteracao, Operacao, Programa FROM UsuarioAlterado "
                                  "WHERE Usuario = :k ORDER BY DataAlteracao DESC"),
             usuario, modelo);
}

db::ModeloDeLinhas *NovoModeloDeRelacoes(QObject *dono)
{
    return new db::ModeloDeLinhas(QList<C>{{QStringLiteral("SerieRelacaoEntrega")},
                                           {QStringLiteral("RelacaoEntrega"), QStringLiteral("Relação entrega")},
                                           {QStringLiteral("Placa")},
                                           {QStringLiteral("Emissao"), QStringLiteral("Emissão"), C::Data},
                                           {QStringLiteral("Saida"), QStringLiteral("Saída"), C::Data},
                                           {QStringLiteral("Situacao")},
                                           {QStringLiteral("Login")},
                                           {QStringLiteral("MotNome"), QStringLiteral("Motorista")}},
                                  dono);
}

void CarregarRelacoesDaFicha(db::Banco &banco, const QString &controle, db::ModeloDeLinhas &modelo)
{
    // Series and number are both compared, because the number alone would also match a list of
    // another series. A line without its list is dropped by the inner join, while a list whose
    // plate is not in Veiculo stays, with a null MotNome.
    carregar(banco,
             QStringLiteral("SELECT R.SerieRelacaoEntrega, R.RelacaoEntrega, R.Placa, R.Emissao, R.Saida, R.Situacao, "
                            "R.Login, V.MotNome FROM RelacaoDeEntregaMovimento L "
                            "JOIN RelacaoDeEntrega R ON R.SerieRelacaoEntrega = L.SerieRelacaoEntrega "
                            "AND R.RelacaoEntrega = L.NumeroRelacaoEntrega "
                            "LEFT JOIN Veiculo V ON V.Placa = R.Placa "
                            "WHERE L.Controle = :k ORDER BY R.Emissao, R.SerieRelacaoEntrega, R.RelacaoEntrega"),
             controle, modelo);
}

db::ModeloDeLinhas *NovoModeloDeHistorico(QObject *dono)
{
    return new db::ModeloDeLinhas(QList<C>{{QStringLiteral("Controle")},
                                           {QStringLiteral("Linha")},
                                           {QStringLiteral("Data"), {}, C::DataHora},
                                           {QStringLiteral("Historico"), QStringLiteral("Histórico")}},
                                  dono);
}

void CarregarHistoricoDaFicha(db::Banco &banco, const QString &controle, db::ModeloDeLinhas &modelo)
{
    carregar(banco,
             QStringLiteral("SELECT Controle, Linha, Data, Historico FROM MovimentoHistorico "
                            "WHERE Controle = :k ORDER BY Linha"),
             controle, modelo);
}

db::ModeloDeLinhas *NovoModeloDeEventos(QObject *dono)
{
    return new db::ModeloDeLinhas(QList<C>{{QStringLiteral("Ficha")},
                                           {QStringLiteral("DataMovimento"), QStringLiteral("Data Movimento"), C::Data},
                                           {QStringLiteral("HoraMovimento"), QStringLiteral("Hora")},
                                           {QStringLiteral("Operador")},
                                           {QStringLiteral("HistoricoMovimento"), QStringLiteral("Historico Movimento")}},
                                  dono);
}

void CarregarEventosDaFicha(db::Banco &banco, const QString &controle, db::ModeloDeLinhas &modelo)
{
    // Date and hour are separate columns, so both are sorted descending: the latest day first, and
    // the highest hour first within a day.
    carregar(banco,
             QStringLiteral("SELECT Ficha, DataMovimento, HoraMovimento, Operador, HistoricoMovimento "
                            "FROM OcorrenciaFicha WHERE Ficha = :k ORDER BY DataMovimento DESC, HoraMovimento DESC"),
             controle, modelo);
}

}  // namespace ktrm
