#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "platform/db/plano.h"
#include "registers/cartoplam.h"
#include "registers/consulta_cartoplam.h"
#include "registers/empresa.h"
#include "registers/empresa_relatorio.h"
#include "registers/mapa.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace ktrm;
using teste::filho;

class TestRuas : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestRuas()
        : CasoDeBanco(QStringLiteral("ruas"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    void pesquisa_data();
    void pesquisa();
    void listaPaginaPelaOrdemSemRepetir();
    void buscasPorPrefixoUsamOIndice();
    void seletor_data();
    void seletor();
    void escolhaDoSeletor_data();
    void escolhaDoSeletor();
    void mapaEVizinhas();
    void mapaSemFotoOuIlegivel_data();
    void mapaSemFotoOuIlegivel();
    void relatorioDeEmpresasListaAUltimaPesquisa();

protected:
    void encerrar() override
    {
        delete TForm_Mapa::aberto();
    }

private:
    void quatroRuas()
    {
        auto d = dados();
        d.rua({.cep = QStringLiteral("01310-100"), .pg = QStringLiteral("12-A1")});
        d.rua({.cep = QStringLiteral("01310-200"), .pg = QStringLiteral("12-A2")});
        d.rua({.cep = QStringLiteral("01305-000"), .pg = QStringLiteral("123-B2"), .nome = QStringLiteral("RUA AUGUSTA"),
               .nomePopular = QStringLiteral("BAIXO AUGUSTA")});
        d.rua({.cep = QStringLiteral("01301-000"), .pg = QStringLiteral("7-B2"),
               .nome = QStringLiteral("RUA DA CONSOLACAO")});
    }
    static QStringList ruasDa(const db::ModeloPaginado *lista)
    {
        QStringList r;
        for (int i = 0; lista && i < lista->rowCount(); ++i)
            r << lista->valor(i, QStringLiteral("NOME")).toString() + QLatin1Char(' ')
                     + lista->valor(i, QStringLiteral("CEP")).toString();
        return r;
    }
};

void TestRuas::pesquisa_data()
{
    QTest::addColumn<QString>("tipo");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("incremental");
    QTest::addColumn<QString>("mostrado");
    QTest::addColumn<QStringList>("ruas");
    const QString p1 = QStringLiteral("AVENIDA PAULISTA 01310-100"), p2 = QStringLiteral("AVENIDA PAULISTA 01310-200"),
                  au = QStringLiteral("RUA AUGUSTA 01305-000"), co = QStringLiteral("RUA DA CONSOLACAO 01301-000");
    QTest::newRow("nome") << "Nome Rua" << "AVENIDA " << false << "AVENIDA " << QStringList{p1, p2};
    QTest::newRow("nome no meio sem incremental") << "Nome Rua" << "AUGUSTA" << false << "AUGUSTA" << QStringList{};
    QTest::newRow("nome no meio incremental") << "Nome Rua" << "AUGUSTA" << true << "AUGUSTA" << QStringList{au};
    QTest::newRow("incremental com %") << "Nome Rua" << "A%A" << true << "A%A" << QStringList{};
    QTest::newRow("cep inteiro") << "Cep" << "01310100" << false << "01310-100" << QStringList{p1};
    QTest::newRow("cep prefixo") << "Cep" << "01310" << false << "01310-" << QStringList{p1, p2};
    QTest::newRow("cep curto") << "Cep" << "013" << false << "013" << QStringList{co, au, p1, p2};
    QTest::newRow("pagina") << QString::fromUtf8("Página") << "12" << false << "12" << QStringList{p1, p2, au};
    QTest::newRow("nome popular") << "Nome Popular" << "BAIXO" << false << "BAIXO" << QStringList{au};
    QTest::newRow("outro tipo lista tudo") << "Qualquer" << "X" << false << "X" << QStringList{p1, p2, au, co};
}

void TestRuas::pesquisa()
{
    QFETCH(QString, tipo);
    QFETCH(QString, texto);
    QFETCH(bool, incremental);
    QFETCH(QString, mostrado);
    QFETCH(QStringList, ruas);
    quatroRuas();
    TForm_Cartoplam janela(s_->sessao);
    auto *consulta = filho<QLineEdit>(janela, "Edit_Consulta");
    auto *tipoConsulta = filho<QComboBox>(janela, "ComboBox_Tipo");
    tipoConsulta->setEditText(tipo);
    QCOMPARE(filho<QCheckBox>(janela, "CheckBox_Incremental")->isVisibleTo(&janela), tipo == QStringLiteral("Nome Rua"));
    filho<QCheckBox>(janela, "CheckBox_Incremental")->setChecked(incremental);
    consulta->setText(texto);
    janela.Edit_ConsultaExit();
    QCOMPARE(consulta->text(), mostrado);
    QCOMPARE(ruasDa(janela.lista()), ruas);
    QCOMPARE(s_->dialogos.mostrados,
             ruas.isEmpty() ? QStringList{QStringLiteral("Nenhuma Rua Encontrada para esta Consulta...")} : QStringList{});
}

// Rows of one name continue from page to page by the other columns, none
// twice and none left out.
void TestRuas::listaPaginaPelaOrdemSemRepetir()
{
    dados().ruas(650);
    for (int i = 0; i < 5; ++i)
        dados().rua({.cep = QStringLiteral("0000%1-000").arg(i), .nome = QStringLiteral("RUA 0000300")});
    TForm_Cartoplam janela(s_->sessao);
    filho<QLineEdit>(janela, "Edit_Consulta")->setText(QStringLiteral("RUA"));
    janela.Edit_ConsultaExit();
    db::ModeloPaginado *lista = janela.lista();
    QCOMPARE(lista->total(), 655);
    QCOMPARE(lista->rowCount(), db::ModeloPaginado::TamanhoPadrao);
    while (lista->canFetchMore({}))
        lista->fetchMore({});
    QCOMPARE(lista->rowCount(), 655);
    QStringList lidas = ruasDa(lista);
    QStringList ordenadas = lidas;
    std::sort(ordenadas.begin(), ordenadas.end());
    QCOMPARE(lidas, ordenadas);
    QCOMPARE(QSet<QString>(lidas.begin(), lidas.end()).size(), 655);
}

void TestRuas::buscasPorPrefixoUsamOIndice()
{
    dados().ruas(100000);
    const db::Dialeto &d = banco_->dialeto();
    const auto planoDa = [&](const db::ConsultaPaginada &c) {
        QStringList ordem;
        for (const auto &o : c.ordem)
            ordem << o.expressao;
        return db::plano(*banco_,
                         QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 300")
                             .arg(c.selecao, c.origem, c.condicao, ordem.join(QStringLiteral(", "))),
                         c.parametros);
    };
    const auto nome = planoDa(BuscarRuas(d, tipo_de_consulta::NomeRua, QStringLiteral("RUA 00012"), false).consulta);
    QVERIFY2(db::planoUsaIndice(nome, QStringLiteral("IX_Cartoplam_NomeBusca")), qPrintable(nome.join('\n')));
    const auto cep = planoDa(BuscarRuas(d, tipo_de_consulta::Cep, QStringLiteral("01234"), false).consulta);
    QVERIFY2(db::planoUsaIndice(cep, QStringLiteral("IX_Cartoplam_CepBusca")), qPrintable(cep.join('\n')));

    // The whole index listed: one page read, the count right.
    TForm_Cartoplam janela(s_->sessao);
    filho<QLineEdit>(janela, "Edit_Consulta")->setText(QStringLiteral("R"));
    janela.Edit_ConsultaExit();
    QCOMPARE(janela.lista()->total(), 100000);
    QCOMPARE(janela.lista()->paginasLidas(), 1);
    QCOMPARE(janela.lista()->rowCount(), db::ModeloPaginado::TamanhoPadrao);
    QCOMPARE(janela.lista()->valor(0, QStringLiteral("NOME")).toString(), QStringLiteral("RUA 0000001"));
}

void TestRuas::seletor_data()
{
    QTest::addColumn<QString>("rua");
    QTest::addColumn<bool>("especial");
    QTest::addColumn<int>("linhas");
    QTest::addColumn<QString>("foco");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("nenhuma") << "PAULISTA" << false << 0 << "Edit_Rua" << QString::fromUtf8("Endereço não Encontrado");
    QTest::newRow("uma") << "RUA A" << false << 1 << "BitBtn_Alterar" << "";
    QTest::newRow("especial") << "PAULISTA" << true << 2 << "DBGrid_Cartoplam" << "";
    QTest::newRow("vazio nada faz") << "  " << false << 2 << "" << "";
}

void TestRuas::seletor()
{
    QFETCH(QString, rua);
    QFETCH(bool, especial);
    QFETCH(int, linhas);
    QFETCH(QString, foco);
    QFETCH(QString, mensagem);
    quatroRuas();
    TForm_ConsultaCartoplam seletor(s_->sessao);
    seletor.show();
    QVERIFY(QTest::qWaitForWindowActive(&seletor));
    seletor.consultarCep(QStringLiteral("01310100"));
    QCOMPARE(seletor.lista()->rowCount(), 1);
    seletor.consultarCep(QStringLiteral("01310"));
    QCOMPARE(seletor.lista()->rowCount(), 2);
    filho<QLineEdit>(seletor, "Edit_Rua")->setText(rua);
    filho<QCheckBox>(seletor, "CheckBox_ConsultaEspecial")->setChecked(especial);
    seletor.BitBtn_ConsultarClick();
    QCOMPARE(seletor.lista()->rowCount(), linhas);
    if (!foco.isEmpty())
        QCOMPARE(QApplication::focusWidget()->objectName(), foco);
    QCOMPARE(s_->dialogos.mostrados, mensagem.isEmpty() ? QStringList{} : QStringList{mensagem});
}

void TestRuas::escolhaDoSeletor_data()
{
    QTest::addColumn<QString>("cep");
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QString>("escolhida");   // "" = no choice
    QTest::newRow("alterar") << "01305" << "BitBtn_Alterar" << "RUA AUGUSTA|01305-000|123-B2";
    QTest::newRow("cancelar") << "01305" << "BitBtn_Cancelar" << "";
    QTest::newRow("lista vazia") << "99999" << "BitBtn_Alterar" << "";
}

void TestRuas::escolhaDoSeletor()
{
    QFETCH(QString, cep);
    QFETCH(QString, botao);
    QFETCH(QString, escolhida);
    quatroRuas();
    TForm_ConsultaCartoplam seletor(s_->sessao);
    seletor.consultarCep(cep);
    filho<QCheckBox>(seletor, "CheckBox_Completo")->setChecked(true);
    const QByteArray nome = botao.toLatin1();
    QTimer::singleShot(0, &seletor, [&] { filho<QPushButton>(seletor, nome.constData())->click(); });
    const auto rua = seletor.escolher();
    QCOMPARE(rua ? rua->nome + '|' + rua->cep + '|' + rua->pg : QString(), escolhida);
    QVERIFY(seletor.completo());
}

void TestRuas::mapaEVizinhas()
{
    quatroRuas();
    auto d = dados();
    const QByteArray foto = teste::DadosDeTeste::jpeg(300, 200);
    d.paginaDoMapa(QStringLiteral("012"), foto, {.superior = QStringLiteral("011"), .direita = QStringLiteral("099")});
    d.paginaDoMapa(QStringLiteral("011"), teste::DadosDeTeste::jpeg(), {.inferior = QStringLiteral("012")});

    TForm_Cartoplam janela(s_->sessao), outra(s_->sessao);
    filho<QLineEdit>(janela, "Edit_Consulta")->setText(QStringLiteral("AVENIDA"));
    janela.Edit_ConsultaExit();
    filho<QPushButton>(janela, "SpeedButton_Mapa")->click();
    TForm_Mapa *mapa = TForm_Mapa::aberto();
    QVERIFY(mapa);
    QCOMPARE(mapa->windowTitle(), QStringLiteral("Mapa Cartoplam"));
    QCOMPARE(filho<QLabel>(*mapa, "DBText1")->text(), QStringLiteral("012"));
    QCOMPARE(filho<QLabel>(*mapa, "Label_Endereco")->text(), QStringLiteral("AVENIDA PAULISTA BELA VISTA SAO PAULO"));
    QCOMPARE(filho<QLabel>(*mapa, "Label_Cordenadas")->text(), QStringLiteral("12-A1"));
    QVERIFY(mapa->temImagem());
    QCOMPARE(filho<QLabel>(*mapa, "Imagem_Foto")->size(), QSize(300, 200));   // its own size, not scaled

    filho<QPushButton>(*mapa, "SpeedButton1")->click();   // Cima
    QCOMPARE(mapa->pagina(), QStringLiteral("011"));
    QVERIFY(mapa->temImagem());
    filho<QPushButton>(*mapa, "SpeedButton3")->click();   // Esquerda: empty
    QCOMPARE(mapa->pagina(), QStringLiteral("011"));
    filho<QPushButton>(*mapa, "SpeedButton2")->click();   // Baixo
    filho<QPushButton>(*mapa, "SpeedButton4")->click();   // Direita: a page the guide lacks
    QCOMPARE(mapa->pagina(), QStringLiteral("012"));
    QCOMPARE(filho<QLabel>(*mapa, "Label_Cordenadas")->text(), QStringLiteral("12-A1"));

    // Another search shows its street in the same window; a page not in the
    // guide shows no page and no picture.
    filho<QLineEdit>(outra, "Edit_Consulta")->setText(QStringLiteral("RUA DA"));
    outra.Edit_ConsultaExit();
    filho<QPushButton>(outra, "SpeedButton_Mapa")->click();
    QCOMPARE(TForm_Mapa::aberto(), mapa);
    QCOMPARE(filho<QLabel>(*mapa, "Label_Cordenadas")->text(), QStringLiteral("7-B2"));
    QCOMPARE(mapa->pagina(), QString());
    QCOMPARE(filho<QLabel>(*mapa, "DBText1")->text(), QString());
    QVERIFY(!mapa->temImagem());
    QCOMPARE(s_->dialogos.mostrados, QStringList{});

    // "Fechar" frees it; the next map makes a new one.
    filho<QPushButton>(*mapa, "SpeedButton_Sair")->click();
    QTRY_VERIFY(!TForm_Mapa::aberto());
}

void TestRuas::mapaSemFotoOuIlegivel_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("vazia") << QByteArray();
    QTest::newRow("ilegivel") << QByteArray("isto nao e um jpeg");
}

void TestRuas::mapaSemFotoOuIlegivel()
{
    QFETCH(QByteArray, bytes);
    dados().paginaDoMapa(QStringLiteral("007"), bytes);
    TForm_Mapa *mapa = TForm_Mapa::MostrarMapa(s_->sessao, nullptr, QStringLiteral("RUA X"), QStringLiteral("SAO PAULO"),
                                                QStringLiteral("CENTRO"), QStringLiteral("7-B2"));
    QCOMPARE(mapa->pagina(), QStringLiteral("007"));
    QVERIFY(!mapa->temImagem());
    QCOMPARE(s_->dialogos.mostrados, QStringList{QStringLiteral("Produto sem Foto, Favor notificar o setor de Cadastro")});
}

void TestRuas::relatorioDeEmpresasListaAUltimaPesquisa()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext (poppler-utils) is needed");
    auto d = dados();
    d.empresa({.fantasia = QStringLiteral("PADARIA CENTRAL"), .razaoSocial = QStringLiteral("PADARIA CENTRAL LTDA")});
    d.empresa({.fantasia = QStringLiteral("PADARIA NOVA")});
    d.empresa({.fantasia = QStringLiteral("MERCADO BOM")});
    TForm_Empresa janela(s_->sessao);
    janela.cadastro().pesquisar(0, QStringLiteral("PADARIA"));
    QCOMPARE(janela.cadastro().linhas().rowCount(), 2);

    QTemporaryDir pasta;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pasta.filePath(QStringLiteral("empresas.pdf")));
    TForm_EmpresaRelatorio relatorio(TForm_EmpresaRelatorio::daLista(janela.cadastro().linhas()),
                                     s_->relogio.agora());
    QVERIFY(relatorio.imprimir(printer));
    QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::Letter);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), printer.outputFileName(), QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    const QString texto = QString::fromUtf8(p.readAllStandardOutput());
    for (const char *esperado : {"17/12/2026 09:30:00", "Relatório de empresas cadastradas", "Pagina 1", "Codigo", "Cgc",
                                 "Fantasia", "Razão Social", "PADARIA CENTRAL LTDA", "PADARIA NOVA", "11.222.333/0001-81"})
        QVERIFY2(texto.contains(QString::fromUtf8(esperado)), esperado);
    QVERIFY(!texto.contains(QStringLiteral("MERCADO")));

    // An empty list prints its page with the headers.
    printer.setOutputFileName(pasta.filePath(QStringLiteral("vazio.pdf")));
    QVERIFY(TForm_EmpresaRelatorio({}, s_->relogio.agora()).imprimir(printer));
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), printer.outputFileName(), QStringLiteral("-")});
    QVERIFY(p.waitForFinished(30000));
    QVERIFY(QString::fromUtf8(p.readAllStandardOutput()).contains(QStringLiteral("Razão Social")));
}

QTEST_MAIN(TestRuas)
#include "tst_ruas.moc"
