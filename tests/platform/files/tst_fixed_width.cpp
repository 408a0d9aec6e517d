// The fixed-width file layer: byte-transparent Windows-1252, line endings,
// fields by column and type, the save-then-rename writer and safe names.

#include "platform/files/fixed_width.h"

#include <unistd.h>

#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace ktrm::files;

namespace {

// A file that cannot be opened reads as empty, so this helper suits comparisons with contents that
// are not empty.
QByteArray lerArquivo(const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A QVERIFY that fails here returns from this helper alone: the test is marked as failed, but its
// caller goes on. The bytes reach the disk at the latest when f is destroyed, before the caller
// reads the file.
void gravarArquivo(const QString &caminho, const QByteArray &bytes)
{
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The marker line tells a file that did not open from one without lines, which gives an empty
// list.
QStringList linhasDe(const QString &caminho)
{
    LineReader leitor(caminho, {});
    if (!leitor.open())
        return {QStringLiteral("<sem arquivo>")};
    QStringList linhas;
    QString linha;
    while (leitor.next(linha))
        linhas << linha;
    return linhas;
}

}  // namespace

// Tests that touch the disk each work in a temporary folder of their own, removed with its
// QTemporaryDir, so they can run in any order or alone.
class TestFixedWidth : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyByteRoundTrips()
    {
        QByteArray todos;
        // CR and LF are left out because the file half of this test writes the text as one line,
        // which they could split or shorten. The other 254 values must survive.
        for (int b = 0; b < 256; ++b)
            if (b != '\r' && b != '\n')
                todos.append(char(b));
        const QString texto = decodeCp1252(todos);
        // The euro sign, and an unassigned byte kept as its own number.
        QCOMPARE(decodeCp1252("\x80\x81\xE9"), QStringLiteral("\u20AC\u0081\u00E9"));
        QCOMPARE(encodeCp1252(texto), todos);

        // Through a file too: written and read back unchanged.
        QTemporaryDir pasta;
        const QString caminho = pasta.filePath(QStringLiteral("bytes.txt"));
        // The second argument lists files that must not be opened, as
        // writerRefusesTheDatabasesFiles shows; here there are none.
        FileWriter escritor(caminho, {});
        QVERIFY(escritor.open());
        escritor.writeLine(texto);
        QVERIFY(escritor.commit());
        // writeLine ends the line with CR LF by itself, and the reader takes both off again.
        QCOMPARE(lerArquivo(caminho), todos + "\r\n");
        QCOMPARE(linhasDe(caminho), QStringList{texto});
    }

    void outsideTheCodePageBecomesQuestionMark()
    {
        // The face outside the 16-bit range is two UTF-16 units but becomes one question mark, not
        // two. The euro sign does have a place in the code page, 0x80.
        QCOMPARE(encodeCp1252(QStringLiteral("Ação € \u4E2D \U0001F600.")), QByteArray("A\xE7\xE3o \x80 ? ?."));
    }

    void lineEndings_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("linhas");
        QTest::newRow("CR LF") << QByteArray("A\r\nB\r\n") << QStringList{"A", "B"};
        QTest::newRow("LF") << QByteArray("A\nB\n") << QStringList{"A", "B"};
        QTest::newRow("sem terminador") << QByteArray("A\r\nB") << QStringList{"A", "B"};
        // An empty line is still a line, so a caller must rely on the result of next() and not on
        // the text to know the end.
        QTest::newRow("linha vazia no meio") << QByteArray("A\r\n\r\nB\r\n") << QStringList{"A", "", "B"};
        // A CR belongs to the line ending just when an LF follows it; elsewhere it is data.
        QTest::newRow("CR solto fica") << QByteArray("A\rB\n") << QStringList{"A\rB"};
        QTest::newRow("vazio") << QByteArray() << QStringList{};
    }
    void lineEndings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, linhas);
        QTemporaryDir pasta;
        const QString caminho = pasta.filePath(QStringLiteral("l.txt"));
        gravarArquivo(caminho, bytes);
        QCOMPARE(linhasDe(caminho), linhas);
        LineReader leitor(caminho, {});
        QVERIFY(leitor.open());
        QByteArray linha;
        while (leitor.next(linha)) {
        }
        QCOMPARE(leitor.lineNumber(), linhas.size());
        QCOMPARE(leitor.position(), bytes.size());
    }

    void fieldsByColumn()
    {
        // Columns count from 1 and each entry gives start and width: 1 to 5, 6 to 7 and 8 to 15.
        // The line width is the last column used, 8 + 8 - 1 = 15.
        const RecordLayout layout({{QStringLiteral("Nome"), 1, 5},
                                   {QStringLiteral("Quantidade"), 6, 2, Align::Right, Padding::Zero, FieldType::Number},
                                   {QStringLiteral("Data"), 8, 8, Align::Left, Padding::Blank, FieldType::Date}});
        QCOMPARE(layout.lineWidth(), 15);
        // text() returns the column as it stands, padding included; value() converts by the
        // field's type. The last argument of value() is the line number that an error would
        // report.
        QCOMPARE(layout.text(QStringLiteral("ANA  0320261217"), QStringLiteral("Nome")), QStringLiteral("ANA  "));
        QCOMPARE(layout.value(QStringLiteral("ANA  0320261217"), QStringLiteral("Quantidade"), 1).toLongLong(), 3);
        QCOMPARE(layout.value(QStringLiteral("ANA  0320261217"), QStringLiteral("Data"), 1).toDate(), QDate(2026, 12, 17));
        // Past the line's end: shortened, then empty.
        QCOMPARE(layout.text(QStringLiteral("AN"), QStringLiteral("Nome")), QStringLiteral("AN"));
        // A number field beyond the end of a short line is a null value, not an error.
        QVERIFY(layout.value(QStringLiteral("AN"), QStringLiteral("Quantidade"), 1).isNull());
        QCOMPARE(extract(QStringLiteral("ABC"), 0, 0), QString());
        // Formatting cuts, pads and joins.
        QCOMPARE(layout.format({QStringLiteral("JOAQUIM"), QStringLiteral("7"), QStringLiteral("20261217")}),
                 QStringLiteral("JOAQU0720261217"));
        // Missing values are formatted as empty ones, so the padding decides what is written:
        // blanks for the name and date, but 00 for the quantity.
        QCOMPARE(layout.format({}), QStringLiteral("     00        "));
    }

    // The byte path of batch exports writes what formatting then encoding writes.
    void fieldAsBytes_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<int>("alinhamento");
        QTest::addColumn<int>("enchimento");
        const QString cedilha = QStringLiteral("AÇÃO");
        const QString fora = QStringLiteral("A\u4E2D\U0001F600B");   // a CJK letter and a surrogate pair
        for (const auto &[nome, valor] : {std::pair{"curto", QStringLiteral("AB")}, std::pair{"longo", QStringLiteral("ABCDEFGHIJ")},
                                          std::pair{"vazio", QString()}, std::pair{"acentos", cedilha},
                                          std::pair{"fora do código", fora}}) {
            // The enums travel as int and are cast back in fieldAsBytes. Each value gets one row
            // padded with blanks on its right and one padded with zeros on its left.
            QTest::addRow("%s à esquerda", nome) << valor << int(Align::Left) << int(Padding::Blank);
            QTest::addRow("%s à direita com zeros", nome) << valor << int(Align::Right) << int(Padding::Zero);
        }
    }

    void fieldAsBytes()
    {
        QFETCH(QString, valor);
        QFETCH(int, alinhamento);
        QFETCH(int, enchimento);
        const Field campo{QStringLiteral("Campo"), 1, 6, Align(alinhamento), Padding(enchimento)};
        // The line already holds a byte, so the test also shows that the field is added after it
        // and that its width does not count what came before.
        QByteArray linha("X");
        appendField(linha, valor, campo);
        QCOMPARE(linha, "X" + encodeCp1252(formatField(valor, campo)));
    }

    void fieldErrorNamesLineColumnAndField()
    {
        const RecordLayout layout({{QStringLiteral("Quantidade"), 77, 2, Align::Left, Padding::Blank, FieldType::Number},
                                   {QStringLiteral("Data"), 1, 8, Align::Left, Padding::Blank, FieldType::Date}});
        // Eight characters and 68 blanks fill columns 1 to 76, which puts X1 at column 77. The
        // first eight are no date either: month 13, day 32.
        const QString linha = QStringLiteral("20261332") + QString(68, u' ') + QStringLiteral("X1");
        try {
            layout.value(linha, QStringLiteral("Quantidade"), 3);
            QFAIL("aceitou X1 como número");
        } catch (const FieldError &e) {
            QCOMPARE(e.line(), 3);
            QCOMPARE(e.column(), 77);
            QCOMPARE(e.field(), QStringLiteral("Quantidade"));
            QVERIFY(e.text().startsWith(QStringLiteral("Linha 3, coluna 77, campo Quantidade: ")));
        }
        QVERIFY_THROWS_EXCEPTION(FieldError, layout.value(linha, QStringLiteral("Data"), 3));
    }

    void writerKeepsTheOldFileUntilCommit()
    {
        QTemporaryDir pasta;
        const QString caminho = pasta.filePath(QStringLiteral("saida.txt"));
        gravarArquivo(caminho, "ANTIGO\r\n");
        {
            FileWriter escritor(caminho, {});
            QVERIFY(escritor.open());
            escritor.writeLine(QStringLiteral("NOVO"));
            // With a line already written, the target still shows the old contents; the new ones
            // may appear there just after commit().
            QCOMPARE(lerArquivo(caminho), QByteArray("ANTIGO\r\n"));
            escritor.cancel();
        }
        QCOMPARE(lerArquivo(caminho), QByteArray("ANTIGO\r\n"));
        {
            FileWriter escritor(caminho, {});
            QVERIFY(escritor.open());
            escritor.writeLine(QStringLiteral("NOVO"));
            // Destroyed without commit, as when a run fails half way.
        }
        QCOMPARE(lerArquivo(caminho), QByteArray("ANTIGO\r\n"));
        // Hidden files are listed as well, so a temporary left by the cancelled or the abandoned
        // writer would show up.
        QCOMPARE(QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"saida.txt"});

        // A target that cannot be replaced (a folder of that name) fails and leaves it.
        const QString pastaNoCaminho = pasta.filePath(QStringLiteral("ocupado"));
        QVERIFY(QDir().mkpath(pastaNoCaminho));
        FileWriter falho(pastaNoCaminho, {});
        // The failure may come at open() or wait until commit(). Both are accepted, as long as an
        // error text is set and the folder is still there.
        if (falho.open()) {
            falho.writeLine(QStringLiteral("X"));
            QVERIFY(!falho.commit());
        }
        QVERIFY(!falho.errorString().isEmpty());
        QVERIFY(QFileInfo(pastaNoCaminho).isDir());
    }

    // Employees' data: the file its owner's only, a folder made for it too.
    void writerKeepsItsFilesPrivate()
    {
        QTemporaryDir pasta;
        // The folder "nova" does not exist yet, so open() has to create it.
        const QString caminho = pasta.filePath(QStringLiteral("nova/saida.txt"));
        FileWriter escritor(caminho, {});
        QVERIFY(escritor.open());
        escritor.writeLine(QStringLiteral("X"));
        QVERIFY(escritor.commit());
        // The mask leaves out Qt's "User" bits, which describe the current user's access, and
        // keeps those of owner, group and others. What remains must be 0600 for the file and,
        // below, 0700 for the folder, which needs the execute bit to be entered.
        QCOMPARE(QFile::permissions(caminho) & QFile::Permissions(0x7077), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(QFile::permissions(pasta.filePath(QStringLiteral("nova"))) & QFile::Permissions(0x7077),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A full disk (a 64 KB tmpfs) is told as such with the file's name, and the old file stays.
    void writerOnAFullDisk()
    {
        QTemporaryDir pasta;
        const QString ponto = pasta.path();
        QProcess montar;
        montar.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                               QStringLiteral("size=64k"), QStringLiteral("tmpfs"), ponto});
        // Mounting needs rights that a developer's machine may not give, so there the test is
        // skipped; under CI the same failure counts, or the case could go untested unnoticed.
        if (!montar.waitForFinished(10000) || montar.exitCode() != 0) {
            const QString motivo = QStringLiteral("sem como montar um tmpfs pequeno: ") + QString::fromLocal8Bit(montar.readAllStandardError());
            if (qEnvironmentVariable("CI") == QLatin1String("true"))
                QFAIL(qPrintable(motivo));
            QSKIP(qPrintable(motivo));
        }
        // Its place matters. Locals are destroyed in reverse order, so the writer declared later
        // closes its file before the unmount, and pasta removes its folder after it. The guard
        // also runs when a check fails and returns early.
        const auto desmontar = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {ponto}); });
        const QString caminho = pasta.filePath(QStringLiteral("USUARIOS.TXT"));
        gravarArquivo(caminho, "ANTIGO\r\n");
        FileWriter escritor(caminho, {});
        QVERIFY(escritor.open());
        // Each line is 78 characters plus CR LF, 80 bytes, so 2000 of them make 160000 bytes
        // against the 65536 available. The calls are not checked one by one: the failure must be
        // remembered and come out at commit().
        for (int i = 0; i < 2000; ++i)
            escritor.writeLine(QString(78, u'x'));
        QVERIFY(!escritor.commit());
        QVERIFY2(escritor.errorString().startsWith(QStringLiteral("Não foi possível gravar o arquivo ") + caminho
                                                   + QStringLiteral(": Disco cheio")),
                 qPrintable(escritor.errorString()));
        QCOMPARE(lerArquivo(caminho), QByteArray("ANTIGO\r\n"));
    }

    // The open database's files are SQLite's alone: a write over any of
    // them, or a read, by whatever name it reaches them, is refused before
    // anything is opened, naming the file; a neighbour is written as always.
    void writerRefusesTheDatabasesFiles_data()
    {
        QTest::addColumn<QString>("alvo");
        QTest::addColumn<bool>("recusado");
        QTest::newRow("o banco") << QStringLiteral("Cesta.db") << true;
        QTest::newRow("o log") << QStringLiteral("Cesta.db-wal") << true;
        // This file is not on the disk in this test, so the refusal has to work from the name,
        // without a file to compare.
        QTest::newRow("a memória, ainda por fazer") << QStringLiteral("Cesta.db-shm") << true;
        QTest::newRow("por outro caminho") << QStringLiteral("sub/../Cesta.db") << true;
        QTest::newRow("por uma pasta ligada") << QStringLiteral("ligada/Cesta.db-wal") << true;
        QTest::newRow("por uma ligação") << QStringLiteral("ATALHO.TXT") << true;
        // A hard link has no target to follow and its path differs from the listed ones, so
        // comparing resolved paths is not enough: the file itself has to be recognised.
        QTest::newRow("por uma ligação física") << QStringLiteral("MESMO.TXT") << true;
        // The name begins with the database's own, which would be refused by a comparison of
        // beginnings.
        QTest::newRow("o vizinho") << QStringLiteral("Cesta.db.txt") << false;
    }

    void writerRefusesTheDatabasesFiles()
    {
        QFETCH(QString, alvo);
        QFETCH(bool, recusado);
        QTemporaryDir pasta;
        const QString banco = pasta.filePath(QStringLiteral("Cesta.db"));
        gravarArquivo(banco, "SQLite format 3");
        gravarArquivo(banco + QStringLiteral("-wal"), "LOG");
        QVERIFY(QDir().mkpath(pasta.filePath(QStringLiteral("sub"))));
        QVERIFY(QFile::link(pasta.path(), pasta.filePath(QStringLiteral("ligada"))));
        QVERIFY(QFile::link(banco, pasta.filePath(QStringLiteral("ATALHO.TXT"))));
        // QFile::link makes symbolic links on Unix, so the hard link needs the system call.
        QCOMPARE(::link(QFile::encodeName(banco).constData(),
                        QFile::encodeName(pasta.filePath(QStringLiteral("MESMO.TXT"))).constData()),
                 0);
        // The names are given whether or not the files exist: -shm and -journal are absent here.
        const QStringList doBanco{banco, banco + QStringLiteral("-wal"), banco + QStringLiteral("-shm"),
                                  banco + QStringLiteral("-journal")};
        // Taken before the writer opens anything and compared after a refusal, to show that no
        // temporary or new file was created.
        const QStringList antes = QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        const QString caminho = pasta.filePath(alvo);
        FileWriter escritor(caminho, doBanco);
        QCOMPARE(escritor.open(), !recusado);
        if (recusado) {
            QCOMPARE(escritor.errorString(), QStringLiteral("Não foi possível gravar o arquivo ") + caminho
                                                 + QStringLiteral(": é um arquivo do banco de dados em uso"));
            QCOMPARE(QDir(pasta.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), antes);
            LineReader leitor(caminho, doBanco);
            QVERIFY(!leitor.open());
            QCOMPARE(leitor.errorString(), QStringLiteral("Não foi possível ler o arquivo ") + caminho
                                               + QStringLiteral(": é um arquivo do banco de dados em uso"));
        } else {
            escritor.writeLine(QStringLiteral("RELATORIO"));
            QVERIFY(escritor.commit());
            QCOMPARE(lerArquivo(caminho), QByteArray("RELATORIO\r\n"));
        }
        // Checked for refused and accepted targets alike: writing the neighbour must not touch the
        // database either.
        QCOMPARE(lerArquivo(banco), QByteArray("SQLite format 3"));
        QCOMPARE(lerArquivo(banco + QStringLiteral("-wal")), QByteArray("LOG"));
    }

    void nameParts_data()
    {
        QTest::addColumn<QString>("parte");
        QTest::addColumn<bool>("aceita");
        QTest::newRow("00001") << QStringLiteral("00001") << true;
        QTest::newRow("acentos e brancos") << QStringLiteral("CESTA NATAL ÇÃ") << true;
        QTest::newRow("vazio") << QString() << false;
        // One dot and two dots name the folder itself and its parent, so neither can be a file's
        // name.
        QTest::newRow("ponto") << QStringLiteral(".") << false;
        QTest::newRow("dois pontos") << QStringLiteral("..") << false;
        QTest::newRow("../X") << QStringLiteral("../X") << false;
        QTest::newRow("A/B") << QStringLiteral("A/B") << false;
        // Backslash and colon are ordinary characters in a Linux file name, but they separate
        // folders and drives on Windows, so they are refused on every platform.
        QTest::newRow("A\\B") << QStringLiteral("A\\B") << false;
        QTest::newRow("C:X") << QStringLiteral("C:X") << false;
        QTest::newRow("tab") << QStringLiteral("A\tB") << false;
        // The system's file calls end a name at the zero character, so what follows it would be
        // silently lost.
        QTest::newRow("NUL") << QString(QStringLiteral("A") + QChar(0)) << false;
    }
    void nameParts()
    {
        QFETCH(QString, parte);
        QFETCH(bool, aceita);
        QCOMPARE(validNamePart(parte), aceita);
        // The result is optional and is dereferenced just for accepted parts. For refused ones
        // nothing is asked about the name with its extension, since an empty part plus .TXT is no
        // longer empty; the bare part is checked below.
        const auto caminho = pathInFolder(QStringLiteral("/tmp/pasta"), {parte + QStringLiteral(".TXT")});
        if (aceita)
            QCOMPARE(*caminho, QStringLiteral("/tmp/pasta/") + parte + QStringLiteral(".TXT"));
        QCOMPARE(pathInFolder(QStringLiteral("/tmp/pasta"), {parte}).has_value(), aceita);
    }
};

QTEST_GUILESS_MAIN(TestFixedWidth)
#include "tst_fixed_width.moc"
