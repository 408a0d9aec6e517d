/*
 * Holds the menu and the toolbar as constant tables and hands them out as Qt lists built on first
 * use. A menu row passes through caminhoDe and u8 into an ItemDoMenu, and the finished list is
 * kept for the life of the program. Row order is display order: the main window builds its menus
 * by walking the list from top to bottom and creates each menu when its first row turns up. The
 * names in the rows are lookup keys, so they must match the literals used by the main window
 * exactly.
 */
#include "menu_principal.h"

namespace ktrm {

namespace {

using ui::ModoDeAbertura;
// Short aliases that keep the table rows readable. The main window passes the mode to
// GerenciadorDeJanelas::abrir together with the window's name.
constexpr auto F = ModoDeAbertura::Frente;
constexpr auto N = ModoDeAbertura::Nova;

// The item's menu on the menu bar and, where it sits one level down, its
// submenu; captions may hold "/" ("Baixa / Estorno de Relação de Entregas").
struct Linha {
    // Null for an item that stands on the menu bar itself, as in the "Login" row, where submenu is
    // null too.
    const char *menu;
    // Null when the item sits directly in its menu. A caption may be used again under another
    // menu: "Relatórios" exists under "Cadastros", "Entregas" and "Controle de Estoque", and the
    // full path keeps the three apart.
    const char *submenu;
    // Written without mnemonic marks, because ui::atribuirMnemonicos runs over the whole bar once
    // it is filled.
    const char *legenda;
    // Becomes the action's objectName and its key in the main window's item table, so it must be
    // unique among the rows. The spelling has no accented letters and is kept even where it looks
    // odd: "Acertar Numeração" goes with "AcertarNumerao1". Correcting a name here alone would
    // break the lookups by literal in montarMenu.
    const char *nome;
    // Compared with the name given to registrarJanela. When it is empty, the action is set through
    // the item's own name instead.
    const char *janela;
    // Belongs to the row and not to the window, so two items could open the same window in
    // different modes.
    ModoDeAbertura modo;
    // Passed on to ControleDeMenu::registrar. A hidden row still produces an action, which can be
    // looked up by name like the others.
    bool oculto;
    // The separator goes into the innermost menu of the row: for "Estornar Data de Entrega" that
    // is the "Baixa / Estorno de Relação de Entregas" submenu, not "Entregas". montarMenu ignores
    // the flag while that menu is still empty.
    bool separadorAntes;
};

// Separators stand between the groups of each menu.
const Linha linhas[] = {
    {"Cadastros", nullptr, "Usuários", "Usurios1", "Form_Usuario", N, false, false},
    {"Cadastros", nullptr, "Supervisores", "Supervisores1", "Form_Supervisor", F, false, false},
    {"Cadastros", nullptr, "Vendedores", "Vendedores1", "Form_Vendedores", F, false, false},
    {"Cadastros", nullptr, "Empresas", "Empresas", "Form_Empresa", F, false, true},
    {"Cadastros", nullptr, "Veículos", "Veiculo", "Form_Veiculo", F, false, false},
    {"Cadastros", nullptr, "Consulta Endereço (Cartoplam)", "ConsultaEndereoCartoplam1", "Form_Cartoplam", N, false, true},
    {"Cadastros", nullptr, "Endereços (Banco de Dados dos Correios)", "EndereosBancodeDadosdosCorreios1",
     "Form_ConsultaCepMolvaric", F, false, false},
    {"Cadastros", nullptr, "Ocorrencias", "Ocorrencias", "Form_Ocorrencia", F, false, true},
    {"Cadastros", "Relatórios", "Usuários (Completo)", "UsuriosCompleto1", "Form_RelatorioDeUsuarios", F, false, false},
    {"Cadastros", nullptr, "Acertar Numeração", "AcertarNumerao1", "", F, false, true},
    {"Cadastros", nullptr, "Mapa Cartoplam", "MapaCartoplam1", "", F, true, false},
    {"Cadastros", nullptr, "Sair", "Sair1", "", F, false, true},

    {"Gerar Movimento", nullptr, "Lançamento de Fichas Individuais", "Fichas1", "Form_Ficha", F, false, false},
    {"Gerar Movimento", nullptr, "Lançamento de Fichas Automática", "Lancamentodefichasautomtica",
     "Form_FichaCadastroAutomatico", F, false, false},
    {"Gerar Movimento", nullptr, "Impressão de Fichas", "ImpressodeFichas1", "Form_FichaSelecionaImpressao", F, false, true},
    {"Gerar Movimento", nullptr, "Exclusão de Fichas", "ExclusodeFichas1", "Form_FichaExclusao", F, false, false},
    {"Gerar Movimento", nullptr, "Importação de Usuários", "ImportaodeUsurios", "Form_Importar", F, false, true},
    {"Gerar Movimento", nullptr, "Exportação de Usuários", "ExportaodeUsurios", "Form_Exportar", F, false, false},
    {"Gerar Movimento", nullptr, "Importar Base de Dados - CARTOPLAM", "ImportarBasedeDadosCARTOPLAN1",
     "Form_ImportarCartoplan", F, false, true},
    {"Gerar Movimento", nullptr, "Separação de Cesta (Arquivo Texto da CestaTicket)",
     "SeparaodeCestaArquivoTextodaCestaTicket1", "Form_Separar", F, true, true},
    {"Gerar Movimento", nullptr, "Importa Usuários (Ticket)", "ImportaUsuriosTicket1", "Form_ImportarUsuarioFicha", F, true,
     false},
    {"Gerar Movimento", nullptr, "Exporta Arquivo para a Ticket", "ExportaArquivoparaaTicket1", "Form_ExportaTicket", F, true,
     false},

    {"Entregas", nullptr, "Roteiros", "Roteiro1", "Form_Roteiro", F, false, false},
    {"Entregas", nullptr, "Pre-Relação de Entrega", "PreRelaodeEntrega1", "Form_RelacaoDeEntregaPre", F, true, false},
    {"Entregas", nullptr, "Relação de Entrega", "Relaodeentrega1", "Form_RelacaoDeEntrega", N, false, false},
    {"Entregas", "Ocorrências", "Gerar Ocorrência", "Gerarocorrncia1", "Form_MovimentoOcorrencia", F, false, false},
    {"Entregas", "Ocorrências", "Liberar Fichas com Ocorrência", "LiberarFichascomocorrncia1",
     "Form_MovimentoOcorrenciaLiberar", F, false, false},
    {"Entregas", "Baixa / Estorno de Relação de Entregas", "Baixar Relação de Entregas", "Baixarrelaodeentregas1",
     "Form_BaixarRelacaoDeEntregas", F, false, false},
    {"Entregas", "Baixa / Estorno de Relação de Entregas", "Baixar Ficha Individual", "Baixarfichaindividual1",
     "Form_MovimentoBaixarIndividual", F, false, false},
    {"Entregas", "Baixa / Estorno de Relação de Entregas", "Estornar Data de Entrega", "Estornardatadeentrega1",
     "Form_MovimentoEntregaEstorno", F, false, true},
    {"Entregas", "Baixa / Estorno de Relação de Entregas", "Ativar Relação de Entrega", "Ativarrelaodeentrega2",
     "Form_RelacaoEntregaAtivar", F, false, false},
    {"Entregas", "Relatórios", "Fichas Emitidas no Período (Analítico por Empresa)", "Fichasemitidasnoperiodo1",
     "Form_MovimentoRelatorioSelecao07", F, false, false},
    {"Entregas", "Relatórios", "Fichas Emitidas no Período (Sintético)", "FichasemitidasnoperiodoSinttico1",
     "Form_MovimentoRelatorioSelecao04", F, false, false},
    {"Entregas", "Relatórios", "Fichas Aguardando Embarque", "Fichasaguardandoentrega1",
     "Form_MovimentoRelatorioSelecao01", F, false, true},
    {"Entregas", "Relatórios", "Previsão de Entregas", "Fichascomdatadeentregavencendo1",
     "Form_MovimentoRelatorioSelecao05", F, false, false},
    {"Entregas", "Relatórios", "Fichas com Atraso", "Fichascomatraso1", "Form_MovimentoRelatorioSelecao06", F, false,
     false},
    {"Entregas", "Relatórios", "Fichas com Atraso (por ordem Página)", "Fichascomatrasopororderpgina1",
     "Form_MovimentoRelatorioSelecao08", F, false, false},
    {"Entregas", "Relatórios", "Fichas Embarcadas", "Fichasentreguesporempresa1", "Form_MovimentoRelatorioSelecao02", F,
     false, true},
    {"Entregas", "Relatórios", "Fichas Embarcadas (Relatório para Analise)", "FichaEmbarcadasAnalitico1",
     "Form_MovimentoRelatorioSelecao02Novo", F, false, false},
    {"Entregas", "Relatórios", "Quantidade Fichas em RE's", "QuantidadeFichasemREs1", "Form_QuantidadeDasRE", F, false,
     false},
    {"Entregas", "Relatórios", "Fichas com Ocorrência", "Fichascomocorrncia1", "Form_MovimentoRelatorioSelecao03", F,
     false, true},
    {"Entregas", "Relatórios", "Resumo Geral", "ResumoGeral1", "Form_Resumo", F, false, true},
    {"Entregas", nullptr, "Cadastro de Notas Fiscais na RE", "CadastrodeNotasFiscaisnaRE1", "Form_RelacaoDeEntregaNf", F,
     false, true},
    {"Entregas", "Informar Ocorrências", "Informar Ocorrências para Clientes - Venderes",
     "InformarOcorrnciasparaClientesVenderes1", "Form_Email", F, false, false},
    {"Entregas", "Informar Ocorrências", "Relatório de Ocorrências", "RelatriodeOcorrncias1",
     "Form_RelatorioDeOcorrencia", F, false, false},
    {"Entregas", "Informar Ocorrências", "Baixar Ocorrências do Relatório", "BaixarOcorrnciasdoRelatrio1",
     "Form_BaixaOcorrenciaRelatorio", F, false, false},

    {"Controle de Estoque", nullptr, "Cadastro de Cesta/Empresa", "CadastrodeProdutos1", "Form_Produto", F, false, false},
    {"Controle de Estoque", nullptr, "Entrada de Coletas", "EntradadeColetas1", "Form_Coletas", F, false, true},
    {"Controle de Estoque", nullptr, "Acerto de Estoque", "AcertodeEstoque1", "Form_AcertoEstoque", F, false, false},
    {"Controle de Estoque", nullptr, "Estorno Relação de Entrega com Boletim de Ocorrência", "EstornoBoletimdeOcorrencia1",
     "Form_Estorno", F, false, false},
    {"Controle de Estoque", nullptr, "Faturamento", "Faturamento1", "Form_Faturado", F, false, true},
    {"Controle de Estoque", "Relatórios", "Cestas para Conferência", "Cestas1", "", N, false, false},
    {"Controle de Estoque", "Relatórios", "Resumo Ocorrências para Descarga", "ResumoOcorrenciasparaDescarga1",
     "Form_ResumoOcorrenciasDescarga", F, false, false},
    {"Controle de Estoque", "Relatórios", "Ocorrências para Acerto com Motorista", "OcorrenciasparaAcertocomMotorista1",
     "Form_OcorrenciaAcertoMotorista", F, false, false},
    {"Controle de Estoque", "Relatórios", "Conciliação de Coletas", "ConsiliaodeColetas1", "Form_Consiliacao", F, true,
     false},

    {nullptr, nullptr, "Login", "Login1", "", F, false, false},

    {"Operadores", nullptr, "Dados da Empresa", "DadosdaEmpresa1", "Form_EmpresaCliente", F, false, false},
    {"Operadores", nullptr, "Mudança de Senhas", "Mudanadesenhas3", "", F, false, true},
    {"Operadores", nullptr, "Administração de Usuários", "Administraodeusurios2", "", F, false, false},
    {"Operadores", nullptr, "Operadores Externos (Clientes)", "OperadoresExternosClientes1", "Form_Operador", F, false, true},
    {"Operadores", nullptr, "Impressão de Protocolo de Liberação de Cadastro", "ImpressodeProtocolodeLiberaodeCadasrtro1",
     "Form_ImpressaoDeProtocolo", F, false, false},
    {"Operadores", nullptr, "Donwload do KTRMUpDate", "DonwloaddoKTRMUpDate1", "", F, false, true},
    {"Operadores", nullptr, "Atualização do KTRM", "AtualizaodoKTRM1", "", F, false, false},
    {"Operadores", nullptr, "Limpeza no Banco de Dados - KTRM", "LimpezanoBancodeDadosKTRM1", "Form_Limpesa", F, false, true},
};

// The literals are read as UTF-8, so they must reach the program in that encoding or the accented
// captions come out garbled. An empty literal gives an empty QString, which is how a row without a
// window stays recognisable in ItemDoMenu.
QString u8(const char *texto) { return QString::fromUtf8(texto); }

// Collects the captions from the menu bar inwards and leaves out the null levels. "Gerar
// Ocorrência" gives {"Entregas", "Ocorrências"}, "Roteiros" gives {"Entregas"} and "Login" gives
// an empty list, which tells montarMenu to put the item on the bar.
QStringList caminhoDe(const Linha &x)
{
    QStringList caminho;
    for (const char *menu : {x.menu, x.submenu})
        if (menu)
            caminho << u8(menu);
    return caminho;
}

}  // namespace

// The reference stays valid until the program's static objects are destroyed, so callers can loop
// over the list without copying it. habilitar walks it again for each window registered, which is
// cheap because the rows are converted only once.
const QList<ItemDoMenu> &itensDoMenuPrincipal()
{
    // The lambda is called on the spot and runs on the first call only; later calls get the
    // finished list, which is const from then on.
    static const QList<ItemDoMenu> itens = [] {
        // The loop fills ItemDoMenu by position, so its order must follow the declaration of that
        // struct. legenda, nome and janela are all QString, and oculto and separadorAntes are both
        // bool: swapping two of them would still compile.
        QList<ItemDoMenu> l;
        for (const Linha &x : linhas)
            l << ItemDoMenu{caminhoDe(x), u8(x.legenda), u8(x.nome), u8(x.janela), x.modo, x.oculto, x.separadorAntes};
        return l;
    }();
    return itens;
}

// A button's window is chosen independently of the menu: "Usuários" here opens
// Form_UsuarioConsulta, while the menu item with the same caption opens Form_Usuario.
const QList<BotaoDaBarra> &botoesDaBarra()
{
    // An empty window name, written {}, marks a button that montarBarra wires by its nome:
    // "SpeedItem_Impressora" and "ExitBtn". Renaming either one here alone would leave that lookup
    // without a button. The buttons that name a window start disabled and wait for its
    // registration.
    static const QList<BotaoDaBarra> botoes = {
        {QStringLiteral("SpeedItem_Web"), QStringLiteral("Usuários"), QStringLiteral("Consultar usuários"),
         QStringLiteral("Form_UsuarioConsulta"), N},
        {QStringLiteral("SpeedItem_Impressora"), QStringLiteral("Impressora"), QStringLiteral("Impressoras"), {}, F},
        {QStringLiteral("SpeedItem2"), QStringLiteral("Sobre"), QStringLiteral("Sobre"), QStringLiteral("Form_Sobre"), F},
        {QStringLiteral("ExitBtn"), QStringLiteral("Sair"), QStringLiteral("Abandona Aplicação"), {}, F},
        {QStringLiteral("SpeedItem_ConsultarFichas"), QStringLiteral("Fichas"), QStringLiteral("Fichas"),
         QStringLiteral("Form_ConsultarFicha"), F},
    };
    return botoes;
}

}  // namespace ktrm
