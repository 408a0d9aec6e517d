/*
 * Fills in plain descriptions of three tables and returns them by value; no query runs here and no
 * state is kept between calls. The fields of one description depend on each other through column
 * names: what the SELECT returns, what is listed, what is written and what gets a letter case must
 * be spelled alike, so renaming a column means changing it in each of those places. The three
 * tables also depend on each other, since sellers carry a supervisor's code and their list is a
 * join on it.
 */
#include "cadastros.h"

namespace ktrm {

DescricaoDeCadastro cadastroDeOcorrencias()
{
    DescricaoDeCadastro d;
    d.tabela = QStringLiteral("Ocorrencia");
    d.chave = QStringLiteral("Ocorrencia");
    d.largura = 3;
    d.serie = series::Ocorrencia;
    d.consulta = QStringLiteral(
        "SELECT Ocorrencia, PagaEntrega, ReterFicha, Estornar, EnviaEmail, Descricao FROM Ocorrencia");
    d.ordem = QStringLiteral("Ocorrencia");
    d.colunas = {QStringLiteral("Ocorrencia"), QStringLiteral("PagaEntrega"), QStringLiteral("ReterFicha"),
                 QStringLiteral("Estornar"),   QStringLiteral("EnviaEmail"),  QStringLiteral("Descricao")};
    // Copies the list as it stands now, so it must come after colunas is filled; before that it
    // would copy an empty list.
    d.colunasGravadas = d.colunas;
    d.caixas = {{QStringLiteral("Descricao"), Caixa::Maiusculas}};
    d.criterios = {{QStringLiteral("Por Código"), CriterioDeBusca::Codigo, QStringLiteral("Ocorrencia")},
                   {QStringLiteral("Por Descrição"), CriterioDeBusca::Texto, QStringLiteral("Descricao")}};
    // Pairs of table and column holding an occurrence's code. The column need not be named like
    // the key: in Retorno it is TipoDeOcorrencia.
    d.referencias = {{QStringLiteral("MovimentoOcorrencia"), QStringLiteral("Ocorrencia")},
                     {QStringLiteral("Retorno"), QStringLiteral("TipoDeOcorrencia")},
                     {QStringLiteral("EnvioEmailOcorrencia"), QStringLiteral("Ocorrencia")}};
    d.mensagens = {QStringLiteral("Ocorrência não encontrada"), QStringLiteral("Ocorrencia não cadastrada"),
                   QStringLiteral("Ocorrência não incluida"), QStringLiteral("Ocorrência não poderá ser excluída")};
    // Must follow the braced assignment above, which replaces the whole mensagens object and would
    // wipe this text. The %1 stays unfilled here.
    d.mensagens.alteradaEmOutraEstacao = QStringLiteral("A Ocorrência %1 foi alterada em outra estação.");
    return d;
}

DescricaoDeCadastro cadastroDeSupervisores()
{
    DescricaoDeCadastro d;
    d.tabela = QStringLiteral("Supervisor");
    d.chave = QStringLiteral("CodigoDoSupervisor");
    d.largura = 3;
    d.serie = series::Supervisor;
    d.consulta = QStringLiteral("SELECT CodigoDoSupervisor, NomeDoSupervisor, EmailDoSupervisor FROM Supervisor");
    d.ordem = QStringLiteral("CodigoDoSupervisor");
    d.colunas = {QStringLiteral("CodigoDoSupervisor"), QStringLiteral("NomeDoSupervisor"),
                 QStringLiteral("EmailDoSupervisor")};
    d.colunasGravadas = d.colunas;
    d.caixas = {{QStringLiteral("NomeDoSupervisor"), Caixa::Maiusculas},
                {QStringLiteral("EmailDoSupervisor"), Caixa::Minusculas}};
    d.criterios = {{QStringLiteral("Por Código"), CriterioDeBusca::Codigo, QStringLiteral("CodigoDoSupervisor")},
                   {QStringLiteral("Por Nome"), CriterioDeBusca::Texto, QStringLiteral("NomeDoSupervisor")}};
    // A seller still holding the code counts as a reference. Were its supervisor removed, the
    // seller would find no match in the join of cadastroDeVendedores and drop out of that list.
    d.referencias = {{QStringLiteral("Vendedor"), QStringLiteral("CodigoDoSupervisor")}};
    d.mensagens = {QStringLiteral("Supervisor não Encontrado!"), QStringLiteral("Supervisor não Cadastrado!"),
                   QStringLiteral("Supervisor não Incluido!"), QStringLiteral("Supervisor não poderá ser Excluído!")};
    d.mensagens.alteradaEmOutraEstacao = QStringLiteral("O Supervisor %1 foi alterado em outra estação.");
    return d;
}

DescricaoDeCadastro cadastroDeVendedores()
{
    DescricaoDeCadastro d;
    d.tabela = QStringLiteral("Vendedor");
    d.chave = QStringLiteral("CodigoDoVendedor");
    d.largura = 3;
    d.serie = series::Vendedor;
    // Sellers are listed with their supervisor's name; one without a known
    // supervisor is stored but not listed.
    d.consulta = QStringLiteral("SELECT V.CodigoDoVendedor, V.NomeDoVendedor, V.EmailDoVendedor, V.CodigoDoSupervisor, "
                                "S.NomeDoSupervisor FROM Vendedor V, Supervisor S");
    // Joins the two tables named in consulta, which has no WHERE of its own. Without this
    // condition each seller would pair with each supervisor: 10 sellers and 3 supervisors would
    // give 30 rows.
    d.condicaoFixa = QStringLiteral("V.CodigoDoSupervisor = S.CodigoDoSupervisor");
    // Qualified with the alias V from consulta, as are the search columns below, while chave and
    // colunas use the bare names the result carries.
    d.ordem = QStringLiteral("V.CodigoDoVendedor");
    d.colunas = {QStringLiteral("CodigoDoVendedor"), QStringLiteral("NomeDoVendedor"), QStringLiteral("EmailDoVendedor"),
                 QStringLiteral("CodigoDoSupervisor"), QStringLiteral("NomeDoSupervisor")};
    // Leaves out NomeDoSupervisor, which comes from Supervisor through the join and is no column
    // to write to Vendedor. That is why this list is spelled out and not copied from colunas.
    d.colunasGravadas = {QStringLiteral("CodigoDoVendedor"), QStringLiteral("NomeDoVendedor"),
                         QStringLiteral("CodigoDoSupervisor"), QStringLiteral("EmailDoVendedor")};
    d.caixas = {{QStringLiteral("NomeDoVendedor"), Caixa::Maiusculas},
                {QStringLiteral("EmailDoVendedor"), Caixa::Minusculas}};
    d.criterios = {{QStringLiteral("Por Código"), CriterioDeBusca::Codigo, QStringLiteral("V.CodigoDoVendedor")},
                   {QStringLiteral("Por Nome"), CriterioDeBusca::Texto, QStringLiteral("V.NomeDoVendedor")}};
    d.referencias = {{QStringLiteral("Empresa"), QStringLiteral("CodigoDoVendedor")}};
    d.mensagens = {QStringLiteral("Vendedor não Encontrado!"), QStringLiteral("Vendedor não Cadastrado!"),
                   QStringLiteral("Vendedor não Incluido!"), QStringLiteral("Vendedor não poderá ser Excluído!")};
    d.mensagens.alteradaEmOutraEstacao = QStringLiteral("O Vendedor %1 foi alterado em outra estação.");
    return d;
}

}  // namespace ktrm
