/*
 * Checks the general delivery summary at three levels: the figures read from the database, the
 * printed page built from them, and the window that asks for, prints and mails the report. Loading
 * tests fill the test database, call CarregarResumoGeral and compare the lines; layout tests pass
 * lines to compor, which prints into memory so that rows and columns can be compared. Window tests
 * set the controls by object name, queue the answers to the dialogs and the print setup, then
 * press print. The queueing has to come first, because the click runs the whole job before it
 * returns. Expected messages, deliveries and mails are read afterwards from the shared session and
 * the SMTP server.
 */
#include "deliveries/avisos/envio_de_relatorio.h"
#include "deliveries/avisos/resumo.h"
#include "fila_de_ocorrencias.h"
#include "platform/print/report_frame.h"
#include "platform/ui/escolha.h"
#include "support/caso_de_banco.h"
#include "support/servidor_smtp.h"
#include "support/sessao_de_teste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace ktrm;
using teste::ServidorSmtpDeTeste;

namespace {

print::ReportDocument compor(const QList<LinhaDoResumoGeral> &linhas)
{
    print::ScriptedPrintSetup setup;
    print::CapturingDestination destino;
    setup.confirmNext();
    CabecalhoDoResumo cab{QDate(2026, 12, 17), QStringLiteral("12/2026"), QStringLiteral("Todas as Empresa")};
    print::printReport({print::PrinterSettings{}, &setup, &destino}, ConfiguracaoDoResumoGeral(),
                       [&](print::TextReport &r) { ComporResumoGeral(r, linhas, cab); });
    return destino.deliveries.value(0).document;
}

}  // namespace

// Runs on a test database with a session, reached through banco_ and s_ of the base class. Qt Test
// calls a slot ending in _data first and then runs the slot of the same name once per row, so the
// column names and types in both must match.
class TestResumoGeral : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestResumoGeral()
        : CasoDeBanco(QStringLiteral("resumo_geral"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    // Qt Test runs this before the first test. Fixing the locale keeps results that depend on the
    // default locale the same on machines set to another language.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void tresEmpresas();
    void quebraDePagina_data();
    void quebraDePagina();
    void porSupervisor();
    void listaDeEmpresasCancelada_data();
    void listaDeEmpresasCancelada();
    void arquivoEnviado();
    void pastaSemEscritaNaoPergunta();
    void destinoInvalido();

private:
    // Company A (10, 2, 3, 1, 4), B with a record whose employee is gone
    // (all zeros) and C (5, 0, 5, 0, 0) on "ENT" and "PRE" lists of one number.
    void tresEmpresasNoBanco()
    {
        teste::DadosDeTeste d = dados();
        const auto a = d.empresa({.razaoSocial = QStringLiteral("ALFA")});
        const auto b = d.empresa({.razaoSocial = QStringLiteral("BETA")});
        const auto c = d.empresa({.razaoSocial = QStringLiteral("GAMA")});
        const QString placa = d.veiculo();
        const QStringList fa = d.fichas(a.periodo, d.usuarios(a, 10));
        // Ten records split by index: 0 and 1 are left alone and count as waiting, 2 to 4 go on
        // the list as shipped, 5 gets the pending occurrence and 6 to 9 are delivered. That is 2 +
        // 3 + 1 + 4 = 10.
        for (int i = 2; i < 5; ++i)
            teste::porNaRelacao(*banco_, fa[i], QStringLiteral("ENT"), QStringLiteral("000012"), placa);
        // This record is on list ENT 000012 as well, yet it has to count under occurrences and not
        // as shipped. The delivered ones below carry the same list for the same reason: each
        // record may land in one column only.
        teste::executarSql(*banco_, QStringLiteral("UPDATE Movimento SET OcorrenciaPendente = '001', "
                                                   "SerieRelacaoEntrega = 'ENT', RelacaoEntrega = '000012' "
                                                   "WHERE Controle = :C"),
                           {{QStringLiteral("C"), fa[5]}});
        for (int i = 6; i < 10; ++i)
            teste::executarSql(*banco_, QStringLiteral("UPDATE Movimento SET Entrega = :D, SerieRelacaoEntrega = 'ENT', "
                                                       "RelacaoEntrega = '000012' WHERE Controle = :C"),
                               {{QStringLiteral("C"), fa[i]}, {QStringLiteral("D"), QDateTime(QDate(2026, 12, 5), QTime(0, 0))}});
        const QString usuarioB = d.usuario(b);
        d.ficha(b.periodo, usuarioB);
        // The employee is deleted after the record was made, so the record stays behind without
        // its owner. The company still comes back from the load, but with zero in its figures.
        teste::executarSql(*banco_, QStringLiteral("DELETE FROM Usuario WHERE Usuario = :U"), {{QStringLiteral("U"), usuarioB}});
        const QStringList fc = d.fichas(c.periodo, d.usuarios(c, 5));
        // Three records go on "ENT" and two on "PRE", both numbered 000012. Shipped must come to
        // 5, so a count that looked at one series would give 3 or 2.
        for (int i = 0; i < 5; ++i)
            teste::porNaRelacao(*banco_, fc[i], i < 3 ? QStringLiteral("ENT") : QStringLiteral("PRE"),
                                QStringLiteral("000012"), placa);
    }
};

void TestResumoGeral::tresEmpresas()
{
    tresEmpresasNoBanco();
    SelecaoDoResumo s;
    s.modo = SelecaoDoResumo::TodasEmpresas;
    s.mesReferencia = QStringLiteral("12/2026");
    const QList<LinhaDoResumoGeral> linhas = CarregarResumoGeral(*banco_, s);
    QCOMPARE(linhas.size(), 3);
    // The figures are compared as one list, so a failure shows which position differs. The order
    // is issued, waiting, shipped, with occurrence, delivered.
    QCOMPARE((QList<int>{linhas[0].emitidas, linhas[0].aguardando, linhas[0].embarcadas, linhas[0].comOcorrencia,
                         linhas[0].entregues}),
             (QList<int>{10, 2, 3, 1, 4}));
    // BETA is loaded as an empty line, and the page check further down finds GAMA directly below
    // ALFA: the empty company is left out when printing, not when loading.
    QVERIFY(linhas[1].vazia());
    QCOMPARE((QList<int>{linhas[2].emitidas, linhas[2].embarcadas}), (QList<int>{5, 5}));
    // The date range gives the same figures.
    s.mesReferencia.reset();
    s.inicio = QDate(2026, 12, 1);
    s.fim = QDate(2026, 12, 20);
    QCOMPARE(CarregarResumoGeral(*banco_, s).size(), 3);
    // One day decides: with the range ending on the 20th all three companies come back, with the
    // 19th none does.
    s.fim = QDate(2026, 12, 19);
    QCOMPARE(CarregarResumoGeral(*banco_, s).size(), 0);

    const print::TextPage p = compor(linhas).pages.at(0);
    // The line is 129 columns wide: 16 for the date, 38 blanks, 25 for the title, 38 blanks and 12
    // for the page number. The rule above the totals ends at the same column, 64 + 65 = 129.
    QCOMPARE(p.lineText(2), QStringLiteral("Data: 17/12/2026") + QString(38, u' ') + QStringLiteral("RELATORIO DE RESUMO GERAL")
                                + QString(38, u' ') + QStringLiteral("Pagina.: 001"));
    QVERIFY(p.lineText(9).startsWith(QStringLiteral("ALFA ")));
    QCOMPARE(p.lineText(9).mid(60), QStringLiteral("       10             2           3              1             4"));
    QVERIFY(p.lineText(10).startsWith(QStringLiteral("GAMA ")));
    QCOMPARE(p.lineText(11), QString(64, u' ') + QString(65, u'-'));
    // The totals sit under the company figures: 54 blanks, 8 characters of label and 7 for the
    // first number end at column 69, just where ALFA's 10 ends. 10 + 5 gives 15 and 3 + 5 gives 8.
    QCOMPARE(p.lineText(12), QString(54, u' ') + QStringLiteral("Totais.:") + QStringLiteral("     15             2           8              1             4"));
}

void TestResumoGeral::quebraDePagina_data()
{
    QTest::addColumn<int>("empresas");
    QTest::addColumn<int>("paginas");
    QTest::addColumn<int>("linhaDosTotais");
    QTest::newRow("52") << 52 << 1 << 62;
    QTest::newRow("53") << 53 << 2 << 11;
}

void TestResumoGeral::quebraDePagina()
{
    QFETCH(int, empresas);
    QFETCH(int, paginas);
    QFETCH(int, linhaDosTotais);
    QList<LinhaDoResumoGeral> linhas;
    // The figures are not zero on purpose, since a company with nothing to show gets no line and
    // the page count would be off. The names carry the index, which lets the checks tell which
    // company landed where.
    for (int i = 0; i < empresas; ++i)
        linhas.append({QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("EMPRESA %1").arg(i), 1, 1});
    const print::ReportDocument doc = compor(linhas);
    QCOMPARE(int(doc.pages.size()), paginas);
    const print::TextPage &ultima = doc.pages.last();
    QVERIFY(ultima.lineText(linhaDosTotais).contains(QStringLiteral("Totais.:")));
    QVERIFY(doc.pages.first().lineText(60).startsWith(QStringLiteral("EMPRESA 51")));
    if (paginas == 2) {
        QVERIFY(ultima.lineText(2).endsWith(QStringLiteral("Pagina.: 002")));
        QVERIFY(ultima.lineText(9).startsWith(QStringLiteral("EMPRESA 52")));
    }
}

// Builds two separate chains of supervisor, seller and company, so each filter has one right
// company and one wrong one. The same codigo field holds a supervisor, a seller or a company code
// depending on modo, so both must be changed together.
void TestResumoGeral::porSupervisor()
{
    teste::DadosDeTeste d = dados();
    const QString s1 = d.supervisor(QStringLiteral("S UM"));
    const QString s2 = d.supervisor(QStringLiteral("S DOIS"));
    const QString v1 = d.vendedor({.supervisor = s1});
    const QString v2 = d.vendedor({.supervisor = s2});
    const auto a = d.empresa({.razaoSocial = QStringLiteral("DE UM"), .vendedor = v1});
    const auto b = d.empresa({.razaoSocial = QStringLiteral("DE DOIS"), .vendedor = v2});
    d.ficha(a.periodo, d.usuario(a));
    d.ficha(b.periodo, d.usuario(b));
    SelecaoDoResumo s;
    s.modo = SelecaoDoResumo::PorSupervisor;
    s.mesReferencia = QStringLiteral("12/2026");
    s.codigo = s1;
    const QList<LinhaDoResumoGeral> linhas = CarregarResumoGeral(*banco_, s);
    QCOMPARE(linhas.size(), 1);
    QCOMPARE(linhas[0].empresa, a.codigo);
    s.modo = SelecaoDoResumo::PorVendedor;
    s.codigo = v2;
    QCOMPARE(CarregarResumoGeral(*banco_, s).value(0).empresa, b.codigo);
    // A single company without a code selects nothing; it does not fall back to all companies.
    s.modo = SelecaoDoResumo::PorEmpresa;
    s.codigo.clear();
    QVERIFY(CarregarResumoGeral(*banco_, s).isEmpty());
}

void TestResumoGeral::listaDeEmpresasCancelada_data()
{
    QTest::addColumn<int>("antes");   // row picked by a first search, -1 none
    QTest::addColumn<QString>("linha9");
    QTest::addColumn<QStringList>("mensagens");
    QTest::newRow("sem escolha anterior: nenhuma") << -1 << "" << QStringList{"Sem Movimento"};
    // Row 2 is GAMA, the third of the companies. The second search is cancelled, and the company
    // picked by the first must still be the one printed.
    QTest::newRow("mantém a escolhida antes") << 2 << "GAMA " << QStringList{};
}

void TestResumoGeral::listaDeEmpresasCancelada()
{
    QFETCH(int, antes);
    QFETCH(QString, linha9);
    QFETCH(QStringList, mensagens);
    tresEmpresasNoBanco();
    TForm_Resumo janela(s_->sessao);
    janela.findChild<QLineEdit *>(QStringLiteral("MaskEdit_MesReferencia"))->setText(QStringLiteral("12/2026"));
    auto *lista = janela.findChild<ui::Escolha *>(QStringLiteral("Form_MovimentoRelatorioSelecao01Empresa"));
    auto *campo = janela.findChild<QLineEdit *>(QStringLiteral("Edit_Empresa"));
    // The pick list's answers in turn (a row, or -1 for Cancel); any further showing is cancelled.
    QList<int> respostas;
    if (antes >= 0)
        respostas << antes;
    respostas << -1;
    // The count is taken now because the timer removes answers from the list as it uses them. For
    // a first pick of row 2 the answers are 2 and -1, so two showings are expected.
    const qsizetype esperadas = respostas.size();
    int mostrada = 0;
    QTimer vigia;
    // The list is answered from a timer because the Tab key press below only returns once the list
    // has been dealt with; code after that press would come too late. Ticks while the list is
    // hidden do nothing, so the answers are spent on real showings.
    QObject::connect(&vigia, &QTimer::timeout, lista, [&] {
        if (!lista->isVisible())
            return;
        ++mostrada;
        const int linha = respostas.isEmpty() ? -1 : respostas.takeFirst();
        if (linha < 0) {
            lista->botaoCancelar()->click();
        } else {
            lista->definirLinhaAtual(linha);
            lista->botaoOk()->click();
        }
    });
    vigia.start(10);
    janela.show();
    // Every company's trade name starts with "EMPRESA": the pick list shows at each leaving by Tab.
    for (qsizetype i = 0; i < esperadas; ++i) {
        // The search hangs on the field losing focus, so the window must be active and the field
        // really focused before Tab is sent.
        janela.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        campo->setFocus();
        QTRY_VERIFY(campo->hasFocus());
        // Selecting the text makes the typing replace what the field holds from the earlier round
        // instead of adding to it.
        campo->selectAll();
        QTest::keyClicks(campo, QStringLiteral("empresa"));
        QTest::keyClick(campo, Qt::Key_Tab);
        QCOMPARE(mostrada, i + 1);
    }
    // A setup answer is queued just for the case that prints. The other stops at its message with
    // no delivery.
    if (mensagens.isEmpty())
        s_->configuracaoDaImpressao.confirmNext();
    janela.findChild<QPushButton *>(QStringLiteral("BitBtn_Imprimir"))->click();
    // The print does not look the text up again.
    QCOMPARE(mostrada, esperadas);
    QCOMPARE(s_->dialogos.mostrados, mensagens);
    QCOMPARE(s_->impressos.deliveries.size(), linha9.isEmpty() ? 0 : 1);
    if (linha9.isEmpty())
        return;
    const print::TextPage p = s_->impressos.deliveries[0].document.pages.at(0);
    // The header has to name the kept company too, not just the line of figures.
    QVERIFY2(p.lineText(4).mid(49).startsWith(QStringLiteral("Empresa GAMA")), qPrintable(p.lineText(4)));
    QVERIFY(p.lineText(9).startsWith(linha9));
    QVERIFY(!p.lineText(10).startsWith(QStringLiteral("ALFA")));
}

void TestResumoGeral::arquivoEnviado()
{
    // STARTTLS on a self-signed certificate, trusted through the installation's setting.
    ServidorSmtpDeTeste servidor({.tls = true});
    QVERIFY(servidor.iniciado());
    // The certificate and the mail account have to be stored before the window sends anything. The
    // port comes from the running server, so it is read after the server is known to have started.
    s_->configuracao.definir(QStringLiteral("Email/CertificadoCA"), servidor.certificado());
    teste::definirFirma(*banco_, QStringLiteral("127.0.0.1:%1").arg(servidor.porta()), ServidorSmtpDeTeste::Usuario,
                        ServidorSmtpDeTeste::Senha);
    tresEmpresasNoBanco();
    // The new name has letters that Latin-1 covers and two signs, the dash and the euro, that it
    // lacks. The file check below can thus tell Windows-1252 from Latin-1 and from UTF-8.
    teste::executarSql(*banco_, QStringLiteral("UPDATE Empresa SET RazaoSocial = 'GAMA AÇÚCAR – €' WHERE RazaoSocial = 'GAMA'"));
    QTemporaryDir pasta;
    // The folder "nova" does not exist yet, so the export has to create it.
    s_->configuracao.definir(QStringLiteral("Instalacao/PastaDeExportacao"), pasta.path() + QStringLiteral("/nova"));
    TForm_Resumo janela(s_->sessao);
    janela.findChild<QComboBox *>(QStringLiteral("ComboBox_Empresa"))->setCurrentIndex(1);
    janela.findChild<QLineEdit *>(QStringLiteral("MaskEdit_MesReferencia"))->setText(QStringLiteral("12/2026"));
    janela.findChild<QCheckBox *>(QStringLiteral("CheckBox_Email"))->setChecked(true);
    // The blanks around the address must be gone in the question compared below.
    janela.findChild<QLineEdit *>(QStringLiteral("Edit_Email"))->setText(QStringLiteral(" gerencia@cliente.test "));
    s_->dialogos.sim();
    janela.findChild<QPushButton *>(QStringLiteral("BitBtn_Imprimir"))->click();
    QCOMPARE(s_->dialogos.mostrados,
             (QStringList{QStringLiteral("Deseja Enviar o e-mail deste relatório para gerencia@cliente.test agora?"),
                          QStringLiteral("Seu e-mail foi enviado com sucesso...")}));
    // No setup dialog, yet the report went out.
    QVERIFY(s_->configuracaoDaImpressao.titlesShown.isEmpty());
    QCOMPARE(s_->impressos.deliveries.size(), 1);
    QFile arquivo(pasta.path() + QStringLiteral("/nova/ResumoGeral.txt"));
    QVERIFY(arquivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = arquivo.readAll();
    // One full page of 66 lines. Equal counts of CR LF and of LF show that no line ends in a bare
    // LF.
    QCOMPARE(bytes.count("\r\n"), 66);
    QCOMPARE(bytes.count('\n'), 66);
    // The literal is split after \xDA because a hex escape takes as many hex digits as follow: C
    // and A would be read as part of it.
    QVERIFY(bytes.contains("GAMA A\xC7\xDA" "CAR \x96 \x80"));
    const QList<QJsonObject> mensagens = servidor.mensagens();
    QCOMPARE(mensagens.size(), 1);
    // The attachment must match the exported file byte for byte, which also rules out a change of
    // encoding or line ends on the way.
    QCOMPARE(ServidorSmtpDeTeste::bytesDoAnexo(mensagens[0]), bytes);
    QCOMPARE(mensagens[0].value(QStringLiteral("assunto")).toString(), QStringLiteral("Relatório de Resumo Geral de Entregas"));
    QCOMPARE(mensagens[0].value(QStringLiteral("de_nome")).toString(), QStringLiteral("Departamento (Revur-e-Zavud)"));
    QCOMPARE(mensagens[0].value(QStringLiteral("corpo")).toString().replace(QLatin1String("\r\n"), QLatin1String("\n")),
             QStringLiteral("Segue anexo o relatório de resumo geral de entregas\n\nAtenciosamente\nDepartamento Revur-e-Zavud"));
}

void TestResumoGeral::pastaSemEscritaNaoPergunta()
{
    tresEmpresasNoBanco();
    QTemporaryDir pasta;
    // A file where the folder should be: neither the folder nor the report can be written.
    QFile bloqueio(pasta.path() + QStringLiteral("/arquivo"));
    QVERIFY(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    s_->configuracao.definir(QStringLiteral("Instalacao/PastaDeExportacao"), bloqueio.fileName() + QStringLiteral("/KTRM"));
    TForm_Resumo janela(s_->sessao);
    janela.findChild<QComboBox *>(QStringLiteral("ComboBox_Empresa"))->setCurrentIndex(1);
    janela.findChild<QLineEdit *>(QStringLiteral("MaskEdit_MesReferencia"))->setText(QStringLiteral("12/2026"));
    janela.findChild<QCheckBox *>(QStringLiteral("CheckBox_Email"))->setChecked(true);
    janela.findChild<QLineEdit *>(QStringLiteral("Edit_Email"))->setText(QStringLiteral("gerencia@cliente.test"));
    // No answer is queued, as no question is expected. The one message is the write failure; the
    // printed report still goes out, so a failed export costs the mail and not the print.
    janela.BitBtn_ImprimirClick();
    QCOMPARE(s_->dialogos.mostrados.size(), 1);
    QVERIFY(s_->dialogos.mostrados[0].startsWith(QStringLiteral("Não foi possível")));
    QCOMPARE(s_->impressos.deliveries.size(), 1);
}

void TestResumoGeral::destinoInvalido()
{
    TForm_Resumo janela(s_->sessao);
    janela.findChild<QCheckBox *>(QStringLiteral("CheckBox_Email"))->setChecked(true);
    janela.BitBtn_ImprimirClick();
    // The field takes several addresses parted by semicolons. The first is well formed, and the
    // message must name just the second, without the blank before it.
    janela.findChild<QLineEdit *>(QStringLiteral("Edit_Email"))->setText(QStringLiteral("a@b.test; x@"));
    janela.BitBtn_ImprimirClick();
    QCOMPARE(s_->dialogos.mostrados,
             (QStringList{QStringLiteral("Você escolheu a opção de envio de e-mail, porem não indicou nenhum e-mail de desstino..."),
                          QStringLiteral("E-mail de destino inválido: x@")}));
}

// The windows tested here need the application object this macro creates. The .moc include must
// follow because a class with Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TestResumoGeral)
#include "tst_resumo_geral.moc"
