#include "vendedores.h"

namespace ktrm {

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
    d.condicaoFixa = QStringLiteral("V.CodigoDoSupervisor = S.CodigoDoSupervisor");
    d.ordem = QStringLiteral("V.CodigoDoVendedor");
    d.colunas = {QStringLiteral("CodigoDoVendedor"), QStringLiteral("NomeDoVendedor"), QStringLiteral("EmailDoVendedor"),
                 QStringLiteral("CodigoDoSupervisor"), QStringLiteral("NomeDoSupervisor")};
    d.colunasGravadas = {QStringLiteral("CodigoDoVendedor"), QStringLiteral("NomeDoVendedor"),
                         QStringLiteral("CodigoDoSupervisor"), QStringLiteral("EmailDoVendedor")};
    d.caixas = {{QStringLiteral("NomeDoVendedor"), Caixa::Maiusculas},
                {QStringLiteral("EmailDoVendedor"), Caixa::Minusculas}};
    d.criterios = {{QStringLiteral("Por Código"), CriterioDeBusca::Codigo, QStringLiteral("V.CodigoDoVendedor")},
                   {QStringLiteral("Por Nome"), CriterioDeBusca::Texto, QStringLiteral("V.NomeDoVendedor")}};
    d.referencias = {{QStringLiteral("Empresa"), QStringLiteral("CodigoDoVendedor")}};
    d.mensagens = {QStringLiteral("Vendedor não Encontrado!"), QStringLiteral("Vendedor não Cadastrado!"),
                   QStringLiteral("Vendedor não Incluido!"), QStringLiteral("Vendedor não poderá ser Excluído!")};
    return d;
}

static DescricaoDaJanela janelaDeVendedores()
{
    DescricaoDaJanela j;
    j.objeto = QStringLiteral("Form_Vendedores");
    j.titulo = QStringLiteral("Cadastro de Vendedores");
    j.paginas = QStringLiteral("PageControl_Vendedores");
    j.tituloConsultar = QStringLiteral("Consultar Vendedores");
    j.tituloManutencao = QStringLiteral("Manutenção de Vendedores");
    j.grade = {{QStringLiteral("CodigoDoVendedor"), QStringLiteral("Código")},
               {QStringLiteral("NomeDoVendedor"), QStringLiteral("Nome"), 300},
               {QStringLiteral("EmailDoVendedor"), QStringLiteral("e-mail"), 300}};
    CampoDaJanela supervisor{QStringLiteral("DBLookupComboBox_Supervisor"), QStringLiteral("Supervisor"),
                             QStringLiteral("CodigoDoSupervisor"), CampoDaJanela::Lista};
    supervisor.consultaDaLista = QStringLiteral("SELECT CodigoDoSupervisor, NomeDoSupervisor FROM Supervisor "
                                                "ORDER BY NomeDoSupervisor");
    supervisor.colunaMostrada = QStringLiteral("NomeDoSupervisor");
    j.campos = {{QStringLiteral("DBEdit_Ocorrencia"), QStringLiteral("Código"), QStringLiteral("CodigoDoVendedor"),
                 CampoDaJanela::Texto, true},
                {QStringLiteral("DBEdit_Descricao"), QStringLiteral("Nome"), QStringLiteral("NomeDoVendedor")},
                {QStringLiteral("DBEdit1"), QStringLiteral("e-mail"), QStringLiteral("EmailDoVendedor")},
                supervisor};
    j.campoInicial = QStringLiteral("DBEdit_Descricao");
    j.textoNovo = QStringLiteral("&Nova");
    j.botaoSair = QStringLiteral("SpeedButton1");
    return j;
}

TForm_Vendedores::TForm_Vendedores(Sessao &sessao, QWidget *parent)
    : JanelaDeCadastro(sessao, cadastroDeVendedores(), janelaDeVendedores(), parent)
{
}

}  // namespace ktrm
