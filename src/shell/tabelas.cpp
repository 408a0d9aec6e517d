#include "tabelas.h"

namespace ktrm {

using db::Coluna;
using db::Padrao;
using db::Tabela;
using db::TipoColuna;

namespace {

Coluna T(const char *nome, int largura) { return {QString::fromLatin1(nome), TipoColuna::Texto, largura}; }
Coluna F(const char *nome, int largura) { return {QString::fromLatin1(nome), TipoColuna::TextoFixo, largura}; }
Coluna D(const char *nome) { return {QString::fromLatin1(nome), TipoColuna::Data}; }
Coluna DH(const char *nome) { return {QString::fromLatin1(nome), TipoColuna::DataHora}; }
Coluna R(const char *nome) { return {QString::fromLatin1(nome), TipoColuna::Real}; }
Coluna I(const char *nome) { return {QString::fromLatin1(nome), TipoColuna::Inteiro}; }
Coluna B(const char *nome) { return {QString::fromLatin1(nome), TipoColuna::Binario}; }

Coluna comPadrao(Coluna c, const char *valor)
{
    c.padrao = Padrao::Texto;
    c.valorPadrao = QString::fromLatin1(valor);
    return c;
}
Coluna agora(Coluna c)
{
    c.padrao = Padrao::Agora;
    return c;
}
Coluna hoje(Coluna c)
{
    c.padrao = Padrao::Hoje;
    return c;
}

QStringList nomes(std::initializer_list<const char *> lista)
{
    QStringList l;
    for (const char *n : lista)
        l << QString::fromLatin1(n);
    return l;
}

db::Indice indice(const char *nome, std::initializer_list<const char *> colunas)
{
    return {QString::fromLatin1(nome), nomes(colunas), false};
}

db::Indice indiceParcial(const char *nome, std::initializer_list<const char *> colunas, const char *condicao)
{
    return {QString::fromLatin1(nome), nomes(colunas), false, QString::fromLatin1(condicao)};
}

// Columns shared by Usuario and its change history.
QList<Coluna> dadosDoUsuario()
{
    return {T("Empresa", 5),       T("Registro", 20),      DH("Cadastro"),     T("Nome", 60),
            T("Endereco", 60),     T("Bairro", 60),        T("Cidade", 60),    T("Uf", 2),
            T("Cep", 8),           T("PessoaAutorizada", 60), T("Ativo", 3),   T("Pagina", 20),
            T("Fone", 60),         T("Referencia1", 100),  T("Referencia2", 100), T("Referencia3", 100),
            I("QuantidadeDeFichas")};
}

db::Catalogo montar()
{
    db::Catalogo c;

    // Shell and administration
    c.adicionar({QStringLiteral("Numero"), {T("Serie", 25), T("Numero", 12)}, nomes({"Serie"})});
    c.adicionar({QStringLiteral("OcorrenciaFicha"),
                 {T("Ficha", 12), agora(DH("DataMovimento")), T("HoraMovimento", 8), T("HistoricoMovimento", 150),
                  T("Operador", 20)},
                 {},
                 {indice("IX_OcorrenciaFicha_Ficha", {"Ficha"})}});
    c.adicionar({QStringLiteral("LicencaNaMolvaric"),
                 {F("CgcCpfDaEmpresaLicenciada", 20), T("NomeDaEmpresa", 60), comPadrao(F("ImpressaoLaser", 3), "NAO"),
                  F("UltimaNota", 6), F("NomeParaEmail", 50), F("Email", 50), F("Site", 50), F("Smtp", 50),
                  F("Usuario", 50), F("Senha", 50)},
                 nomes({"CgcCpfDaEmpresaLicenciada"})});
    c.adicionar({QStringLiteral("Operador"),
                 {T("LoginDoOperador", 10), T("SenhaDoOperador", 10), T("EmpresaPadrao", 5), F("Nivel", 1)},
                 nomes({"LoginDoOperador"})});
    c.adicionar({QStringLiteral("OperadorEmpresas"), {T("LoginDoOperador", 10), T("Empresa", 5)},
                 nomes({"LoginDoOperador", "Empresa"}),
                 {indice("IX_OperadorEmpresas_Empresa", {"Empresa"})}});
    c.adicionar({QStringLiteral("ConfirmacaoCesta"),
                 {T("Empresa", 5), T("CadastroConfirmado", 3), T("FichaImpressa", 3), DH("DataConfirmacao"),
                  I("UsuariosAtivos"), I("UsuariosInativos"), I("TotalUsuarios"), I("TotalCestaConfirmado"),
                  T("Login", 20), T("Periodo", 7)},
                 nomes({"Empresa"}),
                 {indice("IX_ConfirmacaoCesta_Periodo", {"Periodo"})}});
    c.adicionar({QStringLiteral("ConfirmacaoCestaProtocolo"),
                 {T("Empresa", 5), DH("DataConfirmacao"), I("UsuariosAtivos"), I("UsuariosInativos"),
                  I("TotalUsuarios"), I("TotalCestaConfirmado"), T("Login", 20), T("Periodo", 7),
                  D("DataInicialEntrega"), D("DataFinalEntrega")},
                 {},
                 {indice("IX_ConfirmacaoCestaProtocolo_Empresa", {"Empresa"})}});
    c.adicionar({QStringLiteral("TabelaDeApoio"), {F("Empresa", 5), F("MesReferencia", 15), F("Usuario", 8)}});

    // Registers
    c.adicionar({QStringLiteral("Empresa"),
                 {T("Empresa", 5), T("Cgc", 18), T("Fantasia", 60), T("RazaoSocial", 60), T("Endereco", 60),
                  T("Cidade", 60), T("Uf", 2), T("Telefone", 60), T("Cep", 8), T("CodigoDaCesta", 5),
                  F("CodigoDoVendedor", 3), F("Emails", 80)},
                 nomes({"Empresa"}),
                 {indice("IX_Empresa_Fantasia", {"Fantasia"}), indice("IX_Empresa_Vendedor", {"CodigoDoVendedor"}),
                  indice("IX_Empresa_Cesta", {"CodigoDaCesta"})}});
    c.adicionar({QStringLiteral("EmpresaPeriodo"),
                 {T("CodigoDoPeriodo", 5), T("Empresa", 5), T("NomeDaCesta", 60), T("MesDeReferencia", 7),
                  D("DataEntregaInicial"), D("DataEntregaFinal"), T("PeriodoAtivo", 3), T("CodigoDaCesta", 5),
                  T("PeriodoImpresso", 3)},
                 nomes({"CodigoDoPeriodo"}),
                 {indice("IX_EmpresaPeriodo_Empresa", {"Empresa", "MesDeReferencia"}),
                  // The periods of a month (reports, reconciliation).
                  indice("IX_EmpresaPeriodo_Mes", {"MesDeReferencia", "Empresa"})}});
    {
        Tabela usuario{QStringLiteral("Usuario"), {T("Usuario", 8)}, nomes({"Usuario"})};
        usuario.colunas += dadosDoUsuario();
        usuario.colunas += F("CodigoBarra", 12);
        usuario.indices = {indice("IX_Usuario_EmpresaRegistro", {"Empresa", "Registro"}),
                           indice("IX_Usuario_Nome", {"Nome"}), indice("IX_Usuario_EmpresaNome", {"Empresa", "Nome"}),
                           indice("IX_Usuario_CodigoBarra", {"CodigoBarra"}),
                           indice("IX_Usuario_NomeBusca", {"UPPER(Nome)"}),
                           // A company's active employees in delivery-page order (automatic issue).
                           indice("IX_Usuario_EmpresaAtivoPagina", {"Empresa", "Ativo", "Pagina", "Nome", "Registro"}),
                           // The employee searches by prefix, each ending with the list's tiebreak
                           // (the name's is IX_Usuario_NomeBusca: the tie sorts in its few rows).
                           indice("IX_Usuario_EnderecoLista", {"UPPER(Endereco)", "Usuario"}),
                           indice("IX_Usuario_RegistroLista", {"UPPER(Registro)", "Usuario"}),
                           indice("IX_Usuario_PaginaLista", {"UPPER(Pagina)", "Usuario"}),
                           indice("IX_Usuario_BairroLista", {"UPPER(Bairro)", "Usuario"})};
        c.adicionar(usuario);
    }
    {
        Tabela alterado{QStringLiteral("UsuarioAlterado"), {T("Usuario", 8)}};
        alterado.colunas += dadosDoUsuario();
        alterado.colunas += {T("Login", 20), DH("DataAlteracao"), T("Operacao", 15), T("Programa", 30)};
        alterado.indices = {indice("IX_UsuarioAlterado_Usuario", {"Usuario"}),
                            indice("IX_UsuarioAlterado_UsuarioData", {"Usuario", "DataAlteracao"})};
        c.adicionar(alterado);
    }
    c.adicionar({QStringLiteral("Veiculo"),
                 {T("Placa", 8),        DH("Cadastro"),     T("Marca", 60),      T("Modelo", 60),
                  T("Ano", 4),          T("Cor", 60),       T("MotCpf", 14),     T("MotNome", 60),
                  T("MotEndereco", 60), T("MotCidade", 60), T("MotUf", 2),       T("MotCep", 8),
                  T("MotFone", 60),     T("ProCgcCpf", 18), T("ProNome", 60),    T("ProEndereco", 60),
                  T("ProCidade", 60),   T("ProUf", 255),    T("ProCep", 8),      T("ProFone", 60),
                  T("Ativo", 3),        D("ValidadeCnh"),   D("ValidadeDocumento")},
                 nomes({"Placa"}),
                 {indice("IX_Veiculo_MotNome", {"MotNome"}), indice("IX_Veiculo_MotCpf", {"MotCpf"}),
                  indice("IX_Veiculo_ProCgcCpf", {"ProCgcCpf"})}});
    c.adicionar({QStringLiteral("Ocorrencia"),
                 {T("Ocorrencia", 3), T("Descricao", 50), T("PagaEntrega", 3), T("ReterFicha", 3), T("Estornar", 3),
                  F("EnviaEmail", 3)},
                 nomes({"Ocorrencia"}),
                 {indice("IX_Ocorrencia_Descricao", {"Descricao"})}});
    c.adicionar({QStringLiteral("Supervisor"),
                 {F("CodigoDoSupervisor", 3), F("NomeDoSupervisor", 50), F("EmailDoSupervisor", 50)},
                 nomes({"CodigoDoSupervisor"}),
                 {indice("IX_Supervisor_Nome", {"NomeDoSupervisor"})}});
    c.adicionar({QStringLiteral("Vendedor"),
                 {F("CodigoDoVendedor", 3), F("NomeDoVendedor", 50), F("CodigoDoSupervisor", 3),
                  F("EmailDoVendedor", 50)},
                 nomes({"CodigoDoVendedor"}),
                 {indice("IX_Vendedor_Nome", {"NomeDoVendedor"}), indice("IX_Vendedor_Supervisor", {"CodigoDoSupervisor"})}});
    c.adicionar({QStringLiteral("Cartoplam"),
                 {T("CODIGO", 6), T("CEP", 9), T("PG", 6), T("PA", 3), T("NOME", 60), T("NOMECLASS", 60),
                  T("NOMEPOP", 60), T("LOCALIDADE", 30), T("BAIRRO", 27), T("TRAT1", 10), T("TRAT2", 10),
                  T("LOGR", 5), T("DESDOBR", 60)},
                 {},
                 {indice("IX_Cartoplam_Nome", {"NOME"}), indice("IX_Cartoplam_NomeBusca", {"UPPER(NOME)"}),
                  indice("IX_Cartoplam_Cep", {"CEP"}),
                  indice("IX_Cartoplam_NomePop", {"NOMEPOP"}), indice("IX_Cartoplam_Bairro", {"BAIRRO"}),
                  // The street windows' prefix searches (Dialeto::comecaCom).
                  indice("IX_Cartoplam_CepBusca", {"UPPER(CEP)"}), indice("IX_Cartoplam_PgBusca", {"UPPER(PG)"}),
                  indice("IX_Cartoplam_NomePopBusca", {"UPPER(NOMEPOP)"})}});
    c.adicionar({QStringLiteral("Mapa"),
                 {F("Pagina", 3), B("Mapa"), F("MapaSuperior", 3), F("MapaInferior", 3), F("MapaDireita", 3),
                  F("MapaEsquerda", 3)},
                 nomes({"Pagina"})});

    // Delivery records and file exchange
    c.adicionar({QStringLiteral("Movimento"),
                 {T("Controle", 12),          DH("Cadastro"),          T("Empresa", 5),
                  T("Usuario", 8),            T("MesReferencia", 15),  T("Ordem", 4),
                  T("Login", 20),             DH("DataEntregaInicial"), DH("DataEntregaFinal"),
                  T("CodigoDoPeriodo", 5),    T("Impresso", 3),        I("QuantidadeDeImpressao"),
                  F("CodigoBarra", 12),       T("SerieRomaneio", 3),   T("Romaneio", 6),
                  T("SerieRelacaoEntrega", 3), T("RelacaoEntrega", 6), T("Re", 3),
                  DH("Entrega"),              F("TipoDeBaixa", 10),    T("OcorrenciaPendente", 3),
                  T("OcorrenciaLivre", 3)},
                 nomes({"Controle"}),
                 {indice("IX_Movimento_EmpresaPeriodoUsuario", {"Empresa", "CodigoDoPeriodo", "Usuario"}),
                  indice("IX_Movimento_Usuario", {"Usuario", "MesReferencia"}),
                  // A list's records; with the company, a list's count per company
                  // is read from the index alone.
                  indice("IX_Movimento_RelacaoEmpresa", {"SerieRelacaoEntrega", "RelacaoEntrega", "Empresa"}),
                  indice("IX_Movimento_Romaneio", {"SerieRomaneio", "Romaneio"}),
                  indice("IX_Movimento_CodigoBarra", {"CodigoBarra"}),
                  // The voucher firm's result file: one month's bar-coded records.
                  indice("IX_Movimento_MesReferencia", {"MesReferencia"}),
                  indice("IX_Movimento_Cadastro", {"Cadastro"}),
                  indice("IX_Movimento_Entrega", {"Entrega"}),
                  // The purge: one company's records of a date range.
                  indice("IX_Movimento_EmpresaCadastro", {"Empresa", "Cadastro"}),
                  indice("IX_Movimento_OcorrenciaPendente", {"OcorrenciaPendente"}),
                  // The retained records (the occurrence report), few among
                  // years of records, all or one company's: an index of their
                  // own tells SQLite how few, whose sampled statistics could
                  // otherwise walk every company's records to find them.
                  indiceParcial("IX_Movimento_Retidas", {"Empresa"}, "OcorrenciaPendente > ''"),
                  // The print window: unprinted records, all or one company's.
                  indice("IX_Movimento_ImpressoEmpresa", {"Impresso", "Empresa"}),
                  // Reports: a period's records of a month; a month's records by company,
                  // and the lists they name read from the index alone;
                  // the general summary by delivery window.
                  indice("IX_Movimento_PeriodoMes", {"CodigoDoPeriodo", "MesReferencia"}),
                  indice("IX_Movimento_MesEmpresaRelacao",
                         {"MesReferencia", "Empresa", "SerieRelacaoEntrega", "RelacaoEntrega"}),
                  indice("IX_Movimento_DataEntregaInicial", {"DataEntregaInicial"}),
                  // The forecast: a company's records awaiting shipment due in a
                  // few days, and whether it has any at all, among years of
                  // delivered and shipped ones. Only the forecast states this
                  // spelling of the state; the month reports keep theirs (which
                  // ST_Movimento_Situacao estimates) and their plans.
                  indiceParcial("IX_Movimento_AguardandoPrazo", {"Empresa", "DataEntregaFinal"},
                                "Entrega IS NULL AND TRIM(COALESCE(RelacaoEntrega, '')) = '' "
                                "AND TRIM(COALESCE(OcorrenciaPendente, '')) = ''")},
                 {},
                 // The delivery state as the reports test it (NULL, empty and
                 // blank alike): how often each combination comes, so the
                 // planner knows a month's records awaiting shipment are
                 // thousands, not a handful, and joins them by hashing.
                 {{QStringLiteral("ST_Movimento_Situacao"),
                   {QStringLiteral("Entrega"), QStringLiteral("(COALESCE(TRIM(RelacaoEntrega), ''))"),
                    QStringLiteral("(COALESCE(TRIM(OcorrenciaPendente), ''))")}}}});
    {
        Tabela layout{QStringLiteral("UsuarioImportar"), {T("Codigo", 5), T("Descricao", 30)}, nomes({"Codigo"})};
        for (const char *campo : {"Registro", "Ativo", "Nome", "Endereco", "Bairro", "Cidade", "Uf", "Cep", "Pagina",
                                  "Fone", "Referencia1", "Referencia2", "Referencia3"})
            layout.colunas += T(campo, 7);
        layout.colunas += T("PessoaAutorizada", 50);
        c.adicionar(layout);
    }
    c.adicionar({QStringLiteral("Ticket"),
                 {T("CodigoDoCliente", 6),         T("LojaDoCliente", 4),         T("MatriculaDoFuncionario", 7),
                  T("CodigoDoFuncionario", 4),     T("NomeDoFuncionario", 40),    T("CodigoDaCesta", 15),
                  T("Quantidade", 2),              T("Telefone", 15),             T("Endereco", 81),
                  T("NomeroDoEndereco", 15),       T("Complemento", 30),          T("Cep", 8),
                  T("Bairro", 60),                 T("Municipio", 60),            T("Estado", 2),
                  T("PaginaDoGuia", 34),           T("Contato", 30),              T("Parentesco", 20),
                  T("Referencia1", 210),           T("TelefoneAlternativo", 15),  T("EnderecoAlternativo", 81),
                  T("NumeroEnderecoAlternativo", 15), T("ComplementoAlternativo", 30), T("CepAlternativo", 8),
                  T("BairroAlternativo", 60),      T("MunicipioAlternativo", 60), T("EstadoAlternativo", 2),
                  T("PaginaDoGuiaAlternativo", 34), T("ContatoAlternativo", 30),  T("ParentescoAlternativo", 20),
                  T("ReferenciaDoEnderecoAlternativo", 210), T("CentroDeCusto", 30), T("DataDoCadastro", 8),
                  T("CodigoDeBarras", 12),
                  // The line's place in the loaded file, so each basket file keeps the file's order.
                  I("Linha")},
                 {},
                 {indice("IX_Ticket_Cesta", {"CodigoDaCesta"}), indice("IX_Ticket_Linha", {"Linha"})}});

    // Basket stock
    c.adicionar({QStringLiteral("Produto"),
                 {T("CodigoDaCesta", 5), T("Descricao", 50), T("Ativo", 3), R("Saldo")},
                 nomes({"CodigoDaCesta"}),
                 {indice("IX_Produto_Descricao", {"Descricao"})}});
    c.adicionar({QStringLiteral("ProdutoItem"),
                 {T("Controle", 10), T("CodigoDaCesta", 5), agora(DH("Movimento")), T("Tipo", 20), T("Documento", 15),
                  T("Descricao", 100), R("Entrada"), R("Saida"), R("Saldo"), T("Login", 20), T("Empresa", 5),
                  T("MesReferencia", 7), comPadrao(T("Faturado", 3), "NAO")},
                 nomes({"Controle"}),
                 {indice("IX_ProdutoItem_Cesta", {"CodigoDaCesta", "Controle"}),
                  // The statement: one basket's rows of a period, read in its order.
                  indice("IX_ProdutoItem_CestaMovimento", {"CodigoDaCesta", "Movimento", "Controle"}),
                  indice("IX_ProdutoItem_Empresa", {"Empresa", "MesReferencia"}),
                  // The pickups of a month (billing, reconciliation).
                  indice("IX_ProdutoItem_MesTipo", {"MesReferencia", "Tipo"})}});
    c.adicionar({QStringLiteral("ProdutoEmpresa"), {T("CodigoDaCesta", 5), T("Empresa", 5)},
                 nomes({"CodigoDaCesta", "Empresa"}),
                 {indice("IX_ProdutoEmpresa_Empresa", {"Empresa"})}});

    // Deliveries
    c.adicionar({QStringLiteral("RelacaoDeEntrega"),
                 {T("SerieRelacaoEntrega", 3), T("RelacaoEntrega", 6), T("Placa", 8), DH("Emissao"), DH("Saida"),
                  T("Observacoes", 255), T("Situacao", 30), T("Login", 20), comPadrao(T("Impresso", 3), "NAO")},
                 nomes({"SerieRelacaoEntrega", "RelacaoEntrega"}),
                 {indice("IX_RelacaoDeEntrega_Placa", {"Placa", "Situacao"}),
                  indice("IX_RelacaoDeEntrega_Emissao", {"Emissao"})}});
    c.adicionar({QStringLiteral("RelacaoDeEntregaMovimento"),
                 {T("SerieRelacaoEntrega", 3), T("NumeroRelacaoEntrega", 6), T("Controle", 12), T("FichaEstorno", 20),
                  T("NotaFiscal", 8)},
                 nomes({"SerieRelacaoEntrega", "NumeroRelacaoEntrega", "Controle"}),
                 {indice("IX_RelacaoDeEntregaMovimento_Controle", {"Controle"})},
                 {{QStringLiteral("FK_RelacaoEntregaMov_Movimento"), nomes({"Controle"}), QStringLiteral("Movimento"),
                   nomes({"Controle"})},
                  {QStringLiteral("FK_RelacaoDeEntregaMov_RelaEnt"), nomes({"SerieRelacaoEntrega", "NumeroRelacaoEntrega"}),
                   QStringLiteral("RelacaoDeEntrega"), nomes({"SerieRelacaoEntrega", "RelacaoEntrega"})}}});
    c.adicionar({QStringLiteral("MovimentoHistorico"),
                 {T("Controle", 12), T("Linha", 3), DH("Data"), T("Historico", 100)},
                 nomes({"Controle", "Linha"})});
    c.adicionar({QStringLiteral("MovimentoOcorrencia"),
                 {T("Codigo", 12), T("Controle", 12), T("Ocorrencia", 3), T("Situacao", 30), DH("Data")},
                 nomes({"Codigo"}),
                 {indice("IX_MovimentoOcorrencia_Controle", {"Controle"}),
                  indice("IX_MovimentoOcorrencia_Ocorrencia", {"Ocorrencia"})}});
    c.adicionar({QStringLiteral("MovimentoOcorrenciaDescricao"),
                 {T("Codigo", 12), T("Linha", 3), T("Descricao", 100)},
                 nomes({"Codigo", "Linha"})});
    c.adicionar({QStringLiteral("Retorno"),
                 {T("Controle", 12), T("SerieRelacaoDeEntrega", 3), T("RelacaoDeEntrega", 6), T("TipoDeOcorrencia", 3),
                  T("Ocorrencia", 12), hoje(DH("DataDoLancamento")), comPadrao(T("Situacao", 20), "Nao Estornado"),
                  T("Login_Ocorrencia", 20), T("CodigoDaCesta", 5), T("CodigoDoPeriodo", 5), T("Empresa", 5),
                  DH("DataDoEstorno"), T("Login_Estorno", 20), T("Linha1", 130), T("Linha2", 130)},
                 nomes({"Controle", "SerieRelacaoDeEntrega", "RelacaoDeEntrega"}),
                 {indice("IX_Retorno_Relacao", {"SerieRelacaoDeEntrega", "RelacaoDeEntrega"}),
                  indice("IX_Retorno_Tipo", {"TipoDeOcorrencia"}), indice("IX_Retorno_Situacao", {"Situacao"}),
                  indice("IX_Retorno_Empresa", {"Empresa"})}});
    c.adicionar({QStringLiteral("EnvioEmailOcorrencia"),
                 {T("Sequencial", 12), T("Ficha", 12), T("Ocorrencia", 3), hoje(DH("DataDaOcorrencia")),
                  comPadrao(T("Enviado", 3), "NAO"), comPadrao(T("BaixadaDoRelatorio", 3), "NAO")},
                 nomes({"Sequencial"}),
                 {indice("IX_EnvioEmailOcorrencia_Ficha", {"Ficha"}),
                  indice("IX_EnvioEmailOcorrencia_Ocorrencia", {"Ocorrencia"}),
                  // The unsent queue, and the occurrence report by state and day.
                  indice("IX_EnvioEmailOcorrencia_Enviado", {"Enviado"}),
                  indice("IX_EnvioEmailOcorrencia_Baixada", {"BaixadaDoRelatorio", "DataDaOcorrencia"})}});

    // User security: users, profiles, the menu items of each application,
    // rights per user and per profile, audit of menu use and login history.
    c.adicionar({QStringLiteral("UCS_USERS"),
                 {T("Login", 10), T("Nome", 40), T("Senha", 128), T("Perfil", 30),
                  comPadrao(T("Administrador", 3), "NAO"), comPadrao(T("Auditar", 3), "NAO")},
                 nomes({"Login"})});
    c.adicionar({QStringLiteral("UCS_PROFILES"), {T("Perfil", 30), comPadrao(T("Ocultar", 3), "NAO")},
                 nomes({"Perfil"})});
    c.adicionar({QStringLiteral("UCS_PROGS"), {T("AppKey", 10), T("Item", 60), T("Legenda", 100)},
                 nomes({"AppKey", "Item"})});
    c.adicionar({QStringLiteral("UCS_UACCESS"), {T("AppKey", 10), T("Login", 10), T("Item", 60), T("Permitido", 1)},
                 nomes({"AppKey", "Login", "Item"})});
    c.adicionar({QStringLiteral("UCS_PACCESS"), {T("AppKey", 10), T("Perfil", 30), T("Item", 60), T("Permitido", 1)},
                 nomes({"AppKey", "Perfil", "Item"})});
    c.adicionar({QStringLiteral("UCS_AUDIT"),
                 {T("AppKey", 10), T("Login", 20), T("Item", 60), DH("Inicio"), DH("Fim"), T("Computador", 60)},
                 {},
                 {indice("IX_UCS_AUDIT_Login", {"Login", "Inicio"})}});
    c.adicionar({QStringLiteral("UCS_HISTORY"),
                 {T("AppKey", 10), T("Login", 20), agora(DH("DataHora")), T("Evento", 30), T("Computador", 60)},
                 {},
                 {indice("IX_UCS_HISTORY_Login", {"Login", "DataHora"})}});
    return c;
}

}  // namespace

const db::Catalogo &catalogoDoSistema()
{
    static const db::Catalogo catalogo = montar();
    return catalogo;
}

QStringList TabelasQueUsamAEmpresa()
{
    return {QStringLiteral("EmpresaPeriodo"),   QStringLiteral("Usuario"),
            QStringLiteral("Movimento"),        QStringLiteral("OperadorEmpresas"),
            QStringLiteral("ConfirmacaoCesta"), QStringLiteral("ConfirmacaoCestaProtocolo"),
            QStringLiteral("ProdutoItem"),      QStringLiteral("ProdutoEmpresa"),
            QStringLiteral("Retorno")};
}

}  // namespace ktrm
