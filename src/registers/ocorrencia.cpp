/*
 * Describes the occurrence register as data and leaves all behaviour to JanelaDeCadastro. The
 * constructor passes the base two descriptions, one of the register and one of the window built
 * here, and adds nothing of its own. Grid columns and fields refer to the row by column name, so a
 * renamed column must be changed in both lists.
 */
#include "ocorrencia.h"

namespace ktrm {

static DescricaoDaJanela janelaDeOcorrencias()
{
    DescricaoDaJanela j;
    j.objeto = QStringLiteral("Form_Ocorrencia");
    j.titulo = QStringLiteral("Ocorrências");
    j.paginas = QStringLiteral("PageControl_Ocorrencia");
    j.tituloConsultar = QStringLiteral("Consultar ocorrência");
    j.tituloManutencao = QStringLiteral("Manutenção de ocorrência");
    j.grade = {{QStringLiteral("Ocorrencia"), QStringLiteral("Código")},
               {QStringLiteral("PagaEntrega"), QStringLiteral("Paga Entrega")},
               {QStringLiteral("ReterFicha"), QStringLiteral("Reter Ficha")},
               {QStringLiteral("Estornar"), QStringLiteral("Estornar")},
               {QStringLiteral("EnviaEmail"), QStringLiteral("Envia e-mail")},
               {QStringLiteral("Descricao"), QStringLiteral("Descrição"), 300}};
    // Values follow the member order of CampoDaJanela: control, label, column, type, read-only.
    // The code field spells out Texto only to reach the read-only flag after it.
    j.campos = {
        {QStringLiteral("DBEdit_Ocorrencia"), QStringLiteral("Código da ocorrência"), QStringLiteral("Ocorrencia"),
         CampoDaJanela::Texto, true},
        {QStringLiteral("DBEdit_Descricao"), QStringLiteral("Descrição"), QStringLiteral("Descricao")},
        {QStringLiteral("DBComboBox_PagaEntrega"), QStringLiteral("Paga Entrega"), QStringLiteral("PagaEntrega"),
         CampoDaJanela::SimNao},
        {QStringLiteral("DBComboBox_ReterFicha"), QStringLiteral("Reter Ficha"), QStringLiteral("ReterFicha"),
         CampoDaJanela::SimNao},
        {QStringLiteral("DBComboBox_Estornar"), QStringLiteral("Estornar"), QStringLiteral("Estornar"),
         CampoDaJanela::SimNao},
        {QStringLiteral("DBComboBox1"), QStringLiteral("Envia e-mail"), QStringLiteral("EnviaEmail"),
         CampoDaJanela::SimNao},
    };
    // The code field comes first but is read-only, so a new record starts at the first flag
    // instead.
    j.campoInicial = QStringLiteral("DBComboBox_PagaEntrega");
    j.textoNovo = QStringLiteral("&Nova");
    j.botaoSair = QStringLiteral("SpeedButton1");
    return j;
}

TForm_Ocorrencia::TForm_Ocorrencia(Sessao &sessao, QWidget *parent)
    : JanelaDeCadastro(sessao, cadastroDeOcorrencias(), janelaDeOcorrencias(), parent)
{
}

}  // namespace ktrm
