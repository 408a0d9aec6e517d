#pragma once
// Business data for a test in a line each, on either engine. Every row is
// whole and valid, as the system's own windows and rules would leave it;
// the options change only what a test is about, by name:
//
//   teste::DadosDeTeste dados(banco);
//   const auto cesta = dados.cesta({.descricao = "CESTA NATAL", .saldo = 10});
//   const auto empresa = dados.empresa({.cesta = cesta});
//   const QStringList usuarios = dados.usuarios(empresa, 3);
//   const QString ficha = dados.ficha(empresa.periodo, usuarios[0]);
//   const QString placa = dados.veiculo();
//
// A code left empty is the next of its series that no row holds yet, so a
// window that numbers the next row carries on after the builder's rows; a
// code given is used as it is and takes no number. Each call runs in the caller's transaction when
// one is open, otherwise in one of its own. Stock always enters through the
// ledger rule.

#include "stock/estoque.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace ktrm::db {
class Banco;
}

namespace ktrm::teste {

struct OpcoesDoVendedor {
    QString codigo;
    QString nome;         // empty: "VENDEDOR " and the code
    QString supervisor;   // empty: a new supervisor
};

struct OpcoesDaCesta {
    QString codigo;
    QString descricao = QStringLiteral("CESTA BASICA");
    QString ativo = QStringLiteral("SIM");
    double saldo = 0;       // above zero: one "ACERTO DE ENTRADA" of it in the ledger
    bool abertura = false;  // the opening ledger row the basket window writes
};

struct OpcoesDoPeriodo {
    QString codigo;
    QString mesDeReferencia = QStringLiteral("12/2026");
    QDate entregaInicial{2026, 12, 1};
    QDate entregaFinal{2026, 12, 20};
    QString ativo = QStringLiteral("SIM");
    QString cesta;        // empty: the company's basket type
    QString nomeDaCesta;  // empty: the basket type's description
};

struct OpcoesDaEmpresa {
    QString codigo;
    QString fantasia;     // empty: "EMPRESA " and the code
    QString razaoSocial;  // empty: "RAZAO SOCIAL " and the code
    QString cgc = QStringLiteral("11.222.333/0001-81");
    QString cesta;        // empty: a new basket type
    QString vendedor;     // empty: a new seller
    OpcoesDoPeriodo periodo;
};

struct PeriodoDeTeste {
    QString codigo;
    QString empresa;
    QString cesta;
    QString mesDeReferencia;
    QDate entregaInicial;
    QDate entregaFinal;
};

struct EmpresaDeTeste {
    QString codigo;
    QString cesta;
    QString vendedor;
    PeriodoDeTeste periodo;   // the active period made with the company
};

struct OpcoesDoUsuario {
    QString codigo;
    QString nome;       // empty: "FUNCIONARIO " and the code's number
    QString registro;   // empty: the code's number, 8 digits
    QString ativo = QStringLiteral("SIM");
    QString pessoaAutorizada;
    int quantidadeDeFichas = 0;
};

struct OpcoesDaFicha {
    QDate cadastro;     // empty: the builder's day
    QString login;      // empty: the builder's login
};

struct OpcoesDaLicenca {
    QString impressaoLaser = QStringLiteral("NAO");
    QString ultimaNota = QStringLiteral("000000");
};

struct OpcoesDaConfirmacao {
    QString cadastroConfirmado = QStringLiteral("SIM");
    QString fichaImpressa = QStringLiteral("SIM");
    QString periodo;   // empty: the company's active period
};

struct OpcoesDaOcorrencia {
    QString codigo = QStringLiteral("000000000001");   // MovimentoOcorrencia.Codigo
    QString tipo = QStringLiteral("001");              // the occurrence type
    QDateTime data{QDate(2026, 12, 16), QTime(8, 0)};
    QStringList linhas;                                // its text, line 001 on
};

struct OpcoesDoTipoDeOcorrencia {
    QString codigo;       // empty: the next of the series "OCORRENCIA"
    QString descricao = QStringLiteral("AUSENTE");
    QString pagaEntrega = QStringLiteral("NAO");
    QString reterFicha = QStringLiteral("SIM");
    QString estornar = QStringLiteral("NAO");
    QString enviaEmail = QStringLiteral("NAO");
};

struct OpcoesDoVeiculo {
    QString placa;      // empty: the first free of "KTR-0001", "KTR-0002", ...
    QString motorista = QStringLiteral("MOTORISTA DE TESTE");
    QString cpfDoMotorista = QStringLiteral("111.444.777-35");
    QString ativo = QStringLiteral("SIM");
    QDate validadeCnh;        // empty: a year after the builder's day
    QDate validadeDocumento;  // empty: a year after the builder's day
};

struct OpcoesDaRelacao {
    QString serie = QStringLiteral("ENT");
    QString numero;       // empty: the next of its series
    QString situacao = QStringLiteral("Aberta");
    bool impresso = false;
    QStringList fichas;   // put on the list: record columns and link rows
};

struct OpcoesDoRetorno {
    QString serie = QStringLiteral("ENT");
    QString situacao = QStringLiteral("Nao Estornado");
};

struct OpcoesDaRua {
    QString cep = QStringLiteral("01310-100");
    QString pg = QStringLiteral("12-A1");
    QString nome = QStringLiteral("AVENIDA PAULISTA");
    QString bairro = QStringLiteral("BELA VISTA");
    QString localidade = QStringLiteral("SAO PAULO");
    QString nomePopular;
    QString logradouro = QStringLiteral("AV");
};

// The pages around a guide page (empty = none).
struct VizinhasDoMapa {
    QString superior, inferior, direita, esquerda;
};

struct OpcoesDaRelacaoImpressa {
    QString serie = QStringLiteral("ENT");
    QString placa;          // empty: a new vehicle
    double saldoQueSobra = 0;   // baskets left in stock after the print
};

struct RelacaoImpressaDeTeste {
    EmpresaDeTeste empresa;
    QString placa;
    QString serie;
    QString numero;
    QStringList fichas;     // in issue order
};

class DadosDeTeste {
public:
    // `login` signs the rows that carry one; `agora` is the workstation's
    // moment the rows are dated by (the test session's fixed clock).
    explicit DadosDeTeste(db::Banco &banco, QString login = QStringLiteral("TESTE"),
                          QDateTime agora = QDateTime(QDate(2026, 12, 17), QTime(9, 30)));

    QString supervisor(const QString &nome = QStringLiteral("SUPERVISOR DE TESTE"));
    QString vendedor(const OpcoesDoVendedor &opcoes = {});
    // Returns the basket code.
    QString cesta(const OpcoesDaCesta &opcoes = {});
    // One stock movement through the ledger rule; returns the balance after it.
    double movimentar(const QString &cesta, Sentido sentido, double quantidade,
                      const QString &tipo = tipo_estoque::AcertoDeEntrada);
    // A company with its seller, its basket type and an active period.
    EmpresaDeTeste empresa(const OpcoesDaEmpresa &opcoes = {});
    // An occurrence on a record, with its text lines; returns its code.
    QString ocorrenciaNaFicha(const QString &controle, const OpcoesDaOcorrencia &opcoes = {});
    // The firm's settings row, made or rewritten with these print settings.
    void licenca(const OpcoesDaLicenca &opcoes = {});
    // The company's ConfirmacaoCesta row, as the client module leaves it
    // after a confirmation.
    void confirmacaoCesta(const EmpresaDeTeste &empresa, const OpcoesDaConfirmacao &opcoes = {});
    // Another period of a company (say, another month).
    PeriodoDeTeste periodo(const EmpresaDeTeste &empresa, const OpcoesDoPeriodo &opcoes = {});
    // Returns the employee code.
    QString usuario(const EmpresaDeTeste &empresa, const OpcoesDoUsuario &opcoes = {});
    QStringList usuarios(const EmpresaDeTeste &empresa, int quantidade, const OpcoesDoUsuario &opcoes = {});
    // A delivery record of the period for the employee: the next "CONTROLE"
    // number and its check digit, the next order of the employee's month.
    // Returns the record number (Movimento.Controle).
    QString ficha(const PeriodoDeTeste &periodo, const QString &usuario, const OpcoesDaFicha &opcoes = {});
    // One record for each employee, in order.
    QStringList fichas(const PeriodoDeTeste &periodo, const QStringList &usuarios, const OpcoesDaFicha &opcoes = {});
    // A vehicle with its driver and owner; returns the plate.
    QString veiculo(const OpcoesDoVeiculo &opcoes = {});
    // A route ("ROM", the next "ROMANEIO" number unless given) of the records.
    QString roteiro(const QStringList &fichas, const QString &numero = {});
    // A delivery list of the vehicle holding the records; returns its number.
    QString relacao(const QString &placa, const OpcoesDaRelacao &opcoes = {});
    // A returned basket of the record on that list (basket of its period).
    void retorno(const QString &ficha, const QString &relacao, const OpcoesDoRetorno &opcoes = {});

    // An occurrence type of the register; returns its code.
    QString tipoDeOcorrencia(const OpcoesDoTipoDeOcorrencia &opcoes = {});

    // One street of the guide's index.
    void rua(const OpcoesDaRua &opcoes = {});
    // `quantidade` streets by one INSERT ... SELECT: street i is named
    // "RUA " and i in 7 digits, popular name "POP " and the same digits,
    // postal code "<i mod 100000 in 5 digits>-<i mod 1000 in 3>", page
    // "<i mod 999 + 1>-A1", district "BAIRRO " and i mod 500.
    void ruas(qint64 quantidade);
    // A page of the guide with its picture (empty: none) and neighbours.
    void paginaDoMapa(const QString &pagina, const QByteArray &imagem, const VizinhasDoMapa &vizinhas = {});
    // A small JPEG picture of `largura` x `altura` pixels.
    static QByteArray jpeg(int largura = 40, int altura = 30);
    // `quantidade` employees of the company by one INSERT ... SELECT, codes
    // after the highest in use (the "USUARIO" series moved past them):
    // employee i is "FUNCIONARIO " and i in 8 digits, registration i in 8
    // digits, active when i is odd, street "RUA " and i mod 1000, page
    // "<i mod 999 in 3>-A-1". Returns the first code. Runs in transactions of
    // its own (the series is set after the insert).
    QString usuariosEmMassa(const EmpresaDeTeste &empresa, qint64 quantidade);

    // A printed list of `fichas` records of one vehicle, with stock, the way
    // the system gets there: a basket type with just enough stock (plus
    // `saldoQueSobra`), a company, one employee and record each (the issue
    // rule), a new head, each record added (the list rule) and the first
    // print with its stock exit. Runs in transactions of its own.
    RelacaoImpressaDeTeste relacaoImpressa(int fichas, const OpcoesDaRelacaoImpressa &opcoes = {});

private:
    db::Banco &banco_;
    QString login_;
    QDateTime agora_;
};

}  // namespace ktrm::teste
