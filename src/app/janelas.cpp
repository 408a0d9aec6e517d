/*
 * Ties text names to the code that builds a window or runs an action, and hands those pairs to the
 * main window. What is handed over is a factory or a callback, so this code constructs no window
 * while registering. Several callbacks hold a reference to the main window and reach the session,
 * the window manager and the settings through it when they run. The printer callback leads to the
 * dialog at the end, whose accepted result goes both to the stored settings and to the running
 * session.
 */
#include "janelas.h"

#include "deliveries/relatorios/movimento_relatorio_selecao01.h"
#include "deliveries/relatorios/movimento_relatorio_selecao02.h"
#include "deliveries/relatorios/movimento_relatorio_selecao03.h"
#include "deliveries/relatorios/movimento_relatorio_selecao05.h"
#include "deliveries/relatorios/movimento_relatorio_selecao06.h"
#include "deliveries/relatorios/movimento_relatorio_selecao08.h"
#include "deliveries/avisos/baixa_ocorrencia_relatorio.h"
#include "deliveries/avisos/email.h"
#include "deliveries/avisos/movimento_relatorio_selecao02_novo.h"
#include "deliveries/avisos/relatorio_de_ocorrencia.h"
#include "deliveries/avisos/resumo.h"
#include "deliveries/relatorios/movimento_relatorio_selecao04.h"
#include "deliveries/relatorios/movimento_relatorio_selecao07.h"
#include "deliveries/relatorios/quantidade_das_re.h"
#include "deliveries/baixa/resumo_ocorrencias_descarga.h"
#include "deliveries/relacoes/relacao_de_entrega.h"
#include "deliveries/relacoes/relacao_de_entrega_nf.h"
#include "deliveries/roteiros/roteiro.h"
#include "deliveries/baixa/movimento_baixar_individual.h"
#include "deliveries/baixa/movimento_entrega_estorno.h"
#include "deliveries/baixa/relacao_entrega_ativar.h"
#include "deliveries/baixa/baixar_relacao_de_entregas.h"
#include "deliveries/relacoes/relacao_de_entrega_pre.h"
#include "platform/print/print_setup.h"
#include "principal.h"
#include "records/fichas/consultar_ficha.h"
#include "records/fichas/ficha_cadastro_automatico.h"
#include "records/fichas/ficha_exclusao.h"
#include "records/fichas/form_ficha.h"
#include "records/fichas/ficha_seleciona_impressao.h"
#include "records/troca/exporta_ticket.h"
#include "records/troca/exportar.h"
#include "records/troca/importar.h"
#include "records/troca/importar_usuario_ficha.h"
#include "records/troca/separar.h"
#include "registers/cartoplam.h"
#include "registers/empresa.h"
#include "registers/relatorio_de_usuarios.h"
#include "registers/usuario.h"
#include "registers/usuario_consulta.h"
#include "registers/consulta_cep_molvaric.h"
#include "registers/importar_cartoplan.h"
#include "registers/ocorrencia.h"
#include "registers/supervisor.h"
#include "registers/veiculo.h"
#include "registers/vendedores.h"
#include "stock/acerto_estoque.h"
#include "stock/coletas.h"
#include "stock/faturado.h"
#include "stock/consiliacao.h"
#include "stock/estorno.h"
#include "stock/ocorrencia_acerto_motorista.h"
#include "stock/produto_impressao.h"
#include "stock/produto.h"
#include "shell/atualiza_corvelonet_update.h"
#include "shell/configuracao.h"
#include "shell/empresa_cliente.h"
#include "shell/impressao_de_protocolo.h"
#include "shell/limpesa.h"
#include "shell/operador.h"
#include "shell/sessao.h"
#include "sobre.h"
#include "deliveries/ocorrencias/movimento_ocorrencia.h"
#include "deliveries/ocorrencias/movimento_ocorrencia_liberar.h"

namespace ktrm {

namespace {
// Makes a factory from a window type. The lambda captures nothing and takes the session as an
// argument, so one factory can serve repeated calls: each call creates a new Janela on the heap
// and gives up the raw pointer, which then belongs to whoever called. A type fits here if it
// derives from QWidget and can be constructed from a Sessao &; one that does not stops the build.
template <typename Janela> TForm_Principal::Fabrica fabrica()
{
    // Converting to QWidget * needs the complete class, not a forward declaration, so a new
    // window's header has to be included above before it can be registered.
    return [](Sessao &sessao) -> QWidget * { return new Janela(sessao); };
}
}  // namespace

// The callbacks for the purge, the two update actions and the printer setup capture principal by
// reference, so the main window must outlive anything that may still call them. The windows
// registered through fabrica() carry no such tie: they receive their session at the call.
void registrarJanelasDoSistema(TForm_Principal &principal)
{
    // Name and type are separate arguments that the compiler cannot compare. Registering
    // "Form_Sobre" with fabrica<TForm_Operador>() would build without complaint and produce the
    // other window, so change the two together.
    principal.registrarJanela(QStringLiteral("Form_Sobre"), fabrica<TForm_Sobre>());
    principal.registrarJanela(QStringLiteral("Form_EmpresaCliente"), fabrica<TForm_EmpresaCliente>());
    principal.registrarJanela(QStringLiteral("Form_Operador"), fabrica<TForm_Operador>());
    principal.registrarJanela(QStringLiteral("Form_ImpressaoDeProtocolo"), fabrica<TForm_ImpressaoDeProtocolo>());
    // The purge opens only for the administrator: its window is known to the
    // window manager, never to the menu, and the menu item asks first.
    principal.janelas().registrar(QStringLiteral("Form_Limpesa"),
                                  [&principal] { return new TForm_Limpesa(principal.sessao()); });
    // An action rather than a window, because something has to be decided before anything opens.
    // The callback uses the session it is given for the question and the captured main window for
    // the opening.
    principal.registrarAcao(QStringLiteral("LimpezanoBancodeDadosKTRM1"), [&principal](Sessao &sessao) {
        // A false answer ends the action with no window opened. On true, the name passed to
        // abrir() must match the one registered with the window manager just above; a rename has
        // to touch both strings.
        if (LimpezanoBancodeDadosKTRM1Click(sessao))
            principal.janelas().abrir(QStringLiteral("Form_Limpesa"), ui::ModoDeAbertura::Frente);
    });
    principal.registrarJanela(QStringLiteral("Form_Supervisor"), fabrica<TForm_Supervisor>());
    principal.registrarJanela(QStringLiteral("Form_Vendedores"), fabrica<TForm_Vendedores>());
    principal.registrarJanela(QStringLiteral("Form_Ocorrencia"), fabrica<TForm_Ocorrencia>());
    principal.registrarJanela(QStringLiteral("Form_Empresa"), fabrica<TForm_Empresa>());
    principal.registrarJanela(QStringLiteral("Form_Veiculo"), fabrica<TForm_Veiculo>());
    principal.registrarJanela(QStringLiteral("Form_Cartoplam"), fabrica<TForm_Cartoplam>());
    // Form_Usuario and Form_UsuarioConsulta are two classes under two names, as are Form_Ficha and
    // Form_ConsultarFicha further down. The names are close enough to swap by mistake, and both
    // would still compile.
    principal.registrarJanela(QStringLiteral("Form_Usuario"), fabrica<TForm_Usuario>());
    principal.registrarJanela(QStringLiteral("Form_UsuarioConsulta"), fabrica<TForm_UsuarioConsulta>());
    principal.registrarJanela(QStringLiteral("Form_RelatorioDeUsuarios"), fabrica<TForm_RelatorioDeUsuarios>());
    principal.registrarJanela(QStringLiteral("Form_Produto"), fabrica<TForm_Produto>());
    principal.registrarJanela(QStringLiteral("Form_Coletas"), fabrica<TForm_Coletas>());
    principal.registrarJanela(QStringLiteral("Form_Email"), fabrica<TForm_Email>());
    principal.registrarJanela(QStringLiteral("Form_RelatorioDeOcorrencia"), fabrica<TForm_RelatorioDeOcorrencia>());
    principal.registrarJanela(QStringLiteral("Form_BaixaOcorrenciaRelatorio"),
                              fabrica<TForm_BaixaOcorrenciaRelatorio>());
    principal.registrarJanela(QStringLiteral("Form_Resumo"), fabrica<TForm_Resumo>());
    // Registered beside Form_MovimentoRelatorioSelecao02, not in place of it: the two names lead
    // to different classes, from different headers, and both can be asked for.
    principal.registrarJanela(QStringLiteral("Form_MovimentoRelatorioSelecao02Novo"),
                              fabrica<TForm_MovimentoRelatorioSelecao02Novo>());
    principal.registrarJanela(QStringLiteral("Form_AcertoEstoque"), fabrica<TForm_AcertoEstoque>());
    principal.registrarJanela(QStringLiteral("Form_FichaCadastroAutomatico"), fabrica<TForm_FichaCadastroAutomatico>());
    principal.registrarJanela(QStringLiteral("Form_Ficha"), fabrica<TForm_Ficha>());
    principal.registrarJanela(QStringLiteral("Form_ConsultarFicha"), fabrica<TForm_ConsultarFicha>());
    principal.registrarJanela(QStringLiteral("Form_FichaExclusao"), fabrica<TForm_FichaExclusao>());
    principal.registrarJanela(QStringLiteral("Form_FichaSelecionaImpressao"), fabrica<TForm_FichaSelecionaImpressao>());
    principal.registrarJanela(QStringLiteral("Form_MovimentoRelatorioSelecao01"),
                              fabrica<TForm_MovimentoRelatorioSelecao01>());
    principal.registrarJanela(QStringLiteral("Form_MovimentoRelatorioSelecao02"),
                              fabrica<TForm_MovimentoRelatorioSelecao02>());
    principal.registrarJanela(QStringLiteral("Form_MovimentoRelatorioSelecao03"),
                              fabrica<TForm_MovimentoRelatorioSelecao03>());
    principal.registrarJanela(QStringLiteral("Form_MovimentoRelatorioSelecao05"),
                              fabrica<TForm_MovimentoRelatorioSelecao05>());
    principal.registrarJanela(QStringLiteral("Form_MovimentoRelatorioSelecao06"),
                              fabrica<TForm_MovimentoRelatorioSelecao06>());
    // The numbered selections are not in sequence here: 04 and 07 follow 06, and 08 comes further
    // down. Search for the name before adding one, or it may be registered twice.
    principal.registrarJanela(QStringLiteral("Form_MovimentoRelatorioSelecao04"),
                              fabrica<TForm_MovimentoRelatorioSelecao04>());
    principal.registrarJanela(QStringLiteral("Form_MovimentoRelatorioSelecao07"),
                              fabrica<TForm_MovimentoRelatorioSelecao07>());
    principal.registrarJanela(QStringLiteral("Form_QuantidadeDasRE"), fabrica<TForm_QuantidadeDasRE>());
    principal.registrarJanela(QStringLiteral("Form_Consiliacao"), fabrica<TForm_Consiliacao>());
    principal.registrarJanela(QStringLiteral("Form_OcorrenciaAcertoMotorista"),
                              fabrica<TForm_OcorrenciaAcertoMotorista>());
    principal.registrarJanela(QStringLiteral("Form_MovimentoRelatorioSelecao08"),
                              fabrica<TForm_MovimentoRelatorioSelecao08>());
    principal.registrarJanela(QStringLiteral("Form_Faturado"), fabrica<TForm_Faturado>());
    principal.registrarJanela(QStringLiteral("Form_ResumoOcorrenciasDescarga"),
                              fabrica<TForm_ResumoOcorrenciasDescarga>());
    principal.registrarJanela(QStringLiteral("Form_Roteiro"), fabrica<TForm_Roteiro>());
    principal.registrarJanela(QStringLiteral("Form_RelacaoDeEntrega"), fabrica<TForm_RelacaoDeEntrega>());
    // A new count sheet each run, gone as soon as it printed, was cancelled or found nothing.
    principal.registrarAcao(QStringLiteral("Cestas1"), [](Sessao &sessao) { TForm_ProdutoImpressao(sessao).ImprimirCestas(); });
    // The callback passes on the session it receives and adds the address of the main window,
    // which the session argument alone would not supply.
    principal.registrarAcao(QStringLiteral("AtualizaodoKTRM1"),
                            [&principal](Sessao &sessao) { AtualizaodoKTRM1Click(sessao, &principal); });
    // The action name is plain text, so its spelling has to stay identical to the one used to look
    // it up; correcting it on this side alone would break the match without a build error.
    principal.registrarAcao(QStringLiteral("DonwloaddoKTRMUpDate1"),
                            [&principal](Sessao &sessao) { DonwloaddoKTRMUpDate1Click(sessao, &principal); });
    principal.registrarJanela(QStringLiteral("Form_Importar"), fabrica<TForm_Importar>());
    principal.registrarJanela(QStringLiteral("Form_Exportar"), fabrica<TForm_Exportar>());
    principal.registrarJanela(QStringLiteral("Form_ImportarUsuarioFicha"), fabrica<TForm_ImportarUsuarioFicha>());
    principal.registrarJanela(QStringLiteral("Form_Separar"), fabrica<TForm_Separar>());
    principal.registrarJanela(QStringLiteral("Form_ExportaTicket"), fabrica<TForm_ExportaTicket>());
    principal.registrarJanela(QStringLiteral("Form_ImportarCartoplan"), fabrica<TForm_ImportarCartoplan>());
    principal.registrarJanela(QStringLiteral("Form_ConsultaCepMolvaric"), fabrica<TForm_ConsultaCepMolvaric>());
    principal.registrarJanela(QStringLiteral("Form_MovimentoBaixarIndividual"),
                              fabrica<TForm_MovimentoBaixarIndividual>());
    principal.registrarJanela(QStringLiteral("Form_MovimentoEntregaEstorno"), fabrica<TForm_MovimentoEntregaEstorno>());
    principal.registrarJanela(QStringLiteral("Form_RelacaoEntregaAtivar"), fabrica<TForm_RelacaoEntregaAtivar>());
    principal.registrarJanela(QStringLiteral("Form_BaixarRelacaoDeEntregas"), fabrica<TForm_BaixarRelacaoDeEntregas>());
    principal.registrarJanela(QStringLiteral("Form_Estorno"), fabrica<TForm_Estorno>());
    // This one and the Nf window below have classes of their own, apart from Form_RelacaoDeEntrega
    // above. They are not modes of one window, so a change meant for all three has to be checked
    // in each class.
    principal.registrarJanela(QStringLiteral("Form_RelacaoDeEntregaPre"), fabrica<TForm_RelacaoDeEntregaPre>());
    principal.registrarJanela(QStringLiteral("Form_RelacaoDeEntregaNf"), fabrica<TForm_RelacaoDeEntregaNf>());
    principal.registrarJanela(QStringLiteral("Form_MovimentoOcorrencia"), fabrica<TForm_MovimentoOcorrencia>());
    principal.registrarJanela(QStringLiteral("Form_MovimentoOcorrenciaLiberar"),
                              fabrica<TForm_MovimentoOcorrenciaLiberar>());
    // The session and its settings are looked up when the callback runs, not now, so the dialog
    // works on whatever the main window holds at that moment.
    principal.definirImpressora([&principal] {
        configurarImpressora(principal.sessao().configuracao(), principal);
    });
}

// Shows the printer dialog and, if accepted, applies the choice twice: to the stored settings and
// to the session. Cancelling leaves both as they were. The settings come in as a parameter while
// the session is taken from principal, so the caller has to pass the settings that belong to that
// same session, as the callback above does.
void configurarImpressora(Configuracao &configuracao, TForm_Principal &principal)
{
    // Lives on the stack with the main window as its parent: it is destroyed on return, and its
    // destructor takes it off the parent's list of children, so it is not deleted a second time.
    print::PrinterSettingsDialog dialogo(&principal);
    // The dialog starts from the stored settings, not from the printer the session is using at the
    // moment. This has to come before exec(), which returns after the user has finished.
    dialogo.setSettings(print::PrinterSettings::load(configuracao.settings()));
    if (dialogo.exec() == QDialog::Accepted) {
        // save() puts the new values into the settings object first and gravar() follows; in the
        // opposite order gravar() would run while the object still held the previous printer.
        dialogo.settings().save(configuracao.settings());
        configuracao.gravar();
        // The next report prints on the printer just chosen.
        print::Printing impressao = principal.sessao().impressao();
        // Replaces the printer alone, in a local copy of the session's printing setup. The copy's
        // other members, such as the report destination, keep their values; a Printing built from
        // scratch would reset them.
        impressao.printer = dialogo.settings();
        // Hands the changed copy back. Without this call the new printer would be in the settings
        // while the session kept the former one.
        principal.sessao().definirImpressao(impressao);
    }
}

}  // namespace ktrm
