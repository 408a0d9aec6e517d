/*
 * Imports employees from a fixed-width file into one company and issues their records for a
 * period. The import validates the whole file first, then in one transaction inactivates the
 * company's employees and writes the accepted lines back as active. The issue works later from the
 * stored employees, not from the file: it walks the active ones with a transaction each, so an
 * interrupted run can be started again and goes on with those still lacking a record.
 */
#include "arquivo_ticket.h"

#include "records/fichas/emissao_de_fichas.h"
#include "importacao_de_usuarios.h"
#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "platform/files/fixed_width.h"
#include "shell/numero.h"
#include "shell/ocorrencia_ficha.h"
#include "shell/recusa.h"

#include <algorithm>

namespace ktrm {

namespace {

// The table gives widths alone; each start is 1 plus the widths before it. The first field takes
// columns 1-6, the second 7-10 and MatriculaDoFuncionario 11-17, so a changed width moves every
// later field. validarLinha and the import name their columns by number, and those numbers have to
// move with it.
files::RecordLayout montarLayout()
{
    static const std::pair<const char *, int> campos[] = {
        {"CodigoDoCliente", 6},        {"LojaDoCliente", 4},
        {"MatriculaDoFuncionario", 7}, {"CodigoDoFuncionario", 4},
        {"NomeDoFuncionario", 40},     {"CodigoDaCesta", 15},
        {"Quantidade", 2},             {"Telefone", 15},
        {"Endereco", 81},              {"NomeroDoEndereco", 15},
        {"Complemento", 30},           {"Cep", 8},
        {"Bairro", 60},                {"Municipio", 60},
        {"Estado", 2},                 {"PaginaDoGuia", 34},
        {"Contato", 30},               {"Parentesco", 20},
        {"Referencia1", 210},          {"TelefoneAlternativo", 15},
        {"EnderecoAlternativo", 81},   {"NumeroEnderecoAlternativo", 15},
        {"ComplementoAlternativo", 30}, {"CepAlternativo", 8},
        {"BairroAlternativo", 60},     {"MunicipioAlternativo", 60},
        {"EstadoAlternativo", 2},      {"PaginaDoGuiaAlternativo", 34},
        {"ContatoAlternativo", 30},    {"ParentescoAlternativo", 20},
        {"ReferenciaDoEnderecoAlternativo", 210}, {"CentroDeCusto", 30},
        {"DataDoCadastro", 8},         {"CodigoDeBarras", 12},
    };
    QList<files::Field> lista;
    int inicio = 1;
    for (const auto &[nome, largura] : campos) {
        lista.append({QString::fromLatin1(nome), inicio, largura});
        inicio += largura;
    }
    return files::RecordLayout(lista);
}

// Columns first..last of the line, 1-based and inclusive.
QString colunas(const QString &linha, int primeira, int ultima)
{
    return files::extract(linha, primeira, ultima - primeira + 1);
}

// "12 AB" -> 12-A-B, "123 AB" -> 123-A-B (the character after the digits is
// skipped); any other length stays as it is.
QString paginaDoGuia(const QString &linha)
{
    const QString p = colunas(linha, 350, 355).trimmed();
    if (p.size() == 5)
        return p.left(2) + QLatin1Char('-') + p.mid(3, 1) + QLatin1Char('-') + p.mid(4, 1);
    if (p.size() == 6)
        return p.left(3) + QLatin1Char('-') + p.mid(4, 1) + QLatin1Char('-') + p.mid(5, 1);
    return p;
}

// Refuses a line by throwing FieldError with the column concerned; a normal return accepts it. The
// import relies on these checks: the registration it pads isn't blank, and it converts the
// quantity without testing the result again.
void validarLinha(const QString &linha, qint64 numero)
{
    if (linha.size() > LarguraDaLinhaTicket)
        throw files::FieldError(numero, LarguraDaLinhaTicket + 1, QStringLiteral("Linha"),
                                QStringLiteral("texto após a coluna %1").arg(LarguraDaLinhaTicket));
    if (colunas(linha, 11, 17).trimmed().isEmpty())
        throw files::FieldError(numero, 11, QStringLiteral("MatriculaDoFuncionario"), QStringLiteral("matrícula vazia"));
    bool ok = false;
    // Blanks around the digits are allowed: " 2" and "2 " pass, while two blanks or "2A" are
    // refused.
    const QString quantidade = colunas(linha, 77, 78).trimmed();
    quantidade.toInt(&ok);
    if (!ok)
        throw files::FieldError(numero, 77, QStringLiteral("Quantidade"),
                                QStringLiteral("\"%1\" não é um número").arg(quantidade));
}

// True when at least one row exists for the company, period and employee. The command lives only
// as long as this call, so its read is over before the caller commits.
bool temFichaNoPeriodo(db::Banco &banco, const QString &empresa, const QString &codigoDoPeriodo,
                       const QString &usuario)
{
    db::Comando jaTem(banco, QStringLiteral("SELECT 1 FROM Movimento WHERE Empresa = :e AND CodigoDoPeriodo = :p "
                                            "AND Usuario = :u"));
    jaTem.bind(QStringLiteral("e"), empresa).bind(QStringLiteral("p"), codigoDoPeriodo).bind(QStringLiteral("u"), usuario);
    return jaTem.primeira();
}

// One employee's transaction; the records issued, none when refused. The
// reads end before the COMMIT: on SQLite a statement still open then keeps
// the connection's read transaction, which refuses the checkpoint that
// follows every commit, and over thousands of employees the write-ahead log
// grew to gigabytes, every commit writing past its end.
std::optional<int> emitirDoUsuario(db::Banco &banco, const QString &empresa, const QString &codigoDoPeriodo,
                                   const QString &usuario, const QString &login, const QDate &hoje)
{
    db::Transacao transacao(banco);
    // Comes first because it locks the series row: another run can't issue for the same employee
    // between the check below and the commit.
    const PeriodoDaFicha periodo = PeriodoDaRodada(banco, empresa, codigoDoPeriodo);
    if (temFichaNoPeriodo(banco, empresa, codigoDoPeriodo, usuario))
        return std::nullopt;
    // Read inside the transaction, so an employee inactivated after the list was made is passed
    // over.
    const std::optional<PedidoDoFuncionario> pedido = LerPedidoDoFuncionario(banco, empresa, usuario);
    if (!pedido)
        return std::nullopt;
    const int quantidade = pedido->quantidade();
    EmissaoDeFichas emissao{periodo, usuario, quantidade, QStringLiteral("001"), login, hoje,
                            evento::InclusaoAutomatica, banco.horaServidor()};
    // The bar code comes from the employee's row as just read, along with the quantity above.
    emissao.codigoBarra = pedido->codigoBarra;
    emissao.impresso = QStringLiteral("SIM");
    EmitirFichas(banco, emissao);
    transacao.confirmar();
    return quantidade;
}

}  // namespace

const files::RecordLayout &LayoutDoArquivoTicket()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const files::RecordLayout layout = montarLayout();
    return layout;
}

ResultadoDoTicket IncluirUsuarioTicket(db::Banco &banco, const QString &empresa, const QString &caminho,
                                       const QDate &hoje, const Progresso &progresso)
{
    // Runs before the transaction opens, so reading a long file holds no locks in the database.
    const ArquivoValidado validado = ValidarArquivo(caminho, banco.arquivos(), validarLinha, {}, progresso);
    ResultadoDoTicket r;
    r.total = int(validado.totalLido);
    r.recusados = int(validado.recusadas.size());
    r.linhasRecusadas = ListaDeLinhasRecusadas(validado);
    // Without this stop, a file with no usable line would go on to leave the whole company
    // inactive.
    if (validado.aceitas() == 0)
        throw Recusa(r.linhasRecusadas.isEmpty() ? MensagemArquivoRecusado
                                                 : MensagemArquivoRecusado + QStringLiteral("\n") + r.linhasRecusadas);

    const QDateTime cadastro(hoje, QTime(0, 0));
    db::Transacao transacao(banco);
    BloquearEmpresaParaImportar(banco, empresa);
    // The order matters: everybody becomes NAO, then each accepted line sets its own employee to
    // SIM. Employees absent from the file keep their rows but stay inactive. Run after the lines,
    // this update would inactivate the ones just written.
    db::Comando inativar(banco, QStringLiteral("UPDATE Usuario SET Ativo = 'NAO' WHERE Empresa = :e"));
    inativar.bind(QStringLiteral("e"), empresa).executar();
    AplicarArquivo(
        validado,
        [&](const QString &linha, qint64) {
            // Stored as 0 when it is 1 and unchanged otherwise: 1 becomes 0, 2 stays 2.
            const int quantidade = colunas(linha, 77, 78).trimmed().toInt();
            // Joins the first 55 of the 81 address columns and the number with a blank: "RUA A"
            // and "10" give "RUA A 10".
            const QString endereco =
                colunas(linha, 94, 148).trimmed() + QLatin1Char(' ') + colunas(linha, 175, 189).trimmed();
            // The seven registration columns are padded to eight, "12345" becoming "00012345";
            // with the company this is the key that decides between insert and update. Names
            // differ between file and table: the table's Referencia1 takes the file's Complemento
            // (190-219), while the file's Referencia1, starting at 434, feeds Referencia2 and
            // Referencia3 with 100 columns each.
            GravarUsuarioImportado(banco, empresa, colunas(linha, 11, 17).trimmed().rightJustified(8, u'0'),
                                   {{QStringLiteral("Nome"), colunas(linha, 22, 61)},
                                    {QStringLiteral("Endereco"), endereco},
                                    {QStringLiteral("Bairro"), colunas(linha, 228, 287)},
                                    {QStringLiteral("Cidade"), colunas(linha, 288, 347)},
                                    {QStringLiteral("Uf"), colunas(linha, 348, 349)},
                                    {QStringLiteral("Cep"), colunas(linha, 220, 227).trimmed()},
                                    {QStringLiteral("Ativo"), QStringLiteral("SIM")},
                                    {QStringLiteral("Pagina"), paginaDoGuia(linha)},
                                    {QStringLiteral("Fone"), colunas(linha, 79, 93).trimmed()},
                                    {QStringLiteral("Referencia1"), colunas(linha, 190, 219)},
                                    {QStringLiteral("Referencia2"), colunas(linha, 434, 533)},
                                    {QStringLiteral("Referencia3"), colunas(linha, 534, 633)},
                                    {QStringLiteral("CodigoBarra"), colunas(linha, 1247, 1258).trimmed()},
                                    {QStringLiteral("QuantidadeDeFichas"), quantidade == 1 ? 0 : quantidade},
                                    {QStringLiteral("Cadastro"), cadastro}});
            // Counts lines, not employees: a registration repeated in the file counts twice,
            // though its second line updates the same row.
            ++r.lancados;
        },
        progresso);
    // Until this point nothing is final; an exception from a line or a cancel also undoes the
    // inactivation.
    transacao.confirmar();
    return r;
}

ResultadoDaGeracao GerarFichasTicket(db::Banco &banco, const QString &empresa, const QString &periodo,
                                     const QString &login, const QDate &hoje, const Progresso &progresso)
{
    // Checked once up front so that a wrong period is refused before any employee is touched;
    // emitirDoUsuario reads the period again each time, because it can change during the run.
    if (!LerPeriodoAtivo(banco, empresa, periodo))
        throw Recusa(MensagemEmpresaSemPeriodoAtivo);
    return EmitirPorFuncionario(
        // An employee without a name first on both engines.
        UsuariosAtivosDaEmpresa(banco, empresa, QStringLiteral("COALESCE(Nome, ''), Usuario")),
        // An employee who has a record of the period is passed over, inside
        // its own transaction: so is one whose COMMIT arrived without reply.
        [&](const QString &usuario, QStringList &) {
            return emitirDoUsuario(banco, empresa, periodo, usuario, login, hoje);
        },
        progresso);
}

}  // namespace ktrm
