#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "registers/empresa.h"
#include "registers/regras_de_empresa.h"
#include "support/controles.h"
#include "shell/contexto.h"
#include "shell/recusa.h"
#include "recusa_de_teste.h"
#include "support/caso_de_banco.h"
#include "support/estacoes.h"
#include "platform/ui/navegador_de_teclas.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace ktrm;
using teste::recusa;

class TestEmpresa : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestEmpresa()
        : CasoDeBanco(QStringLiteral("empresa"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    void primeiraEmpresaNumeraESeguinteContinua();
    void empresaSemCestaCadastradaNaoGrava();
    void cestaPelaDescricao_data();
    void cestaPelaDescricao();
    void cestaPeloCodigo_data();
    void cestaPeloCodigo();
    void alteracaoDoPeriodoReescreveAJanelaDasFichas_data();
    void alteracaoDoPeriodoReescreveAJanelaDasFichas();
    void periodoAlteradoEmOutraEstacao();
    void mesDoPeriodoGuardadoNaoSeEdita();
    void novoPeriodoSoComEmpresaGravada();
    void exclusaoDoPeriodo_data();
    void exclusaoDoPeriodo();
    void exclusaoDaEmpresa_data();
    void exclusaoDaEmpresa();
    void exclusaoDaEmpresaDisputandoComNovoPeriodo();

    void janelaMostraEmpresasEPeriodos();
    void janelaRecusaExclusaoComAsDuasMensagens();
    void janelaAvisaCgcErradoEGrava();
    void janelaPeloTeclado();
    void dataDoPeriodoRecusadaOndeSeDigita_data();
    void dataDoPeriodoRecusadaOndeSeDigita();

private:
    static void sair(QWidget *campo)
    {
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(campo, &saida);
    }
    QString datasDasFichas(const QString &periodo)
    {
        db::Comando c(*banco_, QStringLiteral("SELECT DataEntregaInicial, DataEntregaFinal FROM Movimento "
                                              "WHERE CodigoDoPeriodo = :p ORDER BY Controle"));
        c.bind(QStringLiteral("p"), periodo).executar();
        QStringList datas;
        while (c.proxima())
            datas << db::comoDataHora(c.valor(0)).toString(Qt::ISODate) + QLatin1Char('|')
                         + db::comoDataHora(c.valor(1)).toString(Qt::ISODate);
        return datas.join(QLatin1Char(';'));
    }
};

void TestEmpresa::primeiraEmpresaNumeraESeguinteContinua()
{
    const QString cesta = dados().cesta({.descricao = QStringLiteral("CESTA NATAL")});
    Cadastro empresas(s_->sessao, cadastroDeEmpresas());
    empresas.abrir();
    empresas.novo();
    empresas.definir(QStringLiteral("Fantasia"), QStringLiteral("padaria"));
    empresas.definir(QStringLiteral("Emails"), QStringLiteral("Compras@Padaria.com"));
    empresas.definir(QStringLiteral("CodigoDaCesta"), QString::number(cesta.toInt()));
    GravarEmpresa(empresas);
    QCOMPARE(empresas.valor(QStringLiteral("Empresa")).toString(), QStringLiteral("00001"));
    QCOMPARE(numeroGuardado(QStringLiteral("EMPRESA")), QStringLiteral("00002"));
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Fantasia, Emails, CodigoDaCesta FROM Empresa")),
             (QStringList{QStringLiteral("PADARIA"), QStringLiteral("compras@padaria.com"), cesta}));
    // The register never writes the company's basket list.
    QCOMPARE(contar(QStringLiteral("ProdutoEmpresa")), 0);
}

void TestEmpresa::empresaSemCestaCadastradaNaoGrava()
{
    Cadastro empresas(s_->sessao, cadastroDeEmpresas());
    empresas.abrir();
    empresas.novo();
    empresas.definir(QStringLiteral("Fantasia"), QStringLiteral("PADARIA"));
    empresas.definir(QStringLiteral("CodigoDaCesta"), QStringLiteral("77"));
    try {
        GravarEmpresa(empresas);
        QFAIL("gravou");
    } catch (const Recusa &r) {
        QCOMPARE(r.mensagem(), QStringLiteral("Codigo de Cesta não Cadastrado"));
        QCOMPARE(r.controle(), QStringLiteral("DBEdit_CodigoDaCesta"));
    }
    QCOMPARE(contar(QStringLiteral("Empresa")), 0);
    QCOMPARE(empresas.estado(), Cadastro::Estado::Inserindo);
    QCOMPARE(numeroGuardado(QStringLiteral("EMPRESA")), QString());
}

void TestEmpresa::cestaPelaDescricao_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("escolha");       // the picker's answer, -1 = Cancel
    QTest::addColumn<bool>("mostraEscolha");
    QTest::addColumn<QString>("resultado"); // description taken, "" = none, "!" = refused
    QTest::newRow("nenhuma") << "NATAL" << 0 << false << "!";
    QTest::newRow("uma") << " cesta b" << 0 << false << "CESTA BASICA";
    QTest::newRow("varias, OK") << "CESTA" << 1 << true << "CESTA LUXO";
    QTest::newRow("varias, Cancelar") << "CESTA" << -1 << true << "";
    QTest::newRow("so 00000") << "SEM CESTA" << 0 << false << "!";
}

void TestEmpresa::cestaPelaDescricao()
{
    QFETCH(QString, texto);
    QFETCH(int, escolha);
    QFETCH(bool, mostraEscolha);
    QFETCH(QString, resultado);
    auto d = dados();
    d.cesta({.codigo = QStringLiteral("00000"), .descricao = QStringLiteral("SEM CESTA")});
    d.cesta({.descricao = QStringLiteral("CESTA BASICA")});
    // An inactive type is offered as well.
    d.cesta({.descricao = QStringLiteral("CESTA LUXO"), .ativo = QStringLiteral("NAO")});

    db::ModeloDeLinhas modelo(QStringList{QStringLiteral("CodigoDaCesta"), QStringLiteral("Descricao")});
    bool mostrou = false;
    std::optional<CestaEncontrada> cesta;
    const QString texto_ = recusa([&] {
        cesta = CestaPelaDescricao(*banco_, texto, modelo, [&]() -> std::optional<int> {
            mostrou = true;
            if (escolha < 0)
                return std::nullopt;
            return escolha;
        });
    });
    QCOMPARE(mostrou, mostraEscolha);
    if (resultado == QLatin1String("!")) {
        QCOMPARE(texto_, QStringLiteral("Tipo de Cesta não Encontrado!"));
        return;
    }
    QCOMPARE(cesta ? cesta->descricao : QString(), resultado);
    if (cesta)
        QCOMPARE(MostrarTipoDeCesta(*banco_, cesta->codigo), resultado);
}

void TestEmpresa::cestaPeloCodigo_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("resultado");
    QTest::newRow("00000") << "00000" << "Codigo não Permitido";
    QTest::newRow("curto") << "1" << "CESTA BASICA";
    QTest::newRow("ausente") << "9" << "Codigo de Cesta não Cadastrado";
    QTest::newRow("letras") << "X1" << "Codigo de Cesta não Cadastrado";
}

void TestEmpresa::cestaPeloCodigo()
{
    QFETCH(QString, codigo);
    QFETCH(QString, resultado);
    dados().cesta({.codigo = QStringLiteral("00000"), .descricao = QStringLiteral("SEM CESTA")});
    dados().cesta({.codigo = QStringLiteral("00001"), .descricao = QStringLiteral("CESTA BASICA")});
    QString obtido;
    const QString r = recusa([&] { obtido = CestaPeloCodigo(*banco_, codigo).descricao; });
    QCOMPARE(r.isEmpty() ? obtido : r, resultado);
}

void TestEmpresa::alteracaoDoPeriodoReescreveAJanelaDasFichas_data()
{
    QTest::addColumn<QDate>("inicial");
    QTest::addColumn<QDate>("final_");
    QTest::addColumn<bool>("falha");
    QTest::newRow("datas") << QDate(2026, 12, 5) << QDate(2026, 12, 28) << false;
    QTest::newRow("so a cesta") << QDate(2026, 12, 1) << QDate(2026, 12, 20) << false;
    QTest::newRow("falha") << QDate(2026, 12, 5) << QDate(2026, 12, 28) << true;
}

void TestEmpresa::alteracaoDoPeriodoReescreveAJanelaDasFichas()
{
    QFETCH(QDate, inicial);
    QFETCH(QDate, final_);
    QFETCH(bool, falha);
    auto d = dados();
    const auto empresa = d.empresa();
    const QString outraCesta = d.cesta({.descricao = QStringLiteral("CESTA LUXO")});
    const auto outro = d.periodo(empresa, {.mesDeReferencia = QStringLiteral("11/2026"),
                                           .entregaInicial = QDate(2026, 11, 2), .entregaFinal = QDate(2026, 11, 9)});
    const QStringList usuarios = d.usuarios(empresa, 2);
    d.fichas(empresa.periodo, usuarios);
    d.fichas(outro, usuarios);
    // The records issued before carry a window the period no longer has.
    db::Comando(*banco_, QStringLiteral("UPDATE Movimento SET DataEntregaInicial = NULL WHERE CodigoDoPeriodo = :p"))
        .bind(QStringLiteral("p"), empresa.periodo.codigo)
        .executar();
    const QString antes = datasDasFichas(empresa.periodo.codigo);
    const QString outroAntes = datasDasFichas(outro.codigo);

    PeriodosDaEmpresa periodos(*banco_);
    periodos.abrir(empresa.codigo);
    QCOMPARE(periodos.linhas().rowCount(), 2);
    QVERIFY(periodos.irPara(1));   // newest first
    QCOMPARE(periodos.valor(QStringLiteral("CodigoDoPeriodo")).toString(), empresa.periodo.codigo);
    periodos.definir(QStringLiteral("DataEntregaInicial"), inicial);
    periodos.definir(QStringLiteral("DataEntregaFinal"), final_);
    periodos.definir(QStringLiteral("CodigoDaCesta"), outraCesta);
    if (falha)   // the bind helper refuses it after the records were rewritten
        periodos.definir(QStringLiteral("NomeDaCesta"), QStringLiteral("CESTA\u0000"));
    const QString r = recusa([&] { periodos.gravar(); });
    if (falha) {
        QVERIFY2(r.startsWith(QStringLiteral("Período não Alterado\r")), qPrintable(r));
        QCOMPARE(periodos.estado(), PeriodosDaEmpresa::Estado::Editando);
        QCOMPARE(datasDasFichas(empresa.periodo.codigo), antes);
        QCOMPARE(ler(QStringLiteral("SELECT CodigoDaCesta FROM EmpresaPeriodo WHERE CodigoDoPeriodo = :p"),
                     {{QStringLiteral("p"), empresa.periodo.codigo}}).toString(),
                 empresa.cesta);
    } else {
        QCOMPARE(r, QString());
        const QString janela = inicial.toString(Qt::ISODate) + QStringLiteral("T00:00:00|")
                               + final_.toString(Qt::ISODate) + QStringLiteral("T00:00:00");
        QCOMPARE(datasDasFichas(empresa.periodo.codigo), janela + QLatin1Char(';') + janela);
        QCOMPARE(ler(QStringLiteral("SELECT CodigoDaCesta FROM EmpresaPeriodo WHERE CodigoDoPeriodo = :p"),
                     {{QStringLiteral("p"), empresa.periodo.codigo}}).toString(),
                 outraCesta);
    }
    QCOMPARE(datasDasFichas(outro.codigo), outroAntes);
}

// B moves a period's last delivery day that A is showing; A, still showing
// the old day, saves the basket's name: refused, neither the period nor its
// records' window rewritten from A's old dates, and A shows B's day.
void TestEmpresa::periodoAlteradoEmOutraEstacao()
{
    auto d = dados();
    const auto empresa = d.empresa();
    d.fichas(empresa.periodo, d.usuarios(empresa, 1));
    PeriodosDaEmpresa a(*banco_);
    a.abrir(empresa.codigo);
    auto outra = base_.conectar();
    PeriodosDaEmpresa b(*outra);
    b.abrir(empresa.codigo);
    const QDate deB = empresa.periodo.entregaFinal.addDays(5);
    b.definir(QStringLiteral("DataEntregaFinal"), deB);
    b.gravar();
    const QString fichasDeB = datasDasFichas(empresa.periodo.codigo);

    a.definir(QStringLiteral("NomeDaCesta"), QStringLiteral("CESTA DE NATAL"));
    QCOMPARE(recusa([&] { a.gravar(); }),
             QStringLiteral("O Período %1 foi alterado em outra estação.").arg(empresa.periodo.codigo));
    QCOMPARE(a.estado(), PeriodosDaEmpresa::Estado::Navegando);
    QCOMPARE(db::comoData(a.valor(QStringLiteral("DataEntregaFinal"))), deB);
    QCOMPARE(datasDasFichas(empresa.periodo.codigo), fichasDeB);
    QCOMPARE(db::comoData(ler(QStringLiteral("SELECT DataEntregaFinal FROM EmpresaPeriodo"))), deB);
    QVERIFY(ler(QStringLiteral("SELECT NomeDaCesta FROM EmpresaPeriodo")).toString() != QStringLiteral("CESTA DE NATAL"));
    // Shown as it now stands, A's change goes through.
    a.definir(QStringLiteral("NomeDaCesta"), QStringLiteral("CESTA DE NATAL"));
    a.gravar();
    QCOMPARE(ler(QStringLiteral("SELECT NomeDaCesta FROM EmpresaPeriodo")).toString(), QStringLiteral("CESTA DE NATAL"));
    QCOMPARE(db::comoData(ler(QStringLiteral("SELECT DataEntregaFinal FROM EmpresaPeriodo"))), deB);
}

void TestEmpresa::mesDoPeriodoGuardadoNaoSeEdita()
{
    const auto empresa = dados().empresa();
    PeriodosDaEmpresa periodos(*banco_);
    periodos.abrir(empresa.codigo);
    QVERIFY(!periodos.mesEditavel());
    QVERIFY(!periodos.definir(QStringLiteral("MesDeReferencia"), QStringLiteral("01/2027")));
    QCOMPARE(periodos.estado(), PeriodosDaEmpresa::Estado::Navegando);

    periodos.novo();
    QVERIFY(periodos.mesEditavel());
    QCOMPARE(periodos.valor(QStringLiteral("PeriodoAtivo")).toString(), QStringLiteral("SIM"));
    periodos.definir(QStringLiteral("MesDeReferencia"), QStringLiteral("01/2027"));
    periodos.definir(QStringLiteral("CodigoDaCesta"), QStringLiteral("00000"));
    QCOMPARE(recusa([&] { periodos.gravar(); }), QStringLiteral("Codigo (00000) não Permitido"));
    periodos.definir(QStringLiteral("CodigoDaCesta"), empresa.cesta);
    periodos.gravar();
    QCOMPARE(periodos.atual(), 0);
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Empresa, MesDeReferencia, PeriodoAtivo FROM EmpresaPeriodo "
                                      "WHERE CodigoDoPeriodo = :p"),
                       {{QStringLiteral("p"), periodos.valor(QStringLiteral("CodigoDoPeriodo"))}}),
             (QStringList{empresa.codigo, QStringLiteral("01/2027"), QStringLiteral("SIM")}));
}

void TestEmpresa::novoPeriodoSoComEmpresaGravada()
{
    PeriodosDaEmpresa periodos(*banco_);
    periodos.abrir(QString());
    QVERIFY(!periodos.podeNovo());
    periodos.novo();
    QCOMPARE(periodos.estado(), PeriodosDaEmpresa::Estado::Navegando);
}

void TestEmpresa::exclusaoDoPeriodo_data()
{
    QTest::addColumn<bool>("liberado");
    QTest::addColumn<bool>("comFicha");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("em ConfirmacaoCesta")
        << true << true
        << "Não é Possível Excluir, Usuários Externos já liberaram Cesta com este Período, Se quizer pode Altera-lo";
    QTest::newRow("com ficha") << false << true << "Periodo não pode ser deletado porque já tem movimento";
    QTest::newRow("livre") << false << false << "";
}

void TestEmpresa::exclusaoDoPeriodo()
{
    QFETCH(bool, liberado);
    QFETCH(bool, comFicha);
    QFETCH(QString, mensagem);
    auto d = dados();
    const auto empresa = d.empresa();
    if (comFicha)
        d.ficha(empresa.periodo, d.usuario(empresa));
    if (liberado)
        db::inserir(*banco_, QStringLiteral("ConfirmacaoCesta"),
                    {{QStringLiteral("Empresa"), empresa.codigo}, {QStringLiteral("Periodo"), empresa.periodo.codigo}});
    PeriodosDaEmpresa periodos(*banco_);
    periodos.abrir(empresa.codigo);
    QCOMPARE(recusa([&] { periodos.excluir(); }), mensagem);
    QCOMPARE(contar(QStringLiteral("EmpresaPeriodo")), mensagem.isEmpty() ? 0 : 1);
    QCOMPARE(periodos.linhas().rowCount(), mensagem.isEmpty() ? 0 : 1);
}

void TestEmpresa::exclusaoDaEmpresa_data()
{
    QTest::addColumn<QString>("tabela");
    for (const char *t : {"Usuario", "EmpresaPeriodo", "Movimento", "ProdutoEmpresa", "ProdutoItem", "OperadorEmpresas",
                          "ConfirmacaoCesta", "ConfirmacaoCestaProtocolo", "Retorno", ""})
        QTest::newRow(*t ? t : "nenhuma") << QString::fromLatin1(t);
}

void TestEmpresa::exclusaoDaEmpresa()
{
    QFETCH(QString, tabela);
    const QString cesta = dados().cesta();
    db::inserir(*banco_, QStringLiteral("Empresa"),
                {{QStringLiteral("Empresa"), QStringLiteral("00007")}, {QStringLiteral("Fantasia"), QStringLiteral("X")},
                 {QStringLiteral("CodigoDaCesta"), cesta}});
    if (!tabela.isEmpty()) {
        db::Valores v{{QStringLiteral("Empresa"), QStringLiteral("00007")}};
        if (tabela == QLatin1String("ProdutoEmpresa"))
            v << qMakePair(QStringLiteral("CodigoDaCesta"), QVariant(cesta));
        if (tabela == QLatin1String("Usuario"))
            v << qMakePair(QStringLiteral("Usuario"), QVariant(QStringLiteral("00000001")));
        if (tabela == QLatin1String("EmpresaPeriodo"))
            v << qMakePair(QStringLiteral("CodigoDoPeriodo"), QVariant(QStringLiteral("00001")));
        if (tabela == QLatin1String("Movimento") || tabela == QLatin1String("ProdutoItem")
            || tabela == QLatin1String("Retorno"))
            v << qMakePair(QStringLiteral("Controle"), QVariant(QStringLiteral("1")));
        if (tabela == QLatin1String("OperadorEmpresas"))
            v << qMakePair(QStringLiteral("LoginDoOperador"), QVariant(QStringLiteral("OPERADOR")));
        if (tabela == QLatin1String("Retorno"))
            v << qMakePair(QStringLiteral("SerieRelacaoDeEntrega"), QVariant(QStringLiteral("ENT")))
              << qMakePair(QStringLiteral("RelacaoDeEntrega"), QVariant(QStringLiteral("000001")));
        db::inserir(*banco_, tabela, v);
    }
    Cadastro empresas(s_->sessao, cadastroDeEmpresas());
    empresas.abrir();
    const QString r = recusa([&] { empresas.excluir(); });
    if (tabela.isEmpty()) {
        QCOMPARE(r, QString());
        QCOMPARE(contar(QStringLiteral("Empresa")), 0);
    } else {
        QCOMPARE(r, QStringLiteral("Empresa não pode ser deletada porque já tem movimento"));
        QCOMPARE(empresas.descricao().mensagens.exclusaoFalhouDepois, QStringLiteral("Empresa não poderá ser excluída"));
        QCOMPARE(contar(QStringLiteral("Empresa")), 1);
    }
}

void TestEmpresa::exclusaoDaEmpresaDisputandoComNovoPeriodo()
{
    // Either the period comes first and the company stays, or the company
    // goes first and the period is refused: never a period of a missing company.
    for (int rodada = 0; rodada < 6; ++rodada) {
        auto d = dados();
        const QString cesta = d.cesta();
        const QString empresa = QStringLiteral("%1").arg(rodada + 10, 5, 10, QLatin1Char('0'));
        db::inserir(*banco_, QStringLiteral("Empresa"),
                    {{QStringLiteral("Empresa"), empresa}, {QStringLiteral("Fantasia"), QStringLiteral("X")},
                     {QStringLiteral("CodigoDaCesta"), cesta}});
        QStringList recusas;
        std::mutex trava;
        const QStringList erros = teste::emEstacoesSimultaneas(
            2, [&] { return base_.conectar(); },
            [&](int e, db::Banco &banco) {
                try {
                    if (e == 0) {
                        Configuracao configuracao(s_->pasta.path());
                        teste::RelogioFixo relogio;
                        Contexto contexto(banco, configuracao, relogio);
                        Cadastro empresas(contexto, cadastroDeEmpresas());
                        empresas.pesquisar(1, empresa);
                        empresas.excluir();
                    } else {
                        PeriodosDaEmpresa periodos(banco);
                        periodos.abrir(empresa);
                        periodos.novo();
                        periodos.definir(QStringLiteral("MesDeReferencia"), QStringLiteral("12/2026"));
                        periodos.definir(QStringLiteral("CodigoDaCesta"), cesta);
                        periodos.gravar();
                    }
                } catch (const Recusa &r) {
                    std::lock_guard<std::mutex> l(trava);
                    recusas << r.mensagem();
                }
            });
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
        QCOMPARE(recusas.size(), 1);
        const int empresas = contar(QStringLiteral("Empresa"), QStringLiteral("Empresa = :e"), {{QStringLiteral("e"), empresa}});
        const int periodos =
            contar(QStringLiteral("EmpresaPeriodo"), QStringLiteral("Empresa = :e"), {{QStringLiteral("e"), empresa}});
        QCOMPARE(periodos, empresas);
        QCOMPARE(recusas.first(), empresas ? QStringLiteral("Empresa não pode ser deletada porque já tem movimento")
                                           : QStringLiteral("Período não incluido\rEmpresa não encontrada"));
    }
}

void TestEmpresa::janelaMostraEmpresasEPeriodos()
{
    using teste::filho;
    auto d = dados();
    const auto b = d.empresa({.fantasia = QStringLiteral("BETA")});
    const auto a = d.empresa({.fantasia = QStringLiteral("ALFA")});
    d.periodo(a, {.mesDeReferencia = QStringLiteral("01/2027")});

    TForm_Empresa janela(s_->sessao);
    QCOMPARE(janela.windowTitle(), QStringLiteral("Empresas"));
    auto *paginas = filho<QTabWidget>(janela, "PageControl_Empresa");
    QCOMPARE(paginas->tabText(0), QStringLiteral("Consultar empresa"));
    QCOMPARE(paginas->tabText(1), QStringLiteral("Manutenção de empresa"));
    QCOMPARE(paginas->tabText(2), QStringLiteral("          Período          "));
    QCOMPARE(janela.cadastro().linhas().valor(0, QStringLiteral("Empresa")).toString(), a.codigo);
    QCOMPARE(janela.periodos().linhas().rowCount(), 2);
    paginas->setCurrentIndex(1);
    QCOMPARE(filho<QLineEdit>(janela, "Edit_TipoCesta")->text(), QStringLiteral("CESTA BASICA"));
    // One button bar at a time: the period page shows its own only.
    paginas->setCurrentIndex(2);
    QVERIFY(!filho<QPushButton>(janela, "SpeedButton_Gravar")->isVisibleTo(&janela));
    QVERIFY(filho<QPushButton>(janela, "SpeedButton_GravarPeriodo")->isVisibleTo(&janela));
    paginas->setCurrentIndex(1);
    QVERIFY(filho<QPushButton>(janela, "SpeedButton_Gravar")->isVisibleTo(&janela));

    auto *novoPeriodo = filho<QPushButton>(janela, "SpeedButton_NovoPeriodo");
    QVERIFY(novoPeriodo->isEnabled());
    filho<QPushButton>(janela, "SpeedButton_Novo")->click();
    // No period for a company that has no code yet.
    QVERIFY(!novoPeriodo->isEnabled());
    QCOMPARE(janela.periodos().linhas().rowCount(), 0);
    filho<QPushButton>(janela, "SpeedButton_Cancelar")->click();
    QVERIFY(novoPeriodo->isEnabled());
    QCOMPARE(janela.periodos().empresa(), a.codigo);

    novoPeriodo->click();
    QVERIFY(!filho<QLineEdit>(janela, "DBEdit_Mes")->isReadOnly());
    filho<QPushButton>(janela, "SpeedButton_CancelarPeriodo")->click();
    QVERIFY(filho<QLineEdit>(janela, "DBEdit_Mes")->isReadOnly());
    Q_UNUSED(b);
}

void TestEmpresa::janelaRecusaExclusaoComAsDuasMensagens()
{
    using teste::filho;
    dados().empresa();
    TForm_Empresa janela(s_->sessao);
    s_->dialogos.sim();
    filho<QPushButton>(janela, "SpeedButton_Excluir")->click();
    QCOMPARE(s_->dialogos.mostrados, (QStringList{QStringLiteral("Confirma a exclusão ? "),
                                                  QStringLiteral("Empresa não pode ser deletada porque já tem movimento"),
                                                  QStringLiteral("Empresa não poderá ser excluída")}));
    QCOMPARE(contar(QStringLiteral("Empresa")), 1);
}

void TestEmpresa::janelaAvisaCgcErradoEGrava()
{
    using teste::filho;
    const QString cesta = dados().cesta();
    TForm_Empresa janela(s_->sessao);
    filho<QPushButton>(janela, "SpeedButton_Novo")->click();
    auto *cgc = filho<QLineEdit>(janela, "DBEdit_Cgc");
    cgc->setText(QStringLiteral("11222333000100"));
    emit cgc->textEdited(cgc->text());
    sair(cgc);
    QCOMPARE(s_->dialogos.mostrados, QStringList{QStringLiteral("Cgc está errado")});
    auto *codigo = filho<QLineEdit>(janela, "DBEdit_CodigoDaCesta");
    codigo->setText(cesta);
    emit codigo->textEdited(codigo->text());
    filho<QPushButton>(janela, "SpeedButton_Gravar")->click();
    QCOMPARE(s_->dialogos.mostrados.size(), 1);
    QCOMPARE(ler(QStringLiteral("SELECT Cgc FROM Empresa")).toString(), QStringLiteral("11.222.333/0001-00"));
}

// "Novo" by its Alt letter puts the typing at the start of the CNPJ mask;
// Enter walks the page as it stands: Cep, "Tipo de Cesta", then the code;
// a refused code says so once, not at every pass of the field.
void TestEmpresa::janelaPeloTeclado()
{
    using teste::filho;
    dados().cesta();
    ui::NavegadorDeTeclas navegador;
    TForm_Empresa janela(s_->sessao);
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    QTest::keyClick(&janela, Qt::Key_N, Qt::AltModifier);
    auto *cgc = filho<QLineEdit>(janela, "DBEdit_Cgc");
    QTRY_COMPARE(QApplication::focusWidget(), cgc);
    QTest::keyClicks(cgc, QStringLiteral("11222333000181"));
    QCOMPARE(cgc->text(), QStringLiteral("11.222.333/0001-81"));

    const auto enter = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); };
    for (const char *campo : {"DBEdit3", "DBEdit4", "DBEdit5", "DBEdit6", "DBEdit7", "DBEdit8", "DBEdit9",
                              "Edit_TipoCesta", "DBEdit_CodigoDaCesta"}) {
        enter();
        QCOMPARE(QApplication::focusWidget()->objectName(), QString::fromLatin1(campo));
    }
    QVERIFY(s_->dialogos.mostrados.isEmpty());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("CESTA"));
    enter();
    QCOMPARE(s_->dialogos.mostrados, QStringList{QStringLiteral("Codigo de Cesta não Cadastrado")});
    // Round the page again past the same code: no second message.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("DBEdit_CodigoDaCesta"));
    enter();
    QCOMPARE(s_->dialogos.mostrados.size(), 1);
}

void TestEmpresa::dataDoPeriodoRecusadaOndeSeDigita_data()
{
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<bool>("salvar");   // the save button pressed in the field, not Tab
    QTest::addColumn<QString>("recusa");
    QTest::newRow("mes 13, Tab") << "31132026" << false << "'31/13/2026' não é uma data válida";
    QTest::newRow("mes 13, Salvar") << "31132026" << true << "'31/13/2026' não é uma data válida";
    QTest::newRow("sem o ano, Tab") << "3112" << false << "'31/12/____' não é uma data válida";
    QTest::newRow("31 de novembro, Salvar") << "31112026" << true << "'31/11/2026' não é uma data válida";
    QTest::newRow("valida") << "15122026" << false << "";
}

// A date that is no date is refused in the field it was typed in, whether
// the operator leaves it or saves from it: never stored as an empty date.
void TestEmpresa::dataDoPeriodoRecusadaOndeSeDigita()
{
    using teste::filho;
    QFETCH(QString, digitado);
    QFETCH(bool, salvar);
    QFETCH(QString, recusa);
    const auto a = dados().empresa();
    ui::NavegadorDeTeclas navegador;
    TForm_Empresa janela(s_->sessao);
    janela.show();
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    filho<QTabWidget>(janela, "PageControl_Empresa")->setCurrentIndex(2);
    filho<QPushButton>(janela, "SpeedButton_NovoPeriodo")->click();
    auto *mes = filho<QLineEdit>(janela, "DBEdit_Mes");
    QTRY_COMPARE(QApplication::focusWidget(), mes);
    QTest::keyClicks(mes, QStringLiteral("012027"));
    QTest::keyClick(mes, Qt::Key_Tab);
    auto *inicial = filho<QLineEdit>(janela, "DBDateEdit_MesInicial");
    QCOMPARE(QApplication::focusWidget(), inicial);
    QTest::keyClicks(inicial, digitado);
    if (salvar)
        filho<QPushButton>(janela, "SpeedButton_GravarPeriodo")->click();
    else
        QTest::keyClick(inicial, Qt::Key_Tab);
    if (recusa.isEmpty()) {
        QVERIFY(s_->dialogos.mostrados.isEmpty());
        QCOMPARE(QApplication::focusWidget(), filho<QLineEdit>(janela, "DBDateEdit_MesFinal"));
        return;
    }
    QCOMPARE(s_->dialogos.mostrados, QStringList{recusa});
    QCOMPARE(QApplication::focusWidget(), inicial);
    QCOMPARE(inicial->cursorPosition(), 0);
    QCOMPARE(contar(QStringLiteral("EmpresaPeriodo"), QStringLiteral("Empresa = :e"), {{"e", a.codigo}}), 1);
    // The next typing replaces it.
    QTest::keyClicks(inicial, QStringLiteral("01012027"));
    QCOMPARE(inicial->text(), QStringLiteral("01/01/2027"));
}

QTEST_MAIN(TestEmpresa)
#include "tst_empresa.moc"
