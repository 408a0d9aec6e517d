/*
 * Follows loaded records from test rows in the database to the printed page, and then through the
 * window to the printer and to an e-mail. In the layout tests, montar() writes the rows,
 * CarregarFichasEmbarcadas selects them, compor() prints them into memory and linhasCom() finds
 * the resulting lines by column. Others compare the whole text with golden files. The window tests
 * share the session `s_`, which holds the scripted print answers, the captured deliveries and the
 * dialogs shown, so the delivery counts add up within a test. A scripted answer has to be queued
 * before the call that will consume it.
 */
#include "deliveries/avisos/consulta_motorista.h"
#include "deliveries/avisos/movimento_relatorio_selecao02_novo.h"
#include "fila_de_ocorrencias.h"
#include "platform/print/report_frame.h"
#include "support/caso_de_banco.h"
#include "support/golden.h"
#include "support/servidor_smtp.h"
#include "support/sessao_de_teste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace ktrm;
using L = LayoutDeFichasEmbarcadas;
using teste::ServidorSmtpDeTeste;

namespace {

// The date is fixed, not today's, because it is passed to the composer and the golden files must
// not change from day to day. The company name is long on purpose, to press on the space the
// heading gives it.
CabecalhoDeFichasEmbarcadas cabecalho(bool analitico = true)
{
    CabecalhoDeFichasEmbarcadas c;
    c.firma = QStringLiteral("FIRMA DE CESTAS & CIA COM NOME BEM MAIS LONGO");
    c.dataDoServidor = QDate(2026, 12, 17);
    c.analitico = analitico;
    return c;
}

// Runs the real print path with a scripted setup and a destination that keeps the document, so
// page breaks and page headings are part of what the tests read.
print::ReportDocument compor(L layout, const QList<FichaEmbarcada> &fichas, const CabecalhoDeFichasEmbarcadas &cab)
{
    print::ScriptedPrintSetup setup;
    print::CapturingDestination destino;
    // Queued before printReport() runs, since the setup is answered from this script during the
    // call.
    setup.confirmNext();
    print::printReport({print::PrinterSettings{}, &setup, &destino}, ConfiguracaoDeFichasEmbarcadas(),
                       [&](print::TextReport &r) { ComporFichasEmbarcadas(r, layout, fichas, cab); });
    // value(0) gives an empty document when nothing was delivered. A caller that then asks for
    // pages.at(0) stops on that access, so an empty result does not pass unnoticed.
    return destino.deliveries.value(0).document;
}

// A count line from column 63: the label, the count ending at column 89.
QString cont(const QString &rotulo, int n)
{
    // The label is padded to 27 less the digits: "Total por RE" with 3 becomes 26 characters plus
    // "3", filling columns 63 to 89. A label too long for that is not cut and would push the count
    // to the right.
    const QString numero = QString::number(n);
    return rotulo.leftJustified(27 - numero.size()) + numero;
}

// Body lines of a page that hold `texto` at `coluna`.
QList<int> linhasCom(const print::TextPage &p, int coluna, const QString &texto)
{
    QList<int> r;
    for (int l = 6; l <= p.lineCount(); ++l)
        if (p.lineText(l).mid(coluna - 1, texto.size()) == texto)
            r << l;
    return r;
}

}  // namespace

class TestFichasEmbarcadas : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestFichasEmbarcadas()
        : CasoDeBanco(QStringLiteral("fichas_embarcadas"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    // Fixes the default locale, so text formatted through it does not depend on the settings of
    // the machine that runs the tests.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void linhasDaEmpresaComDuasRelacoes();
    void goldens_data();
    void goldens();
    void chavesSeparadas();
    void ocorrenciaEmBranco();
    void pagina1000();
    void motoristaEscolhidoECancelado();
    void emailParaCliente();

private:
    // Holds the company codes, which the test data hands out when the companies are created. Tests
    // need them because two of the companies have the same name.
    struct Cenario {
        QString alfa, alfa2, beta;
    };
    // ALFA: ENT 000010 with 3 records (driver JOAO A), ENT 000011 with 2
    // (JOAO B); a second company also named ALFA with PRE 000010 (JOAO A);
    // BETA: one record on a list whose vehicle is missing, one delivered and
    // one retained, both left out but for the client layout's delivered one.
    Cenario montar()
    {
        teste::DadosDeTeste d = dados();
        const QString a = d.veiculo({.motorista = QStringLiteral("JOAO A"), .cpfDoMotorista = QStringLiteral("111.444.777-35")});
        const QString b = d.veiculo({.motorista = QStringLiteral("JOAO B"), .cpfDoMotorista = QStringLiteral("222.333.444-05")});
        Cenario c;
        const auto alfa = d.empresa({.razaoSocial = QStringLiteral("ALFA")});
        const auto alfa2 = d.empresa({.razaoSocial = QStringLiteral("ALFA")});
        const auto beta = d.empresa({.razaoSocial = QStringLiteral("BETA")});
        c.alfa = alfa.codigo;
        c.alfa2 = alfa2.codigo;
        c.beta = beta.codigo;
        const QStringList fa = d.fichas(alfa.periodo, d.usuarios(alfa, 5));
        // Records 0 to 2 go on list 000010 with vehicle `a`, records 3 and 4 on list 000011 with
        // vehicle `b`. The unequal sizes, 3 and 2, let a test tell the two totals apart.
        for (int i = 0; i < 5; ++i)
            teste::porNaRelacao(*banco_, fa[i], QStringLiteral("ENT"), i < 3 ? QStringLiteral("000010") : QStringLiteral("000011"),
                                i < 3 ? a : b);
        // Repeats the number 000010 and the driver of the first list under another series and
        // company, so that grouping by number alone would merge the two.
        teste::porNaRelacao(*banco_, d.ficha(alfa2.periodo, d.usuario(alfa2)), QStringLiteral("PRE"), QStringLiteral("000010"), a);
        const QStringList fb = d.fichas(beta.periodo, d.usuarios(beta, 3));
        // No vehicle SEM-0001 is created here, so these three records have no driver to be found.
        // The two updates below then leave only fb[0] both undelivered and without a pending
        // occurrence.
        for (const QString &f : fb)
            teste::porNaRelacao(*banco_, f, QStringLiteral("ENT"), QStringLiteral("000020"), QStringLiteral("SEM-0001"));
        teste::executarSql(*banco_, QStringLiteral("UPDATE Movimento SET Entrega = :D WHERE Controle = :C"),
                           {{QStringLiteral("D"), QDateTime(QDate(2026, 12, 12), QTime(0, 0))}, {QStringLiteral("C"), fb[1]}});
        teste::executarSql(*banco_, QStringLiteral("UPDATE Movimento SET OcorrenciaPendente = '001' WHERE Controle = :C"),
                           {{QStringLiteral("C"), fb[2]}});
        return c;
    }
    // Selects by company code alone, leaving the layout and the period at their defaults. For
    // `c.alfa` that gives the five records of two lists.
    QList<FichaEmbarcada> daEmpresa(const QString &empresa)
    {
        SelecaoDeFichasEmbarcadas s;
        s.empresa = empresa;
        return CarregarFichasEmbarcadas(*banco_, s);
    }
};

void TestFichasEmbarcadas::linhasDaEmpresaComDuasRelacoes()
{
    const Cenario c = montar();
    const QList<FichaEmbarcada> fichas = daEmpresa(c.alfa);
    QCOMPARE(fichas.size(), 5);
    // Expected page: company on 7, records on 8 to 10, dashes on 11, total on 12, dashes on 13;
    // second list on 14 and 15, dashes on 16, total on 17, dashes on 18; then the subtotal on 19
    // and the grand total on 21.
    const print::TextPage analitico = compor(L::EmpresaRelacao, fichas, cabecalho()).pages.at(0);
    QCOMPARE(linhasCom(analitico, 1, QStringLiteral("Empresa: ") + c.alfa + QStringLiteral("  ALFA")), QList<int>{7});
    QCOMPARE(linhasCom(analitico, 10, QStringLiteral("000010 JOAO A")), QList<int>{8});
    QCOMPARE(linhasCom(analitico, 10, QStringLiteral("000011 JOAO B")), QList<int>{14});
    QCOMPARE(linhasCom(analitico, 63, QString(74, u'-')), (QList<int>{11, 13, 16, 18}));
    QCOMPARE(linhasCom(analitico, 63, cont(QStringLiteral("Total por RE"), 3)), QList<int>{12});
    QCOMPARE(linhasCom(analitico, 63, cont(QStringLiteral("Total por RE"), 2)), QList<int>{17});
    QCOMPARE(linhasCom(analitico, 63, cont(QStringLiteral("Sub-Total:"), 5)), QList<int>{19});
    QCOMPARE(linhasCom(analitico, 63, cont(QStringLiteral("Total    :"), 5)), QList<int>{21});
    // Columns 10 to 17 must be blank on the second and later records of a list, because its number
    // and driver are printed only beside the first one.
    for (int l : {9, 10, 15})
        QVERIFY(analitico.lineText(l).mid(9, 8).trimmed().isEmpty());

    // Without the detail each list shrinks to one line, so the lists stand on 8 and 9 and the
    // subtotal moves up from 19 to 10.
    const print::TextPage sintetico = compor(L::EmpresaRelacao, fichas, cabecalho(false)).pages.at(0);
    QCOMPARE(linhasCom(sintetico, 10, QStringLiteral("000010 JOAO A")), QList<int>{8});
    // Columns 86 to 89: the count of the list is on the list's own line and ends at column 89,
    // like the totals.
    QCOMPARE(sintetico.lineText(8).mid(85, 4), QStringLiteral("   3"));
    QCOMPARE(linhasCom(sintetico, 10, QStringLiteral("000011 JOAO B")), QList<int>{9});
    QCOMPARE(linhasCom(sintetico, 63, cont(QStringLiteral("Sub-Total:"), 5)), QList<int>{10});
}

void TestFichasEmbarcadas::goldens_data()
{
    // The layout travels as an int and goldens() casts it back to the enum.
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("analitico");
    QTest::addColumn<QString>("arquivo");
    // The first company renamed "ZULU": codes no longer sort like names.
    QTest::addColumn<bool>("zulu");
    QTest::newRow("empresa + relação") << int(L::EmpresaRelacao) << true << "embarcadas_empresa_relacao.txt" << false;
    QTest::newRow("empresa + motorista") << int(L::EmpresaMotorista) << true << "embarcadas_empresa_motorista.txt"
                                         << false;
    QTest::newRow("motorista + relação") << int(L::MotoristaRelacao) << true << "embarcadas_motorista_relacao.txt"
                                         << false;
    QTest::newRow("motorista + relação sintético") << int(L::MotoristaRelacao) << false
                                                   << "embarcadas_motorista_relacao_sintetico.txt" << false;
    QTest::newRow("motorista + empresa") << int(L::MotoristaEmpresa) << true << "embarcadas_motorista_empresa.txt"
                                         << false;
    QTest::newRow("motorista + empresa sintético") << int(L::MotoristaEmpresa) << false
                                                   << "embarcadas_motorista_empresa_sintetico.txt" << false;
    // JOAO A has records of both companies first named ALFA. Renaming one gives this layout two
    // different names to put in order under one driver.
    QTest::newRow("motorista + empresa, nomes fora da ordem dos códigos")
        << int(L::MotoristaEmpresa) << true << "embarcadas_motorista_empresa_por_nome.txt" << true;
    QTest::newRow("cliente") << int(L::Cliente) << true << "embarcadas_cliente.txt" << false;
}

void TestFichasEmbarcadas::goldens()
{
    QFETCH(int, layout);
    QFETCH(bool, analitico);
    QFETCH(QString, arquivo);
    QFETCH(bool, zulu);
    const Cenario c = montar();
    if (zulu)
        teste::executarSql(*banco_, QStringLiteral("UPDATE Empresa SET RazaoSocial = 'ZULU' WHERE Empresa = :E"),
                           {{QStringLiteral("E"), c.alfa}});
    SelecaoDeFichasEmbarcadas s;
    s.layout = L(layout);
    // BETA is the company with a delivered record, which the client layout is expected to show.
    // The other layouts run without a company filter and cover all three.
    if (s.layout == L::Cliente)
        s.empresa = c.beta;
    // The same two dates go to the heading and to the selection, so the period printed is the
    // period queried. BETA's delivery on 12/12/2026 falls inside it.
    CabecalhoDeFichasEmbarcadas cab = cabecalho(analitico);
    cab.inicio = QDate(2026, 12, 1);
    cab.fim = QDate(2026, 12, 20);
    s.inicio = cab.inicio;
    s.fim = cab.fim;
    const print::ReportDocument doc = compor(s.layout, CarregarFichasEmbarcadas(*banco_, s), cab);
    teste::compararComGolden(print::goldenText(doc), QStringLiteral(KTRM_GOLDEN_DIR "/") + arquivo);
}

void TestFichasEmbarcadas::chavesSeparadas()
{
    const Cenario c = montar();
    SelecaoDeFichasEmbarcadas s;
    s.layout = L::MotoristaRelacao;
    // No company is set, so the seven are ALFA's five, the one of the second ALFA and the one BETA
    // record that is neither delivered nor retained.
    const QList<FichaEmbarcada> porMotorista = CarregarFichasEmbarcadas(*banco_, s);
    // The list without a vehicle: an empty driver, first; "ENT" and "PRE" 000010 two lists.
    QCOMPARE(porMotorista.size(), 7);
    QCOMPARE(porMotorista[0].motCpf, QString());
    // Three driver groups are expected: the empty one, JOAO A and JOAO B. The four list totals are
    // for 000020, ENT 000010, PRE 000010 and ENT 000011. All of it has to fit on the first page,
    // the only one searched.
    const print::TextPage p = compor(L::MotoristaRelacao, porMotorista, cabecalho()).pages.at(0);
    QCOMPARE(linhasCom(p, 1, QStringLiteral("MOTORISTA: ")).size(), 3);
    QCOMPARE(linhasCom(p, 63, QStringLiteral("Total por RE ")).size(), 4);
    // The pre-list told apart before its number, the company after it whole.
    QCOMPARE(linhasCom(p, 9, QStringLiteral("P000010 ") + c.alfa2 + QStringLiteral("  ALFA")).size(), 1);
    s.layout = L::EmpresaRelacao;
    const print::TextPage e = compor(L::EmpresaRelacao, CarregarFichasEmbarcadas(*banco_, s), cabecalho()).pages.at(0);
    // Two companies of one name stay two groups.
    QCOMPARE(linhasCom(e, 1, QStringLiteral("Empresa: ")).size(), 3);
    QCOMPARE(linhasCom(e, 1, QStringLiteral("Empresa: ") + c.alfa2).size(), 1);
}

// No pending occurrence is NULL, "" or blanks alike; any code keeps the
// record out.
void TestFichasEmbarcadas::ocorrenciaEmBranco()
{
    const Cenario c = montar();
    const QList<FichaEmbarcada> antes = daEmpresa(c.alfa);
    QCOMPARE(antes.size(), 5);
    // The first pair fixes the element type and the plain braces after it follow. Record 0 gets an
    // empty string, record 1 blanks and record 2 a code, while 3 and 4 stay as montar() left them.
    for (const auto &[i, ocorrencia] : {std::pair{0, ""}, {1, "   "}, {2, "SIM"}})
        teste::executarSql(*banco_, QStringLiteral("UPDATE Movimento SET OcorrenciaPendente = :O WHERE Controle = :C"),
                           {{QStringLiteral("O"), QString::fromLatin1(ocorrencia)}, {QStringLiteral("C"), antes[i].controle}});
    QStringList depois;
    for (const FichaEmbarcada &f : daEmpresa(c.alfa))
        depois << f.controle;
    // Compared as an ordered list: only record 2 may drop out, and the others must keep the order
    // they had before the updates.
    QCOMPARE(depois, (QStringList{antes[0].controle, antes[1].controle, antes[3].controle, antes[4].controle}));
}

void TestFichasEmbarcadas::pagina1000()
{
    // Built in memory, without the database. All rows share one company and one list, so no group
    // break adds lines before the end and the page count comes from the rows.
    QList<FichaEmbarcada> fichas;
    FichaEmbarcada f;
    f.empresa = QStringLiteral("00001");
    f.razaoSocial = QStringLiteral("ALFA");
    f.serie = QStringLiteral("ENT");
    f.relacao = QStringLiteral("000001");
    for (int i = 0; i < 53 * 1000; ++i) {
        f.controle = QStringLiteral("%1").arg(i, 12, 10, QLatin1Char('0'));
        fichas << f;
    }
    const print::ReportDocument doc = compor(L::EmpresaRelacao, fichas, cabecalho());
    QVERIFY(doc.pages.size() >= 1000);
    // Index 999 is page 1000. mid(126) takes the rest of the line, so the comparison also proves
    // that the fourth digit is not cut and that nothing follows the number.
    QCOMPARE(doc.pages.at(999).lineText(2).mid(126), QStringLiteral("Pagina:1000"));
    QCOMPARE(doc.pages.at(998).lineText(2).mid(126), QStringLiteral("Pagina:999"));
}

void TestFichasEmbarcadas::motoristaEscolhidoECancelado()
{
    montar();
    TForm_MovimentoRelatorioSelecao02Novo janela(s_->sessao);
    janela.findChild<QComboBox *>(QStringLiteral("ComboBox_Empresa"))->setCurrentIndex(2);
    auto *edit = janela.findChild<QLineEdit *>(QStringLiteral("Edit_Motorista"));
    TForm_ConsultaMotorista *picker = janela.consultaMotorista();
    // The search does not return until the picker is closed, so the answer is queued first. The
    // zero timer fires once the picker's event loop runs, then selects the row and clicks OK or
    // Cancel.
    const auto responder = [picker](int linha, bool ok) {
        QTimer::singleShot(0, picker, [picker, linha, ok] {
            picker->definirLinhaAtual(linha);
            (ok ? picker->botaoOk() : picker->botaoCancelar())->click();
        });
    };
    edit->setText(QStringLiteral("JOAO"));
    // Rows count from 0, so row 1 is JOAO B, the second of the two names that match "JOAO".
    responder(1, true);
    QVERIFY(janela.pesquisarMotorista());
    QCOMPARE(edit->text(), QStringLiteral("JOAO B"));
    QCOMPARE(janela.motoristaEscolhido(), std::optional<QString>(QStringLiteral("222.333.444-05")));
    s_->configuracaoDaImpressao.confirmNext();
    janela.BitBtn_ImprimirClick();
    QCOMPARE(s_->impressos.deliveries.size(), 1);
    const print::TextPage p = s_->impressos.deliveries[0].document.pages.at(0);
    // JOAO B drives only list 000011, so a total of 2 proves that the chosen driver reached the
    // query.
    QCOMPARE(linhasCom(p, 63, cont(QStringLiteral("Total    :"), 2)).size(), 1);

    // Typing again and cancelling must drop the earlier choice. Otherwise the next print would
    // silently reuse JOAO B.
    edit->setText(QStringLiteral("JOAO"));
    responder(0, false);
    QVERIFY(!janela.pesquisarMotorista());
    QCOMPARE(janela.motoristaEscolhido(), std::nullopt);
    janela.BitBtn_ImprimirClick();
    QCOMPARE(s_->dialogos.mostrados, QStringList{QStringLiteral("Sem Movimento...")});
    // Still the one delivery from before: with no driver chosen, printing ends at the message.
    QCOMPARE(s_->impressos.deliveries.size(), 1);
}

void TestFichasEmbarcadas::emailParaCliente()
{
    ServidorSmtpDeTeste servidor;
    QVERIFY(servidor.iniciado());
    // The mail settings have to be in place before the report is sent. The port comes from the
    // running server, so it is read only after iniciado() has been checked.
    teste::definirFirma(*banco_, QStringLiteral("127.0.0.1:%1").arg(servidor.porta()), ServidorSmtpDeTeste::Usuario,
                        ServidorSmtpDeTeste::Senha);
    // The test server is the local relay allowed without TLS.
    s_->configuracao.definir(QStringLiteral("Email/ServidorSemTLS"), QStringLiteral("127.0.0.1"));
    QTemporaryDir pasta;
    s_->configuracao.definir(QStringLiteral("Instalacao/PastaDeExportacao"), pasta.path());
    const Cenario c = montar();
    TForm_MovimentoRelatorioSelecao02Novo janela(s_->sessao);
    // The window has to be shown because isVisible(), checked further down, is false for every
    // child of a hidden window.
    janela.show();
    auto *empresa = janela.findChild<QLineEdit *>(QStringLiteral("Edit_Empresa"));
    QTest::keyClicks(empresa, QStringLiteral("EMPRESA ") + c.beta);
    // Leaving the field is simulated by sending the event directly, so the test does not depend on
    // the desktop giving the window real focus.
    QFocusEvent saida(QEvent::FocusOut);
    QApplication::sendEvent(empresa, &saida);
    auto *email = janela.findChild<QCheckBox *>(QStringLiteral("CheckBox_Email"));
    auto *paraCliente = janela.findChild<QCheckBox *>(QStringLiteral("CheckBox_ParaCliente"));
    QVERIFY(paraCliente->isHidden());
    QTest::keyClick(email, Qt::Key_Space);
    QVERIFY(paraCliente->isVisible() && paraCliente->isEnabled() && paraCliente->isChecked());
    auto *destino = janela.findChild<QLineEdit *>(QStringLiteral("Edit_Email"));
    QTest::keyClicks(destino, QStringLiteral("rh@beta.test"));
    auto *imprimir = janela.findChild<QPushButton *>(QStringLiteral("BitBtn_Imprimir"));

    const QStringList perguntaESucesso{QStringLiteral("Deseja Enviar o e-mail deste relatório para rh@beta.test agora?"),
                                       QStringLiteral("Seu e-mail foi enviado com sucesso...")};
    // Sends the report; the file the message carried, when it is the one written.
    const auto enviar = [&]() -> QByteArray {
        // Cleared on every send, so that each comparison with `perguntaESucesso` sees the dialogs
        // of that send alone. The "yes" answers the question before sending.
        s_->dialogos.mostrados.clear();
        s_->dialogos.sim();
        imprimir->click();
        QFile arquivo(pasta.path() + QStringLiteral("/FichasEmbarcadas.txt"));
        const QList<QJsonObject> mensagens = servidor.mensagens();
        if (mensagens.isEmpty() || !arquivo.open(QIODevice::ReadOnly))
            return {};
        // Both sends write the same file name, so the latest attachment is compared with what is
        // on disk now. A stale message from the first send would differ from the second file.
        const QByteArray anexo = ServidorSmtpDeTeste::bytesDoAnexo(mensagens.last());
        return anexo == arquivo.readAll() ? anexo : QByteArray();
    };

    const QByteArray doCliente = enviar();
    QCOMPARE(s_->dialogos.mostrados, perguntaESucesso);
    QVERIFY(!doCliente.isEmpty());
    const QJsonObject m = servidor.mensagens().at(0);
    QCOMPARE(m.value(QStringLiteral("assunto")).toString(), QStringLiteral("Relatório de Fichas Embarcadas"));
    QCOMPARE(m.value(QStringLiteral("de_nome")).toString(), QStringLiteral("Departamento (Revur-e-Zavud)"));
    // Line ends are normalised because mail carries CRLF, while the expected text uses plain line
    // feeds.
    QCOMPARE(m.value(QStringLiteral("corpo")).toString().replace(QLatin1String("\r\n"), QLatin1String("\n")),
             QStringLiteral("Segue anexo o relatório de fichas embarcadas\n\nAtenciosamente\nDepartamento Revur-e-Zavud"));
    // The client's own records, the delivered one with its date.
    QVERIFY(doCliente.contains("FICHA      FUNCIONARIO"));
    QVERIFY(doCliente.contains("12/12/2026"));
    // Sending by e-mail must not open the print setup, so no title may have been recorded.
    QVERIFY(s_->configuracaoDaImpressao.titlesShown.isEmpty());

    // Unticked, the same company goes in the break layout.
    QTest::keyClick(paraCliente, Qt::Key_Space);
    QVERIFY(!paraCliente->isChecked());
    const QByteArray porRelacao = enviar();
    QCOMPARE(s_->dialogos.mostrados, perguntaESucesso);
    QCOMPARE(servidor.mensagens().size(), 2);
    QVERIFY(porRelacao.contains("QUEBRA EMPRESA + RELACAO DE ENTREGA"));
    // The delivered record belongs to the client layout only, so its date must be gone from this
    // one.
    QVERIFY(!porRelacao.contains("12/12/2026"));
    // Each send also leaves one captured document: two sends, two deliveries.
    QCOMPARE(s_->impressos.deliveries.size(), 2);

    // Another mode hides and unticks it.
    janela.findChild<QComboBox *>(QStringLiteral("ComboBox_Empresa"))->setCurrentIndex(1);
    QVERIFY(paraCliente->isHidden() && !paraCliente->isChecked());
}

// Supplies the QApplication that the widgets need. The include after it is required because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestFichasEmbarcadas)
#include "tst_fichas_embarcadas.moc"
