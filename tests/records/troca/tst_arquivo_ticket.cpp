// The voucher firm's files: beneficiary import and its records, the split by
// basket code and the delivery result file, on both engines.

#include "records/gatilho_de_teste.h"
#include "platform/db/banco.h"
#include "platform/files/fixed_width.h"
#include "records/troca/arquivo_ticket.h"
#include "records/fichas/emissao_de_fichas.h"
#include "records/troca/retorno_ticket.h"
#include "records/troca/separacao_de_cestas.h"
#include "shell/recusa.h"
#include "support/caso_de_banco.h"
#include "support/estacoes.h"
#include "support/golden_bytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <mutex>

using namespace ktrm;

namespace {

// Passed to the import and to the issue of records as the current day, so results don't depend on
// the day the tests run.
const QDate Hoje(2026, 12, 17);
const QString Pasta = QStringLiteral(KTRM_ARQUIVOS);

QString fixture(const char *nome)
{
    return Pasta + QLatin1Char('/') + QString::fromLatin1(nome);
}

// A beneficiary line: registration, name, basket code, quantity and bar code in their columns.
QString beneficiario(const QString &matricula, const QString &nome, const QString &cesta, const QString &quantidade,
                     const QString &codigoDeBarras)
{
    // The line starts as blanks over its full width and each field overwrites as many characters
    // as it has, so the length stays the same while the fields fit. Columns count from 1, as in
    // the refusal messages. A bar code of 12 digits at 1247 ends at 1258, the last column allowed.
    // Nothing is cut here: a name over 40 characters would run into the basket code at 62.
    QString l(LarguraDaLinhaTicket, u' ');
    const auto por = [&l](int coluna, const QString &texto) { l.replace(coluna - 1, texto.size(), texto); };
    por(11, matricula);
    por(22, nome);
    por(62, cesta);
    por(77, quantidade);
    por(1247, codigoDeBarras);
    return l;
}

// Opening with WriteOnly empties an existing file, so a second call on the same path replaces its
// lines, as the refused-lines case below needs. Each line is written in Windows-1252 and ends in
// CR LF; the test of two loads compares the split files with these bytes, so the ending matters
// there.
void gravar(const QString &caminho, const QStringList &linhas)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (const QString &l : linhas)
        f.write(files::encodeCp1252(l) + "\r\n");
}

}  // namespace

// The tests follow the work in order: import the beneficiaries, issue their records, split the
// file by basket code, write the result file. Later steps call the real earlier ones for their
// data, so a broken import also fails the tests of the issue. Counts are taken over whole tables,
// such as Movimento and Ticket, and hold only if each test starts with them empty.
class TestArquivoTicket : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestArquivoTicket()
        : CasoDeBanco(QStringLiteral("arquivo_ticket"))
    {
    }

private:
    // One temporary folder serves all the tests and goes away with the object. Tests share its
    // names, so a test has to write its input before reading it, and nao_existe.txt must never be
    // created.
    QTemporaryDir pasta_;
    QString arquivo(const QString &nome) { return pasta_.filePath(nome); }
    // Each row comes back as one string with its columns joined by a bar; an empty column shows as
    // two bars side by side.
    QStringList linhas(const QString &sql, const db::Valores &parametros = {})
    {
        return teste::lerLinhasUnidas(*banco_, sql, parametros);
    }
    // Lists the active registrations of a company. The import tests use it to see who was switched
    // off, since an employee missing from the file keeps a row in Usuario.
    QStringList ativos(const QString &empresa)
    {
        return lerLinhas(QStringLiteral("SELECT Registro FROM Usuario WHERE Empresa = :e AND Ativo = 'SIM' "
                                        "ORDER BY Registro"),
                         {{QStringLiteral("e"), empresa}});
    }

private Q_SLOTS:
    void importaOsBeneficiarios()
    {
        auto d = dados();
        const auto empresa = d.empresa();
        // This employee isn't in the file. A successful import has to switch such a person off,
        // and the last check of this test finds the registration gone from the active ones.
        d.usuario(empresa, {.registro = "99999"});
        const auto r = IncluirUsuarioTicket(*banco_, empresa.codigo, fixture("beneficiarios.txt"), Hoje);
        QCOMPARE(r.total, 4);
        QCOMPARE(r.lancados, 3);
        QCOMPARE(r.recusados, 1);
        QCOMPARE(r.linhasRecusadas, QStringLiteral("Linhas não importadas:\n"
                                                   "Linha 3: coluna 77, campo Quantidade: \"X1\" não é um número"));
        // The bar code condition keeps the employee created above out of the list. Registrations
        // are stored padded with zeros to eight digits. Name, district, city and references are
        // trimmed in the query, so trailing blanks in those columns make no difference here.
        QCOMPARE(linhas(QStringLiteral(
                     "SELECT Registro, TRIM(Nome), Endereco, TRIM(Bairro), TRIM(Cidade), Uf, Cep, Ativo, Pagina, Fone, "
                     "TRIM(Referencia1), TRIM(Referencia2), TRIM(Referencia3), CodigoBarra, QuantidadeDeFichas "
                     "FROM Usuario WHERE Empresa = :e AND CodigoBarra IS NOT NULL ORDER BY Registro"),
                           {{QStringLiteral("e"), empresa.codigo}}),
                 (QStringList{
                     "00000002|MARIA SOUZA|AV PAULISTA 1000||||01310200|SIM|123-A-B|||||000000000002|3",
                     "00000004|ANA LIMA||||||SIM||||||000000000004|2",
                     "00012345|JOSÉ DA CONCEIÇÃO|RUA DAS FLORES 120|BELA VISTA|SÃO PAULO|SP|01310100|SIM|12-A-B|"
                     "11 5555-0001|APTO 3|PERTO DA PADARIA|SEGUNDA PARTE|000000000001|0"}));
        QCOMPARE(ativos(empresa.codigo), (QStringList{"00000002", "00000004", "00012345"}));
    }

    // Four ways for an import to end without effect. Each row must end in a Recusa and leave the
    // table as it was, with the employee from before still active.
    void importacaoTudoOuNada_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("arquivo ilegível") << "ilegivel";
        QTest::newRow("todas as linhas recusadas") << "recusadas";
        QTest::newRow("falha ao gravar a linha 2") << "falha";
        QTest::newRow("cancelada") << "cancelada";
    }
    void importacaoTudoOuNada()
    {
        QFETCH(QString, caso);
        auto d = dados();
        const auto empresa = d.empresa();
        d.usuario(empresa, {.registro = "99999"});
        QString caminho = arquivo(QStringLiteral("b.txt"));
        // Two good lines, used as they are by the failure and the cancel cases; the other two
        // cases change the path or write the file again.
        gravar(caminho, {beneficiario(QStringLiteral("1"), QStringLiteral("ANA"), QStringLiteral("7"),
                                      QStringLiteral("01"), QStringLiteral("1")),
                         beneficiario(QStringLiteral("2"), QStringLiteral("BETO"), QStringLiteral("7"),
                                      QStringLiteral("01"), QStringLiteral("2"))});
        std::unique_ptr<teste::RecusaDeInsercao> gatilho;
        Progresso progresso;
        QString esperado;
        // The expected text stays unset for this case, so the prefix check accepts whatever
        // message comes with the Recusa.
        if (caso == QLatin1String("ilegivel")) {
            caminho = arquivo(QStringLiteral("nao_existe.txt"));
        } else if (caso == QLatin1String("recusadas")) {
            gravar(caminho, {beneficiario(QStringLiteral("1"), QStringLiteral("ANA"), QStringLiteral("7"),
                                          QStringLiteral("XX"), QStringLiteral("1")),
                             beneficiario(QString(), QStringLiteral("SEM MATRICULA"), QStringLiteral("7"),
                                          QStringLiteral("01"), QStringLiteral("2")),
                             beneficiario(QStringLiteral("3"), QStringLiteral("LONGA"), QStringLiteral("7"),
                                          QStringLiteral("01"), QStringLiteral("3")) +
                                 QStringLiteral("X")});
            esperado = MensagemArquivoRecusado + QStringLiteral("\nLinhas não importadas:\nLinha 1: ");
        } else if (caso == QLatin1String("falha")) {
            gatilho = std::make_unique<teste::RecusaDeInsercao>(*banco_, QStringLiteral("NEW.Registro = '00000002'"),
                                                                QStringLiteral("Usuario"));
            esperado = MensagemImportacaoNaoEfetuada + QStringLiteral("\nLinha 2: ");
        } else {
            // The counter lives in the lambda: the first call returns true and goes on, the second
            // returns false and cancels. The other cases pass an empty Progresso.
            progresso = [n = 0](qint64, qint64) mutable { return ++n < 2; };
            esperado = MensagemImportacaoCancelada;
        }
        try {
            IncluirUsuarioTicket(*banco_, empresa.codigo, caminho, Hoje, progresso);
            QFAIL("importou");
        } catch (const Recusa &r) {
            QVERIFY2(r.mensagem().startsWith(esperado), qPrintable(r.mensagem()));
            if (caso == QLatin1String("recusadas"))
                QVERIFY(r.mensagem().endsWith(QStringLiteral("Linha 3: coluna 1259, campo Linha: texto após a coluna 1258")));
        }
        // One row, still active, shows both halves of the undo: no beneficiary was added and the
        // switching off of absent employees didn't stick.
        QCOMPARE(ativos(empresa.codigo), QStringList{"99999"});
        QCOMPARE(contar(QStringLiteral("Usuario")), 1);
    }

    void geraAsFichasDosBeneficiarios()
    {
        auto d = dados();
        const auto empresa = d.empresa();
        // The import that follows switches this employee off because the file doesn't have the
        // registration; the check further down expects no record for such a person.
        const QString ausente = d.usuario(empresa, {.registro = "99999"});
        IncluirUsuarioTicket(*banco_, empresa.codigo, fixture("beneficiarios.txt"), Hoje);
        const auto r = GerarFichasTicket(*banco_, empresa.codigo, empresa.periodo.codigo, QStringLiteral("OPERADOR"), Hoje);
        // A stored quantity of 0 still gives one record: 00012345 was imported with 0 and gets 1,
        // next to 3 for 00000002 and 2 for 00000004.
        QCOMPARE(r.lancadas, 6);   // 1 + 3 + 2
        QCOMPARE(r.recusadas, 0);
        QVERIFY(r.interrupcao.isEmpty());
        // The order number starts again at 001 for each person, and all records of a person carry
        // the bar code stored at the import.
        QCOMPARE(linhas(QStringLiteral("SELECT U.Registro, M.Ordem, M.CodigoBarra, M.Impresso, M.Login, M.MesReferencia "
                                          "FROM Movimento M JOIN Usuario U ON U.Usuario = M.Usuario "
                                          "ORDER BY U.Registro, M.Ordem")),
                 (QStringList{"00000002|001|000000000002|SIM|OPERADOR|12/2026",
                              "00000002|002|000000000002|SIM|OPERADOR|12/2026",
                              "00000002|003|000000000002|SIM|OPERADOR|12/2026",
                              "00000004|001|000000000004|SIM|OPERADOR|12/2026",
                              "00000004|002|000000000004|SIM|OPERADOR|12/2026",
                              "00012345|001|000000000001|SIM|OPERADOR|12/2026"}));
        QCOMPARE(contar(QStringLiteral("Movimento"), QStringLiteral("Usuario = :u"), {{QStringLiteral("u"), ausente}}), 0);
        // One history row for each record created, not one for each person.
        QCOMPARE(contar(QStringLiteral("OcorrenciaFicha"), QStringLiteral("HistoricoMovimento = 'Inclusao da Ficha - Automatico'")),
                 6);
        // Records born printed leave the employees' counts alone.
        QCOMPARE(ler(QStringLiteral("SELECT QuantidadeDeFichas FROM Usuario WHERE Registro = '00000002'")).toInt(), 3);

        // Running the same period again creates nothing. The two totals count different things:
        // lancadas counts records, recusadas counts people, hence 3 and not 6.
        const auto segunda =
            GerarFichasTicket(*banco_, empresa.codigo, empresa.periodo.codigo, QStringLiteral("OPERADOR"), Hoje);
        QCOMPARE(segunda.lancadas, 0);
        QCOMPARE(segunda.recusadas, 3);
        QCOMPARE(contar(QStringLiteral("Movimento")), 6);
    }

    // The records follow the employees by name, one without a name first on
    // both engines (PostgreSQL would put it last).
    void semNomePrimeiro()
    {
        auto d = dados();
        const auto empresa = d.empresa();
        IncluirUsuarioTicket(*banco_, empresa.codigo, fixture("beneficiarios.txt"), Hoje);
        // Added after the import, because an import switches off the employees missing from its
        // file and this one would then get no record.
        const QString semNome = d.usuario(empresa, {.registro = "77777"});
        db::Comando(*banco_, QStringLiteral("UPDATE Usuario SET Nome = NULL WHERE Usuario = :u"))
            .bind(QStringLiteral("u"), semNome)
            .executar();
        // The six records of the three beneficiaries plus one for the employee without a name.
        QCOMPARE(GerarFichasTicket(*banco_, empresa.codigo, empresa.periodo.codigo, QStringLiteral("OPERADOR"), Hoje)
                     .lancadas,
                 7);
        // Sorting by control number shows the order in which records were created: no name, then
        // ANA, JOSÉ and MARIA. Registration order would put 00000002 first, so the two can't be
        // confused.
        QCOMPARE(linhas(QStringLiteral("SELECT U.Registro, M.Ordem FROM Movimento M "
                                          "JOIN Usuario U ON U.Usuario = M.Usuario ORDER BY M.Controle")),
                 (QStringList{"77777|001", "00000004|001", "00000004|002", "00012345|001", "00000002|001",
                              "00000002|002", "00000002|003"}));
    }

    void periodoInativoNaoGera()
    {
        // The period exists but is marked inactive, and the active employee would otherwise
        // qualify. The refusal has to come before any record is written, so the count stays at
        // zero.
        auto d = dados();
        const auto empresa = d.empresa({.periodo = {.ativo = "NAO"}});
        d.usuario(empresa);
        try {
            GerarFichasTicket(*banco_, empresa.codigo, empresa.periodo.codigo, QStringLiteral("OPERADOR"), Hoje);
            QFAIL("gerou");
        } catch (const Recusa &r) {
            QCOMPARE(r.mensagem(), MensagemEmpresaSemPeriodoAtivo);
        }
        QCOMPARE(contar(QStringLiteral("Movimento")), 0);
    }

    void duasEstacoesGerandoAoMesmoTempo()
    {
        auto d = dados();
        const auto empresa = d.empresa();
        IncluirUsuarioTicket(*banco_, empresa.codigo, fixture("beneficiarios.txt"), Hoje);
        // The stations run at the same time and add to the same totals, so the additions take the
        // lock. The work itself stays outside it; holding the lock during the call would make the
        // stations take turns.
        std::mutex trava;
        int lancadas = 0, recusadas = 0;
        // Each station opens its own connection, so the two runs compete in the database as
        // separate sessions. Their errors come back as a list and are checked after both have
        // ended.
        const QStringList erros = teste::emEstacoesSimultaneas(2, [&] { return base_.conectar(); },
                                                               [&](int, db::Banco &banco) {
            const auto r = GerarFichasTicket(banco, empresa.codigo, empresa.periodo.codigo,
                                             QStringLiteral("OPERADOR"), Hoje);
            std::lock_guard<std::mutex> l(trava);
            lancadas += r.lancadas;
            recusadas += r.recusadas;
        });
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
        // The totals don't depend on how the people fall between the stations: whoever issues a
        // person's records, the other is refused for that person. That makes 6 records and 3
        // refusals over both.
        QCOMPARE(lancadas, 6);
        QCOMPARE(recusadas, 3);
        // Groups of 1, 2 and 3 show that no one received a second set or a partial one.
        QCOMPARE(lerLinhas(QStringLiteral("SELECT COUNT(*) FROM Movimento GROUP BY Usuario ORDER BY 1")),
                 (QStringList{"1", "2", "3"}));
        QCOMPARE(contar(QStringLiteral("Movimento")), 6);
    }

    void separaPorCesta()
    {
        const QString saida = arquivo(QStringLiteral("cestas"));
        // The split has two steps: ProcessarArquivo loads the lines into Ticket and counts the
        // basket codes, and gravar writes the files. Between them the user can be asked, so the
        // folder must hold no .TXT file yet.
        auto separacao = ProcessarArquivo(*banco_, fixture("separar.txt"), saida, {});
        QCOMPARE(separacao->linhasCarregadas(), qint64(10));
        QCOMPARE(separacao->tipos(), 2);
        QCOMPARE(PerguntaDaSeparacao(separacao->tipos()),
                 QStringLiteral("Neste Arquivo tem 2 Tipo{s} de Cesta, Deseja Separar Agora?"));
        QCOMPARE(contar(QStringLiteral("Ticket")), 10);
        QCOMPARE(QDir(saida).entryList({QStringLiteral("*.TXT")}, QDir::Files), QStringList{});
        separacao->gravar();
        // One file per basket code, named after the code. The paths aren't sorted by code: 7 comes
        // before 3.
        QCOMPARE(separacao->caminhos(), (QStringList{saida + QStringLiteral("/7.TXT"), saida + QStringLiteral("/3.TXT")}));
        teste::compararBytesComGolden(saida + QStringLiteral("/7.TXT"), fixture("esperado_7.TXT"));
        teste::compararBytesComGolden(saida + QStringLiteral("/3.TXT"), fixture("esperado_3.TXT"));
    }

    void naoSeparaENaoGrava()
    {
        const QString saida = arquivo(QStringLiteral("nao"));
        {
            // The inner block destroys the separation before the folder is read, so files left
            // behind by its destruction would show up as well. Hidden files are listed for the
            // same reason. Discarding gives up the files, not the load: the ten rows stay in
            // Ticket.
            auto separacao = ProcessarArquivo(*banco_, fixture("separar.txt"), saida, {});
            separacao->descartar();
        }
        QCOMPARE(contar(QStringLiteral("Ticket")), 10);
        QCOMPARE(QDir(saida).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }

    void separacaoRecusada_data()
    {
        QTest::addColumn<QString>("cesta");
        QTest::addColumn<QString>("sobra");
        QTest::addColumn<QString>("esperado");
        // The code becomes part of the file name, so this one would give a path in the parent of
        // the output folder.
        QTest::newRow("código que sai da pasta") << "../X" << "" << "Código de cesta não serve de nome de arquivo: \"../X\"";
        QTest::newRow("código com dois pontos") << "C:X" << "" << "Código de cesta não serve de nome de arquivo: \"C:X\"";
        // Text after the last column is a matter for the user, not an immediate refusal: the
        // callback is asked, and its no ends the load as cancelled.
        QTest::newRow("texto após a coluna 1258, Não") << "7" << "Z" << MensagemImportacaoCancelada;
    }
    void separacaoRecusada()
    {
        QFETCH(QString, cesta);
        QFETCH(QString, sobra);
        QFETCH(QString, esperado);
        // A first complete load puts ten rows in Ticket. They are the mark for the check at the
        // end: a refused load must neither replace nor add to them.
        ProcessarArquivo(*banco_, fixture("separar.txt"), arquivo(QStringLiteral("antes")), {})->descartar();
        const QString caminho = arquivo(QStringLiteral("s.txt"));
        // The first line is good and the second carries the case's fault, so the refusal comes
        // with one acceptable line already in the file.
        gravar(caminho, {beneficiario(QStringLiteral("1"), QStringLiteral("ANA"), QStringLiteral("7"), QStringLiteral("01"),
                                      QStringLiteral("1")),
                         beneficiario(QStringLiteral("2"), QStringLiteral("BETO"), cesta, QStringLiteral("01"),
                                      QStringLiteral("2")) + sobra});
        int perguntas = 0;
        try {
            ProcessarArquivo(*banco_, caminho, arquivo(QStringLiteral("depois")), [&](const LinhaRecusada &l) {
                ++perguntas;
                return l.numero != 2;
            });
            QFAIL("separou");
        } catch (const Recusa &r) {
            QCOMPARE(r.mensagem(), esperado);
        }
        QCOMPARE(perguntas, sobra.isEmpty() ? 0 : 1);
        QCOMPARE(contar(QStringLiteral("Ticket")), 10);   // the earlier load stays
        // The output folder may or may not have been created by then; what counts is that it holds
        // no file, hidden ones included.
        QVERIFY(!QFileInfo::exists(arquivo(QStringLiteral("depois"))) ||
                QDir(arquivo(QStringLiteral("depois"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void duasCargasAoMesmoTempo()
    {
        QStringList linhasA, linhasB;
        for (int i = 0; i < 40; ++i) {
            // Each file uses a single basket code, A or B, so its split must give back one file
            // equal to the input byte for byte. A line that strayed over from the other station's
            // load would appear as an extra file or as different bytes.
            linhasA << beneficiario(QString::number(i), QStringLiteral("A%1").arg(i), QStringLiteral("A"),
                                    QStringLiteral("01"), QString::number(i));
            linhasB << beneficiario(QString::number(i), QStringLiteral("B%1").arg(i), QStringLiteral("B"),
                                    QStringLiteral("01"), QString::number(i));
        }
        gravar(arquivo(QStringLiteral("a.txt")), linhasA);
        gravar(arquivo(QStringLiteral("b.txt")), linhasB);
        const QStringList erros = teste::emEstacoesSimultaneas(2, [&] { return base_.conectar(); },
                                                               [&](int estacao, db::Banco &banco) {
            const QString nome = estacao == 0 ? QStringLiteral("a") : QStringLiteral("b");
            auto s = ProcessarArquivo(banco, arquivo(nome + QStringLiteral(".txt")), arquivo(nome), {});
            s->gravar();
        });
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
        QCOMPARE(QDir(arquivo(QStringLiteral("a"))).entryList(QDir::Files), QStringList{"A.TXT"});
        QCOMPARE(QDir(arquivo(QStringLiteral("b"))).entryList(QDir::Files), QStringList{"B.TXT"});
        QCOMPARE(teste::lerBytes(arquivo(QStringLiteral("a/A.TXT"))), teste::lerBytes(arquivo(QStringLiteral("a.txt"))));
        QCOMPARE(teste::lerBytes(arquivo(QStringLiteral("b/B.TXT"))), teste::lerBytes(arquivo(QStringLiteral("b.txt"))));
        // A load replaces the one before it: of the 80 lines read, the 40 of one station remain.
        // Which station that is depends on timing, so only the count is checked.
        QCOMPARE(contar(QStringLiteral("Ticket")), 40);
    }

    void arquivoDeRetorno()
    {
        // With US English as the default locale, a date formatted through it would come out month
        // first. The result file is compared byte by byte under this setting, and the system
        // locale is put back at the end.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        auto d = dados();
        const auto empresa = d.empresa();
        const QStringList usuarios = d.usuarios(empresa, 8);
        const QStringList fichas = d.fichas(empresa.periodo, usuarios);
        // Sets the bar code of the record at that position of fichas, which the rest of the test
        // uses to name records.
        const auto codigo = [&](int i, const QString &barras) {
            banco_->executar(QStringLiteral("UPDATE Movimento SET CodigoBarra = '%1' WHERE Controle = '%2'")
                                 .arg(barras, fichas[i]));
        };
        // Records 0 to 4 get 000000000001 to 000000000005, the number padded to 12 digits.
        for (int i = 0; i < 5; ++i)
            codigo(i, QStringLiteral("%1").arg(i + 1, 12, 10, QLatin1Char('0')));
        // fichas[5] has no bar code; fichas[6] is of another month.
        codigo(6, QStringLiteral("000000000099"));
        // Record 7 brings the month's bar-coded records to six: 0 to 4 and 7. Record 6 has a code
        // too, but the next statement moves it to 11/2026, so it must not be counted.
        codigo(7, QStringLiteral("000000000006"));
        banco_->executar(QStringLiteral("UPDATE Movimento SET MesReferencia = '11/2026' WHERE Controle = '%1'").arg(fichas[6]));
        db::Comando entrega(*banco_, QStringLiteral("UPDATE Movimento SET Entrega = :d WHERE Controle = :c"));
        entrega.bind(QStringLiteral("d"), QDateTime(QDate(2026, 12, 15), QTime(14, 0))).bind(QStringLiteral("c"), fichas[0]).executar();
        // The occurrence types used below. The descriptions go through fromUtf8 because one has an
        // accent, which fromLatin1 would turn into two characters; the codes are plain digits. The
        // last description is 39 characters long.
        for (const auto &[tipo, descricao] : {std::pair{"002", "MUDOU-SE"}, std::pair{"011", "FALECIDO"},
                                              std::pair{"013", "RECUSOU"},
                                              std::pair{"017", "ENDERECO NAO LOCALIZADO"},
                                              std::pair{"099", "DESTINATÁRIO AUSENTE NA HORA DA ENTREGA"}}) {
            db::Comando c(*banco_, QStringLiteral("INSERT INTO Ocorrencia (Ocorrencia, Descricao) VALUES (:o, :d)"));
            c.bind(QStringLiteral("o"), QString::fromLatin1(tipo)).bind(QStringLiteral("d"), QString::fromUtf8(descricao)).executar();
        }
        // Shared by the calls below through the reference capture, so each occurrence gets the
        // next 12-digit code and the codes follow the order of the calls.
        int n = 0;
        const auto ocorrencia = [&](int ficha, const char *tipo) {
            db::Comando c(*banco_, QStringLiteral("INSERT INTO MovimentoOcorrencia (Codigo, Controle, Ocorrencia, Situacao) "
                                                  "VALUES (:c, :f, :o, 'Ficha Retida')"));
            c.bind(QStringLiteral("c"), QStringLiteral("%1").arg(++n, 12, 10, QLatin1Char('0')))
                .bind(QStringLiteral("f"), fichas[ficha])
                .bind(QStringLiteral("o"), QString::fromLatin1(tipo))
                .executar();
        };
        // Together with the delivery above this gives each situation a record: 0 delivered, 1, 2
        // and 7 with one occurrence, 3 with neither, and 4 with two, where 002 has the lower code
        // and 017 the higher.
        ocorrencia(1, "013");
        ocorrencia(2, "099");
        ocorrencia(4, "002");
        ocorrencia(4, "017");
        ocorrencia(7, "011");

        const QString caminho = arquivo(QStringLiteral("retorno.txt"));
        // The value returned is the number of records written, six here, while the golden file
        // settles what each line says.
        QCOMPARE(GerarArquivo(*banco_, QStringLiteral("12/2026"), caminho), qint64(6));
        teste::compararBytesComGolden(caminho, fixture("esperado_retorno.TXT"));

        // A month without bar-coded records writes nothing.
        const QString vazio = arquivo(QStringLiteral("vazio.txt"));
        try {
            GerarArquivo(*banco_, QStringLiteral("01/2027"), vazio);
            QFAIL("gerou");
        } catch (const Recusa &r) {
            QCOMPARE(r.mensagem(), MensagemSemMovimentoNoPeriodo);
        }
        // The refusal must leave no file at all, not even an empty one.
        QVERIFY(!QFileInfo::exists(vazio));
        QLocale::setDefault(QLocale::system());
    }
};

QTEST_GUILESS_MAIN(TestArquivoTicket)
#include "tst_arquivo_ticket.moc"
