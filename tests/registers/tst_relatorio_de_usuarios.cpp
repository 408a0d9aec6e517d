/*
 * Checks what is produced from the employee list: the short and full printed reports, printing
 * from the employee window, and the report window's ordering and spreadsheet export. The report
 * tests need no rows in the database: generated employees are pulled one at a time into a report
 * whose pages are captured in memory. The window tests insert three employees, run a search and
 * then print or export what it found. Answers to dialogs and to the print setup are queued before
 * the action that asks for them, and the results are read from what the session recorded.
 */
#include "platform/db/banco.h"
#include "registers/exportacao_de_usuarios.h"
#include "registers/pesquisa_de_usuarios.h"
#include "registers/relatorio_de_usuarios.h"
#include "registers/usuario.h"
#include "registers/usuarios_impressao.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"
#include "support/golden.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QtTest>
#include <zip.h>

using namespace ktrm;
using teste::filho;

namespace {

QString L(const char *texto) { return QString::fromUtf8(texto); }

// Employees are numbered from 1, with the number padded to eight digits: 7 becomes 00000007. Every
// third one is inactive, and the totals expected further down rest on that.
QList<UsuarioImpresso> usuarios(int n)
{
    QList<UsuarioImpresso> lista;
    for (int i = 1; i <= n; ++i) {
        const QString numero = QString::number(i).rightJustified(8, QLatin1Char('0'));
        lista.append({numero, numero, i % 3 ? L("SIM") : L("NAO"),
                      L("FUNCIONARIO COM UM NOME BEM COMPRIDO ") + QString::number(i), L("RUA DAS PALMEIRAS, ") +
                      QString::number(i), L("JARDIM DAS ACACIAS"), L("SAO BERNARDO DO CAMPO"), L("SP"), L("09750000"),
                      L("123-A-1")});
    }
    return lista;
}

// Turns a list into the pull function the reports read from, which returns false once the list is
// used up. It keeps its own list, so a temporary may be passed. The position is shared between
// copies of the function, so a second reading needs a new call to this.
ProximoUsuario de(const QList<UsuarioImpresso> &lista)
{
    auto i = std::make_shared<int>(0);
    return [lista, i](UsuarioImpresso &u) {
        if (*i >= lista.size())
            return false;
        u = lista.at((*i)++);
        return true;
    };
}

// The rows of the workbook's sheet, each a list of its cells' texts.
QList<QStringList> lerPlanilha(const QString &arquivo)
{
    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &erro);
    // A workbook that is missing or cannot be opened gives no rows at all, which the caller's row
    // count then reveals.
    if (!z)
        return {};
    QByteArray xml;
    if (zip_file_t *f = zip_fopen(z, "xl/worksheets/sheet1.xml", 0)) {
        char buffer[65536];
        zip_int64_t n;
        // zip_fread returns 0 at the end and a negative number on error; both stop the loop.
        while ((n = zip_fread(f, buffer, sizeof buffer)) > 0)
            xml.append(buffer, n);
        zip_fclose(f);
    }
    zip_close(z);
    QList<QStringList> linhas;
    // The shortest match is taken, so each row ends at its own closing tag instead of running on
    // to the last one.
    static const QRegularExpression linha(QStringLiteral("<row[^>]*>(.*?)</row>"));
    // Only texts written in the sheet itself are found. A cell without one adds nothing, so those
    // after it move up a place in the list, and XML escapes are left as they are.
    static const QRegularExpression celula(QStringLiteral("<t[^>]*>([^<]*)</t>"));
    for (auto l = linha.globalMatch(QString::fromUtf8(xml)); l.hasNext();) {
        QStringList celulas;
        const QString conteudo = l.next().captured(1);
        for (auto c = celula.globalMatch(conteudo); c.hasNext();)
            celulas << c.next().captured(1);
        linhas << celulas;
    }
    return linhas;
}

}  // namespace

class TestRelatorioDeUsuarios : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestRelatorioDeUsuarios()
        : CasoDeBanco(QStringLiteral("relatorio_de_usuarios"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    void listaDe54EmDuasPaginasComEmpresa();
    void listaDe53NumaPagina();
    void relatorioCompleto();
    void impressaoComecaNaLinhaAtual();
    void novaOrdemRefazAMesmaBusca();
    void exportacaoParaPlanilha();

private:
    // The date is fixed so that the text compared with the stored files does not change from day
    // to day. The report works with pointers to the local setup and destination, so the document
    // is returned by value and the report ends here with them.
    static print::ReportDocument compor(bool completo, int n, const QString &empresa)
    {
        print::ScriptedPrintSetup setup;
        print::CapturingDestination destino;
        print::TextReport r({print::PrinterSettings{}, &setup, &destino},
                            completo ? ConfiguracaoDoRelatorioCompleto() : ConfiguracaoDaListaDeUsuarios());
        if (completo)
            ComporRelatorioCompleto(r, de(usuarios(n)), QDate(2026, 12, 17), empresa);
        else
            ComporListaDeUsuarios(r, de(usuarios(n)), QDate(2026, 12, 17), empresa);
        return r.document();
    }
    // Name order and register order differ on purpose: ANA, BRUNO, CARLOS by name, but BRUNO (10),
    // ANA (20), CARLOS (30) by register. ANA is inactive, which reveals any filter on active
    // employees.
    void tresUsuarios()
    {
        auto d = dados();
        const auto empresa = d.empresa();
        d.usuario(empresa, {.nome = L("CARLOS"), .registro = L("00000030")});
        d.usuario(empresa, {.nome = L("ANA"), .registro = L("00000020"), .ativo = L("NAO")});
        d.usuario(empresa, {.nome = L("BRUNO"), .registro = L("00000010")});
    }
};

void TestRelatorioDeUsuarios::listaDe54EmDuasPaginasComEmpresa()
{
    const print::ReportDocument doc = compor(false, 54, L("PADARIA CENTRAL LTDA"));
    // Checked before the text, so that a change in the page break is reported as such and not as a
    // long difference.
    QCOMPARE(doc.pages.size(), 2);
    teste::compararComGolden(print::goldenText(doc), QStringLiteral(KTRM_GOLDEN_DIR "/usuarios_54.txt"));
}

void TestRelatorioDeUsuarios::listaDe53NumaPagina()
{
    // Together with the previous test this fixes the page limit: 53 employees without a company
    // name fit on one page, 54 with one do not.
    const print::ReportDocument doc = compor(false, 53, {});
    QCOMPARE(doc.pages.size(), 1);
    const QString texto = print::goldenText(doc);
    // Multiples of 3 up to 53 are 17 (3 to 51), hence 17 inactive and 53 - 17 = 36 active. The
    // blanks before the numbers are part of the expected layout.
    QVERIFY(texto.contains(L(" Total de Ativos  :         36")));
    QVERIFY(texto.contains(L(" Total de Inativos:         17")));
    QVERIFY(texto.contains(L(" Total            :         53")));
}

void TestRelatorioDeUsuarios::relatorioCompleto()
{
    const print::ReportDocument doc = compor(true, 3, L("PADARIA CENTRAL LTDA"));
    QCOMPARE(doc.pages.size(), 1);
    teste::compararComGolden(print::goldenText(doc), QStringLiteral(KTRM_GOLDEN_DIR "/usuarios_completo.txt"));
}

// From the last row: that employee alone, then the totals.
void TestRelatorioDeUsuarios::impressaoComecaNaLinhaAtual()
{
    tresUsuarios();
    TForm_Usuario janela(s_->sessao);
    auto &pesquisa = janela.pesquisa();
    pesquisa.criterios()->setCurrentText(L("Por Endereço"));
    pesquisa.campoConsultar()->setText(L("RUA"));
    pesquisa.Edit_ConsultarExit();
    QCOMPARE(pesquisa.total(), 3);
    // Rows count from 0, so 2 is the last of the three.
    pesquisa.irPara(2);
    const QString ultimo = pesquisa.usuarioAtual();
    s_->configuracaoDaImpressao.confirmNext();
    janela.SpeedButton_ImprimirClick();
    QCOMPARE(s_->impressos.deliveries.size(), 1);
    const QString texto = print::goldenText(s_->impressos.deliveries[0].document);
    QVERIFY2(texto.contains(ultimo), qPrintable(texto));
    QVERIFY(texto.contains(L("BRUNO")));
    QVERIFY(!texto.contains(L("CARLOS")));
    // The leading space keeps the letters from matching in the middle of another word.
    QVERIFY(!texto.contains(L(" ANA")));
    QVERIFY(texto.contains(L(" Total            :          1")));
    QCOMPARE(s_->configuracaoDaImpressao.titlesShown, QStringList{L("Relatório de Funcionários")});
}

void TestRelatorioDeUsuarios::novaOrdemRefazAMesmaBusca()
{
    tresUsuarios();
    TForm_RelatorioDeUsuarios janela(s_->sessao);
    auto &pesquisa = janela.pesquisa();
    auto *ordem = filho<QComboBox>(janela, "ComboBox_Ordem2");
    // No search yet: a new order lists nothing.
    ordem->setCurrentText(L("Nome"));
    QCOMPARE(pesquisa.total(), 0);
    pesquisa.criterios()->setCurrentText(L("Por Nome"));
    pesquisa.campoConsultar()->setText(L("ZZ"));
    pesquisa.Edit_ConsultarExit();
    // The failed search leaves a single message; the address search after it must take its place
    // as the one that a new order repeats.
    QCOMPARE(s_->dialogos.mostrados, QStringList{L("Usuário não Encontrado")});
    pesquisa.criterios()->setCurrentText(L("Por Endereço"));
    pesquisa.campoConsultar()->setText(L("RUA"));
    pesquisa.Edit_ConsultarExit();
    const auto nomes = [&] {
        QStringList n;
        for (int i = 0; i < pesquisa.lista()->rowCount(); ++i)
            n << pesquisa.lista()->valor(i, L("Nome")).toString();
        return n;
    };
    QCOMPARE(nomes(), (QStringList{L("ANA"), L("BRUNO"), L("CARLOS")}));
    // Nothing but the order changes here. The window has to run the last search again by itself,
    // with the same criterion and text.
    ordem->setCurrentText(L("Registro"));
    // The inactive employee stays: the picker's option is no filter of a text search.
    QCOMPARE(nomes(), (QStringList{L("BRUNO"), L("ANA"), L("CARLOS")}));
    QCOMPARE(pesquisa.total(), 3);
    QCOMPARE(filho<QLineEdit>(janela, "RxCalcEdit_Usuarios")->text(), L("3"));
}

void TestRelatorioDeUsuarios::exportacaoParaPlanilha()
{
    tresUsuarios();
    // Only the path is configured; the export creates the folder.
    const QString pasta = s_->pasta.filePath(L("exportacao"));
    s_->configuracao.definir(L("Instalacao/PastaDeExportacao"), pasta);
    TForm_RelatorioDeUsuarios janela(s_->sessao);
    auto &pesquisa = janela.pesquisa();
    filho<QComboBox>(janela, "ComboBox_Ordem2")->setCurrentText(L("Nome"));
    pesquisa.criterios()->setCurrentText(L("Por Endereço"));
    pesquisa.campoConsultar()->setText(L("RUA"));
    pesquisa.Edit_ConsultarExit();
    s_->dialogos.sim();
    janela.SpeedButton_ImprimirClick();
    const QString arquivo = pasta + L("/Usuarios.xls");
    QCOMPARE(s_->desktop.abertos, QStringList{arquivo});
    const QList<QStringList> linhas = lerPlanilha(arquivo);
    // One heading row plus the three employees, the inactive one included.
    QCOMPARE(linhas.size(), 4);
    QCOMPARE(linhas[0], (QStringList{L("Registro"), L("Ativo"), L("Nome"), L("Endereco"), L("Bairro"), L("Cidade"),
                                     L("Uf"), L("Cep"), L("Pagina")}));
    QCOMPARE(linhas[1].mid(0, 3), (QStringList{L("00000020"), L("NAO"), L("ANA")}));
    QCOMPARE(linhas[3].at(2), L("CARLOS"));

    // A second export replaces the file, in the new order, leaving nothing beside it.
    filho<QComboBox>(janela, "ComboBox_Ordem2")->setCurrentText(L("Registro"));
    s_->dialogos.sim();
    janela.SpeedButton_ImprimirClick();
    QCOMPARE(lerPlanilha(arquivo)[1].at(2), L("BRUNO"));
    // Hidden files are listed too, so a temporary file left behind under a dotted name would also
    // be caught.
    QCOMPARE(QDir(pasta).entryList(QDir::Files | QDir::Hidden), QStringList{L("Usuarios.xls")});

    // A folder that cannot be made: the platform's text, the old file kept.
    QFile bloqueio(s_->pasta.filePath(L("arquivo")));
    // A plain file takes the place of the parent folder, so creating "sub" beneath it fails
    // whatever permissions the user has.
    QVERIFY(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    s_->configuracao.definir(L("Instalacao/PastaDeExportacao"), bloqueio.fileName() + L("/sub"));
    s_->dialogos.sim();
    // Cleared so that the positions below are known: 0 is the question answered with yes, 1 is the
    // error text.
    s_->dialogos.mostrados.clear();
    janela.SpeedButton_ImprimirClick();
    QCOMPARE(s_->dialogos.mostrados.size(), 2);
    QVERIFY2(s_->dialogos.mostrados[1].contains(L("arquivo/sub")), qPrintable(s_->dialogos.mostrados[1]));
    // The two successful exports each opened the workbook; the failed one must open nothing.
    QCOMPARE(s_->desktop.abertos.size(), 2);
}

QTEST_MAIN(TestRelatorioDeUsuarios)
#include "tst_relatorio_de_usuarios.moc"
