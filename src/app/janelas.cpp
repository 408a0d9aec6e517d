#include "janelas.h"

#include "platform/print/print_setup.h"
#include "principal.h"
#include "registers/ocorrencia.h"
#include "registers/supervisor.h"
#include "registers/vendedores.h"
#include "stock/acerto_estoque.h"
#include "stock/coletas.h"
#include "stock/faturado.h"
#include "stock/produto_impressao.h"
#include "stock/produto.h"
#include "shell/atualiza_corvelonet_update.h"
#include "shell/configuracao.h"
#include "shell/empresa_cliente.h"
#include "shell/sessao.h"
#include "sobre.h"

namespace ktrm {

namespace {
template <typename Janela> TForm_Principal::Fabrica fabrica()
{
    return [](Sessao &sessao) -> QWidget * { return new Janela(sessao); };
}
}  // namespace

void registrarJanelasDoSistema(TForm_Principal &principal)
{
    principal.registrarJanela(QStringLiteral("Form_Sobre"), fabrica<TForm_Sobre>());
    principal.registrarJanela(QStringLiteral("Form_EmpresaCliente"), fabrica<TForm_EmpresaCliente>());
    principal.registrarJanela(QStringLiteral("Form_Supervisor"), fabrica<TForm_Supervisor>());
    principal.registrarJanela(QStringLiteral("Form_Vendedores"), fabrica<TForm_Vendedores>());
    principal.registrarJanela(QStringLiteral("Form_Ocorrencia"), fabrica<TForm_Ocorrencia>());
    principal.registrarJanela(QStringLiteral("Form_Produto"), fabrica<TForm_Produto>());
    principal.registrarJanela(QStringLiteral("Form_Coletas"), fabrica<TForm_Coletas>());
    principal.registrarJanela(QStringLiteral("Form_AcertoEstoque"), fabrica<TForm_AcertoEstoque>());
    principal.registrarJanela(QStringLiteral("Form_Faturado"), fabrica<TForm_Faturado>());
    // A new count sheet each run, gone as soon as it printed, was cancelled or found nothing.
    principal.registrarAcao(QStringLiteral("Cestas1"), [](Sessao &sessao) { TForm_ProdutoImpressao(sessao).ImprimirCestas(); });
    principal.registrarAcao(QStringLiteral("AtualizaodoKTRM1"),
                            [&principal](Sessao &sessao) { AtualizaodoKTRM1Click(sessao, &principal); });
    principal.registrarAcao(QStringLiteral("DonwloaddoKTRMUpDate1"),
                            [&principal](Sessao &sessao) { DonwloaddoKTRMUpDate1Click(sessao, &principal); });
    principal.definirImpressora([&principal] {
        configurarImpressora(principal.sessao().configuracao(), principal);
    });
}

void configurarImpressora(Configuracao &configuracao, TForm_Principal &principal)
{
    print::PrinterSettingsDialog dialogo(&principal);
    dialogo.setSettings(print::PrinterSettings::load(configuracao.settings()));
    if (dialogo.exec() == QDialog::Accepted) {
        dialogo.settings().save(configuracao.settings());
        configuracao.gravar();
        // The next report prints on the printer just chosen.
        print::Printing impressao = principal.sessao().impressao();
        impressao.printer = dialogo.settings();
        principal.sessao().definirImpressao(impressao);
    }
}

}  // namespace ktrm
