/*
 * Drives the register windows and the company picker against a test database, mostly through child
 * widgets found by object name. A slot puts rows straight into the tables, opens a window on
 * s_->sessao, types or clicks, and then checks the widgets, the messages collected in s_->dialogos
 * and the stored rows. Searches are set off by a FocusOut event, answers to questions are queued
 * before the click that asks them, and the picker, which blocks in escolher(), is operated from a
 * timer started beforehand. The refusal of a deletion is tested on Cadastro directly, without a
 * window.
 */
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "platform/ui/mnemonicos.h"
#include "platform/ui/navegador_de_teclas.h"
#include "registers/ocorrencia.h"
#include "registers/supervisor.h"
#include "registers/usuario_empresa.h"
#include "registers/vendedores.h"
#include "support/controles.h"
#include "shell/recusa.h"
#include "support/caso_de_banco.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace ktrm;

using FabricaDeJanela = std::function<JanelaDeCadastro *(Sessao &)>;
// QTest columns travel through QVariant, so the factory type has to be declared as a metatype
// before addColumn and QFETCH can use it. The macro must stay outside any function or class.
Q_DECLARE_METATYPE(FabricaDeJanela)

class TestCadastros : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestCadastros()
        : CasoDeBanco(QStringLiteral("cadastros"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    // Qt Test pairs a slot with the one named the same plus _data: the _data slot fills the table,
    // and the other runs once for each row of it. Renaming one without the other breaks the pair.
    void pesquisa_data();
    void pesquisa();
    void botoesPorEstado();
    void ocorrenciasPeloTeclado();
    void inclusaoNumeraEGuardaNaCaixaCerta_data();
    void inclusaoNumeraEGuardaNaCaixaCerta();
    void inclusaoQueFalhaDevolveONumero();
    void alteracaoQueFalhaFicaEmEdicao();
    void exclusaoRecusadaEnquantoReferenciada_data();
    void exclusaoRecusadaEnquantoReferenciada();
    void exclusaoNaoConfirmadaNaoMudaNada();

    void seletorDeEmpresaPesquisaPeloInicio();
    void seletorDeEmpresaCanceladoNaoEscolhe();
    void seletorDeEmpresaPeloTeclado();

private:
    // Writes past the windows and the register rules, so no series number is used up. Tests that
    // expect 001 as the first number handed out depend on this.
    void inserir(const QString &tabela, const db::Valores &valores) { db::inserir(*banco_, tabela, valores); }
    // Delivers the FocusOut that starts a search without moving the real focus, so the window need
    // not be shown or active. The handler has finished when sendEvent returns.
    static void sair(QWidget *campo)
    {
        QFocusEvent saida(QEvent::FocusOut);
        QApplication::sendEvent(campo, &saida);
    }
    // Takes the first column of the rows as loaded, in their order, so comparing the result checks
    // the sorting as well as the content. It relies on the register listing its key first.
    static QStringList chavesDaGrade(JanelaDeCadastro &janela)
    {
        QStringList chaves;
        for (const QVariantList &linha : janela.cadastro().linhas().linhas())
            chaves << linha.value(0).toString();
        return chaves;
    }
    template <typename T> static T *filho(QWidget &janela, const char *nome) { return teste::filho<T>(janela, nome); }
};

void TestCadastros::pesquisa_data()
{
    QTest::addColumn<int>("criterio");   // 0 "Por Código", 1 "Por Descrição"
    QTest::addColumn<QString>("antes");  // a search that runs first
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QString>("mostrado");
    QTest::addColumn<QStringList>("chaves");
    QTest::addColumn<QStringList>("mensagens");

    // The four codes that pesquisa() inserts, in ascending order and not in the order of
    // insertion, which is 007, 123, 010, 011.
    const QStringList todas{"007", "010", "011", "123"};
    const QString naoEncontrada = QStringLiteral("Ocorrência não encontrada");
    // "7" is filled up to the width of the code, and the field itself then shows "007".
    QTest::newRow("código curto completa com zeros") << 0 << "" << "7" << "007" << QStringList{"007"} << QStringList{};
    QTest::newRow("brancos ignorados") << 0 << "" << " 7 " << "007" << QStringList{"007"} << QStringList{};
    // Only the search value is cut: 1234 looks for 123, while the field goes on showing what was
    // typed.
    QTest::newRow("código longo cortado na largura")
        << 0 << "" << "1234" << "1234" << QStringList{"123"} << QStringList{};
    // Text that is no number gives the message and runs no search, so the grid keeps the full list
    // it had. A code that is merely absent, as in the next row, empties the grid.
    QTest::newRow("código que não é número não pesquisa")
        << 0 << "" << "7A" << "7A" << todas << QStringList{"'7A' não é um número inteiro válido"};
    QTest::newRow("código sem linha") << 0 << "" << "999" << "999" << QStringList{} << QStringList{naoEncontrada};
    // "JO" finds JOGO PERDIDO (007) but not AMIGO JOSE (123), where it stands in the middle.
    QTest::newRow("texto pelo início, não no meio")
        << 1 << "" << "JO" << "JO" << QStringList{"007"} << QStringList{};
    // As a LIKE wildcard the % would also bring 011, "500 AUSENTES". Taken literally it matches
    // just 010, "50% AUSENTE".
    QTest::newRow("texto com % literal") << 1 << "" << "50%" << "50%" << QStringList{"010"} << QStringList{};
    // As a wildcard, "A_" would match AMIGO JOSE. No description starts with a real "A_", so the
    // right answer is an empty grid and the message.
    QTest::newRow("texto com _ literal") << 1 << "" << "A_" << "A_" << QStringList{} << QStringList{naoEncontrada};
    // The search for "ZZ" empties the grid and leaves its message. The empty text then brings all
    // rows back without a second message, which is why exactly one is expected.
    QTest::newRow("vazio lista tudo depois de uma falha")
        << 1 << "ZZ" << "" << "" << todas << QStringList{naoEncontrada};
    // Under the code criterion the blanks must not be filled up to 000, which would find nothing.
    QTest::newRow("só brancos lista tudo") << 0 << "" << "   " << "   " << todas << QStringList{};
}

void TestCadastros::pesquisa()
{
    QFETCH(int, criterio);
    QFETCH(QString, antes);
    QFETCH(QString, texto);
    QFETCH(QString, mostrado);
    QFETCH(QStringList, chaves);
    QFETCH(QStringList, mensagens);

    const auto ocorrencia = [this](const char *codigo, const char *descricao) {
        inserir(QStringLiteral("Ocorrencia"),
                {{QStringLiteral("Ocorrencia"), QString::fromLatin1(codigo)},
                 {QStringLiteral("Descricao"), QString::fromUtf8(descricao)}});
    };
    // The same four keys go in for each data row, so the test counts on starting from an empty
    // table each time.
    ocorrencia("007", "JOGO PERDIDO");
    ocorrencia("123", "AMIGO JOSE");
    ocorrencia("010", "50% AUSENTE");
    ocorrencia("011", "500 AUSENTES");

    // The window loads its list when it is built, so the rows have to be there first. The "7A"
    // case sees its four keys from this load alone.
    TForm_Ocorrencia janela(s_->sessao);
    auto *ordem = filho<QComboBox>(janela, "ComboBox_Ordem");
    auto *consulta = filho<QLineEdit>(janela, "Edit_Consultar");
    ordem->setCurrentIndex(criterio);
    if (!antes.isEmpty()) {
        consulta->setText(antes);
        sair(consulta);
    }
    consulta->setText(texto);
    sair(consulta);

    QCOMPARE(consulta->text(), mostrado);
    QCOMPARE(chavesDaGrade(janela), chaves);
    // Compares the whole list, so an unexpected extra message fails the case just as a missing one
    // does.
    QCOMPARE(s_->dialogos.mostrados, mensagens);
}

void TestCadastros::botoesPorEstado()
{
    TForm_Ocorrencia janela(s_->sessao);
    auto *novo = filho<QPushButton>(janela, "SpeedButton_Novo");
    auto *gravar = filho<QPushButton>(janela, "SpeedButton_Gravar");
    auto *cancelar = filho<QPushButton>(janela, "SpeedButton_Cancelar");
    auto *excluir = filho<QPushButton>(janela, "SpeedButton_Excluir");
    auto *descricao = filho<QLineEdit>(janela, "DBEdit_Descricao");
    // findChild is called directly here because the button is expected to be absent.
    QVERIFY(!janela.findChild<QWidget *>(QStringLiteral("SpeedButton_Imprimir")));
    QVERIFY(filho<QPushButton>(janela, "SpeedButton1"));

    // Has no member for the cancel button, which is checked against gravar: the two are enabled
    // together, while something is being inserted or edited.
    struct Esperado {
        bool novo, gravar, excluir;
    };
    const auto confere = [&](Esperado e, const char *quando) {
        QVERIFY2(novo->isEnabled() == e.novo, quando);
        QVERIFY2(gravar->isEnabled() == e.gravar, quando);
        QVERIFY2(cancelar->isEnabled() == e.gravar, quando);
        QVERIFY2(excluir->isEnabled() == e.excluir, quando);
    };

    confere({true, false, false}, "lista vazia");
    novo->click();
    confere({false, true, false}, "incluindo");
    // Typed in lower case and shown in capitals, so the field converts while typing and not on
    // saving.
    QTest::keyClicks(descricao, "falta");
    QCOMPARE(descricao->text(), QStringLiteral("FALTA"));
    gravar->click();
    confere({true, false, true}, "depois de gravar");
    // The number appears once the row is saved. With no series stored yet, the first one is 001.
    QCOMPARE(filho<QLineEdit>(janela, "DBEdit_Ocorrencia")->text(), QStringLiteral("001"));

    // Typing into a row being browsed is enough to start editing, with no button for it. The text
    // becomes FALTAS, and cancelling has to bring FALTA back.
    QTest::keyClicks(descricao, "S");
    confere({false, true, false}, "editando");
    cancelar->click();
    confere({true, false, true}, "depois de cancelar");
    QCOMPARE(descricao->text(), QStringLiteral("FALTA"));
    QCOMPARE(chavesDaGrade(janela), QStringList{"001"});
}

// A new occurrence type by keys: Alt+N, the description, Enter over the four
// flags and round to the description again, never into a stop that takes
// no typing; Alt+S saves.
void TestCadastros::ocorrenciasPeloTeclado()
{
    // Neither object is named again, but they have to live as long as keys are being sent: the
    // walk by Enter and the Alt keys depend on them.
    ui::NavegadorDeTeclas navegador;
    ui::MnemonicosCompartilhados mnemonicos;
    TForm_Ocorrencia janela(s_->sessao);
    janela.show();
    // Alt shortcuts and focusWidget() need an active window, so the first key must not be sent
    // before this wait has succeeded.
    QVERIFY(QTest::qWaitForWindowActive(&janela));
    QTest::keyClick(&janela, Qt::Key_N, Qt::AltModifier);
    auto *descricao = filho<QLineEdit>(janela, "DBEdit_Descricao");
    // The stops in the order the focus must take them. The first is where Alt+N leaves the focus,
    // and the description comes fifth, before the round starts again.
    const QStringList caminho{"DBComboBox_PagaEntrega", "DBComboBox_ReterFicha", "DBComboBox_Estornar", "DBComboBox1",
                              "DBEdit_Descricao", "DBComboBox_PagaEntrega"};
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), caminho.first());
    // Starts with the stop already reached, so the loop begins at 1 and sends five Enters for the
    // six names.
    QStringList percorrido{QApplication::focusWidget()->objectName()};
    for (qsizetype i = 1; i < caminho.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // A lost focus is recorded as an empty name, which the comparison with caminho would then
        // show.
        percorrido << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        if (QApplication::focusWidget() == descricao)
            QTest::keyClicks(descricao, "sem numero");
    }
    QCOMPARE(percorrido, caminho);
    // Sent from a flag and not from the description, so saving must work wherever the focus stands
    // and must include the text typed earlier.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(chavesDaGrade(janela), QStringList{"001"});
    QCOMPARE(descricao->text(), QStringLiteral("SEM NUMERO"));
    QVERIFY(s_->dialogos.mostrados.isEmpty());
}

void TestCadastros::inclusaoNumeraEGuardaNaCaixaCerta_data()
{
    QTest::addColumn<FabricaDeJanela>("fabrica");
    QTest::addColumn<QString>("sql");   // the stored row, by the key 001
    QTest::addColumn<QStringList>("guardado");
    QTest::addColumn<QString>("serie");

    // The four flags are never touched, and they must read back empty instead of with a value the
    // window filled in.
    QTest::newRow("ocorrência, bandeiras vazias")
        << FabricaDeJanela([](Sessao &s) { return new TForm_Ocorrencia(s); })
        << "SELECT Descricao, PagaEntrega, ReterFicha, Estornar, EnviaEmail FROM Ocorrencia WHERE Ocorrencia = '001'"
        << QStringList{"NOME UNICO", "", "", "", ""} << "OCORRENCIA";
    QTest::newRow("supervisor")
        << FabricaDeJanela([](Sessao &s) { return new TForm_Supervisor(s); })
        << "SELECT NomeDoSupervisor, EmailDoSupervisor FROM Supervisor WHERE CodigoDoSupervisor = '001'"
        << QStringList{"NOME UNICO", "ana@empresa.com.br"} << "SUPERVISOR";
    // Adds the supervisor picked from the list: what is stored is the code S01, not the name
    // CHEFE.
    QTest::newRow("vendedor")
        << FabricaDeJanela([](Sessao &s) { return new TForm_Vendedores(s); })
        << "SELECT NomeDoVendedor, EmailDoVendedor, CodigoDoSupervisor FROM Vendedor WHERE CodigoDoVendedor = '001'"
        << QStringList{"NOME UNICO", "ana@empresa.com.br", "S01"} << "VENDEDOR";
}

void TestCadastros::inclusaoNumeraEGuardaNaCaixaCerta()
{
    QFETCH(FabricaDeJanela, fabrica);
    QFETCH(QString, sql);
    QFETCH(QStringList, guardado);
    QFETCH(QString, serie);

    // Inserted for all three windows although only the seller's uses it. The code S01 keeps it
    // clear of the 001 that the supervisor window is about to hand out.
    inserir(QStringLiteral("Supervisor"),
            {{QStringLiteral("CodigoDoSupervisor"), QStringLiteral("S01")},
             {QStringLiteral("NomeDoSupervisor"), QStringLiteral("CHEFE")}});
    // The factory returns a bare pointer from new, and the unique_ptr takes over its deletion,
    // including when a failed check leaves the function early.
    std::unique_ptr<JanelaDeCadastro> janela(fabrica(s_->sessao));
    filho<QPushButton>(*janela, "SpeedButton_Novo")->click();
    QTest::keyClicks(filho<QLineEdit>(*janela, "DBEdit_Descricao"), "nome unico");
    // findChild may return null, and that is accepted here because not all three windows have this
    // field. The supervisor list below is treated the same way.
    if (auto *email = janela->findChild<QLineEdit *>(QStringLiteral("DBEdit1")))
        QTest::keyClicks(email, "Ana@Empresa.COM.br");
    if (auto *supervisor = janela->findChild<QComboBox *>(QStringLiteral("DBLookupComboBox_Supervisor"))) {
        supervisor->setCurrentIndex(0);
        Q_EMIT supervisor->activated(0);
    }
    filho<QPushButton>(*janela, "SpeedButton_Gravar")->click();
    QCOMPARE(s_->dialogos.mostrados, QStringList{});

    db::Comando c(*banco_, sql);
    QVERIFY(c.primeira());
    QStringList lido;
    // Reads as many columns as the row expects, so the SELECT and guardado must list the same
    // fields in the same order.
    for (int i = 0; i < guardado.size(); ++i)
        lido << c.texto(i);
    QCOMPARE(lido, guardado);
    // The series stores the next number to hand out: after 001 has been given, it holds 002. The
    // second insertion below shows that this number is the one used.
    QCOMPARE(numeroGuardado(serie), QStringLiteral("002"));

    filho<QPushButton>(*janela, "SpeedButton_Novo")->click();
    QTest::keyClicks(filho<QLineEdit>(*janela, "DBEdit_Descricao"), "outro");
    filho<QPushButton>(*janela, "SpeedButton_Gravar")->click();
    QCOMPARE(filho<QLineEdit>(*janela, "DBEdit_Ocorrencia")->text(), QStringLiteral("002"));
}

void TestCadastros::inclusaoQueFalhaDevolveONumero()
{
    // A row typed in by hand already holds the number the series hands out.
    inserir(QStringLiteral("Ocorrencia"), {{QStringLiteral("Ocorrencia"), QStringLiteral("001")}});
    TForm_Ocorrencia janela(s_->sessao);
    filho<QPushButton>(janela, "SpeedButton_Novo")->click();
    QTest::keyClicks(filho<QLineEdit>(janela, "DBEdit_Descricao"), "FALTA");
    filho<QPushButton>(janela, "SpeedButton_Gravar")->click();

    // The insertion collides with the 001 already there. One message comes up, and something has
    // to follow its "\r", so the reason for the failure is passed on and not just the heading.
    QCOMPARE(s_->dialogos.mostrados.size(), 1);
    QVERIFY(s_->dialogos.mostrados.first().startsWith(QStringLiteral("Ocorrência não incluida\r")));
    QVERIFY(s_->dialogos.mostrados.first().size() > QStringLiteral("Ocorrência não incluida\r").size());
    // An empty result means no number was kept for the series: the step to 002 was undone along
    // with the failed insertion.
    QCOMPARE(numeroGuardado(QStringLiteral("OCORRENCIA")), QString());
    // The window stays in insertion with the typed text and a blank code, so the operator can try
    // again without retyping.
    QCOMPARE(janela.cadastro().estado(), Cadastro::Estado::Inserindo);
    QVERIFY(filho<QPushButton>(janela, "SpeedButton_Gravar")->isEnabled());
    QCOMPARE(filho<QLineEdit>(janela, "DBEdit_Descricao")->text(), QStringLiteral("FALTA"));
    QCOMPARE(filho<QLineEdit>(janela, "DBEdit_Ocorrencia")->text(), QString());

    // With the obstacle gone, the same click succeeds and gets 001 again, so the failed attempt
    // left no gap. The message count is still 1 from the first attempt.
    banco_->executar(QStringLiteral("DELETE FROM Ocorrencia"));
    filho<QPushButton>(janela, "SpeedButton_Gravar")->click();
    QCOMPARE(s_->dialogos.mostrados.size(), 1);
    QCOMPARE(filho<QLineEdit>(janela, "DBEdit_Ocorrencia")->text(), QStringLiteral("001"));
    QCOMPARE(numeroGuardado(QStringLiteral("OCORRENCIA")), QStringLiteral("002"));
}

void TestCadastros::alteracaoQueFalhaFicaEmEdicao()
{
    inserir(QStringLiteral("Supervisor"),
            {{QStringLiteral("CodigoDoSupervisor"), QStringLiteral("001")},
             {QStringLiteral("NomeDoSupervisor"), QStringLiteral("ANA")}});
    TForm_Supervisor janela(s_->sessao);
    // Another workstation deletes the row while it is on screen.
    banco_->executar(QStringLiteral("DELETE FROM Supervisor"));
    auto *nome = filho<QLineEdit>(janela, "DBEdit_Descricao");
    QTest::keyClicks(nome, " MARIA");
    filho<QPushButton>(janela, "SpeedButton_Gravar")->click();

    // The update finds no row to change. The window reports it, stays in editing and keeps the
    // typed text, and the count of 0 shows that the row was not created anew.
    QCOMPARE(s_->dialogos.mostrados, QStringList{QStringLiteral("Supervisor não Cadastrado!")});
    QCOMPARE(janela.cadastro().estado(), Cadastro::Estado::Editando);
    QCOMPARE(nome->text(), QStringLiteral("ANA MARIA"));
    QCOMPARE(contar(QStringLiteral("Supervisor")), 0);
}

// In each INSERT the table must be the third word, set off by single blanks, because the test cuts
// the name out of the statement to empty that table later.
void TestCadastros::exclusaoRecusadaEnquantoReferenciada_data()
{
    QTest::addColumn<QString>("cadastro");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("referencia");   // INSERT of the referring row

    QTest::newRow("ocorrência lançada em ficha")
        << "Ocorrencia" << "Ocorrencia"
        << "INSERT INTO MovimentoOcorrencia (Codigo, Controle, Ocorrencia) VALUES ('1', '000000000019', '001')";
    QTest::newRow("ocorrência num retorno")
        << "Ocorrencia" << "Ocorrencia"
        << "INSERT INTO Retorno (Controle, SerieRelacaoDeEntrega, RelacaoDeEntrega, TipoDeOcorrencia) "
           "VALUES ('000000000019', 'ENT', '000001', '001')";
    QTest::newRow("ocorrência na fila de e-mail")
        << "Ocorrencia" << "Ocorrencia"
        << "INSERT INTO EnvioEmailOcorrencia (Sequencial, Ficha, Ocorrencia) VALUES ('1', '000000000019', '001')";
    QTest::newRow("supervisor de um vendedor")
        << "Supervisor" << "Supervisor"
        << "INSERT INTO Vendedor (CodigoDoVendedor, CodigoDoSupervisor) VALUES ('009', '001')";
    QTest::newRow("vendedor de uma empresa")
        << "Vendedor" << "Vendedor"
        << "INSERT INTO Empresa (Empresa, CodigoDoVendedor) VALUES ('00001', '001')";
}

void TestCadastros::exclusaoRecusadaEnquantoReferenciada()
{
    QFETCH(QString, cadastro);
    QFETCH(QString, tabela);
    QFETCH(QString, referencia);

    // Any name other than the first two ends up as the sellers' register, so a new kind of row in
    // the table needs its own branch here.
    DescricaoDeCadastro d = cadastro == QLatin1String("Ocorrencia") ? cadastroDeOcorrencias()
                            : cadastro == QLatin1String("Supervisor") ? cadastroDeSupervisores()
                                                                      : cadastroDeVendedores();
    // Serves two cases: it is the row to delete in the supervisor case and the supervisor of the
    // seller in the seller case. That is why no branch below inserts into Supervisor.
    inserir(QStringLiteral("Supervisor"), {{QStringLiteral("CodigoDoSupervisor"), QStringLiteral("001")}});
    if (tabela == QLatin1String("Vendedor"))
        inserir(tabela, {{d.chave, QStringLiteral("001")}, {QStringLiteral("CodigoDoSupervisor"), QStringLiteral("001")}});
    else if (tabela == QLatin1String("Ocorrencia"))
        inserir(tabela, {{d.chave, QStringLiteral("001")}});
    banco_->executar(referencia);
    const QString mensagem = d.mensagens.exclusaoFalhou;
    const QString condicao = d.chave + QStringLiteral(" = '001'");

    // The rule refuses without asking: the confirmation is the window's.
    Cadastro regras(s_->sessao, d);
    regras.abrir();
    QCOMPARE(regras.atual(), 0);
    // QFAIL is reached only if the deletion goes through. An exception other than Recusa is not
    // caught here and would not pass for a refusal.
    try {
        regras.excluir();
        QFAIL("exclusão aceita");
    } catch (const Recusa &r) {
        QCOMPARE(r.mensagem(), mensagem);
    }
    // After a refusal nothing may have changed: no dialog, the row still in the table and still in
    // the loaded list.
    QCOMPARE(s_->dialogos.mostrados, QStringList{});
    QCOMPARE(contar(tabela, condicao), 1);
    QCOMPARE(regras.linhas().rowCount(), 1);

    // Once nothing uses it any more, the row goes.
    const QString tabelaQueRefere = referencia.section(QLatin1Char(' '), 2, 2);
    // For "INSERT INTO Retorno (...", words 0 and 1 are INSERT and INTO, and word 2 is Retorno.
    banco_->executar(QStringLiteral("DELETE FROM ") + tabelaQueRefere);
    regras.excluir();
    QCOMPARE(contar(tabela, condicao), 0);
    QCOMPARE(regras.linhas().rowCount(), 0);
}

void TestCadastros::exclusaoNaoConfirmadaNaoMudaNada()
{
    inserir(QStringLiteral("Ocorrencia"), {{QStringLiteral("Ocorrencia"), QStringLiteral("001")}});
    TForm_Ocorrencia janela(s_->sessao);
    // The "no" is queued before the click that asks. The message is compared in full, including
    // its trailing blank.
    s_->dialogos.nao();
    filho<QPushButton>(janela, "SpeedButton_Excluir")->click();
    QCOMPARE(s_->dialogos.mostrados, QStringList{QStringLiteral("Confirma a exclusão ? ")});
    QCOMPARE(contar(QStringLiteral("Ocorrencia")), 1);
    QCOMPARE(chavesDaGrade(janela), QStringList{"001"});
}

void TestCadastros::seletorDeEmpresaPesquisaPeloInicio()
{
    const auto empresa = [this](const char *codigo, const char *fantasia) {
        inserir(QStringLiteral("Empresa"), {{QStringLiteral("Empresa"), QString::fromLatin1(codigo)},
                                            {QStringLiteral("Fantasia"), QString::fromLatin1(fantasia)},
                                            {QStringLiteral("RazaoSocial"), QStringLiteral("RAZAO ") + codigo}});
    };
    // Inserted out of alphabetical order, and with ALFA also in the middle of a name, so both the
    // sorting and the match at the beginning can be told apart.
    empresa("00001", "BETA");
    empresa("00002", "ALFA");
    empresa("00003", "GAMA ALFA");

    TForm_UsuarioEmpresa seletor(s_->sessao);
    auto *fantasia = filho<QLineEdit>(seletor, "Edit_Fantasia");
    QCOMPARE(seletor.opcao(), QStringLiteral("Ativos"));

    sair(fantasia);   // empty: every company, by trade name
    QCOMPARE(seletor.modelo()->rowCount(), 3);
    // Sorted by trade name the list is ALFA, BETA, GAMA ALFA, and the first row is the current
    // one, although its code is 00002.
    QCOMPARE(seletor.fantasia(), QStringLiteral("ALFA"));

    // Lower case "al" finds ALFA and leaves out GAMA ALFA, where the text is not at the beginning.
    QTest::keyClicks(fantasia, "al");
    sair(fantasia);
    QCOMPARE(seletor.modelo()->rowCount(), 1);

    fantasia->setText(QStringLiteral("ZZ"));
    sair(fantasia);
    QCOMPARE(s_->dialogos.mostrados, QStringList{QStringLiteral("Empresa não Encontrada")});

    // OK on an empty list is a choice of no company.
    QTimer::singleShot(0, &seletor, [&] { filho<QPushButton>(seletor, "BitBtn2")->click(); });
    QVERIFY(seletor.escolher());
    QCOMPARE(seletor.empresa(), QString());

    fantasia->setText(QStringLiteral("GAMA"));
    sair(fantasia);
    // Changing the option after the search must not lose the company found: the picker returns
    // both, 00003 and "Inativos".
    filho<QComboBox>(seletor, "ComboBox_Opcao")->setCurrentIndex(1);
    QTimer::singleShot(0, &seletor, [&] { filho<QPushButton>(seletor, "BitBtn2")->click(); });
    QVERIFY(seletor.escolher());
    QCOMPARE(seletor.empresa(), QStringLiteral("00003"));
    QCOMPARE(seletor.razaoSocial(), QStringLiteral("RAZAO 00003"));
    QCOMPARE(seletor.opcao(), QStringLiteral("Inativos"));
}

void TestCadastros::seletorDeEmpresaCanceladoNaoEscolhe()
{
    TForm_UsuarioEmpresa seletor(s_->sessao);
    for (const char *botao : {"BitBtn1", "SpeedButton_Sair"}) {
        // escolher() does not return until the picker is closed, so the click is put in the timer
        // first and runs inside the picker's own event loop. Capturing botao by reference is fine
        // because the timer fires before this turn of the loop ends.
        QTimer::singleShot(0, &seletor, [&] { filho<QPushButton>(seletor, botao)->click(); });
        QVERIFY(!seletor.escolher());
    }
    // Closing the window itself counts as a cancellation too, like the two buttons above.
    QTimer::singleShot(0, &seletor, [&] { seletor.close(); });
    QVERIFY(!seletor.escolher());
}

// The picker by keys: a trade name, Enter runs the search and goes on to the
// option, then to the companies found, where Enter is OK.
void TestCadastros::seletorDeEmpresaPeloTeclado()
{
    inserir(QStringLiteral("Empresa"), {{QStringLiteral("Empresa"), QStringLiteral("00007")},
                                        {QStringLiteral("Fantasia"), QStringLiteral("ACME")},
                                        {QStringLiteral("RazaoSocial"), QStringLiteral("ACME LTDA")}});
    ui::NavegadorDeTeclas navegador;
    TForm_UsuarioEmpresa seletor(s_->sessao);
    QStringList focos;
    // All the typing happens inside escolher(), started by this timer. The names go into focos,
    // which is declared outside so that it can be compared after the picker has closed.
    QTimer::singleShot(0, &seletor, [&] {
        QTRY_VERIFY(QApplication::focusWidget());
        QTest::keyClicks(QApplication::focusWidget(), "ac");
        // Four is a ceiling, not the expected count. The third Enter, on the grid, closes the
        // picker and the loop breaks, so a fourth name in focos would mean that Enter there did
        // not act as OK.
        for (int i = 0; i < 4; ++i) {
            focos << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            if (!seletor.isVisible())
                break;
        }
    });
    QVERIFY(seletor.escolher());
    QCOMPARE(focos, (QStringList{"Edit_Fantasia", "ComboBox_Opcao", "DBGrid1"}));
    QCOMPARE(seletor.empresa(), QStringLiteral("00007"));
    QVERIFY(s_->dialogos.mostrados.isEmpty());
}

// Supplies main() with a QApplication, which the widgets need. The .moc file has to be included
// after it because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(TestCadastros)
#include "tst_cadastros.moc"
