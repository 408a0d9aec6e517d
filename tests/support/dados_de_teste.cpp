/*
 * Fills a test database with linked business rows, where a builder returns the code or control
 * that later ones need: a company hangs on a basket and a seller, a period on the company, a ficha
 * on a period and a person, a delivery relation on a vehicle and fichas. What a test leaves out is
 * filled in, with missing codes drawn from the program's number series. The row builders run their
 * writes through one transaction helper, so they work alone or inside a transaction the test has
 * open. Much of the data is inserted directly, but stock movements and the printed relation go
 * through the program's own routines. The bulk loaders write their rows with a single set-based
 * statement instead of a loop.
 */
#include "dados_de_teste.h"

#include "platform/db/banco.h"
#include "platform/db/catalogo.h"
#include "platform/db/gravador.h"
#include "shell/funcoes.h"
#include "shell/numero.h"
#include "shell/ocorrencia_ficha.h"
#include "deliveries/relacoes/baixa_na_impressao.h"
#include "deliveries/relacoes/cabeca_da_relacao.h"
#include "deliveries/relacoes/lancamento_na_relacao.h"
#include "records/fichas/emissao_de_fichas.h"

#include <QBuffer>
#include <QImage>

namespace ktrm::teste {

namespace {

// Runs `passo` in the caller's transaction, or in one of its own.
template <typename Passo> auto naTransacao(db::Banco &banco, Passo passo)
{
    // Inside an open transaction nothing is confirmed here; that stays with whoever opened it.
    // This is what lets usuarios() wrap many calls of usuario() in one transaction.
    if (banco.emTransacao())
        return passo();
    db::Transacao t(banco);
    // The result is kept until after the confirmation, so `passo` has to return a value; builders
    // with nothing to give back return 0 for this reason. An exception in `passo` leaves before
    // confirmar() is reached.
    auto resultado = passo();
    t.confirmar();
    return resultado;
}

bool existe(db::Banco &banco, const QString &tabela, const QString &coluna, const QString &valor)
{
    // Table and column names cannot be bound, so they are put into the text; the value is bound.
    // SELECT 1 is enough, as what matters is whether a row comes back.
    db::Comando c(banco, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :v").arg(tabela, coluna));
    c.bind(QStringLiteral("v"), valor);
    return c.primeira();
}

// The code given, or the series' next one that no row of a test holds yet
// (a test may have given codes of its own).
QString codigoOuSerie(db::Banco &banco, const QString &codigo, const Serie &serie, const QString &tabela,
                      const QString &coluna)
{
    // A given code is used as it stands: it is not checked against the table and the series does
    // not move.
    if (!codigo.isEmpty())
        return codigo;
    // Each turn uses up a number of the series. If a test inserted by hand the code the series
    // gives next, that number is passed over and the one after it is tried.
    for (;;) {
        const QString proximo = ProximoNumero(banco, serie);
        if (!existe(banco, tabela, coluna, proximo))
            return proximo;
    }
}

QString ou(const QString &valor, const QString &padrao)
{
    return valor.isEmpty() ? padrao : valor;
}

QString numeroSemZeros(const QString &codigo)
{
    // "00000012" becomes "12". A code that does not read as a whole number, or an empty one, comes
    // back unchanged.
    bool ok = false;
    const qint64 n = codigo.toLongLong(&ok);
    return ok ? QString::number(n) : codigo;
}

}  // namespace

// The moment is taken once and kept, so the rows one builder dates from it agree with each other
// however long the test runs.
DadosDeTeste::DadosDeTeste(db::Banco &banco, QString login, QDateTime agora)
    : banco_(banco)
    , login_(std::move(login))
    , agora_(std::move(agora))
{
}

QString DadosDeTeste::supervisor(const QString &nome)
{
    // The code is drawn first because the e-mail address is built from it, which keeps the
    // addresses of several supervisors apart.
    return naTransacao(banco_, [&] {
        const QString codigo = codigoOuSerie(banco_, {}, series::Supervisor, QStringLiteral("Supervisor"),
                                             QStringLiteral("CodigoDoSupervisor"));
        db::inserir(banco_, QStringLiteral("Supervisor"),
                    {{QStringLiteral("CodigoDoSupervisor"), codigo},
                     {QStringLiteral("NomeDoSupervisor"), nome},
                     {QStringLiteral("EmailDoSupervisor"), QStringLiteral("supervisor%1@teste.com.br").arg(codigo)}});
        return codigo;
    });
}

QString DadosDeTeste::vendedor(const OpcoesDoVendedor &o)
{
    // A missing supervisor is made before the seller's own step, because the seller's row carries
    // the code. Unless the caller holds a transaction open, the supervisor is confirmed on its own
    // and stays even if the seller's insert fails.
    const QString chefe = o.supervisor.isEmpty() ? supervisor() : o.supervisor;
    return naTransacao(banco_, [&] {
        const QString codigo = codigoOuSerie(banco_, o.codigo, series::Vendedor, QStringLiteral("Vendedor"),
                                             QStringLiteral("CodigoDoVendedor"));
        db::inserir(banco_, QStringLiteral("Vendedor"),
                    {{QStringLiteral("CodigoDoVendedor"), codigo},
                     {QStringLiteral("NomeDoVendedor"), ou(o.nome, QStringLiteral("VENDEDOR ") + codigo)},
                     {QStringLiteral("CodigoDoSupervisor"), chefe},
                     {QStringLiteral("EmailDoVendedor"), QStringLiteral("vendedor%1@teste.com.br").arg(codigo)}});
        return codigo;
    });
}

QString DadosDeTeste::cesta(const OpcoesDaCesta &o)
{
    // The basket type first, its stock after: the stock lock is taken last.
    const QString codigo = naTransacao(banco_, [&] {
        const QString codigo = codigoOuSerie(banco_, o.codigo, series::Produto, QStringLiteral("Produto"),
                                             QStringLiteral("CodigoDaCesta"));
        db::inserir(banco_, QStringLiteral("Produto"),
                    {{QStringLiteral("CodigoDaCesta"), codigo},
                     {QStringLiteral("Descricao"), o.descricao},
                     {QStringLiteral("Ativo"), o.ativo}});
        // The opening entry goes in the same step as the basket's row, so the two are confirmed
        // together.
        if (o.abertura)
            LancarAberturaDeCesta(banco_, login_, codigo, agora_.date());
        return codigo;
    });
    // A balance of zero or less makes no movement. Without a transaction of the caller, the basket
    // is already confirmed when this second step begins.
    if (o.saldo > 0)
        movimentar(codigo, Sentido::Entrada, o.saldo);
    return codigo;
}

double DadosDeTeste::movimentar(const QString &cesta, Sentido sentido, double quantidade, const QString &tipo)
{
    // The balance is changed through the program's own stock routine rather than by writing to its
    // tables, and the caller gets back the number that routine returns. The text ENTRADA or SAIDA
    // is derived from `sentido`, so the word and the direction cannot disagree.
    return naTransacao(banco_, [&] {
        return LancarMovimentoEstoque(
            banco_, login_,
            {cesta, tipo, sentido == Sentido::Entrada ? QStringLiteral("ENTRADA") : QStringLiteral("SAIDA"),
             QStringLiteral("Movimento de teste"), sentido, quantidade});
    });
}

EmpresaDeTeste DadosDeTeste::empresa(const OpcoesDaEmpresa &o)
{
    EmpresaDeTeste e;
    // The basket and the seller come first, as the company's row carries both codes. Each is made
    // in a step of its own, and codes given by the test are taken without looking them up.
    e.cesta = o.cesta.isEmpty() ? cesta() : o.cesta;
    e.vendedor = o.vendedor.isEmpty() ? vendedor() : o.vendedor;
    e.codigo = naTransacao(banco_, [&] {
        const QString codigo = codigoOuSerie(banco_, o.codigo, series::Empresa, QStringLiteral("Empresa"),
                                             QStringLiteral("Empresa"));
        db::inserir(banco_, QStringLiteral("Empresa"),
                    {{QStringLiteral("Empresa"), codigo},
                     {QStringLiteral("Cgc"), o.cgc},
                     {QStringLiteral("Fantasia"), ou(o.fantasia, QStringLiteral("EMPRESA ") + codigo)},
                     {QStringLiteral("RazaoSocial"), ou(o.razaoSocial, QStringLiteral("RAZAO SOCIAL ") + codigo)},
                     {QStringLiteral("Endereco"), QStringLiteral("AV PAULISTA, 1000")},
                     {QStringLiteral("Cidade"), QStringLiteral("SAO PAULO")},
                     {QStringLiteral("Uf"), QStringLiteral("SP")},
                     {QStringLiteral("Telefone"), QStringLiteral("(11) 3333-4444")},
                     {QStringLiteral("Cep"), QStringLiteral("01310100")},
                     {QStringLiteral("CodigoDaCesta"), e.cesta},
                     {QStringLiteral("CodigoDoVendedor"), e.vendedor},
                     {QStringLiteral("Emails"), QStringLiteral("empresa%1@teste.com.br").arg(codigo)}});
        return codigo;
    });
    // The period comes last because it reads the company's code and basket from `e`, both of which
    // must be filled in by now.
    e.periodo = periodo(e, o.periodo);
    return e;
}

PeriodoDeTeste DadosDeTeste::periodo(const EmpresaDeTeste &empresa, const OpcoesDoPeriodo &o)
{
    // The code stays empty until the row is inserted below. The basket is the one named in the
    // options or else the company's, so a test can give one period a different basket.
    PeriodoDeTeste p{{}, empresa.codigo, ou(o.cesta, empresa.cesta), o.mesDeReferencia, o.entregaInicial,
                     o.entregaFinal};
    p.codigo = naTransacao(banco_, [&] {
        QString nomeDaCesta = o.nomeDaCesta;
        // The period keeps its own copy of the basket's name. Unless the test gives one, it is
        // read from the product's description; when no product has that code, the name stays
        // empty.
        if (nomeDaCesta.isEmpty()) {
            db::Comando c(banco_, QStringLiteral("SELECT Descricao FROM Produto WHERE CodigoDaCesta = :c"));
            c.bind(QStringLiteral("c"), p.cesta);
            if (c.primeira())
                nomeDaCesta = c.texto(0);
        }
        const QString codigo = codigoOuSerie(banco_, o.codigo, series::EmpresaPeriodo, QStringLiteral("EmpresaPeriodo"),
                                             QStringLiteral("CodigoDoPeriodo"));
        db::inserir(banco_, QStringLiteral("EmpresaPeriodo"),
                    {{QStringLiteral("CodigoDoPeriodo"), codigo},
                     {QStringLiteral("Empresa"), p.empresa},
                     {QStringLiteral("NomeDaCesta"), nomeDaCesta},
                     {QStringLiteral("MesDeReferencia"), p.mesDeReferencia},
                     {QStringLiteral("DataEntregaInicial"), p.entregaInicial},
                     {QStringLiteral("DataEntregaFinal"), p.entregaFinal},
                     {QStringLiteral("PeriodoAtivo"), o.ativo},
                     {QStringLiteral("CodigoDaCesta"), p.cesta}});
        return codigo;
    });
    return p;
}

QString DadosDeTeste::usuario(const EmpresaDeTeste &empresa, const OpcoesDoUsuario &o)
{
    return naTransacao(banco_, [&] {
        const QString codigo = codigoOuSerie(banco_, o.codigo, series::Usuario, QStringLiteral("Usuario"),
                                             QStringLiteral("Usuario"));
        // The number without its zeros goes into the readable texts, and is padded again to eight
        // digits for the registration. Code "000123" gives "FUNCIONARIO 123", "RUA DAS FLORES,
        // 123" and registration "00000123".
        const QString numero = numeroSemZeros(codigo);
        db::inserir(banco_, QStringLiteral("Usuario"),
                    {{QStringLiteral("Usuario"), codigo},
                     {QStringLiteral("Empresa"), empresa.codigo},
                     {QStringLiteral("Registro"), ou(o.registro, numero.rightJustified(8, QLatin1Char('0')))},
                     {QStringLiteral("Cadastro"), agora_},
                     {QStringLiteral("Nome"), ou(o.nome, QStringLiteral("FUNCIONARIO ") + numero)},
                     {QStringLiteral("Endereco"), QStringLiteral("RUA DAS FLORES, %1").arg(numero)},
                     {QStringLiteral("Bairro"), QStringLiteral("CENTRO")},
                     {QStringLiteral("Cidade"), QStringLiteral("SAO PAULO")},
                     {QStringLiteral("Uf"), QStringLiteral("SP")},
                     {QStringLiteral("Cep"), QStringLiteral("01001000")},
                     {QStringLiteral("PessoaAutorizada"), o.pessoaAutorizada},
                     {QStringLiteral("Ativo"), o.ativo},
                     {QStringLiteral("Pagina"), QStringLiteral("123-A-B")},
                     {QStringLiteral("Fone"), QStringLiteral("(11) 5555-0000")},
                     {QStringLiteral("Referencia1"), QStringLiteral("PROXIMO A PADARIA")},
                     {QStringLiteral("QuantidadeDeFichas"), o.quantidadeDeFichas}});
        return codigo;
    });
}

QStringList DadosDeTeste::usuarios(const EmpresaDeTeste &empresa, int quantidade, const OpcoesDoUsuario &opcoes)
{
    // The calls of usuario() join this transaction, so all the people are confirmed together. They
    // share the same options: leave `codigo` empty when asking for more than one, or each would be
    // inserted under the same code. A quantity of zero gives an empty list.
    return naTransacao(banco_, [&] {
        QStringList codigos;
        for (int i = 0; i < quantidade; ++i)
            codigos << usuario(empresa, opcoes);
        return codigos;
    });
}

QString DadosDeTeste::ficha(const PeriodoDeTeste &p, const QString &usuario, const OpcoesDaFicha &o)
{
    return naTransacao(banco_, [&] {
        // The order runs per person and reference month, not per period. MAX over no rows still
        // yields one row, holding NULL, so `ultima` is empty for the first ficha of the month; the
        // new row's order is worked out from it.
        db::Comando ordem(banco_, QStringLiteral("SELECT MAX(Ordem) FROM Movimento "
                                                 "WHERE Usuario = :u AND MesReferencia = :m"));
        ordem.bind(QStringLiteral("u"), usuario).bind(QStringLiteral("m"), p.mesDeReferencia);
        const QString ultima = ordem.primeira() ? ordem.texto(0) : QString();

        const QString numero = ProximoNumero(banco_, series::Controle);
        // The control is the series number with its check digit added at the end. This whole text
        // is the key that is returned, and the one that roteiro(), relacao() and retorno() look
        // for, so the bare number will not find the ficha.
        const QString controle = numero + DigitoControle(numero);
        // Company, month and delivery dates are copied from the struct `p`, not read again from
        // the database. A test that changes the period's row afterwards has to change its struct
        // too if new fichas are to follow.
        db::inserir(banco_, QStringLiteral("Movimento"),
                    {{QStringLiteral("Controle"), controle},
                     {QStringLiteral("Cadastro"), QDateTime(o.cadastro.isValid() ? o.cadastro : agora_.date(), QTime(0, 0))},
                     {QStringLiteral("Empresa"), p.empresa},
                     {QStringLiteral("Usuario"), usuario},
                     {QStringLiteral("MesReferencia"), p.mesDeReferencia},
                     {QStringLiteral("Ordem"), IncrementaComZeros(ultima, 1, 3)},
                     {QStringLiteral("Login"), ou(o.login, login_)},
                     {QStringLiteral("DataEntregaInicial"), QDateTime(p.entregaInicial, QTime(0, 0))},
                     {QStringLiteral("DataEntregaFinal"), QDateTime(p.entregaFinal, QTime(0, 0))},
                     {QStringLiteral("CodigoDoPeriodo"), p.codigo}});
        return controle;
    });
}

QStringList DadosDeTeste::fichas(const PeriodoDeTeste &periodo, const QStringList &usuarios, const OpcoesDaFicha &opcoes)
{
    // The controls come back in the order of `usuarios`, so entry i of one list belongs to entry i
    // of the other.
    return naTransacao(banco_, [&] {
        QStringList controles;
        for (const QString &u : usuarios)
            controles << ficha(periodo, u, opcoes);
        return controles;
    });
}

QString DadosDeTeste::veiculo(const OpcoesDoVeiculo &o)
{
    return naTransacao(banco_, [&] {
        QString placa = o.placa;
        // A given plate skips the loop. Otherwise KTR-0001, KTR-0002 and so on are tried until one
        // has no row, so a test that already holds KTR-0001 gets KTR-0002.
        for (int n = 1; placa.isEmpty(); ++n) {
            const QString candidata = QStringLiteral("KTR-%1").arg(n, 4, 10, QLatin1Char('0'));
            if (!existe(banco_, QStringLiteral("Veiculo"), QStringLiteral("Placa"), candidata))
                placa = candidata;
        }
        // Licence and document dates the test leaves unset fall one year after the builder's
        // moment, so the vehicle is in date then. A test of expired papers passes its own date.
        const QDate validade = agora_.date().addYears(1);
        db::inserir(banco_, QStringLiteral("Veiculo"),
                    {{QStringLiteral("Placa"), placa},
                     {QStringLiteral("Cadastro"), agora_},
                     {QStringLiteral("Marca"), QStringLiteral("VOLKSWAGEN")},
                     {QStringLiteral("Modelo"), QStringLiteral("DELIVERY 9.170")},
                     {QStringLiteral("Ano"), QStringLiteral("2022")},
                     {QStringLiteral("Cor"), QStringLiteral("BRANCA")},
                     {QStringLiteral("MotCpf"), o.cpfDoMotorista},
                     {QStringLiteral("MotNome"), o.motorista},
                     {QStringLiteral("MotEndereco"), QStringLiteral("RUA DOS MOTORISTAS, 10")},
                     {QStringLiteral("MotCidade"), QStringLiteral("SAO PAULO")},
                     {QStringLiteral("MotUf"), QStringLiteral("SP")},
                     {QStringLiteral("MotCep"), QStringLiteral("02002000")},
                     {QStringLiteral("MotFone"), QStringLiteral("(11) 9999-0000")},
                     {QStringLiteral("ProCgcCpf"), QStringLiteral("11.222.333/0001-81")},
                     {QStringLiteral("ProNome"), QStringLiteral("TRANSPORTES DE TESTE LTDA")},
                     {QStringLiteral("ProEndereco"), QStringLiteral("RUA DO PATIO, 500")},
                     {QStringLiteral("ProCidade"), QStringLiteral("SAO PAULO")},
                     {QStringLiteral("ProUf"), QStringLiteral("SP")},
                     {QStringLiteral("ProCep"), QStringLiteral("03003000")},
                     {QStringLiteral("ProFone"), QStringLiteral("(11) 4444-0000")},
                     {QStringLiteral("Ativo"), o.ativo},
                     {QStringLiteral("ValidadeCnh"), o.validadeCnh.isValid() ? o.validadeCnh : validade},
                     {QStringLiteral("ValidadeDocumento"), o.validadeDocumento.isValid() ? o.validadeDocumento : validade}});
        return placa;
    });
}

QString DadosDeTeste::roteiro(const QStringList &fichas, const QString &numero)
{
    return naTransacao(banco_, [&] {
        // A given number is used without touching the series, so a second call with the same
        // number adds more fichas to that route. Without one, a number is drawn even when the list
        // of fichas is empty.
        const QString r = numero.isEmpty() ? ProximoNumero(banco_, series::Romaneio) : numero;
        for (const QString &f : fichas)
            db::atualizar(banco_, QStringLiteral("Movimento"),
                          {{QStringLiteral("SerieRomaneio"), QStringLiteral("ROM")}, {QStringLiteral("Romaneio"), r}},
                          QStringLiteral("Controle = :c"), {{QStringLiteral("c"), f}});
        return r;
    });
}

QString DadosDeTeste::relacao(const QString &placa, const OpcoesDaRelacao &o)
{
    return naTransacao(banco_, [&] {
        // The series "PRE" has its own numbering; any other series draws from the delivery one. A
        // given number leaves both alone.
        const QString n = !o.numero.isEmpty() ? o.numero
                          : ProximoNumero(banco_, o.serie == QLatin1String("PRE") ? series::PreEntrega : series::Entrega);
        // `impresso` only sets the SIM or NAO text here. No stock is moved, so a test that needs
        // the effects of printing uses relacaoImpressa() instead.
        db::inserir(banco_, QStringLiteral("RelacaoDeEntrega"),
                    {{QStringLiteral("SerieRelacaoEntrega"), o.serie},
                     {QStringLiteral("RelacaoEntrega"), n},
                     {QStringLiteral("Placa"), placa},
                     {QStringLiteral("Emissao"), QDateTime(agora_.date(), QTime(0, 0))},
                     {QStringLiteral("Saida"), QDateTime(agora_.date(), QTime(0, 0))},
                     {QStringLiteral("Situacao"), o.situacao},
                     {QStringLiteral("Login"), login_},
                     {QStringLiteral("Impresso"), o.impresso ? QStringLiteral("SIM") : QStringLiteral("NAO")}});
        // The link is stored twice, on the ficha's own row and in the table of the relation's
        // fichas. Both writes carry the same series and number and share the transaction, so the
        // two tables tell the same story.
        for (const QString &f : o.fichas) {
            db::atualizar(banco_, QStringLiteral("Movimento"),
                          {{QStringLiteral("SerieRelacaoEntrega"), o.serie}, {QStringLiteral("RelacaoEntrega"), n}},
                          QStringLiteral("Controle = :c"), {{QStringLiteral("c"), f}});
            db::inserir(banco_, QStringLiteral("RelacaoDeEntregaMovimento"),
                        {{QStringLiteral("SerieRelacaoEntrega"), o.serie},
                         {QStringLiteral("NumeroRelacaoEntrega"), n},
                         {QStringLiteral("Controle"), f},
                         {QStringLiteral("FichaEstorno"), QStringLiteral("Ficha sem Estorno")}});
        }
        return n;
    });
}

void DadosDeTeste::retorno(const QString &ficha, const QString &relacao, const OpcoesDoRetorno &o)
{
    naTransacao(banco_, [&] {
        // Basket, period and company are taken from the ficha and its period by the SELECT, so the
        // return cannot disagree with them. It also means that the ficha must exist and have a
        // period row: without either, the SELECT gives no row and nothing is inserted.
        db::Comando c(banco_, QStringLiteral("INSERT INTO Retorno (Controle, SerieRelacaoDeEntrega, RelacaoDeEntrega, "
                                             "TipoDeOcorrencia, Ocorrencia, Situacao, Login_Ocorrencia, CodigoDaCesta, "
                                             "CodigoDoPeriodo, Empresa) "
                                             "SELECT M.Controle, :s, :n, '001', '000000000000', :sit, :l, P.CodigoDaCesta, "
                                             "M.CodigoDoPeriodo, M.Empresa FROM Movimento M "
                                             "JOIN EmpresaPeriodo P ON P.CodigoDoPeriodo = M.CodigoDoPeriodo "
                                             "WHERE M.Controle = :c"));
        c.bind(QStringLiteral("s"), o.serie)
            .bind(QStringLiteral("n"), relacao)
            .bind(QStringLiteral("sit"), o.situacao)
            .bind(QStringLiteral("l"), login_)
            .bind(QStringLiteral("c"), ficha)
            .executar();
        return 0;
    });
}

void DadosDeTeste::licenca(const OpcoesDaLicenca &o)
{
    naTransacao(banco_, [&] {
        const db::Valores impressao{{QStringLiteral("ImpressaoLaser"), o.impressaoLaser},
                                    {QStringLiteral("UltimaNota"), o.ultimaNota}};
        // The condition matches every row, so a count of 0 means that the table is empty and the
        // row has to be made. A second call therefore changes the existing licence instead of
        // adding another, and leaves its name and number as they were. Both paths write the same
        // two fields from `impressao`.
        if (db::atualizar(banco_, QStringLiteral("LicencaNaMolvaric"), impressao, QStringLiteral("1 = 1")) == 0)
            db::inserir(banco_, QStringLiteral("LicencaNaMolvaric"),
                        db::Valores{{QStringLiteral("CgcCpfDaEmpresaLicenciada"), QStringLiteral("11.222.333/0001-81")},
                                    {QStringLiteral("NomeDaEmpresa"), QStringLiteral("DISTRIBUIDORA DE TESTE")}}
                            + impressao);
        return 0;
    });
}

void DadosDeTeste::confirmacaoCesta(const EmpresaDeTeste &empresa, const OpcoesDaConfirmacao &o)
{
    naTransacao(banco_, [&] {
        // Without a period in the options the confirmation goes to the one made together with the
        // company, even if the test has since added others.
        db::inserir(banco_, QStringLiteral("ConfirmacaoCesta"),
                    {{QStringLiteral("Empresa"), empresa.codigo},
                     {QStringLiteral("CadastroConfirmado"), o.cadastroConfirmado},
                     {QStringLiteral("FichaImpressa"), o.fichaImpressa},
                     {QStringLiteral("DataConfirmacao"), agora_},
                     {QStringLiteral("Login"), login_},
                     {QStringLiteral("Periodo"), ou(o.periodo, empresa.periodo.codigo)}});
        return 0;
    });
}

QString DadosDeTeste::ocorrenciaNaFicha(const QString &controle, const OpcoesDaOcorrencia &o)
{
    return naTransacao(banco_, [&] {
        // The code comes straight from the options and not from a series, so a test recording
        // several occurrences gives each its own. The description lines below are tied to this row
        // by that code.
        db::inserir(banco_, QStringLiteral("MovimentoOcorrencia"),
                    {{QStringLiteral("Codigo"), o.codigo},
                     {QStringLiteral("Controle"), controle},
                     {QStringLiteral("Ocorrencia"), o.tipo},
                     {QStringLiteral("Situacao"), QStringLiteral("PENDENTE")},
                     {QStringLiteral("Data"), o.data}});
        // Lines are numbered from 1 with three digits, "001", "002" and so on, so sorting them as
        // text keeps their order up to 999. With no lines, the occurrence stands without a
        // description.
        for (qsizetype i = 0; i < o.linhas.size(); ++i)
            db::inserir(banco_, QStringLiteral("MovimentoOcorrenciaDescricao"),
                        {{QStringLiteral("Codigo"), o.codigo},
                         {QStringLiteral("Linha"), QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'))},
                         {QStringLiteral("Descricao"), o.linhas.at(i)}});
        return o.codigo;
    });
}

QString DadosDeTeste::tipoDeOcorrencia(const OpcoesDoTipoDeOcorrencia &o)
{
    return naTransacao(banco_, [&] {
        // The table and its key column have the same name, hence the repeated argument; the
        // company and the person are looked up the same way.
        const QString codigo = codigoOuSerie(banco_, o.codigo, series::Ocorrencia, QStringLiteral("Ocorrencia"),
                                             QStringLiteral("Ocorrencia"));
        db::inserir(banco_, QStringLiteral("Ocorrencia"),
                    {{QStringLiteral("Ocorrencia"), codigo},
                     {QStringLiteral("Descricao"), o.descricao},
                     {QStringLiteral("PagaEntrega"), o.pagaEntrega},
                     {QStringLiteral("ReterFicha"), o.reterFicha},
                     {QStringLiteral("Estornar"), o.estornar},
                     {QStringLiteral("EnviaEmail"), o.enviaEmail}});
        return codigo;
    });
}

namespace {

// 1..n as a row source named g with the column i, set-based on both engines.
QString sequencia(const db::Banco &banco, qint64 n)
{
    // SQLite counts with a recursive query: it starts at 1 and adds a row while i is below n, so n
    // = 3 gives 1, 2 and 3. Ask for at least 1, where both engines give the same rows.
    if (banco.motor() == db::Motor::SQLite)
        return QStringLiteral("(WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1) "
                              "SELECT i FROM s) AS g")
            .arg(n);
    // Naming the column in the alias lets the callers write `i` in their expressions on either
    // engine.
    return QStringLiteral("generate_series(1, %1) AS g(i)").arg(n);
}

QString comZeros(const db::Banco &banco, const QString &e, int largura)
{
    // Zeros are put in front and the last `largura` characters kept: 42 at width 7 gives
    // "0000042". The parentheses around the expression are needed because || binds tighter than +
    // in SQLite, and callers pass sums such as i + 12. The text is scanned again for the width, so
    // a remainder must be written with a space, as in `i % 1000`; without it, arg() would take the
    // % and its digits for a place marker.
    if (banco.motor() == db::Motor::SQLite)
        return QStringLiteral("substr('%1' || (%2), -%3)").arg(QString(largura, QLatin1Char('0')), e).arg(largura);
    // lpad also cuts a longer text, but keeps its first characters where the SQLite form keeps the
    // last. Results match across engines as long as the value fits in `largura` digits.
    return QStringLiteral("lpad(CAST((%1) AS TEXT), %2, '0')").arg(e).arg(largura);
}

QString comoTexto(const QString &e) { return QStringLiteral("CAST((%1) AS TEXT)").arg(e); }

}  // namespace

void DadosDeTeste::rua(const OpcoesDaRua &o)
{
    naTransacao(banco_, [&] {
        db::inserir(banco_, QStringLiteral("Cartoplam"),
                    {{QStringLiteral("CEP"), o.cep},
                     {QStringLiteral("PG"), o.pg},
                     {QStringLiteral("NOME"), o.nome},
                     {QStringLiteral("NOMEPOP"), o.nomePopular},
                     {QStringLiteral("LOCALIDADE"), o.localidade},
                     {QStringLiteral("BAIRRO"), o.bairro},
                     {QStringLiteral("LOGR"), o.logradouro}});
        return 0;
    });
}

void DadosDeTeste::ruas(qint64 quantidade)
{
    naTransacao(banco_, [&] {
        const auto z = [&](const QString &e, int l) { return comZeros(banco_, e, l); };
        // All the rows come from one INSERT over the sequence, so the loop runs inside the engine.
        // Row 1 gets CEP "00001-001", page "2-A1", name "RUA 0000001" and district "BAIRRO 1". The
        // CEP starts over after 100000 rows, so row 100001 shares that of row 1, while the name
        // still tells them apart.
        db::Comando(banco_,
                    QStringLiteral("INSERT INTO Cartoplam (CEP, PG, PA, NOME, NOMEPOP, LOCALIDADE, BAIRRO, LOGR) "
                                   "SELECT %1 || '-' || %2, %3 || '-A1', 'A', 'RUA ' || %4, 'POP ' || %4, "
                                   "'SAO PAULO', 'BAIRRO ' || %5, 'R' FROM %6")
                        .arg(z(QStringLiteral("i % 100000"), 5), z(QStringLiteral("i % 1000"), 3),
                             comoTexto(QStringLiteral("i % 999 + 1")), z(QStringLiteral("i"), 7),
                             comoTexto(QStringLiteral("i % 500")), sequencia(banco_, quantidade)))
            .executar();
        return 0;
    });
    // This comes after the load so that the statistics take in the new rows; searches timed or
    // planned on a large table depend on them.
    db::atualizarEstatisticas(banco_);
}

void DadosDeTeste::paginaDoMapa(const QString &pagina, const QByteArray &imagem, const VizinhasDoMapa &v)
{
    naTransacao(banco_, [&] {
        // An empty image is bound as a null of the byte array type, so the page is stored with
        // NULL for its map rather than with a value of zero bytes.
        db::inserir(banco_, QStringLiteral("Mapa"),
                    {{QStringLiteral("Pagina"), pagina},
                     {QStringLiteral("Mapa"), imagem.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : imagem},
                     {QStringLiteral("MapaSuperior"), v.superior},
                     {QStringLiteral("MapaInferior"), v.inferior},
                     {QStringLiteral("MapaDireita"), v.direita},
                     {QStringLiteral("MapaEsquerda"), v.esquerda}});
        return 0;
    });
}

QByteArray DadosDeTeste::jpeg(int largura, int altura)
{
    // One flat colour is enough for a picture that really decodes at the asked size. Qt must have
    // its JPEG writer at hand and both sides must be above zero, or the array stays empty, which
    // paginaDoMapa() would store as no image.
    QImage imagem(largura, altura, QImage::Format_RGB32);
    imagem.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer saida(&bytes);
    saida.open(QIODevice::WriteOnly);
    imagem.save(&saida, "JPEG");
    return bytes;
}

QString DadosDeTeste::usuariosEmMassa(const EmpresaDeTeste &empresa, qint64 quantidade)
{
    const QString primeiro = naTransacao(banco_, [&] {
        db::Comando maior(banco_, QStringLiteral("SELECT MAX(Usuario) FROM Usuario"));
        // New codes go on from the highest one present. Codes of equal width with leading zeros
        // sort as text in number order, so MAX finds the right one; an empty table gives NULL,
        // which reads as 0. With "00000012" as the highest, three people get 00000013 to 00000015.
        const qint64 base = maior.primeira() ? maior.valor(0).toString().toLongLong() : 0;
        const auto z = [&](const QString &e, int l) { return comZeros(banco_, e, l); };
        const QString i = QStringLiteral("i");
        // Only the code is moved up by `base`; registration, name, address and page follow i,
        // which starts at 1 on each call. After a highest code of 12, the first person has code
        // 00000013 but registration 00000001 and page "001-A-1". Odd rows are active and even ones
        // are not, so three people include two active ones. A second call for the same company
        // repeats the registrations.
        db::Comando insercao(
            banco_,
            QStringLiteral("INSERT INTO Usuario (Usuario, Empresa, Registro, Cadastro, Nome, Endereco, Bairro, Cidade, "
                           "Uf, Cep, PessoaAutorizada, Ativo, Pagina, Fone, Referencia1, QuantidadeDeFichas) "
                           "SELECT %1, :Empresa, %2, :Cadastro, 'FUNCIONARIO ' || %2, 'RUA ' || %3, "
                           "'BAIRRO ' || %4, 'SAO PAULO', 'SP', '01001000', '', "
                           "CASE WHEN i % 2 = 1 THEN 'SIM' ELSE 'NAO' END, %5 || '-A-1', '(11) 5555-0000', '', 0 "
                           "FROM %6")
                .arg(z(QStringLiteral("i + %1").arg(base), 8), z(i, 8), comoTexto(QStringLiteral("i % 1000")),
                     comoTexto(QStringLiteral("i % 50")), z(QStringLiteral("i % 999"), 3),
                     sequencia(banco_, quantidade)));
        insercao.bind(QStringLiteral("Empresa"), empresa.codigo).bind(QStringLiteral("Cadastro"), agora_).executar();
        // The first code is enough for the caller: the others follow it without gaps, the last
        // being this one plus the quantity less one.
        return QString::number(base + 1).rightJustified(8, QLatin1Char('0'));
    });
    // The bulk insert took no numbers from the series, so the numbering is brought into line with
    // the table here. Otherwise the next usuario() would draw codes already in use and have to
    // step past them one at a time.
    AcertarNumeracaoDeUsuario(banco_);
    return primeiro;
}

RelacaoImpressaDeTeste DadosDeTeste::relacaoImpressa(int quantidade, const OpcoesDaRelacaoImpressa &o)
{
    RelacaoImpressaDeTeste r;
    r.serie = o.serie;
    // The opening stock covers the people asked for plus what should be left once the relation is
    // printed: 3 people with 2 to spare start from 5.
    const QString cesta_ = cesta({.saldo = quantidade + o.saldoQueSobra});
    r.empresa = empresa({.cesta = cesta_});
    const QStringList funcionarios = usuarios(r.empresa, quantidade);
    {
        // Issuing has its own transaction, with the control series locked before the period is
        // read and any number drawn. The people already exist at this point, since each ficha is
        // issued to one of them.
        db::Transacao t(banco_);
        BloquearSerie(banco_, series::Controle);
        // This counts on the active period that empresa() has just made, which is then used for
        // every ficha below.
        const std::optional<PeriodoDaFicha> periodo = LerPeriodoAtivo(banco_, r.empresa.codigo, r.empresa.periodo.codigo);
        // The server's time is read once, so all the fichas of the batch carry the same hour.
        const QString hora = banco_.horaServidor();
        // The order is worked out anew for each person within the reference month. What each call
        // issues is added to the list, so the fichas follow the order of the people.
        for (const QString &u : funcionarios)
            r.fichas += EmitirFichas(banco_, {*periodo, u, 1, ProximaOrdem(banco_, u, periodo->mesDeReferencia), login_,
                                              agora_.date(), evento::InclusaoIndividual, hora, {}, {}});
        t.confirmar();
    }
    // A given plate is taken as it is and no vehicle is made for it, so the test creates that
    // vehicle beforehand.
    r.placa = o.placa.isEmpty() ? veiculo() : o.placa;
    // As in relacao(), "PRE" has a series of its own; the other numbers are reserved by the
    // program's routine for relations.
    r.numero = o.serie == QLatin1String("PRE") ? ProximoNumero(banco_, series::PreEntrega) : ReservarNumeroDaRelacao(banco_);
    CabecaDaRelacao cabeca = NovaCabeca(r.serie, r.numero, agora_.date(), login_);
    cabeca.placa = r.placa;
    // The header is saved before the fichas are added, as they are entered under its series and
    // number.
    GravarNovaRelacao(banco_, cabeca, true);
    TextosDaRelacao textos;
    textos.serie = r.serie;
    // Unlike relacao(), which writes the links itself, this goes through the routine the program
    // uses, so the fichas end up as a real entry would leave them.
    for (const QString &f : r.fichas)
        IncluirFichaNaRelacao(banco_, {login_, agora_.date()}, {r.serie, r.numero}, f, textos);
    // Printing takes the stock out for the relation as it now stands, so this step comes after the
    // last ficha is in.
    BaixarEstoqueNaImpressao(banco_, login_, r.serie, r.numero, TextosDaImpressaoDaSerie(r.serie));
    return r;
}

}  // namespace ktrm::teste
