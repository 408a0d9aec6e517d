/*
 * Searches, stores, deletes and transfers the employees kept in Usuario. A search is first
 * described by a BuscaDeUsuarios and then turned into a paged query by ConsultaDeUsuarios. Each
 * write runs in a single transaction and turns a database error into a Recusa with the server's
 * text. Changing, deleting and restoring an address lock the employee and copy the stored row into
 * UsuarioAlterado before touching it, and CarregarAlteracoes lists those copies. The column list
 * in colunasDoUsuario ties reading, inserting and history together.
 */
#include "regras_de_usuario.h"

#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "platform/db/gravador.h"
#include "platform/db/modelo_de_linhas.h"
#include "shell/configuracao.h"
#include "shell/contexto.h"
#include "shell/funcoes.h"
#include "shell/numero.h"
#include "shell/recusa.h"

#include <QDateTime>

namespace ktrm {

namespace {

QString L(const char *texto) { return QString::fromUtf8(texto); }

const QString NaoCadastrado = L("Usuário não cadastrado");
const QString NaoIncluido = L("Usuário não incluido");
const QString NaoDeletado = L("Usuário não pode ser deletado, porque já tem movimento");
const QString NaoTransferido = L("Usuário não foi Transferido");
const QString EmpresaAusente = L("Empresa não encontrada");
const QString Programa = L("Cadastro de usuários");

// Every column of an employee the register writes, in the table's order;
// the history holds the same ones.
const QStringList &colunasDoUsuario()
{
    // The order matters beyond the SQL: ColunasDasAlteracoes matches its titles to these names by
    // position and takes index 2, Cadastro, as the date with time. A new column needs its title at
    // the same place there.
    static const QStringList c{L("Empresa"), L("Registro"), L("Cadastro"), L("Nome"), L("Endereco"), L("Bairro"),
                               L("Cidade"), L("Uf"), L("Cep"), L("PessoaAutorizada"), L("Ativo"), L("Pagina"),
                               L("Fone"), L("Referencia1"), L("Referencia2"), L("Referencia3"),
                               L("QuantidadeDeFichas")};
    return c;
}

// The column a text criterion searches by prefix.
QString colunaDoCriterio(const QString &criterio)
{
    if (criterio == criterio_de_usuario::Nome)
        return L("Nome");
    if (criterio == criterio_de_usuario::Endereco)
        return L("Endereco");
    if (criterio == criterio_de_usuario::Registro)
        return L("Registro");
    if (criterio == criterio_de_usuario::Pagina)
        return L("Pagina");
    if (criterio == criterio_de_usuario::Bairro)
        return L("Bairro");
    // Codigo and Empresa end here. ConsultaDeUsuarios reads the empty name as a sign that the
    // search is not by prefix and handles those two on their own.
    return {};
}

// Translates the label shown to the user into the column, for example "Endereço" into Endereco.
// The result is put into the ORDER BY text, so only names from this table get there; an unknown
// label gives an empty name and leaves the order of the search as it is.
QString colunaDaOrdemDeSaida(const QString &ordem)
{
    static const QHash<QString, QString> colunas{
        {L("Registro"), L("Registro")}, {L("Ativo"), L("Ativo")},   {L("Nome"), L("Nome")},
        {L("Endereço"), L("Endereco")}, {L("Bairro"), L("Bairro")}, {L("Cidade"), L("Cidade")},
        {L("Uf"), L("Uf")},             {L("Cep"), L("Cep")},       {L("Página"), L("Pagina")}};
    return colunas.value(ordem);
}

// Only the first row is asked for. When the statement carries a lock clause, running it is also
// what takes the lock, so the lock helpers below have to be called inside the caller's
// transaction.
bool linhaExiste(db::Banco &banco, const QString &sql, const db::Valores &parametros)
{
    db::Comando c(banco, sql);
    for (const auto &[nome, valor] : parametros)
        c.bind(nome, valor);
    return c.primeira();
}

// Locks the stored employee until the transaction ends; false when it is gone.
bool travarUsuario(db::Banco &banco, const QString &usuario)
{
    return linhaExiste(banco, L("SELECT Usuario FROM Usuario WHERE Usuario = :Usuario") + banco.dialeto().paraAtualizar(),
                       {{L("Usuario"), usuario}});
}

// The company stays while the transaction lasts (its delete locks it first);
// false when it is gone.
bool empresaExiste(db::Banco &banco, const QString &empresa)
{
    return linhaExiste(banco,
                       L("SELECT Empresa FROM Empresa WHERE Empresa = :Empresa") + banco.dialeto().paraCompartilhar(),
                       {{L("Empresa"), empresa}});
}

// One history row holding the employee as stored, dated by the server now.
void registrarHistorico(Contexto &contexto, const QString &usuario, const QString &operacao)
{
    // The copy is made by the server from the row as it stands, so this has to run before the
    // update or delete; afterwards it would record the new values or find no row. The same %1
    // fills both column lists, which keeps source and target aligned.
    db::Banco &banco = contexto.banco();
    const QString colunas = colunasDoUsuario().join(L(", "));
    db::Comando c(banco,
                  L("INSERT INTO UsuarioAlterado (Usuario, %1, Login, DataAlteracao, Operacao, Programa) "
                    "SELECT Usuario, %1, :Login, %2, :Operacao, :Programa FROM Usuario WHERE Usuario = :Usuario")
                      .arg(colunas, banco.dialeto().agora()),
                  L("UsuarioAlterado"));
    c.bind(L("Login"), contexto.usuario().login)
        .bind(L("Operacao"), operacao)
        .bind(L("Programa"), Programa)
        .bind(L("Usuario"), usuario)
        .executar();
}

// A column absent from linha is still listed, with an empty value, and would be written that way.
// Callers therefore need a row that holds all the columns they name.
db::Valores valoresDe(const LinhaDeUsuario &linha, const QStringList &colunas)
{
    db::Valores v;
    for (const QString &c : colunas)
        v.append({c, linha.value(c)});
    return v;
}

}  // namespace

QStringList criterio_de_usuario::todos()
{
    return {Nome, Endereco, Registro, Codigo, Empresa, Pagina, Bairro};
}

BuscaDeUsuarios BuscaPorTexto(const QString &criterio, const QString &texto)
{
    BuscaDeUsuarios b;
    b.criterio = criterio;
    b.texto = texto.trimmed();
    try {
        // Registration and employee codes are searched in their padded form of eight digits: "123"
        // becomes "00000123". The other criteria keep the trimmed text. A text that cannot be
        // converted is refused with the focus on the search field.
        if (criterio == criterio_de_usuario::Registro || criterio == criterio_de_usuario::Codigo)
            b.texto = IncrementaComZeros(b.texto, 0, 8);
    } catch (const ErroDeConversao &e) {
        throw Recusa(e.texto(), L("Edit_Consultar"));
    }
    return b;
}

BuscaDeUsuarios BuscaPorEmpresa(const QString &empresa, const QString &opcao, bool ordenadaPeloNome)
{
    BuscaDeUsuarios b;
    b.criterio = criterio_de_usuario::Empresa;
    b.empresa = empresa;
    b.opcao = opcao;
    b.ordenadaPeloNome = ordenadaPeloNome;
    return b;
}

// Takes the code exactly as given, without the padding of BuscaPorTexto, so it is meant for a code
// that was already read from the database.
BuscaDeUsuarios BuscaDoUsuario(const QString &usuario)
{
    BuscaDeUsuarios b;
    b.criterio = criterio_de_usuario::Codigo;
    b.texto = usuario;
    return b;
}

// These labels are the keys of the table in colunaDaOrdemDeSaida; one spelled differently here
// would be accepted and have no effect on the order.
QStringList OrdensDeSaida()
{
    return {L("Registro"), L("Ativo"), L("Nome"), L("Endereço"), L("Bairro"), L("Cidade"), L("Uf"), L("Cep"),
            L("Página")};
}

// Builds only the description of the query and runs nothing. The criterion sets the condition and
// a first order, a chosen output order then replaces that order, and the employee code closes it.
db::ConsultaPaginada ConsultaDeUsuarios(const db::Dialeto &dialeto, const BuscaDeUsuarios &busca,
                                        const QString &ordemDeSaida)
{
    db::ConsultaPaginada c;
    c.colunas = {{L("Usuario"), L("Código")},
                 {L("Empresa"), L("Empresa")},
                 {L("Registro"), L("Registro")},
                 {L("Nome"), L("Nome")},
                 {L("Endereco"), L("Endereço")},
                 {L("Bairro"), L("Bairro")},
                 {L("Cidade"), L("Cidade")},
                 {L("Uf"), L("Uf")},
                 {L("Cep"), L("Cep")},
                 {L("Ativo"), L("Ativo")},
                 {L("Pagina"), L("Página")},
                 {L("Fone"), L("Fone")},
                 {L("Referencia1"), L("Referência 1")},
                 {L("PessoaAutorizada"), L("Pessoa Autorizada")},
                 {L("QuantidadeDeFichas"), L("Fichas")},
                 {L("Referencia2"), L("Referência 2")},
                 {L("Referencia3"), L("Referência 3")},
                 {L("Cadastro"), L("Cadastro"), db::ColunaDoModelo::DataHora},
                 {L("Fantasia"), L("Fantasia")}};
    // Follows the order of the columns declared above, one for one, ending with Fantasia, the only
    // one that comes from the company.
    c.selecao = L("Usu.Usuario, Usu.Empresa, Usu.Registro, Usu.Nome, Usu.Endereco, Usu.Bairro, Usu.Cidade, Usu.Uf, "
                  "Usu.Cep, Usu.Ativo, Usu.Pagina, Usu.Fone, Usu.Referencia1, Usu.PessoaAutorizada, "
                  "Usu.QuantidadeDeFichas, Usu.Referencia2, Usu.Referencia3, Usu.Cadastro, Emp.Fantasia");
    // A left join: the employee table leads, so each search runs on its own
    // index, and an employee whose company is gone is still found.
    c.origem = L("Usuario Usu LEFT JOIN Empresa Emp ON Usu.Empresa = Emp.Empresa");

    const QString coluna = colunaDoCriterio(busca.criterio);
    if (busca.vazia()) {
        // An empty search gives a condition that is never true, so the list keeps its columns and
        // shows no rows instead of the whole table.
        c.condicao = L("1 = 0");
    } else if (!coluna.isEmpty()) {
        // The column name serves twice, as the searched column and as the name of the parameter
        // bound on the next line.
        c.condicao = dialeto.comecaCom(L("Usu.") + coluna, coluna);
        c.parametros = {{coluna, busca.texto}};
        // Its index expression, computed from the shown column for the page after.
        c.ordem = {{dialeto.expressaoDeBusca(L("Usu.") + coluna), false, L("Usu.") + coluna}};
    } else if (busca.criterio == criterio_de_usuario::Codigo) {
        c.condicao = L("Usu.Usuario = :Usuario");
        c.parametros = {{L("Usuario"), busca.texto.left(8)}};
    } else {
        // Reached by the company criterion. Only "Ativos" and "Inativos" narrow the list; with
        // another option employees of both kinds are returned.
        c.condicao = L("Usu.Empresa = :Empresa");
        c.parametros = {{L("Empresa"), busca.empresa}};
        if (busca.opcao == QLatin1String("Ativos"))
            c.condicao += L(" AND Usu.Ativo = 'SIM'");
        else if (busca.opcao == QLatin1String("Inativos"))
            c.condicao += L(" AND Usu.Ativo = 'NAO'");
        if (busca.ordenadaPeloNome)
            c.ordem = {{L("Usu.Nome")}};
    }
    const QString saida = colunaDaOrdemDeSaida(ordemDeSaida);
    // Replaces the order set by the search and is not added to it.
    if (!saida.isEmpty())
        c.ordem = {{L("Usu.") + saida}};
    // Ends every order with the employee code, so rows that are equal in the other columns still
    // have a fixed sequence. Two employees with the same name would otherwise be free to swap
    // places between one page and the next.
    c.ordem.append({L("Usu.Usuario")});
    return c;
}

// The columns of colunasDoUsuario without Empresa and Cadastro: an ordinary change moves nobody to
// another company and keeps the registration date. AlterarUsuario uses the list for the new values
// and for those it compares.
QStringList ColunasAlteradas()
{
    return {L("Registro"), L("Nome"),        L("Endereco"),    L("Bairro"),      L("Cidade"),
            L("Uf"),       L("Cep"),         L("Ativo"),       L("Pagina"),      L("Fone"),
            L("PessoaAutorizada"), L("QuantidadeDeFichas"), L("Referencia1"), L("Referencia2"), L("Referencia3")};
}

// Pads to the same eight digits as a search by registration does, so "123" is stored as "00000123"
// and found by the same typing.
QString RegistroComZeros(const QString &registro)
{
    try {
        return IncrementaComZeros(registro.trimmed(), 0, 8);
    } catch (const ErroDeConversao &e) {
        throw Recusa(e.texto(), L("DBEdit_Registro"));
    }
}

// Applied by both the insert and the change, each on its own copy of the row, so the caller's
// values are not altered. A blank registration is left as it is and not turned into zeros.
void NormalizarUsuario(LinhaDeUsuario &linha)
{
    const QString registro = linha.value(L("Registro")).toString();
    if (!registro.trimmed().isEmpty())
        linha[L("Registro")] = RegistroComZeros(registro);
    // A quantity of 1 is stored as 0. An empty value reads as 0 in the test and so stays empty.
    if (linha.value(L("QuantidadeDeFichas")).toInt() == 1)
        linha[L("QuantidadeDeFichas")] = 0;
}

// Returns nothing when the employee does not exist. It takes no lock of its own; TransferirUsuario
// locks the row before calling it.
std::optional<LinhaDeUsuario> LerUsuario(db::Banco &banco, const QString &usuario)
{
    db::Comando c(banco, L("SELECT Usuario, %1 FROM Usuario WHERE Usuario = :Usuario").arg(colunasDoUsuario().join(L(", "))));
    c.bind(L("Usuario"), usuario);
    if (!c.primeira())
        return std::nullopt;
    LinhaDeUsuario linha;
    linha[L("Usuario")] = c.texto(L("Usuario"));
    for (const QString &coluna : colunasDoUsuario())
        linha[coluna] = c.valor(coluna);
    return linha;
}

// Returns the new employee code. The series is taken before the company row, the same order as in
// TransferirUsuario, so that the two wait for each other instead of blocking one another.
QString IncluirUsuario(Contexto &contexto, LinhaDeUsuario linha)
{
    NormalizarUsuario(linha);
    db::Banco &banco = contexto.banco();
    try {
        db::Transacao t(banco);
        const QString codigo = ProximoNumero(banco, series::Usuario);
        // The shared lock lets other inserts for this company go on at the same time but holds
        // back its deletion until this transaction ends.
        if (!empresaExiste(banco, linha.value(L("Empresa")).toString()))
            throw Recusa(NaoIncluido + QLatin1Char('\r') + EmpresaAusente);
        linha[L("Usuario")] = codigo;
        // The date comes from the server and replaces whatever the caller had put in the row.
        linha[L("Cadastro")] = contexto.dataHoraServidor();
        db::inserir(banco, L("Usuario"), valoresDe(linha, QStringList{L("Usuario")} + colunasDoUsuario()));
        t.confirmar();
        return codigo;
    } catch (const db::ErroBanco &e) {
        throw Recusa(NaoIncluido + QLatin1Char('\r') + e.textoDoServidor());
    }
}

// With lida the change goes through only if the row still holds the values that were read; without
// it the new values are written over whatever is there. lida is deliberately not normalized here,
// since it has to match what is stored.
void AlterarUsuario(Contexto &contexto, const QString &usuario, LinhaDeUsuario linha,
                    const std::optional<LinhaDeUsuario> &lida)
{
    NormalizarUsuario(linha);
    db::Banco &banco = contexto.banco();
    try {
        db::Transacao t(banco);
        if (!travarUsuario(banco, usuario))
            throw Recusa(NaoCadastrado);
        // Written before the update, so it holds the old values. It belongs to the same
        // transaction: when the update is refused below, this history row is undone too.
        registrarHistorico(contexto, usuario, L("Alteração"));
        const db::Valores novos = valoresDe(linha, ColunasAlteradas());
        const db::Valores parametros{{L("Chave"), usuario}};
        const int alteradas = lida ? db::atualizarSeInalterada(banco, L("Usuario"), novos, L("Usuario = :Chave"),
                                                               parametros, valoresDe(*lida, ColunasAlteradas()))
                                   : db::atualizar(banco, L("Usuario"), novos, L("Usuario = :Chave"), parametros);
        // Zero rows has two meanings. Without lida the key alone was the condition, so the
        // employee is not there; with lida the row is known to exist and the comparison is what
        // failed.
        if (alteradas == 0 && !lida)
            throw Recusa(NaoCadastrado);
        // The row is locked and there: nothing changed means it changed since it was read.
        if (alteradas == 0)
            throw AlteradaEmOutraEstacao(L("O Usuário %1 foi alterado em outra estação.").arg(usuario));
        t.confirmar();
    } catch (const db::ErroBanco &e) {
        throw Recusa(NaoCadastrado + QLatin1Char('\r') + e.textoDoServidor());
    }
}

// An employee with records in Movimento is not deleted. The lock comes first, then that check,
// then the history copy, which must precede the DELETE because it reads the row being removed.
void ExcluirUsuario(Contexto &contexto, const QString &usuario)
{
    db::Banco &banco = contexto.banco();
    try {
        db::Transacao t(banco);
        if (!travarUsuario(banco, usuario))
            throw Recusa(NaoCadastrado);
        if (linhaExiste(banco, L("SELECT 1 FROM Movimento WHERE Usuario = :Usuario"), {{L("Usuario"), usuario}}))
            throw Recusa(NaoDeletado);
        registrarHistorico(contexto, usuario, L("Deletado"));
        db::Comando(banco, L("DELETE FROM Usuario WHERE Usuario = :Usuario")).bind(L("Usuario"), usuario).executar();
        t.confirmar();
    } catch (const db::ErroBanco &e) {
        throw Recusa(NaoDeletado + QLatin1Char('\r') + e.textoDoServidor());
    }
}

// Puts back only the address and contact columns listed here; name, registration, company, active
// flag and quantity keep their present values. There is no comparison with values read earlier.
// The address being replaced goes into the history first, so a restore can itself be reversed.
void RestaurarEndereco(Contexto &contexto, const QString &usuario, const LinhaDeUsuario &historico)
{
    db::Banco &banco = contexto.banco();
    const QStringList colunas{L("Endereco"),    L("Bairro"),      L("Cidade"),      L("Uf"),
                              L("Cep"),         L("PessoaAutorizada"), L("Pagina"), L("Fone"),
                              L("Referencia1"), L("Referencia2"), L("Referencia3")};
    try {
        db::Transacao t(banco);
        if (!travarUsuario(banco, usuario))
            throw Recusa(NaoCadastrado);
        registrarHistorico(contexto, usuario, L("Alteração"));
        db::atualizar(banco, L("Usuario"), valoresDe(historico, colunas), L("Usuario = :Chave"), {{L("Chave"), usuario}});
        t.confirmar();
    } catch (const db::ErroBanco &e) {
        throw Recusa(NaoCadastrado + QLatin1Char('\r') + e.textoDoServidor());
    }
}

// A transfer does not move the row: it deactivates the employee in the old company and inserts a
// copy under a new code in the destination. The old code therefore keeps its records, and the new
// one is returned.
QString TransferirUsuario(Contexto &contexto, const QString &usuario, const QString &destino)
{
    if (destino.trimmed().isEmpty())
        throw Recusa(L("Escolha uma Empresa Destino"), L("DBLookupComboBox_EmpresaTransferencia"));
    db::Banco &banco = contexto.banco();
    try {
        db::Transacao t(banco);
        // The series row first, as every employee insert takes it: two
        // transfers of one registration take turns from here on.
        const QString codigo = ProximoNumero(banco, series::Usuario);
        if (!empresaExiste(banco, destino))
            throw Recusa(NaoTransferido + QLatin1Char('\r') + EmpresaAusente);
        if (!travarUsuario(banco, usuario))
            throw Recusa(NaoCadastrado);
        // Used below without a test, because travarUsuario has just found and locked this row in
        // the same transaction.
        std::optional<LinhaDeUsuario> linha = LerUsuario(banco, usuario);
        const QString registro = linha->value(L("Registro")).toString();
        const QString origem = linha->value(L("Empresa")).toString();
        // Checked after the series row is held, so a second transfer of the same registration sees
        // the row inserted by the first. Choosing the employee's present company is refused here
        // as well, since his own row matches.
        if (linhaExiste(banco, L("SELECT Usuario FROM Usuario WHERE Registro = :Registro AND Empresa = :Empresa"),
                        {{L("Registro"), registro}, {L("Empresa"), destino}}))
            throw Recusa(L("Registro já Existe nesta Empresa"));
        db::Comando(banco, L("UPDATE Usuario SET Ativo = 'NAO' WHERE Registro = :Registro AND Empresa = :Empresa"))
            .bind(L("Registro"), registro)
            .bind(L("Empresa"), origem)
            .executar();
        // The copy starts from the row as read before the deactivation. Code, company, date,
        // active flag and quantity are then replaced; name, address, references and the rest carry
        // over.
        LinhaDeUsuario nova = *linha;
        nova[L("Usuario")] = codigo;
        nova[L("Empresa")] = destino;
        nova[L("Cadastro")] = contexto.dataHoraServidor();
        nova[L("Ativo")] = L("SIM");
        nova[L("QuantidadeDeFichas")] = 0;
        db::inserir(banco, L("Usuario"), valoresDe(nova, QStringList{L("Usuario")} + colunasDoUsuario()));
        t.confirmar();
        return codigo;
    } catch (const db::ErroBanco &e) {
        throw Recusa(NaoTransferido + QLatin1Char('\r') + e.textoDoServidor());
    }
}

QList<db::ColunaDoModelo> ColunasDasAlteracoes()
{
    QList<db::ColunaDoModelo> c{{L("Login"), L("Alterado por")},
                                {L("DataAlteracao"), L("Data da operação"), db::ColunaDoModelo::DataHora},
                                {L("Operacao"), L("Operação")},
                                {L("Programa"), L("Programa")},
                                {L("Usuario"), L("Código")}};
    // One title for each name in colunasDoUsuario, in the same order; the loop below indexes both
    // lists together, so a shorter list here would be read past its end.
    const QStringList titulos{L("Empresa"), L("Registro"), L("Cadastro"), L("Nome"), L("Endereço"), L("Bairro"),
                              L("Cidade"), L("Uf"), L("Cep"), L("Pessoa Autorizada"), L("Ativo"), L("Página"),
                              L("Fone"), L("Referência 1"), L("Referência 2"), L("Referência 3"),
                              L("Fichas por mês")};
    // Index 2 is Cadastro, the only one of these columns that is shown as a date with time.
    for (int i = 0; i < colunasDoUsuario().size(); ++i)
        c.append({colunasDoUsuario().at(i), titulos.at(i),
                  i == 2 ? db::ColunaDoModelo::DataHora : db::ColunaDoModelo::Texto});
    return c;
}

void CarregarAlteracoes(db::Banco &banco, const QString &usuario, db::ModeloDeLinhas &modelo)
{
    // Selects the columns in the order in which ColunasDasAlteracoes declares them, the five of
    // the operation first. The latest change comes first.
    db::Comando c(banco, L("SELECT Login, DataAlteracao, Operacao, Programa, Usuario, %1 FROM UsuarioAlterado "
                           "WHERE Usuario = :Usuario ORDER BY DataAlteracao DESC")
                             .arg(colunasDoUsuario().join(L(", "))));
    c.bind(L("Usuario"), usuario);
    modelo.carregar(c);
}

// Rewrites a page reference as three digits and two single characters, each set apart by a dash.
// "123-45" loses its dash and becomes "123-4-5"; "7A1" has one character left for the number and
// becomes "007-A-1". With fewer than three or more than five characters the result is the blank
// form "000--".
QString PaginaDoUsuario(const QString &pg)
{
    QString p = pg.trimmed();
    const qsizetype traco = p.indexOf(QLatin1Char('-'));
    if (traco >= 0)
        p.remove(traco, 1);
    const qsizetype n = p.size();
    if (n < 3 || n > 5)
        return L("000--");
    return p.left(n - 2).rightJustified(3, QLatin1Char('0')) + QLatin1Char('-') + p.at(n - 2) + QLatin1Char('-')
           + p.at(n - 1);
}

// With completo false only the postal code and the page are taken from the street, and the address
// already typed is kept.
void AplicarRua(LinhaDeUsuario &linha, const RuaDoCartoplam &rua, bool completo)
{
    if (completo) {
        linha[L("Endereco")] = rua.nome;
        linha[L("Bairro")] = rua.bairro;
        linha[L("Cidade")] = rua.localidade;
        linha[L("Uf")] = L("SP");
    }
    QString cep = rua.cep.trimmed();
    const qsizetype traco = cep.indexOf(QLatin1Char('-'));
    // The postal code is stored without its dash: "01234-567" becomes "01234567".
    if (traco >= 0)
        cep.remove(traco, 1);
    linha[L("Cep")] = cep;
    linha[L("Pagina")] = PaginaDoUsuario(rua.pg);
}

// The fixed pattern keeps dates the same whatever the regional settings of the workstation. It
// applies to values that carry a time; other types use their plain text, and a null gives an empty
// one.
QString TextoDoCampo(const QVariant &valor)
{
    if (valor.metaType().id() == QMetaType::QDateTime)
        return valor.toDateTime().toString(L("dd/MM/yyyy HH:mm:ss"));
    return valor.toString().trimmed();
}

void CarregarEmpresas(db::Banco &banco, db::ModeloDeLinhas &modelo, const QString &exceto)
{
    // The parameter exists only in the second statement, which is why the bind below is under the
    // same condition.
    db::Comando c(banco, exceto.isEmpty()
                             ? L("SELECT Empresa, RazaoSocial FROM Empresa ORDER BY RazaoSocial, Empresa")
                             : L("SELECT Empresa, RazaoSocial FROM Empresa WHERE Empresa <> :Empresa "
                                 "ORDER BY RazaoSocial, Empresa"));
    if (!exceto.isEmpty())
        c.bind(L("Empresa"), exceto);
    modelo.carregar(c);
}

bool LayoutCompacto(Contexto &contexto)
{
    const QString configurado = contexto.configuracao().valor(L("Instalacao/CnpjConfigurado")).trimmed();
    // An empty setting gives false, so a blank licence number cannot match a blank setting. Both
    // are compared as text after trimming, so punctuation has to agree too.
    return !configurado.isEmpty() && contexto.licenca().cgcCpf.trimmed() == configurado;
}

}  // namespace ktrm
