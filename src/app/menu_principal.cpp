#include "menu_principal.h"

namespace ktrm {

namespace {

using ui::ModoDeAbertura;
constexpr auto F = ModoDeAbertura::Frente;
constexpr auto N = ModoDeAbertura::Nova;

struct Linha {
    const char *caminho;
    const char *legenda;
    const char *nome;
    const char *janela;
    ModoDeAbertura modo;
    bool oculto;
    bool separadorAntes;
};

// Separators stand between the groups of each menu.
const Linha linhas[] = {
    {"Cadastros", "Usuários", "Usurios1", "Form_Usuario", N, false, false},
    {"Cadastros", "Supervisores", "Supervisores1", "Form_Supervisor", F, false, false},
    {"Cadastros", "Vendedores", "Vendedores1", "Form_Vendedores", F, false, false},
    {"Cadastros", "Empresas", "Empresas", "Form_Empresa", F, false, true},
    {"Cadastros", "Veículos", "Veiculo", "Form_Veiculo", F, false, false},
    {"Cadastros", "Consulta Endereço (Cartoplam)", "ConsultaEndereoCartoplam1", "Form_Cartoplam", N, false, true},
    {"Cadastros", "Endereços (Banco de Dados dos Correios)", "EndereosBancodeDadosdosCorreios1",
     "Form_ConsultaCepMolvaric", F, false, false},
    {"Cadastros", "Ocorrencias", "Ocorrencias", "Form_Ocorrencia", F, false, true},
    {"Cadastros/Relatórios", "Usuários (Completo)", "UsuriosCompleto1", "Form_RelatorioDeUsuarios", F, false, false},
    {"Cadastros", "Acertar Numeração", "AcertarNumerao1", "", F, false, true},
    {"Cadastros", "Mapa Cartoplam", "MapaCartoplam1", "", F, true, false},
    {"Cadastros", "Sair", "Sair1", "", F, false, true},

    {"Gerar Movimento", "Lançamento de Fichas Individuais", "Fichas1", "Form_Ficha", F, false, false},
    {"Gerar Movimento", "Lançamento de Fichas Automática", "Lancamentodefichasautomtica",
     "Form_FichaCadastroAutomatico", F, false, false},
    {"Gerar Movimento", "Impressão de Fichas", "ImpressodeFichas1", "Form_FichaSelecionaImpressao", F, false, true},
    {"Gerar Movimento", "Exclusão de Fichas", "ExclusodeFichas1", "Form_FichaExclusao", F, false, false},
    {"Gerar Movimento", "Importação de Usuários", "ImportaodeUsurios", "Form_Importar", F, false, true},
    {"Gerar Movimento", "Exportação de Usuários", "ExportaodeUsurios", "Form_Exportar", F, false, false},
    {"Gerar Movimento", "Importar Base de Dados - CARTOPLAM", "ImportarBasedeDadosCARTOPLAN1",
     "Form_ImportarCartoplan", F, false, true},
    {"Gerar Movimento", "Separação de Cesta (Arquivo Texto da CestaTicket)",
     "SeparaodeCestaArquivoTextodaCestaTicket1", "Form_Separar", F, true, true},
    {"Gerar Movimento", "Importa Usuários (Ticket)", "ImportaUsuriosTicket1", "Form_ImportarUsuarioFicha", F, true,
     false},
    {"Gerar Movimento", "Exporta Arquivo para a Ticket", "ExportaArquivoparaaTicket1", "Form_ExportaTicket", F, true,
     false},

    {"Entregas", "Roteiros", "Roteiro1", "Form_Roteiro", F, false, false},
    {"Entregas", "Pre-Relação de Entrega", "PreRelaodeEntrega1", "Form_RelacaoDeEntregaPre", F, true, false},
    {"Entregas", "Relação de Entrega", "Relaodeentrega1", "Form_RelacaoDeEntrega", N, false, false},
    {"Entregas/Ocorrências", "Gerar Ocorrência", "Gerarocorrncia1", "Form_MovimentoOcorrencia", F, false, false},
    {"Entregas/Ocorrências", "Liberar Fichas com Ocorrência", "LiberarFichascomocorrncia1",
     "Form_MovimentoOcorrenciaLiberar", F, false, false},
    {"Entregas/Baixa / Estorno de Relação de Entregas", "Baixar Relação de Entregas", "Baixarrelaodeentregas1",
     "Form_BaixarRelacaoDeEntregas", F, false, false},
    {"Entregas/Baixa / Estorno de Relação de Entregas", "Baixar Ficha Individual", "Baixarfichaindividual1",
     "Form_MovimentoBaixarIndividual", F, false, false},
    {"Entregas/Baixa / Estorno de Relação de Entregas", "Estornar Data de Entrega", "Estornardatadeentrega1",
     "Form_MovimentoEntregaEstorno", F, false, true},
    {"Entregas/Baixa / Estorno de Relação de Entregas", "Ativar Relação de Entrega", "Ativarrelaodeentrega2",
     "Form_RelacaoEntregaAtivar", F, false, false},
    {"Entregas/Relatórios", "Fichas Emitidas no Período (Analítico por Empresa)", "Fichasemitidasnoperiodo1",
     "Form_MovimentoRelatorioSelecao07", F, false, false},
    {"Entregas/Relatórios", "Fichas Emitidas no Período (Sintético)", "FichasemitidasnoperiodoSinttico1",
     "Form_MovimentoRelatorioSelecao04", F, false, false},
    {"Entregas/Relatórios", "Fichas Aguardando Embarque", "Fichasaguardandoentrega1",
     "Form_MovimentoRelatorioSelecao01", F, false, true},
    {"Entregas/Relatórios", "Previsão de Entregas", "Fichascomdatadeentregavencendo1",
     "Form_MovimentoRelatorioSelecao05", F, false, false},
    {"Entregas/Relatórios", "Fichas com Atraso", "Fichascomatraso1", "Form_MovimentoRelatorioSelecao06", F, false,
     false},
    {"Entregas/Relatórios", "Fichas com Atraso (por ordem Página)", "Fichascomatrasopororderpgina1",
     "Form_MovimentoRelatorioSelecao08", F, false, false},
    {"Entregas/Relatórios", "Fichas Embarcadas", "Fichasentreguesporempresa1", "Form_MovimentoRelatorioSelecao02", F,
     false, true},
    {"Entregas/Relatórios", "Fichas Embarcadas (Relatório para Analise)", "FichaEmbarcadasAnalitico1",
     "Form_MovimentoRelatorioSelecao02Novo", F, false, false},
    {"Entregas/Relatórios", "Quantidade Fichas em RE's", "QuantidadeFichasemREs1", "Form_QuantidadeDasRE", F, false,
     false},
    {"Entregas/Relatórios", "Fichas com Ocorrência", "Fichascomocorrncia1", "Form_MovimentoRelatorioSelecao03", F,
     false, true},
    {"Entregas/Relatórios", "Resumo Geral", "ResumoGeral1", "Form_Resumo", F, false, true},
    {"Entregas", "Cadastro de Notas Fiscais na RE", "CadastrodeNotasFiscaisnaRE1", "Form_RelacaoDeEntregaNf", F,
     false, true},
    {"Entregas/Informar Ocorrências", "Informar Ocorrências para Clientes - Venderes",
     "InformarOcorrnciasparaClientesVenderes1", "Form_Email", F, false, false},
    {"Entregas/Informar Ocorrências", "Relatório de Ocorrências", "RelatriodeOcorrncias1",
     "Form_RelatorioDeOcorrencia", F, false, false},
    {"Entregas/Informar Ocorrências", "Baixar Ocorrências do Relatório", "BaixarOcorrnciasdoRelatrio1",
     "Form_BaixaOcorrenciaRelatorio", F, false, false},

    {"Controle de Estoque", "Cadastro de Cesta/Empresa", "CadastrodeProdutos1", "Form_Produto", F, false, false},
    {"Controle de Estoque", "Entrada de Coletas", "EntradadeColetas1", "Form_Coletas", F, false, true},
    {"Controle de Estoque", "Acerto de Estoque", "AcertodeEstoque1", "Form_AcertoEstoque", F, false, false},
    {"Controle de Estoque", "Estorno Relação de Entrega com Boletim de Ocorrência", "EstornoBoletimdeOcorrencia1",
     "Form_Estorno", F, false, false},
    {"Controle de Estoque", "Faturamento", "Faturamento1", "Form_Faturado", F, false, true},
    {"Controle de Estoque/Relatórios", "Cestas para Conferência", "Cestas1", "", N, false, false},
    {"Controle de Estoque/Relatórios", "Resumo Ocorrências para Descarga", "ResumoOcorrenciasparaDescarga1",
     "Form_ResumoOcorrenciasDescarga", F, false, false},
    {"Controle de Estoque/Relatórios", "Ocorrências para Acerto com Motorista", "OcorrenciasparaAcertocomMotorista1",
     "Form_OcorrenciaAcertoMotorista", F, false, false},
    {"Controle de Estoque/Relatórios", "Conciliação de Coletas", "ConsiliaodeColetas1", "Form_Consiliacao", F, true,
     false},

    {"", "Login", "Login1", "", F, false, false},

    {"Operadores", "Dados da Empresa", "DadosdaEmpresa1", "Form_EmpresaCliente", F, false, false},
    {"Operadores", "Mudança de Senhas", "Mudanadesenhas3", "", F, false, true},
    {"Operadores", "Administração de Usuários", "Administraodeusurios2", "", F, false, false},
    {"Operadores", "Operadores Externos (Clientes)", "OperadoresExternosClientes1", "Form_Operador", F, false, true},
    {"Operadores", "Impressão de Protocolo de Liberação de Cadastro", "ImpressodeProtocolodeLiberaodeCadasrtro1",
     "Form_ImpressaoDeProtocolo", F, false, false},
    {"Operadores", "Donwload do KTRMUpDate", "DonwloaddoKTRMUpDate1", "", F, false, true},
    {"Operadores", "Atualização do KTRM", "AtualizaodoKTRM1", "", F, false, false},
    {"Operadores", "Limpeza no Banco de Dados - KTRM", "LimpezanoBancodeDadosKTRM1", "Form_Limpesa", F, false, true},
};

QString u8(const char *texto) { return QString::fromUtf8(texto); }

}  // namespace

const QList<ItemDoMenu> &itensDoMenuPrincipal()
{
    static const QList<ItemDoMenu> itens = [] {
        QList<ItemDoMenu> l;
        for (const Linha &x : linhas)
            l << ItemDoMenu{u8(x.caminho), u8(x.legenda), u8(x.nome), u8(x.janela), x.modo, x.oculto, x.separadorAntes};
        return l;
    }();
    return itens;
}

const QList<BotaoDaBarra> &botoesDaBarra()
{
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
