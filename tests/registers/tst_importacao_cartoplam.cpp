// The street guide's index import: the line reader, the all-or-nothing
// import on both engines, what other workstations see meanwhile, and its window.

#include "platform/db/banco.h"
#include "platform/files/fixed_width.h"
#include "records/gatilho_de_teste.h"
#include "registers/importacao_cartoplam.h"
#include "registers/importar_cartoplan.h"
#include "platform/ui/navegador_de_teclas.h"
#include "shell/recusa.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"
#include "support/estacoes.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QToolButton>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace ktrm;

namespace {

// The defaults describe one complete street, so a test names just the field it varies, as in
// linhaDe({.nome = ...}). The expected lists in lerLinha_data and the row compared in
// substituiEAcrescenta repeat these values and must change with them.
struct Rua {
    QString cep = QStringLiteral("01310-100");
    QString nome = QStringLiteral("PAULISTA");
    QString pa = QStringLiteral("A12");
    QString logr = QStringLiteral("AV");
    QString bairro = QStringLiteral("BELA VISTA");
    QString pagina = QStringLiteral("12");
    QString quadra = QStringLiteral("B3");
    QString desdobr = QStringLiteral("LADO PAR");
};

// Lays a street out as a 228-character record, blank wherever no field is written. Values are
// neither cut nor padded, so each has to fit before the next column used here.
QString linhaDe(const Rua &r)
{
    QString l(228, u' ');
    // Columns are counted from 1, string positions from 0. As many characters are replaced as are
    // written, so the length stays 228 and later columns do not shift: por(171, "12") overwrites
    // positions 170 and 171.
    const auto por = [&l](int coluna, const QString &texto) { l.replace(coluna - 1, texto.size(), texto); };
    por(1, r.cep);
    por(11, r.nome);
    por(82, r.pa);
    por(119, r.logr);
    por(135, r.bairro);
    por(171, r.pagina);
    por(175, r.quadra);
    por(180, r.desdobr);
    return l;
}

// Opening for writing truncates, so a name used by an earlier test starts over. The file is closed
// when f goes out of scope, which puts all lines on disk before the caller imports it. A failed
// QVERIFY here leaves this helper alone; the calling test goes on.
void gravar(const QString &caminho, const QList<QByteArray> &linhas)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (const QByteArray &l : linhas)
        f.write(l + "\r\n");
}

// Names are numbered from 1: "NOVA" with 3 gives NOVA 1, NOVA 2 and NOVA 3. Each record is encoded
// to one byte per character, so tests may alter a byte by its column.
QList<QByteArray> ruas(const QString &prefixo, int quantidade)
{
    QList<QByteArray> linhas;
    for (int i = 1; i <= quantidade; ++i)
        linhas << files::encodeCp1252(linhaDe({.nome = QStringLiteral("%1 %2").arg(prefixo).arg(i)}));
    return linhas;
}

}  // namespace

class TestImportacaoCartoplam : public teste::CasoDeBanco {
    Q_OBJECT

public:
    // The session is requested because the window tests build their forms from s_->sessao and
    // answer dialogs through s_->dialogos.
    TestImportacaoCartoplam()
        : CasoDeBanco(QStringLiteral("importacao_cartoplam"), ComSessao::Sim)
    {
    }

private:
    // One folder serves all the tests of the class, and files stay in it from one test to the
    // next. The missing-file cases depend on nobody writing nao_existe.txt.
    QTemporaryDir pasta_;
    QString arquivo(const QString &nome) { return pasta_.filePath(nome); }
    // The order is that of text, where NOVA 10 would come before NOVA 2; the lists compared
    // through this stay within single digits.
    QStringList nomes() { return lerLinhas(QStringLiteral("SELECT NOME FROM Cartoplam ORDER BY NOME")); }
    // The three old streets enter through the import itself, in replace mode, so whatever a
    // previous test left in the table goes away and the starting state is exactly ANTIGA 1 to 3.
    void tresAntigas()
    {
        const QString caminho = arquivo(QStringLiteral("antigas.txt"));
        gravar(caminho, ruas(QStringLiteral("ANTIGA"), 3));
        ImportarArquivo(*banco_, caminho, true, {});
    }

private Q_SLOTS:
    void lerLinha_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("campos");   // CEP, NOME, PA, LOGR, BAIRRO, PG, DESDOBR
        const QByteArray cheia = files::encodeCp1252(linhaDe({}));
        QTest::newRow("228 bytes") << cheia
                                   << QStringList{"01310-100", "PAULISTA", "A12", "AV", "BELA VISTA", "12-B3", "LADO PAR"};
        QTest::newRow("CR LF") << cheia + "\r\n"
                               << QStringList{"01310-100", "PAULISTA", "A12", "AV", "BELA VISTA", "12-B3", "LADO PAR"};
        QTest::newRow("LF") << cheia + "\n"
                            << QStringList{"01310-100", "PAULISTA", "A12", "AV", "BELA VISTA", "12-B3", "LADO PAR"};
        // Cut just before column 171: BAIRRO is still whole, while page and block are both empty.
        // PG then holds only the hyphen that joins them, and DESDOBR is blank.
        QTest::newRow("170 bytes") << cheia.left(170) << QStringList{"01310-100", "PAULISTA", "A12", "AV", "BELA VISTA", "-", ""};
        // Seven bytes do not even fill the CEP field. The reader returns what there is and leaves
        // the rest empty instead of refusing the line.
        QTest::newRow("menos de 11") << QByteArray("04001-0") << QStringList{"04001-0", "", "", "", "", "-", ""};
        // In this encoding an accented letter takes one byte, so the fields after JOÃO keep their
        // columns. In UTF-8 they would be pushed to the right.
        QTest::newRow("acentos")
            << files::encodeCp1252(linhaDe({.nome = QStringLiteral("JOÃO PESSOA"), .bairro = QStringLiteral("SÃO JOSÉ")}))
            << QStringList{"01310-100", "JOÃO PESSOA", "A12", "AV", "SÃO JOSÉ", "12-B3", "LADO PAR"};
        QByteArray larga = cheia;
        // Position 10 is column 11, so the 70 letters fill columns 11 to 80 and stop short of PA
        // at 82. The expected name has 60 letters: the field ends at column 70 and the rest is
        // dropped without touching PA.
        larga.replace(10, 70, QByteArray(70, 'N'));   // the name runs into the unread columns
        QTest::newRow("nome além da largura") << larga
                                              << QStringList{"01310-100", QString(60, u'N'), "A12", "AV", "BELA VISTA",
                                                             "12-B3", "LADO PAR"};
    }
    void lerLinha()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, campos);
        const LinhaCartoplam l = LerLinhaCartoplam(bytes);
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // macro arguments.
        QCOMPARE((QStringList{l.cep, l.nome, l.pa, l.logr, l.bairro, l.pg, l.desdobr}), campos);
    }

    void substituiEAcrescenta()
    {
        tresAntigas();
        const QString caminho = arquivo(QStringLiteral("novas.txt"));
        QList<QByteArray> linhas = ruas(QStringLiteral("NOVA"), 5);
        // Placed between NOVA 2 and NOVA 3, it shows that the import goes on after a blank line.
        // It still counts as read and as cancelled: 6 read, 5 stored, 1 cancelled.
        linhas.insert(2, "   ");   // a blank line is no street
        gravar(caminho, linhas);
        auto r = ImportarArquivo(*banco_, caminho, true, {});
        QCOMPARE(r.totalLido, 6);
        QCOMPARE(r.atualizados, 5);
        QCOMPARE(r.cancelados, 1);
        QCOMPARE(nomes(), (QStringList{"NOVA 1", "NOVA 2", "NOVA 3", "NOVA 4", "NOVA 5"}));
        // One whole row is compared because some columns are derived: the name also fills
        // NOMECLASS and NOMEPOP, the district also fills LOCALIDADE, and page 12 with block B3
        // becomes 12-B3.
        QCOMPARE(teste::lerLinhasUnidas(*banco_, QStringLiteral("SELECT CEP, PG, NOMECLASS, NOMEPOP, LOCALIDADE, BAIRRO, "
                                                                "LOGR, DESDOBR, PA FROM Cartoplam WHERE NOME = 'NOVA 1'")),
                 QStringList{"01310-100|12-B3|NOVA 1|NOVA 1|BELA VISTA|BELA VISTA|AV|LADO PAR|A12"});
        // With false the same file is added to what is there: 5 + 5 = 10. Repeated streets are
        // accepted, not merged.
        r = ImportarArquivo(*banco_, caminho, false, {});
        QCOMPARE(contar(QStringLiteral("Cartoplam")), 10);
    }

    // Each row is a different way for a replacing import to stop. The message is compared as a
    // beginning only; where it ends in a line break, a detail that varies may follow.
    void antigaMantida_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("arquivo ausente") << "ausente" << MensagemImportacaoCartoplamNaoEfetuada + "\n";
        QTest::newRow("NUL, Não") << "nul" << MensagemImportacaoCartoplamCancelada;
        QTest::newRow("falha na rua 3") << "falha" << MensagemImportacaoCartoplamNaoEfetuada + "\n";
        QTest::newRow("cancelada na gravação") << "cancelada" << MensagemImportacaoCartoplamCancelada;
        QTest::newRow("arquivo sem ruas") << "vazio" << MensagemImportacaoCartoplamNaoEfetuada + "\narquivo sem registros";
    }
    // Whatever stops the import, it must throw Recusa and leave the three old streets untouched,
    // even though replacement was asked for.
    void antigaMantida()
    {
        QFETCH(QString, caso);
        QFETCH(QString, mensagem);
        tresAntigas();
        QString caminho = arquivo(QStringLiteral("n.txt"));
        QList<QByteArray> linhas = ruas(QStringLiteral("NOVA"), 5);
        // Declared outside the branches so that the refusing trigger is still in place when the
        // import runs below.
        std::unique_ptr<teste::RecusaDeInsercao> gatilho;
        Progresso progresso;
        PerguntaDeLinha pergunta;
        if (caso == QLatin1String("ausente")) {
            caminho = arquivo(QStringLiteral("nao_existe.txt"));
        } else if (caso == QLatin1String("nul")) {
            // Index 1 is the second record, hence the number 2 expected in the question, and byte
            // 20 falls inside the name field.
            linhas[1][20] = '\0';
            pergunta = [](const LinhaRecusada &l) {
                // A failing QCOMPARE or QVERIFY executes a plain return, which does not compile in
                // a lambda that returns bool. The inner lambda returns nothing and gives them a
                // place to leave from.
                [&] {
                    QCOMPARE(l.numero, qint64(2));
                    QVERIFY(TextoDaPergunta(l).startsWith(QStringLiteral("Registro näo Atualizado ? Continua\n\n")));
                }();
                return false;
            };
        } else if (caso == QLatin1String("falha")) {
            // Only one of the five new streets is refused by the database, so the others must not
            // survive it either.
            gatilho = std::make_unique<teste::RecusaDeInsercao>(*banco_, QStringLiteral("NEW.NOME = 'NOVA 3'"),
                                                                QStringLiteral("Cartoplam"));
        } else if (caso == QLatin1String("cancelada")) {
            // The counter lives inside the lambda: the first call gives 1 < 2 and continues, the
            // second gives 2 < 2 and cancels.
            progresso = [n = 0](qint64, qint64) mutable { return ++n < 2; };
        } else {
            linhas = {"", "   "};
        }
        // Written in every case. For the missing file, caminho already points to another name, so
        // this one is simply not read.
        gravar(arquivo(QStringLiteral("n.txt")), linhas);
        try {
            ImportarArquivo(*banco_, caminho, true, pergunta, progresso);
            // Reached only if nothing was thrown. An exception of another type is not caught below
            // and also fails the test.
            QFAIL("importou");
        } catch (const Recusa &r) {
            QVERIFY2(r.mensagem().startsWith(mensagem), qPrintable(r.mensagem()));
            // The trigger's own text must reach the user; without this check, any other failure
            // with the same opening would pass.
            if (caso == QLatin1String("falha"))
                QVERIFY(r.mensagem().contains(QStringLiteral("insercao recusada pelo teste")));
        }
        QCOMPARE(nomes(), (QStringList{"ANTIGA 1", "ANTIGA 2", "ANTIGA 3"}));
    }

    void nulSimPulaALinha()
    {
        const QString caminho = arquivo(QStringLiteral("nul.txt"));
        QList<QByteArray> linhas = ruas(QStringLiteral("NOVA"), 3);
        linhas[1][20] = '\0';
        gravar(caminho, linhas);
        // Answering true drops the bad line and carries on: NOVA 2 is missing, counted as
        // cancelled, and NOVA 3 still gets in.
        const auto r = ImportarArquivo(*banco_, caminho, true, [](const LinhaRecusada &) { return true; });
        QCOMPARE(r.cancelados, 1);
        QCOMPARE(nomes(), (QStringList{"NOVA 1", "NOVA 3"}));
    }

    void outraEstacaoLeAAntigaAteOFim()
    {
        tresAntigas();
        const QString caminho = arquivo(QStringLiteral("novas.txt"));
        gravar(caminho, ruas(QStringLiteral("NOVA"), 300));
        // A connection of its own is what makes this a different workstation; banco_ would see its
        // own uncommitted rows.
        auto leitor = base_.conectar();
        // Stays at -1 if progress is never reported during the second pass, so the comparison with
        // 3 also fails when nobody looked.
        int vistas = -1;
        bool segundaPassagem = false;
        ImportarArquivo(*banco_, caminho, true, {}, [&](qint64 feito, qint64 total) {
            // The first pass ends with its whole size; what follows runs inside the transaction.
            if (segundaPassagem && vistas < 0)
                vistas = teste::contarLinhas(*leitor, QStringLiteral("Cartoplam"));
            // Set after the check above, so that the call closing the first pass does not count as
            // the second. The table is read on the next call, and only once.
            if (feito == total)
                segundaPassagem = true;
            return true;
        });
        QCOMPARE(vistas, 3);
        // The same reader must now see the new streets, so it was not left holding the old view.
        QCOMPARE(teste::contarLinhas(*leitor, QStringLiteral("Cartoplam")), 300);
    }

    void duasEstacoesSubstituindo()
    {
        tresAntigas();
        gravar(arquivo(QStringLiteral("a.txt")), ruas(QStringLiteral("A"), 400));
        gravar(arquivo(QStringLiteral("b.txt")), ruas(QStringLiteral("B"), 300));
        // Each station replaces the whole table over its own connection at the same time. Neither
        // may fail, and the result must be one file entire, whichever finished last.
        const QStringList erros = teste::emEstacoesSimultaneas(2, [&] { return base_.conectar(); },
                                                               [&](int estacao, db::Banco &banco) {
            ImportarArquivo(banco, arquivo(estacao == 0 ? QStringLiteral("a.txt") : QStringLiteral("b.txt")), true, {});
        });
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
        // The space in the pattern matters: 'A %' matches A 1 but not ANTIGA 1, so a leftover old
        // street shows up in the last check as a total above a + b.
        const int a = contar(QStringLiteral("Cartoplam"), QStringLiteral("NOME LIKE 'A %'"));
        const int b = contar(QStringLiteral("Cartoplam"), QStringLiteral("NOME LIKE 'B %'"));
        QVERIFY2((a == 400 && b == 0) || (a == 0 && b == 300), qPrintable(QStringLiteral("A %1, B %2").arg(a).arg(b)));
        QCOMPARE(contar(QStringLiteral("Cartoplam")), a + b);
    }

    // A file that is not there, imported from the keys: the name is given
    // back whole, and the name typed at once replaces it.
    void arquivoRecusadoVoltaInteiro()
    {
        tresAntigas();
        ui::NavegadorDeTeclas navegador;
        TForm_ImportarCartoplan janela(s_->sessao);
        janela.show();
        QVERIFY(QTest::qWaitForWindowActive(&janela));
        auto *origem = teste::filho<QLineEdit>(janela, "Edit_Origem");
        origem->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), origem);
        QTest::keyClicks(origem, arquivo(QStringLiteral("nao_existe.txt")));
        // The answer is queued before the click, because the click runs the import and its dialogs
        // to the end before returning.
        s_->dialogos.sim();
        teste::filho<QPushButton>(janela, "BitBtn_Confirmar")->click();
        QVERIFY(s_->dialogos.mostrados.last().startsWith(MensagemImportacaoCartoplamNaoEfetuada));
        QTRY_COMPARE(QApplication::focusWidget(), origem);
        const QString outro = arquivo(QStringLiteral("ruas.txt"));
        // Typed without clearing the field first. The text equals the new path only if the refused
        // one was selected; otherwise the two would be joined.
        QTest::keyClicks(origem, outro);
        QCOMPARE(origem->text(), outro);
        QCOMPARE(nomes(), (QStringList{"ANTIGA 1", "ANTIGA 2", "ANTIGA 3"}));
    }

    void janela()
    {
        tresAntigas();
        TForm_ImportarCartoplan janela(s_->sessao);
        QCOMPARE(janela.windowTitle(), QStringLiteral("Importar Base de Dados - CARTOPLAM"));
        auto *importar = teste::filho<QPushButton>(janela, "BitBtn_Confirmar");
        auto *painel = teste::filho<QWidget>(janela, "Panel_Total");
        QVERIFY(!importar->isEnabled());
        // The window is never shown here, so isVisible would be false for every child. isVisibleTo
        // tells whether the panel would appear along with its window.
        QVERIFY(!painel->isVisibleTo(&janela));
        auto *origem = teste::filho<QLineEdit>(janela, "Edit_Origem");
        // A single space is enough to enable the button.
        origem->setText(QStringLiteral(" "));
        QVERIFY(importar->isEnabled());
        origem->clear();
        // A click on a disabled button does nothing, so the message below also proves that
        // clearing the field leaves the button enabled.
        importar->click();
        QCOMPARE(s_->dialogos.mostrados.last(), QStringLiteral("Arquivo Origem não foi informado...."));
        QVERIFY(!painel->isVisibleTo(&janela));

        // A path over 80 characters, in lower case, is used whole.
        const QString pasta = pasta_.filePath(QStringLiteral("guia/") + QString(80, u'p'));
        QVERIFY(QDir().mkpath(pasta));
        const QString caminho = pasta + QStringLiteral("/ruas.txt");
        gravar(caminho, ruas(QStringLiteral("NOVA"), 2));
        s_->dialogos.responder(caminho);
        teste::filho<QToolButton>(janela, "SpeedButton_Origem")->click();
        QCOMPARE(origem->text(), caminho);
        s_->dialogos.sim();
        importar->click();
        QVERIFY(painel->isVisibleTo(&janela));
        // The question about deleting the old base is the last dialog: a successful import reports
        // through the panel's totals, not through another message.
        QCOMPARE(s_->dialogos.mostrados.last(), MensagemExcluiBaseAntiga);
        QCOMPARE(teste::filho<QLineEdit>(janela, "RxCalcEdit_Lido")->text(), QStringLiteral("2"));
        QCOMPARE(teste::filho<QLineEdit>(janela, "RxCalcEdit_Atualizado")->text(), QStringLiteral("2"));
        QCOMPARE(nomes(), (QStringList{"NOVA 1", "NOVA 2"}));
        QVERIFY(!teste::filho<QPushButton>(janela, "BitBtn_Cancelar")->isVisibleTo(&janela));
    }

    void janelaSoOuveOCancelarDuranteAImportacao()
    {
        tresAntigas();
        TForm_ImportarCartoplan janela(s_->sessao);
        QPushButton outra(QStringLiteral("outra janela"));
        outra.show();
        int cliquesNaOutra = 0;
        connect(&outra, &QPushButton::clicked, this, [&] { ++cliquesNaOutra; });
        const QString caminho = arquivo(QStringLiteral("ruas.txt"));
        gravar(caminho, ruas(QStringLiteral("NOVA"), 50));
        teste::filho<QLineEdit>(janela, "Edit_Origem")->setText(caminho);
        auto *cancelar = teste::filho<QPushButton>(janela, "BitBtn_Cancelar");
        // Events run at the end of the first pass: the other window's click is
        // swallowed, the cancel button's is taken.
        QTimer::singleShot(0, this, [&] {
            QTest::mouseClick(&outra, Qt::LeftButton);
            QVERIFY(cancelar->isVisibleTo(&janela));
            QTest::mouseClick(cancelar, Qt::LeftButton);
        });
        s_->dialogos.sim();
        teste::filho<QPushButton>(janela, "BitBtn_Confirmar")->click();
        QCOMPARE(cliquesNaOutra, 0);
        QCOMPARE(s_->dialogos.mostrados.last(), MensagemImportacaoCartoplamCancelada);
        QCOMPARE(teste::filho<QLineEdit>(janela, "RxCalcEdit_Atualizado")->text(), QStringLiteral("0"));
        QCOMPARE(nomes(), (QStringList{"ANTIGA 1", "ANTIGA 2", "ANTIGA 3"}));
        // The same click counts once the import is over. This shows that the block was lifted, and
        // that the zero above was not due to a button that cannot be clicked.
        QTest::mouseClick(&outra, Qt::LeftButton);
        QCOMPARE(cliquesNaOutra, 1);
    }
};

QTEST_MAIN(TestImportacaoCartoplam)
#include "tst_importacao_cartoplam.moc"
