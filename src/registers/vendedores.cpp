/*
 * Describes the seller window as data, namely its titles, grid columns and edit fields, and passes
 * it to the register template together with the seller register. The class adds no behaviour of
 * its own, so a change to the window is a change to this description.
 */
#include "vendedores.h"

namespace ktrm {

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
    // The record keeps the supervisor's code while the operator sees the name. The query must
    // therefore return both the column stored and the one named in colunaMostrada.
    CampoDaJanela supervisor{QStringLiteral("DBLookupComboBox_Supervisor"), QStringLiteral("Supervisor"),
                             QStringLiteral("CodigoDoSupervisor"), CampoDaJanela::Lista};
    supervisor.consultaDaLista = QStringLiteral("SELECT CodigoDoSupervisor, NomeDoSupervisor FROM Supervisor "
                                                "ORDER BY NomeDoSupervisor");
    supervisor.colunaMostrada = QStringLiteral("NomeDoSupervisor");
    // The object names do not follow the labels: DBEdit_Ocorrencia is the seller's code and
    // DBEdit_Descricao the name. campoInicial below refers to the name field by its object name,
    // so the two must change together.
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
