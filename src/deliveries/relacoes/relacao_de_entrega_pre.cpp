/*
 * Supplies the settings that turn the shared delivery-list window into the pre-list one. The class
 * overrides nothing, so what sets a pre-list apart is handed to the base constructor through
 * variante().
 */
#include "relacao_de_entrega_pre.h"

namespace ktrm {

VarianteDaRelacao TForm_RelacaoDeEntregaPre::variante()
{
    VarianteDaRelacao v;
    v.serie = QStringLiteral("PRE");
    v.nome = QStringLiteral("Form_RelacaoDeEntregaPre");
    v.titulo = QStringLiteral("Pre - Relação de Entregas");
    v.paginaConsultar = QStringLiteral("Consultar relação de entrega");
    v.paginaManutencao = QStringLiteral("Manutenção relação de entrega");
    v.textos = TextosDaPreRelacao();
    v.confirmaExclusao = QStringLiteral("Confirma a exclusão ? ");
    v.isencao = false;
    v.cancela = false;
    v.painelDePesquisa = false;
    v.mostraSituacao = false;
    v.focoAoAtivar = false;
    v.entradaPorBotao = true;
    return v;
}

// variante() can be called here only because it is static: it runs before the base part of the
// object exists.
TForm_RelacaoDeEntregaPre::TForm_RelacaoDeEntregaPre(Sessao &sessao, QWidget *parent)
    : TForm_RelacaoDeEntrega(sessao, variante(), parent)
{
}

}  // namespace ktrm
