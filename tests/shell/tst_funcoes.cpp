/*
 * Checks the helper functions for padded numbers, check digits and password scrambling, and the
 * classes that read and write the settings files Host.Ini and KTRM.Ini. The function tests are
 * mostly tables of input and expected output. The settings tests work in temporary folders and
 * cover a first run that asks and writes, a later run that reads without asking, and failures that
 * end in EncerrarPrograma with a reason. The two halves meet in Host.Ini, where the password is
 * stored scrambled with the key used here.
 */
#include "shell/configuracao.h"
#include "shell/funcoes.h"
#include "shell/host.h"
#include "platform/ui/mascara.h"
#include "support/dialogos_roteirizados.h"

#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace ktrm;

// A slot with a _data partner runs once for each row that the partner adds.
class TestFuncoes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void incrementaComZeros_data();
    void incrementaComZeros();
    void incrementaComZerosRecusaTexto_data();
    void incrementaComZerosRecusaTexto();
    void preenchimentos();
    void digitoControle_data();
    void digitoControle();
    void validaCgcCpf_data();
    void validaCgcCpf();
    void validaCpf_data();
    void validaCpf();
    void campoMascarado_data();
    void campoMascarado();

    void embaralhaIdaEVolta();
    void embaralhaSementesDiferentes();
    void embaralhaChaveDaVolta();
    void embaralhaModosETextosInvalidos_data();
    void embaralhaModosETextosInvalidos();

    void primeiraExecucao_data();
    void primeiraExecucao();
    void arquivoExistenteNaoPergunta();
    void bancoSumidoRecusado_data();
    void bancoSumidoRecusado();
    void arquivosDeConfiguracaoComFalha();
    void configuracaoSoDoDono();
};

void TestFuncoes::incrementaComZeros_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<qint64>("incremento");
    QTest::addColumn<int>("largura");
    QTest::addColumn<QString>("esperado");
    // The width is a minimum: 41 + 1 gives 42, padded to 00042, while 99 + 1 at width 2 gives 100
    // and is not cut.
    QTest::newRow("avanca") << "00041" << qint64(1) << 5 << "00042";
    QTest::newRow("vazio conta como zero") << "" << qint64(1) << 3 << "001";
    QTest::newRow("nunca corta") << "123" << qint64(0) << 2 << "123";
    QTest::newRow("cresce") << "99" << qint64(1) << 2 << "100";
    QTest::newRow("cinco para seis digitos") << "99999" << qint64(1) << 5 << "100000";
    QTest::newRow("brancos a esquerda e sinal") << "  +7" << qint64(0) << 3 << "007";
    // This row and the next pass 2147483647, so they would fail if the sum were made in 32 bits.
    QTest::newRow("onze digitos") << "09999999999" << qint64(1) << 11 << "10000000000";
    QTest::newRow("doze digitos") << "999999999999" << qint64(1) << 12 << "1000000000000";
}

void TestFuncoes::incrementaComZeros()
{
    QFETCH(QString, texto);
    QFETCH(qint64, incremento);
    QFETCH(int, largura);
    QFETCH(QString, esperado);
    QCOMPARE(IncrementaComZeros(texto, incremento, largura), esperado);
}

void TestFuncoes::incrementaComZerosRecusaTexto_data()
{
    QTest::addColumn<QString>("texto");
    QTest::newRow("letras") << "12A";
    QTest::newRow("decimal") << "1.5";
    QTest::newRow("branco no meio") << "1 2";
    // Twenty nines exceed 9223372036854775807, the largest signed 64-bit value, so the text must
    // be refused and not wrap around.
    QTest::newRow("fora de 64 bits") << "99999999999999999999";
}

void TestFuncoes::incrementaComZerosRecusaTexto()
{
    QFETCH(QString, texto);
    QVERIFY_THROWS_EXCEPTION(ErroDeConversao, IncrementaComZeros(texto, 1, 5));
}

void TestFuncoes::preenchimentos()
{
    // Padding fills up to the width and leaves longer input whole, for numbers and text alike.
    QCOMPARE(ZerosAEsquerda(7, 3), QStringLiteral("007"));
    QCOMPARE(ZerosAEsquerda(12345, 3), QStringLiteral("12345"));
    QCOMPARE(EspacosADireita(QStringLiteral("AB"), 4), QStringLiteral("AB  "));
    QCOMPARE(EspacosAEsquerda(QStringLiteral("AB"), 4), QStringLiteral("  AB"));
    QCOMPARE(EspacosADireita(QStringLiteral("ABCDE"), 4), QStringLiteral("ABCDE"));
}

void TestFuncoes::digitoControle_data()
{
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("digito");
    // The rows fit a modulus 11 sum with weights 2 to 9 from the right. For 12345 it is 5*2 + 4*3
    // + 3*4 + 2*5 + 1*6 = 50, and 50 * 10 mod 11 = 5. For 6 it is 12, and 120 mod 11 = 10, which
    // becomes 1.
    QTest::newRow("primeira ficha") << "00000000001" << "9";
    QTest::newRow("12345") << "00000012345" << "5";
    QTest::newRow("resto 10 da 1") << "00000000006" << "1";
    QTest::newRow("resto 0") << "00000000000" << "0";
    // Past the eighth digit the weights start over at 2: the sum is 228, and 2280 mod 11 = 3.
    // Weights running on to 12 would give 420 and the digit 9.
    QTest::newRow("todos os pesos") << "98765432100" << "3";
}

void TestFuncoes::digitoControle()
{
    QFETCH(QString, numero);
    QFETCH(QString, digito);
    QCOMPARE(DigitoControle(numero), digito);
    // Ten digits, or a letter in the last of eleven places, must throw and not give a digit for a
    // partial number.
    QVERIFY_THROWS_EXCEPTION(ErroDeConversao, DigitoControle(numero.left(10)));
    QVERIFY_THROWS_EXCEPTION(ErroDeConversao, DigitoControle(numero.left(10) + QLatin1Char('X')));
}

void TestFuncoes::validaCgcCpf_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valido");
    // Weights 5 4 3 2 9 8 7 6 5 4 3 2 over 112223330001 give 102, remainder 3 by 11, so the first
    // digit is 11 - 3 = 8. With the 8 appended and the weights starting at 6, the sum is 120,
    // remainder 10, so the second is 1.
    QTest::newRow("cnpj valido") << "11.222.333/0001-81" << true;
    QTest::newRow("ultimo digito errado") << "11.222.333/0001-82" << false;
    QTest::newRow("primeiro digito errado") << "11.222.333/0001-71" << false;
    // An eleven-digit CPF typed into the fourteen places of the CNPJ mask leaves the last three
    // blank: 111.444.777-35 reads as 11.144.477/735 with blanks after it.
    QTest::newRow("cpf nos primeiros lugares") << "11.144.477/735 -  " << true;
    QTest::newRow("cpf errado nos primeiros lugares") << "11.144.477/736 -  " << false;
    QTest::newRow("cpf com resto 1 no primeiro digito") << "12.345.678/909 -  " << true;
    QTest::newRow("branco entre os doze") << "11.222. 33/0001-81" << false;
    QTest::newRow("letra no digito") << "11.222.333/0001-8A" << false;
    QTest::newRow("vazio") << "" << false;
    QTest::newRow("so brancos") << "  .   .   /    -  " << false;
}

void TestFuncoes::validaCgcCpf()
{
    QFETCH(QString, texto);
    QFETCH(bool, valido);
    QCOMPARE(ValidaCgcCpf(texto), valido);
}

void TestFuncoes::validaCpf_data()
{
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valido");
    // Weights 10 down to 2 over 111444777 give 162, remainder 8 by 11, so 3. Weights 11 down to 2
    // with the 3 appended give 204, remainder 6, so 5.
    QTest::newRow("valido") << "111.444.777-35" << true;
    QTest::newRow("segundo digito errado") << "111.444.777-36" << false;
    // 123456789 sums to 210, remainder 1, and 11 - 1 = 10 does not fit in one digit, so it becomes
    // 0. The next row makes sure it is not taken as 1.
    QTest::newRow("resto 1 no primeiro digito da 0") << "123.456.789-09" << true;
    QTest::newRow("resto 1 nao da 1") << "123.456.789-19" << false;
    // An empty text passes here, unlike in ValidaCgcCpf, but a mask with blank places does not.
    QTest::newRow("vazio vale") << "" << true;
    QTest::newRow("so brancos nao vale") << "   .   .   -  " << false;
    QTest::newRow("curto") << "111.444" << false;
    QTest::newRow("letra") << "111.44A.777-35" << false;
}

void TestFuncoes::validaCpf()
{
    QFETCH(QString, texto);
    QFETCH(bool, valido);
    QCOMPARE(ValidaCpf(texto), valido);
}

void TestFuncoes::campoMascarado_data()
{
    QTest::addColumn<QString>("mascara");
    QTest::addColumn<QString>("digitado");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<bool>("valido");
    const QString cnpj = QStringLiteral("99.999.999/9999-99");
    QTest::newRow("cnpj inteiro") << cnpj << "11222333000181" << "11.222.333/0001-81" << true;
    QTest::newRow("cpf nos primeiros lugares") << cnpj << "11144477735" << "11.144.477/735 -  " << true;
    QTest::newRow("nada digitado") << cnpj << "" << "  .   .   /    -  " << false;
}

void TestFuncoes::campoMascarado()
{
    // The CNPJ/CPF checks count places, so empty places must read as blanks.
    QFETCH(QString, mascara);
    QFETCH(QString, digitado);
    QFETCH(QString, texto);
    QFETCH(bool, valido);
    QLineEdit campo;
    // With an input mask set, QLineEdit::text() drops the blanks, so the tests read the field
    // through ui::textoComMascara. The keys carry digits alone and the mask supplies the
    // separators.
    ui::aplicarMascara(campo, mascara);
    QTest::keyClicks(&campo, digitado);
    QCOMPARE(ui::textoComMascara(campo), texto);
    QCOMPARE(ValidaCgcCpf(ui::textoComMascara(campo)), valido);
}

// The key has 21 characters and begins with '@', code 64. The worked example and the wrap-around
// test below depend on these two facts.
static const QString chave = QStringLiteral("@QW@Dolmena@PKVZLNJU@");

void TestFuncoes::embaralhaIdaEVolta()
{
    // The sum is taken modulo 255, where 0 and 255 are the same, so the round trip is tried over
    // codes 1 to 254. The result has two hex digits for the seed and two for each character: 2 + 2
    // * 254 = 510.
    QString todos;
    for (int c = 1; c <= 254; ++c)
        todos += QChar(c);
    for (int semente : {0, 1, 127, 254, 255}) {
        const QString hex = Embaralha(QStringLiteral("E"), todos, chave, [=] { return semente; });
        QCOMPARE(hex.size(), 2 + 2 * todos.size());
        QCOMPARE(hex, hex.toUpper());
        // Decoding is given no seed, because the text carries it in its first two digits.
        QCOMPARE(Embaralha(QStringLiteral("D"), hex, chave), todos);
    }
    // "A" with seed 0 under a key starting with '@': (0 + 65) mod 255 xor 64 = 1.
    QCOMPARE(Embaralha(QStringLiteral("E"), QStringLiteral("A"), chave, [] { return 0; }), QStringLiteral("0001"));
}

void TestFuncoes::embaralhaSementesDiferentes()
{
    // The same text under two seeds gives two results, so equal passwords need not look equal when
    // stored. Both decode with the key alone.
    const QString a = Embaralha(QStringLiteral("E"), QStringLiteral("segredo"), chave, [] { return 10; });
    const QString b = Embaralha(QStringLiteral("E"), QStringLiteral("segredo"), chave, [] { return 200; });
    QVERIFY(a != b);
    QCOMPARE(Embaralha(QStringLiteral("D"), a, chave), QStringLiteral("segredo"));
    QCOMPARE(Embaralha(QStringLiteral("D"), b, chave), QStringLiteral("segredo"));
}

void TestFuncoes::embaralhaChaveDaVolta()
{
    // The 22nd character is scrambled with the first key character again:
    // the same as a 22-character key whose last character is the first.
    const QString senha = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const auto semente = [] { return 33; };
    const QString comVolta = Embaralha(QStringLiteral("E"), senha, chave, semente);
    // 2 + 2 * 22 = 46 digits cover the seed and 22 letters, the last of which is the first to
    // reuse the key. The prefixes can be compared because a letter's digits do not depend on the
    // letters after it. The full round trip then covers the other four.
    QCOMPARE(comVolta.left(2 + 2 * 22),
             Embaralha(QStringLiteral("E"), senha.left(22), chave + chave.at(0), semente));
    QCOMPARE(Embaralha(QStringLiteral("D"), comVolta, chave), senha);
}

void TestFuncoes::embaralhaModosETextosInvalidos_data()
{
    QTest::addColumn<QString>("modo");
    QTest::addColumn<QString>("texto");
    // An unknown mode or a text that cannot be decoded gives an empty string, not an exception.
    // Modes are case sensitive, so e and d are unknown. A text with a seed and nothing after it,
    // such as 7F, also gives an empty string.
    QTest::newRow("modo minusculo") << "e" << "abc";
    QTest::newRow("modo desconhecido") << "X" << "abc";
    QTest::newRow("d minusculo") << "d" << "0001";
    QTest::newRow("so a semente") << "D" << "7F";
    QTest::newRow("nao hexadecimal") << "D" << "00ZZ";
    QTest::newRow("vazio") << "D" << "";
}

void TestFuncoes::embaralhaModosETextosInvalidos()
{
    QFETCH(QString, modo);
    QFETCH(QString, texto);
    QCOMPARE(Embaralha(modo, texto, chave), QString());
}

void TestFuncoes::primeiraExecucao_data()
{
    // Answers are listed in the order asked: server, port, database, login, password; SQLite asks
    // for the file alone. The port and base columns are not compared in rows that end the program
    // or use SQLite.
    QTest::addColumn<bool>("postgres");
    QTest::addColumn<QStringList>("respostas");
    QTest::addColumn<QString>("encerra");   // the reason shown, or empty
    QTest::addColumn<QString>("senha");     // the password stored
    QTest::addColumn<int>("porta");         // PostgreSQL's, as stored
    QTest::addColumn<QString>("base");
    const QString fim = QStringLiteral(" não informado. O programa será encerrado.");
    const QString p = QStringLiteral("5432"), b = QStringLiteral("Cesta");
    QTest::newRow("servidor vazio encerra") << true << QStringList{QStringLiteral("   ")} << QStringLiteral("Servidor") + fim
                                            << "" << 0 << "";
    QTest::newRow("porta vazia encerra") << true << QStringList{QStringLiteral("srv01"), QString()}
                                         << QStringLiteral("Porta do servidor") + fim << "" << 0 << "";
    QTest::newRow("banco vazio encerra") << true << QStringList{QStringLiteral("srv01"), p, QStringLiteral(" ")}
                                         << QStringLiteral("Banco de dados") + fim << "" << 0 << "";
    QTest::newRow("login vazio encerra") << true << QStringList{QStringLiteral("srv01"), p, b, QString()}
                                         << QStringLiteral("Login do servidor") + fim << "" << 0 << "";
    QTest::newRow("arquivo vazio encerra") << false << QStringList{QString()}
                                           << QStringLiteral("Arquivo do banco de dados") + fim << "" << 0 << "";
    QTest::newRow("sem senha") << true << QStringList{QStringLiteral("srv01"), p, b, QStringLiteral("cesta"), QString()}
                               << "" << "" << 5432 << "Cesta";
    // The blanks around the server name stay in the file, while LerServidor returns the name
    // without them.
    QTest::newRow("brancos guardados como digitados")
        << true << QStringList{QStringLiteral("  srv01  "), p, b, QStringLiteral("cesta"), QStringLiteral("s3nh@")} << ""
        << "s3nh@" << 5432 << "Cesta";
    // The euro sign is code 8364, which does not fit in the two hex digits given to a character,
    // so the password is refused and asked for again.
    QTest::newRow("senha que não se grava é pedida de novo")
        << true
        << QStringList{QStringLiteral("srv01"), p, b, QStringLiteral("cesta"), QStringLiteral("€uro"), QStringLiteral("euro")}
        << "" << "euro" << 5432 << "Cesta";
    // 54x is not a number and 70000 is above 65535, the highest port, so a third answer is needed;
    // 5433 is then taken without its blanks.
    QTest::newRow("outra porta e outro banco; porta inválida pedida de novo")
        << true
        << QStringList{QStringLiteral("srv01"), QStringLiteral("54x"), QStringLiteral("70000"), QStringLiteral(" 5433 "),
                       QStringLiteral(" Cestas2 "), QStringLiteral("cesta"), QString()}
        << "" << "" << 5433 << "Cestas2";
    QTest::newRow("arquivo SQLite") << false << QStringList{QStringLiteral("Cesta.db")} << "" << "" << 0 << "";
}

void TestFuncoes::primeiraExecucao()
{
    QFETCH(bool, postgres);
    QFETCH(QStringList, respostas);
    QFETCH(QString, encerra);
    QFETCH(QString, senha);
    QFETCH(int, porta);
    QFETCH(QString, base);
    QTemporaryDir pasta;
    teste::DialogosRoteirizados dialogos;
    // The first prompt is the choice of engine: Yes for PostgreSQL, No for SQLite. It must be
    // queued ahead of the typed answers.
    postgres ? dialogos.sim() : dialogos.nao();
    for (const QString &r : respostas)
        dialogos.responder(r);
    ArquivoHost host(pasta.path(), chave, dialogos);

    if (!encerra.isEmpty()) {
        try {
            host.LerServidor();
            QFAIL("a resposta vazia deveria encerrar");
        } catch (const EncerrarPrograma &e) {
            QCOMPARE(e.motivo(), encerra);
        }
        // An empty answer must leave no half-filled file, or the next run would find Host.Ini and
        // not ask again.
        QVERIFY(!QFile::exists(host.caminho()));
        return;
    }
    const QString servidor = respostas.first();
    QCOMPARE(host.LerServidor(), servidor.trimmed());
    QVERIFY(dialogos.roteiroVazio());
    QCOMPARE(dialogos.mostrados.first(), PerguntaDoMotor);
    QCOMPARE(dialogos.mostrados.contains(SenhaNaoGravavel), senha == QLatin1String("euro"));
    QSettings ini(host.caminho(), QSettings::IniFormat);
    QCOMPARE(ini.value(QStringLiteral("Host/Servidor")).toString(), servidor);
    QCOMPARE(ini.value(QStringLiteral("Host/Motor")).toString(), postgres ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"));
    const QString guardada = ini.value(QStringLiteral("Host/Password")).toString();
    // An empty password is stored empty and not as a scrambled text. The next check needs its
    // second condition because any string contains the empty one.
    QCOMPARE(guardada.isEmpty(), senha.isEmpty());
    QVERIFY(!guardada.contains(senha) || senha.isEmpty());
    QCOMPARE(host.LerSenhaServidor(), senha);
    QCOMPARE(QFile::permissions(host.caminho()) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    // The first run makes the new database: the missing file is no refusal then.
    const db::ConfiguracaoBanco c = host.configuracaoDoBanco();
    // This is the same host object that has just asked the questions. A new ArquivoHost over the
    // same SQLite settings would refuse the missing file, as bancoSumidoRecusado shows.
    QCOMPARE(c.motor, postgres ? db::Motor::PostgreSQL : db::Motor::SQLite);
    if (postgres) {
        QCOMPARE(c.login, QStringLiteral("cesta"));
        QCOMPARE(c.porta, porta);
        QCOMPARE(c.baseDeDados, base);
        QCOMPARE(dialogos.mostrados.count(QStringLiteral("Porta inválida: 54x")), porta == 5433 ? 1 : 0);
    }
}

void TestFuncoes::bancoSumidoRecusado_data()
{
    QTest::addColumn<QByteArray>("conteudo");   // empty: no file at all
    QTest::addColumn<QString>("motivo");
    QTest::newRow("arquivo inexistente") << QByteArray() << "O arquivo do banco de dados não existe: ";
    // The dash is a flag that asks for the file to be created. It is never written, so the file
    // has 0 bytes.
    QTest::newRow("arquivo de 0 bytes") << QByteArray("-") << "O arquivo do banco de dados está vazio: ";
}

void TestFuncoes::bancoSumidoRecusado()
{
    // Only a first run makes a new database; later a missing one is named, not replaced.
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, motivo);
    QTemporaryDir pasta;
    {
        // The braces end the QSettings object, which writes the file on destruction, before
        // ArquivoHost reads it. No Host/Motor is set, and the refusal over a database file shows
        // that Cesta.db is then taken as SQLite.
        QSettings ini(pasta.filePath(QStringLiteral("Host.Ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Host/Servidor"), QStringLiteral("Cesta.db"));
    }
    // The settings hold a relative name, which must be resolved against the program folder and
    // shown in full in the reason.
    const QString arquivo = QDir(pasta.path()).absoluteFilePath(QStringLiteral("Cesta.db"));
    if (!conteudo.isEmpty()) {
        QFile vazio(arquivo);
        QVERIFY(vazio.open(QIODevice::WriteOnly));
    }
    teste::DialogosRoteirizados dialogos;
    ArquivoHost host(pasta.path(), chave, dialogos);
    try {
        host.configuracaoDoBanco();
        QFAIL("o banco sumido deveria ser recusado");
    } catch (const EncerrarPrograma &e) {
        QCOMPARE(e.motivo(), motivo + arquivo);
    }
    // The refusal must leave the disk as it was: no new file in place of the missing one, and the
    // empty one kept.
    QCOMPARE(QFileInfo(arquivo).exists(), !conteudo.isEmpty());
}

void TestFuncoes::arquivosDeConfiguracaoComFalha()
{
    // Each failure names the file; a folder in the file's place cannot be
    // read even by root, and nothing can be written under a file.
    QTemporaryDir pasta;
    QVERIFY(QDir(pasta.path()).mkdir(QStringLiteral("Host.Ini")));
    QVERIFY(QDir(pasta.path()).mkdir(QStringLiteral("KTRM.Ini")));
    teste::DialogosRoteirizados dialogos;
    ArquivoHost ilegivel(pasta.path(), chave, dialogos);
    try {
        ilegivel.configuracaoDoBanco();
        QFAIL("Host.Ini ilegível deveria encerrar");
    } catch (const EncerrarPrograma &e) {
        QCOMPARE(e.motivo(), QStringLiteral("Não foi possível ler o arquivo ") + ilegivel.caminho());
    }
    try {
        // Configuracao is constructed over the unreadable file too; the exception may come from
        // the constructor or from verificar, and either satisfies this test.
        Configuracao(pasta.path()).verificar();
        QFAIL("KTRM.Ini ilegível deveria encerrar");
    } catch (const EncerrarPrograma &e) {
        QCOMPARE(e.motivo(), QStringLiteral("Não foi possível ler o arquivo ") + pasta.filePath(QStringLiteral("KTRM.Ini")));
    }

    QFile arquivo(pasta.filePath(QStringLiteral("arquivo")));
    QVERIFY(arquivo.open(QIODevice::WriteOnly));
    arquivo.close();
    const QString semEscrita = pasta.filePath(QStringLiteral("arquivo/programa"));
    // All the answers SQLite needs are queued, so the questions succeed and the failure comes from
    // writing the file.
    dialogos.nao().responder(QStringLiteral("Cesta.db"));
    ArquivoHost semPasta(semEscrita, chave, dialogos);
    try {
        semPasta.LerServidor();
        QFAIL("a pasta sem escrita deveria encerrar");
    } catch (const EncerrarPrograma &e) {
        QCOMPARE(e.motivo(), QStringLiteral("Não foi possível gravar o arquivo ") + semPasta.caminho());
    }
}

void TestFuncoes::configuracaoSoDoDono()
{
    QTemporaryDir pasta;
    // With umask 022 a new file would normally be readable by group and others, so the check shows
    // that Configuracao itself restricts it; a stricter umask in the environment would hide that.
    // The umask belongs to the whole process, so it is put back right after the write.
    const mode_t antes = ::umask(022);
    {
        Configuracao configuracao(pasta.path());
        configuracao.settings().setValue(QStringLiteral("Impressora/Fila"), QStringLiteral("epson"));
        configuracao.gravar();
    }
    ::umask(antes);
    const QString arquivo = pasta.filePath(QStringLiteral("KTRM.Ini"));
    QVERIFY(QFile::exists(arquivo));
    QCOMPARE(QFile::permissions(arquivo) & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
}

void TestFuncoes::arquivoExistenteNaoPergunta()
{
    QTemporaryDir pasta;
    {
        // No port or database name is written, so the 5432 and Cesta checked below are defaults.
        QSettings ini(pasta.filePath(QStringLiteral("Host.Ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Host/Servidor"), QStringLiteral("db.local"));
        ini.setValue(QStringLiteral("Host/Password"), QStringLiteral("nao-e-hex"));
        ini.setValue(QStringLiteral("Host/Motor"), QStringLiteral("PostgreSQL"));
        ini.setValue(QStringLiteral("Host/Login"), QStringLiteral("cesta"));
    }
    teste::DialogosRoteirizados dialogos;   // any prompt would fail the test
    ArquivoHost host(pasta.path(), chave, dialogos);
    const db::ConfiguracaoBanco c = host.configuracaoDoBanco();
    QCOMPARE(c.motor, db::Motor::PostgreSQL);
    QCOMPARE(c.servidor, QStringLiteral("db.local"));
    QCOMPARE(c.senha, QString());   // not a scrambled text: connect without password
    QCOMPARE(c.login, QStringLiteral("cesta"));
    QCOMPARE(c.baseDeDados, QStringLiteral("Cesta"));
    QCOMPARE(c.porta, 5432);
}

QTEST_MAIN(TestFuncoes)
#include "tst_funcoes.moc"
