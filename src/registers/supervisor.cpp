#include "supervisor.h"

namespace ktrm {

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
    d.referencias = {{QStringLiteral("Vendedor"), QStringLiteral("CodigoDoSupervisor")}};
    d.mensagens = {QStringLiteral("Supervisor não Encontrado!"), QStringLiteral("Supervisor não Cadastrado!"),
                   QStringLiteral("Supervisor não Incluido!"), QStringLiteral("Supervisor não poderá ser Excluído!")};
    return d;
}

static DescricaoDaJanela janelaDeSupervisores()
{
    DescricaoDaJanela j;
    j.objeto = QStringLiteral("Form_Supervisor");
    j.titulo = QStringLiteral("Cadastro de Supervisores");
    j.paginas = QStringLiteral("PageControl_Supervisor");
    j.tituloConsultar = QStringLiteral("Consultar Supervisor");
    j.tituloManutencao = QStringLiteral("Manutenção de Supervisores");
    j.grade = {{QStringLiteral("CodigoDoSupervisor"), QStringLiteral("Código")},
               {QStringLiteral("NomeDoSupervisor"), QStringLiteral("Nome"), 300},
               {QStringLiteral("EmailDoSupervisor"), QStringLiteral("e-mail"), 300}};
    j.campos = {{QStringLiteral("DBEdit_Ocorrencia"), QStringLiteral("Código"), QStringLiteral("CodigoDoSupervisor"),
                 CampoDaJanela::Texto, true},
                {QStringLiteral("DBEdit_Descricao"), QStringLiteral("Nome"), QStringLiteral("NomeDoSupervisor")},
                {QStringLiteral("DBEdit1"), QStringLiteral("e-mail"), QStringLiteral("EmailDoSupervisor")}};
    j.campoInicial = QStringLiteral("DBEdit_Descricao");
    j.textoNovo = QStringLiteral("&Nova");
    j.botaoSair = QStringLiteral("SpeedButton1");
    return j;
}

TForm_Supervisor::TForm_Supervisor(Sessao &sessao, QWidget *parent)
    : JanelaDeCadastro(sessao, cadastroDeSupervisores(), janelaDeSupervisores(), parent)
{
}

}  // namespace ktrm
