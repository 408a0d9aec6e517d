/*
 * Describes the supervisor window as data and hands it, with the register definition from
 * cadastroDeSupervisores(), to the constructor of the shared JanelaDeCadastro. No behaviour of its
 * own is added here: new captions, grid columns or fields go into the description built below.
 */
#include "supervisor.h"

namespace ktrm {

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
    // Each entry gives the control's object name, its label and its column. campoInicial further
    // down repeats the name DBEdit_Descricao, so renaming that control means changing both places.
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
