// Employee import by stored layouts and employee export, on both engines.

#include "records/gatilho_de_teste.h"
#include "platform/db/banco.h"
#include "platform/files/fixed_width.h"
#include "records/troca/exportacao_de_usuarios.h"
#include "records/troca/importacao_de_usuarios.h"
#include "shell/recusa.h"
#include "support/caso_de_banco.h"
#include "support/golden_bytes.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ktrm;

namespace {

// Fixed date handed to each import as today's date, so results do not depend on the clock.
const QDate Hoje(2026, 12, 17);

// A line of `largura` blanks with texts placed at 1-based columns.
QString linhaCom(int largura, std::initializer_list<std::pair<int, QString>> campos)
{
    // The line starts at its full width and each text replaces as many blanks as it has
    // characters. Columns after it therefore do not shift, provided the text fits. A text for
    // column 9 goes in at index 8, and an empty text leaves its blanks in place.
    QString l(largura, u' ');
    for (const auto &[coluna, texto] : campos)
        l.replace(coluna - 1, texto.size(), texto);
    return l;
}

// Opening write-only truncates, so a second call on the same path replaces the whole content. The
// file is closed when f goes out of scope, so the bytes are on disk before the caller imports
// them. A failed QVERIFY marks the test as failed but returns only from this helper.
void gravar(const QString &caminho, const QStringList &linhas)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    for (const QString &l : linhas)
        f.write(files::encodeCp1252(l) + "\r\n");
}

// "SISTEMA ANTIGO": Registro 1/8, Nome 9/40, Ativo 327/1.
QString linhaAntiga(const QString &registro, const QString &nome, const QString &ativo = QString())
{
    // Leaving out `ativo` keeps column 327 blank, which the import is expected to read as active.
    return linhaCom(342, {{1, registro}, {9, nome}, {327, ativo}});
}

// "VR->KUQ": Registro 2/8, Nome 10/40, Pagina 175/5.
QString linhaVrKuq(const QString &registro, const QString &nome, const QString &pagina)
{
    // Column 1 stays blank because this layout starts at column 2. A registration of fewer than 8
    // characters leaves blanks up to the name.
    return linhaCom(340, {{2, registro}, {10, nome}, {175, pagina}});
}

}  // namespace

// Each test writes a fixed-width file or creates employees, calls the import or export on the
// database held by the base class, then compares rows, counters or exact bytes. Some counts cover
// a whole table with no company filter, so they depend on a test starting without employees left
// by another.
class TestImportacaoDeUsuarios : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestImportacaoDeUsuarios()
        : CasoDeBanco(QStringLiteral("importacao_de_usuarios"))
    {
    }

private:
    // One folder serves the whole test object, so files outlive the test that wrote them. Data
    // rows that reuse a name such as r.txt rely on the file being rewritten.
    QTemporaryDir pasta_;
    QString arquivo(const QString &nome) { return pasta_.filePath(nome); }

    // Seeds before reading, so a test can ask for a built-in layout without preparing the table.
    // An unknown description gives a default layout rather than a failure.
    LayoutDeUsuario layout(const QString &descricao)
    {
        SemearLayouts(*banco_);
        for (const LayoutDeUsuario &l : LerLayouts(*banco_))
            if (l.descricao == descricao)
                return l;
        return {};
    }
    // Yes to every refused line, recording them.
    PerguntaDeLinha sim(QList<LinhaRecusada> &perguntas)
    {
        // The list is captured by reference and must outlive the returned callback. Answers from
        // successive imports accumulate in it.
        return [&perguntas](const LinhaRecusada &l) {
            perguntas << l;
            return true;
        };
    }
    // Columns come back joined by a bar, and a NULL shows as nothing between two bars.
    QStringList linhas(const QString &sql, const db::Valores &parametros = {})
    {
        return teste::lerLinhasUnidas(*banco_, sql, parametros);
    }
    // Employees of one company as comparable text. Ordering by Usuario after Registro keeps the
    // result stable when registrations repeat, so two snapshots can be compared directly.
    QStringList usuarios(const QString &empresa)
    {
        return linhas(QStringLiteral("SELECT Registro, Nome, Ativo, Pagina FROM Usuario WHERE Empresa = :e "
                                        "ORDER BY Registro, Usuario"),
                         {{QStringLiteral("e"), empresa}});
    }

private Q_SLOTS:
    void layoutsEmbutidosEUmNovo()
    {
        SemearLayouts(*banco_);
        SemearLayouts(*banco_);   // twice: nothing doubles
        const QList<LayoutDeUsuario> layouts = LerLayouts(*banco_);
        QCOMPARE(layouts.size(), 3);
        QCOMPARE(layouts[2].codigo, QStringLiteral("00003"));
        QCOMPARE(layouts[2].descricao, LayoutVrKuq);
        // Positions are stored as start/length with three digits each: 175/005 is the five-column
        // Pagina that linhaVrKuq writes at column 175.
        QCOMPARE(layouts[2].posicoes.value(QStringLiteral("Pagina")), QStringLiteral("175/005"));
        QCOMPARE(layouts[1].posicoes.value(QStringLiteral("Ativo")), QStringLiteral("327/001"));

        // The code is left empty because IncluirLayout assigns it: after 00001 to 00003 comes
        // 00004.
        LayoutDeUsuario novo{{}, QStringLiteral("meu layout"), layouts[1].posicoes};
        QCOMPARE(IncluirLayout(*banco_, novo), QStringLiteral("00004"));
        novo.codigo = QStringLiteral("00004");
        novo.descricao = QStringLiteral("OUTRO NOME");
        novo.posicoes[QStringLiteral("Nome")] = QStringLiteral("010/030");
        AlterarLayout(*banco_, novo);
        // The description was stored in capitals when included, and the alteration did not rename
        // it: OUTRO NOME is ignored while the new Nome position is saved.
        QCOMPARE(linhas(QStringLiteral("SELECT Descricao, Nome FROM UsuarioImportar WHERE Codigo = '00004'")),
                 QStringList{"MEU LAYOUT|010/030"});
        // A built-in removed comes back at the next opening; the others stay.
        ExcluirLayout(*banco_, QStringLiteral("00002"));
        SemearLayouts(*banco_);
        // Three built-ins plus the new one make 4. Removing 00002 leaves 3, and seeding again
        // restores only the missing one.
        QCOMPARE(contar(QStringLiteral("UsuarioImportar")), 4);
    }

    void sistemaAntigoLeAtivo()
    {
        const auto empresa = dados().empresa();
        const QString caminho = arquivo(QStringLiteral("antigo.txt"));
        gravar(caminho, {linhaAntiga(QStringLiteral("00000001"), QStringLiteral("ANA"), QStringLiteral("S")),
                         linhaAntiga(QStringLiteral("00000002"), QStringLiteral("BETO"), QStringLiteral("N")),
                         linhaAntiga(QStringLiteral("00000003"), QStringLiteral("CAIO"))});
        const auto r = ImportarUsuarios(*banco_, layout(LayoutSistemaAntigo), empresa.codigo, caminho, Hoje, {});
        QCOMPARE(r.totalLido, 3);
        // Newly inserted employees count as updated too: the company had none before this import.
        QCOMPARE(r.atualizados, 3);
        QCOMPARE(r.cancelados, 0);
        // S becomes SIM, N becomes NAO, and the blank of the third line becomes SIM. TRIM keeps
        // any padding in the stored name out of the comparison.
        QCOMPARE(linhas(QStringLiteral("SELECT Registro, TRIM(Nome), Ativo, QuantidadeDeFichas FROM Usuario "
                                          "ORDER BY Registro")),
                 (QStringList{"00000001|ANA|SIM|0", "00000002|BETO|NAO|0", "00000003|CAIO|SIM|0"}));
    }

    void vrKuqSubstituiOsAtivos()
    {
        auto d = dados();
        const auto empresa = d.empresa();
        const auto outra = d.empresa();
        d.usuario(empresa, {.registro = "99999"});    // absent from the file: ends inactive
        d.usuario(outra, {.registro = "12345"});      // same registration, other company: untouched
        const QString caminho = arquivo(QStringLiteral("vr.txt"));
        // The file names only 12345 and 777. A filled page of 12345 is stored as 123-4-5, and five
        // blanks give an empty page.
        gravar(caminho, {linhaVrKuq(QStringLiteral("12345"), QStringLiteral("ANA"), QStringLiteral("12345")),
                         linhaVrKuq(QStringLiteral("777"), QStringLiteral("BETO"), QStringLiteral("     "))});
        const LayoutDeUsuario vr = layout(LayoutVrKuq);
        ImportarUsuarios(*banco_, vr, empresa.codigo, caminho, Hoje, {});
        const QStringList esperado{"12345|ANA|SIM|123-4-5", "777|BETO|SIM|", "99999|NAO||123-A-B"};
        QCOMPARE(usuarios(empresa.codigo).size(), 3);
        // The generated name of 99999 is not fixed by this test, so its row shows Ativo in the
        // name's place and NULL in the next column. Its page must survive the deactivation.
        // Registrations sort as text, which puts 777 before 99999.
        QCOMPARE(linhas(QStringLiteral("SELECT Registro, CASE WHEN Registro = '99999' THEN Ativo ELSE Nome END, "
                                       "CASE WHEN Registro = '99999' THEN NULL ELSE Ativo END, Pagina FROM Usuario "
                                       "WHERE Empresa = :e ORDER BY Registro"),
                           {{QStringLiteral("e"), empresa.codigo}}),
                 esperado);
        // The other company's employee shares registration 12345, so this fails if the import
        // matches or deactivates without looking at the company.
        QCOMPARE(contar(QStringLiteral("Usuario"), QStringLiteral("Empresa = :e AND Ativo = 'SIM'"),
                        {{QStringLiteral("e"), outra.codigo}}),
                 1);

        // The same file again updates the same employees, and leaves the
        // records they still ask for alone.
        db::Comando(*banco_, QStringLiteral("UPDATE Usuario SET QuantidadeDeFichas = 2 WHERE Empresa = :e"))
            .bind(QStringLiteral("e"), empresa.codigo)
            .executar();
        ImportarUsuarios(*banco_, vr, empresa.codigo, caminho, Hoje, {});
        QCOMPARE(contar(QStringLiteral("Usuario"), QStringLiteral("Empresa = :e"), {{QStringLiteral("e"), empresa.codigo}}),
                 3);
        // All three rows keep the 2 set above, including the inactive 99999. An import that wrote
        // the initial 0 again on update would fail here.
        QCOMPARE(contar(QStringLiteral("Usuario"), QStringLiteral("Empresa = :e AND QuantidadeDeFichas = 2"),
                        {{QStringLiteral("e"), empresa.codigo}}),
                 3);
    }

    void linhaSemRegistroPerguntada()
    {
        const auto empresa = dados().empresa();
        const QString caminho = arquivo(QStringLiteral("vazio.txt"));
        // The bad line sits between two good ones, so the test can tell stopping at it from
        // skipping it.
        gravar(caminho, {linhaAntiga(QStringLiteral("1"), QStringLiteral("ANA")),
                         linhaAntiga(QString(), QStringLiteral("SEM REGISTRO")),
                         linhaAntiga(QStringLiteral("3"), QStringLiteral("CAIO"))});
        const LayoutDeUsuario antigo = layout(LayoutSistemaAntigo);

        // No: nothing written.
        int perguntas = 0;
        try {
            ImportarUsuarios(*banco_, antigo, empresa.codigo, caminho, Hoje, [&](const LinhaRecusada &l) {
                ++perguntas;
                // A failed QCOMPARE executes a plain return, which would not compile in a lambda
                // returning bool. The inner void lambda takes that return, and the outer one still
                // answers No.
                [&] {
                    QCOMPARE(l.numero, qint64(2));
                    QVERIFY(l.texto.contains(QStringLiteral("SEM REGISTRO")));
                    QCOMPARE(TextoDaPergunta(l),
                             QStringLiteral("Registro näo Atualizado ? Continua\n\nLinha 2, coluna 1, campo Registro: "
                                            "registro vazio"));
                }();
                return false;
            });
            QFAIL("importou depois do Não");
        } catch (const Recusa &r) {
            QCOMPARE(r.mensagem(), MensagemImportacaoCancelada);
        }
        QCOMPARE(perguntas, 1);
        QCOMPARE(contar(QStringLiteral("Usuario")), 0);

        // Yes: the line is skipped and counted.
        QList<LinhaRecusada> respondidas;
        const auto r = ImportarUsuarios(*banco_, antigo, empresa.codigo, caminho, Hoje, sim(respondidas));
        // The three lines read split into 2 updated and 1 cancelled, so a skipped line still
        // counts as read.
        QCOMPARE(r.totalLido, 3);
        QCOMPARE(r.atualizados, 2);
        QCOMPARE(r.cancelados, 1);
        QCOMPARE(contar(QStringLiteral("Usuario")), 2);

        // "SISTEMA->SISTEMA" unchanged reads no registration: every line refused, the file too.
        QVERIFY_THROWS_EXCEPTION(Recusa, ImportarUsuarios(*banco_, layout(LayoutSistemaParaSistema), empresa.codigo,
                                                          caminho, Hoje, sim(respondidas)));
    }

    void recusasAntesDeGravar_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::newRow("posição inválida") << "posicao";
        QTest::newRow("arquivo inexistente") << "inexistente";
        QTest::newRow("falha na linha 3") << "falha";
        QTest::newRow("cancelado") << "cancelado";
        QTest::newRow("arquivo alterado entre as passagens") << "alterado";
        // Only the digest tells this one: as many lines, one letter apart.
        QTest::newRow("alterado com as mesmas linhas") << "mesmas linhas";
    }
    // Each row prepares one way for the import to be refused, then checks that a Recusa arrives
    // and that the database is as it was. The branches only change the layout, the source path,
    // the trigger or the progress callback; the import call is common to them.
    void recusasAntesDeGravar()
    {
        QFETCH(QString, caso);
        auto d = dados();
        const auto empresa = d.empresa();
        d.usuario(empresa, {.registro = "99999"});
        const QStringList antes = usuarios(empresa.codigo);
        // The stored number for USUARIO is compared as well, so a refused import must not use up
        // employee numbers.
        const QString serie = numeroGuardado(QStringLiteral("USUARIO"));
        const QString caminho = arquivo(QStringLiteral("r.txt"));
        gravar(caminho, {linhaVrKuq(QStringLiteral("1"), QStringLiteral("ANA"), QString()),
                         linhaVrKuq(QStringLiteral("2"), QStringLiteral("BETO"), QString()),
                         linhaVrKuq(QStringLiteral("3"), QStringLiteral("CAIO"), QString())});
        LayoutDeUsuario vr = layout(LayoutVrKuq);
        QString origem = caminho;
        Progresso progresso;
        // Declared outside the branches so that the trigger object is still alive when the import
        // runs.
        std::unique_ptr<teste::RecusaDeInsercao> gatilho;
        QString esperado;
        if (caso == QLatin1String("posicao")) {
            // The start has two digits here, unlike the three-digit form of the other positions.
            vr.posicoes[QStringLiteral("Bairro")] = QStringLiteral("13/015");
            esperado = QStringLiteral("Posição inválida no campo Bairro");
        } else if (caso == QLatin1String("inexistente")) {
            // esperado stays unset in this case, so a Recusa with any message is accepted.
            origem = arquivo(QStringLiteral("nao_existe.txt"));
        } else if (caso == QLatin1String("falha")) {
            gatilho = std::make_unique<teste::RecusaDeInsercao>(*banco_, QStringLiteral("NEW.Registro = '3'"),
                                                                QStringLiteral("Usuario"));
            esperado = MensagemImportacaoNaoEfetuada + QStringLiteral("\nLinha 3: ");
        } else if (caso == QLatin1String("cancelado")) {
            int chamadas = 0;
            // The counter lives inside the callback: the first call gives 1 and continues, the
            // second gives 2 and asks to stop.
            progresso = [chamadas](qint64, qint64) mutable { return ++chamadas < 2; };   // the second pass's end
            esperado = MensagemImportacaoCancelada;
        } else {
            // The first variant leaves one line where there were three. The second keeps three
            // lines of equal length and only turns CAIO into CAIA, so neither line count nor size
            // gives it away.
            const QStringList novas =
                caso == QLatin1String("alterado")
                    ? QStringList{linhaVrKuq(QStringLiteral("9"), QStringLiteral("OUTRO"), QString())}
                    : QStringList{linhaVrKuq(QStringLiteral("1"), QStringLiteral("ANA"), QString()),
                                  linhaVrKuq(QStringLiteral("2"), QStringLiteral("BETO"), QString()),
                                  linhaVrKuq(QStringLiteral("3"), QStringLiteral("CAIA"), QString())};
            // The first progress call falls between the two passes, so rewriting the file there
            // makes the second pass read other content. The flag limits this to one rewrite, and
            // returning true keeps the import from ending as a cancellation.
            progresso = [caminho, novas, feito = false](qint64, qint64) mutable {
                if (!feito)
                    gravar(caminho, novas);
                feito = true;
                return true;
            };
            esperado = MensagemArquivoAlterado;
        }
        try {
            ImportarUsuarios(*banco_, vr, empresa.codigo, origem, Hoje, {}, progresso);
            QFAIL("importou");
        } catch (const Recusa &r) {
            QVERIFY2(r.mensagem().startsWith(esperado), qPrintable(r.mensagem()));
            // The message must also carry the trigger's own text after the line number, so the
            // database's reason reaches the user.
            if (caso == QLatin1String("falha"))
                QVERIFY(r.mensagem().contains(QStringLiteral("insercao recusada pelo teste")));
        }
        QCOMPARE(usuarios(empresa.codigo), antes);
        QCOMPARE(numeroGuardado(QStringLiteral("USUARIO")), serie);
    }

    void exportacaoPorSituacao_data()
    {
        QTest::addColumn<int>("situacao");
        QTest::addColumn<QByteArray>("esperado");
        // A record is 20 bytes of registration, 60 of name and CRLF, 82 in all. The escapes are Ç
        // and Ã in Windows-1252, one byte each, so padding by bytes equals padding by characters.
        const QByteArray ana = QByteArray("00000010").leftJustified(20, ' ') + QByteArray("ANA \xC7\xC3O").leftJustified(60, ' ') + "\r\n";
        const QByteArray beto = QByteArray("00000020").leftJustified(20, ' ') + QByteArray("BETO").leftJustified(60, ' ') + "\r\n";
        const QByteArray caio = QByteArray("00000030").leftJustified(20, ' ') + QByteArray("CAIO").leftJustified(60, ' ') + "\r\n";
        QTest::newRow("Ativos") << int(SituacaoDoUsuario::Ativos) << ana + caio;
        QTest::newRow("Inativos") << int(SituacaoDoUsuario::Inativos) << beto;
        QTest::newRow("Todos") << int(SituacaoDoUsuario::Todos) << ana + beto + caio;
    }
    void exportacaoPorSituacao()
    {
        QFETCH(int, situacao);
        QFETCH(QByteArray, esperado);
        auto d = dados();
        const auto empresa = d.empresa();
        // Created out of order, so the expected ANA, BETO, CAIO sequence cannot come from
        // insertion order.
        d.usuario(empresa, {.nome = "CAIO", .registro = "00000030"});
        d.usuario(empresa, {.nome = "ANA ÇÃO", .registro = "00000010"});
        d.usuario(empresa, {.nome = "BETO", .registro = "00000020", .ativo = "NAO"});
        d.usuario(d.empresa(), {.nome = "DE OUTRA", .registro = "00000001"});
        const auto s = SituacaoDoUsuario(situacao);
        // Each record ends in one line feed, so counting them gives the expected total: 2, 1 and 3
        // for the three rows.
        QCOMPARE(ContarUsuarios(*banco_, empresa.codigo, s), int(esperado.count('\n')));
        // The test does not create the sub folder and gives no extension. The export has to
        // provide both, and the file is read back with .TXT added.
        const QString caminho = arquivo(QStringLiteral("sub/USUARIOS"));
        QCOMPARE(ExportarUsuarios(*banco_, empresa.codigo, s, caminho), qint64(esperado.count('\n')));
        QCOMPARE(teste::lerBytes(caminho + QStringLiteral(".TXT")), esperado);
    }

    void exportacaoEmPaginas()
    {
        auto d = dados();
        const auto empresa = d.empresa();
        {
            // The employees are inserted in one transaction, confirmed and closed by this block
            // before the export starts.
            db::Transacao t(*banco_);
            d.usuarios(empresa, 4500);
            t.confirmar();
        }
        const QString caminho = arquivo(QStringLiteral("muitos.txt"));
        QCOMPARE(ExportarUsuarios(*banco_, empresa.codigo, SituacaoDoUsuario::Todos, caminho), qint64(4500));
        const QByteArray bytes = teste::lerBytes(caminho);
        // With 82 bytes per record, 4500 employees give 369000 bytes. A record lost or repeated at
        // a page boundary would change the size.
        QCOMPARE(bytes.size(), qsizetype(4500 * 82));
        QVERIFY(bytes.startsWith("00000001"));
        // The last record starts at byte 4499 * 82 = 368918. Finding 00004500 there shows that the
        // order holds through to the end.
        QVERIFY(bytes.mid(4499 * 82).startsWith("00004500"));
    }

    void nomeProposto_data()
    {
        QTest::addColumn<QString>("fantasia");
        QTest::addColumn<QString>("nome");
        QTest::newRow("curta") << "PADARIA" << "PADARIA.TXT";
        // Only the first 8 characters are kept: SUPERMERCADO REAL gives SUPERMER.
        QTest::newRow("longa") << "SUPERMERCADO REAL" << "SUPERMER.TXT";
        QTest::newRow("barra") << "A/B" << "A_B.TXT";
        // This name is exactly 8 characters long, so nothing is cut. The ampersand, colon and dot
        // each become an underscore, while the space stays.
        QTest::newRow("outros") << "C&A: 1.0" << "C_A_ 1_0.TXT";
    }
    void nomeProposto()
    {
        QFETCH(QString, fantasia);
        QFETCH(QString, nome);
        QCOMPARE(NomeDoArquivoDeUsuarios(fantasia), nome);
    }
};

// The guiless main creates a QCoreApplication, so the test needs no display. The moc file is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestImportacaoDeUsuarios)
#include "tst_importacao_de_usuarios.moc"
