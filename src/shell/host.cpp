/*
 * Keeps the database connection settings in an ini file, asking the operator for them when the
 * file does not exist yet. configuracaoDoBanco drives the whole path: it reads the server first,
 * since that step may create the file, then the password, the engine and the fields that engine
 * needs. The password passes through Embaralha on the way in and out, so both directions need the
 * same chave_. An unusable file or a required answer left empty ends in EncerrarPrograma.
 */
#include "host.h"

#include "platform/ui/dialogos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>

#include <cctype>
#include <optional>

#include <sys/stat.h>

namespace ktrm {

// Gives two upper-case digits for a value from 0 to 255, so 10 becomes "0A". Mode "D" depends on
// this fixed width when it cuts the text into pairs.
static QString hex2(int valor)
{
    return QStringLiteral("%1").arg(valor, 2, 16, QLatin1Char('0')).toUpper();
}

// Key positions run 1..k and wrap back to 1.
static int avancar(int j, int k)
{
    // Callers start from 0, so with k = 3 the results run 1, 2, 3, 1.
    return j < k ? j + 1 : 1;
}

// The output is the seed followed by one hex pair per character, and each written value becomes
// the seed of the next step. With seed 10, text "A" (65) and key "B" (66), 10 + 65 = 75, and 75
// xor 66 is 9, so the result is "0A09".
QString Embaralha(const QString &modo, const QString &texto, const QString &chave, const std::function<int()> &sorteio)
{
    const QByteArray k = chave.toLatin1();
    // An empty key has no first place for the loops below to read.
    if (k.isEmpty())
        return {};
    if (modo == QLatin1String("E")) {
        int s = sorteio ? sorteio() & 0xff : int(QRandomGenerator::global()->bounded(256));
        QString saida = hex2(s);
        int j = 0;
        for (const char ch : texto.toLatin1()) {
            const int c = static_cast<unsigned char>(ch);
            j = avancar(j, int(k.size()));
            const int v = ((s + c) % 255) ^ static_cast<unsigned char>(k.at(j - 1));
            saida += hex2(v);
            s = v;
        }
        return saida;
    }
    if (modo == QLatin1String("D")) {
        // Reads the pair that starts at inicio, counted from 0. Each character is tested first
        // because toInt would also accept a sign or spaces. A pair cut short to one digit is still
        // read, but an empty one fails.
        const auto valorHex = [&](qsizetype inicio, bool *ok) {
            const QString pedaco = texto.mid(inicio, 2);
            if (pedaco.isEmpty()) {
                *ok = false;
                return 0;
            }
            for (const QChar c : pedaco)
                if (!isxdigit(c.toLatin1())) {
                    *ok = false;
                    return 0;
                }
            return pedaco.toInt(ok, 16);
        };
        bool ok = true;
        int s = valorHex(0, &ok);
        if (!ok || texto.size() < 2)
            return {};
        QString saida;
        qsizetype p = 3;   // 1-based, as the stored format counts
        int j = 0;
        // The body runs before the first test, so a text holding only the seed fails in valorHex
        // and gives an empty result.
        do {
            const int d = valorHex(p - 1, &ok);
            if (!ok)
                return {};
            j = avancar(j, int(k.size()));
            const int e = d ^ static_cast<unsigned char>(k.at(j - 1));
            // Undoes the remainder by 255. With s = 250 and c = 65 the scrambled sum was 315,
            // which leaves 60; since 250 is not below 60, 60 - 250 + 255 gives 65 back.
            const int c = s < e ? e - s : e - s + 255;
            saida += QChar(c & 0xff);
            s = d;
            p += 2;
        } while (p < texto.size());
        return saida;
    }
    return {};
}

// Codes 0 and 255 leave the same remainder by 255, so mode "D" could not tell them apart, and
// codes above 255 do not exist in Latin-1. An empty text is accepted.
bool EmbaralhaAceita(const QString &texto)
{
    for (const QChar c : texto)
        if (c.unicode() < 1 || c.unicode() > 254)
            return false;
    return true;
}

// ---------------------------------------------------------------------------

ArquivoHost::ArquivoHost(const QString &pasta, const QString &chave, Dialogos &dialogos)
    : pasta_(pasta)
    , chave_(chave)
    , dialogos_(dialogos)
{
}

QString ArquivoHost::caminho() const
{
    return QDir(pasta_).filePath(QStringLiteral("Host.Ini"));
}

QString ArquivoHost::ler(const QString &chave)
{
    // QSettings treats a missing file as an empty one, so the file is opened once beforehand to
    // turn that into an error. A missing key still comes back as empty text, which the callers
    // handle.
    QFile arquivo(caminho());
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EncerrarPrograma(QStringLiteral("Não foi possível ler o arquivo ") + caminho());
    arquivo.close();
    QSettings ini(caminho(), QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw EncerrarPrograma(QStringLiteral("Não foi possível ler o arquivo ") + caminho());
    return ini.value(QStringLiteral("Host/") + chave).toString();
}

static QString encerra(const QString &oQueFalta)
{
    return oQueFalta + QStringLiteral(" não informado. O programa será encerrado.");
}

// All answers are collected before the file is touched, so an exception thrown by a question
// leaves nothing on disk.
void ArquivoHost::primeiraExecucao()
{
    const bool postgres = dialogos_.confirma(PerguntaDoMotor);
    std::optional<QString> servidor;
    std::optional<QString> login;
    int porta = 0;
    QString base;
    if (postgres) {
        servidor = dialogos_.pedeTexto(QStringLiteral("Identificação do Servidor"),
                                       QStringLiteral("Digite o Nome ou IP do Servidor"));
        if (!servidor || servidor->trimmed().isEmpty())
            throw EncerrarPrograma(encerra(QStringLiteral("Servidor")));
        // Only a bad number asks again: "70000" brings the warning and a new question, while an
        // empty or cancelled answer ends the program.
        for (;;) {
            const auto digitada = dialogos_.pedeTexto(QStringLiteral("Porta do Servidor"),
                                                      QStringLiteral("Digite a Porta do Servidor"), QStringLiteral("5432"));
            if (!digitada || digitada->trimmed().isEmpty())
                throw EncerrarPrograma(encerra(QStringLiteral("Porta do servidor")));
            bool ok = false;
            porta = digitada->trimmed().toInt(&ok);
            if (ok && porta > 0 && porta <= 65535)
                break;
            dialogos_.aviso(QStringLiteral("Porta inválida: ") + digitada->trimmed());
        }
        const auto digitada = dialogos_.pedeTexto(QStringLiteral("Banco de Dados"),
                                                  QStringLiteral("Digite o Nome do Banco de Dados"), QStringLiteral("Cesta"));
        if (!digitada || digitada->trimmed().isEmpty())
            throw EncerrarPrograma(encerra(QStringLiteral("Banco de dados")));
        base = digitada->trimmed();
        login = dialogos_.pedeTexto(QStringLiteral("Login do Servidor SQL"), QStringLiteral("Digite o Login do Servidor SQL"));
        if (!login || login->trimmed().isEmpty())
            throw EncerrarPrograma(encerra(QStringLiteral("Login do servidor")));
    } else {
        // For SQLite the same variable carries the file name, which is stored under the "Servidor"
        // key.
        servidor = dialogos_.pedeTexto(QStringLiteral("Arquivo do Banco de Dados"),
                                       QStringLiteral("Digite o Nome do Arquivo do Banco de Dados"),
                                       QStringLiteral("Cesta.db"));
        if (!servidor || servidor->trimmed().isEmpty())
            throw EncerrarPrograma(encerra(QStringLiteral("Arquivo do banco de dados")));
    }
    QString senha;
    // Skipped for SQLite, leaving the password empty. Cancelling counts as an empty password,
    // which is accepted, so this question does not end the program.
    while (postgres) {
        const auto digitada = dialogos_.pedeTexto(QStringLiteral("Senha do Servidor SQL"),
                                                  QStringLiteral("Digite a Senha do Servidor SQL"), {}, true);
        senha = digitada.value_or(QString());
        // Stored as "?" it would never match again.
        if (EmbaralhaAceita(senha))
            break;
        dialogos_.aviso(SenhaNaoGravavel);
    }

    {
        // Readable by its owner only, from the moment it exists.
        const mode_t mascara = ::umask(077);
        QSettings ini(caminho(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Host/Motor"), postgres ? QStringLiteral("PostgreSQL") : QStringLiteral("SQLite"));
        ini.setValue(QStringLiteral("Host/Servidor"), *servidor);
        if (login)
            ini.setValue(QStringLiteral("Host/Login"), login->trimmed());
        if (postgres) {
            ini.setValue(QStringLiteral("Host/Porta"), porta);
            ini.setValue(QStringLiteral("Host/BaseDeDados"), base);
        }
        // An empty password is stored as empty, which LerSenhaServidor recognises; scrambling it
        // would store a lone seed.
        ini.setValue(QStringLiteral("Host/Password"), senha.isEmpty() ? QString() : Embaralha(QStringLiteral("E"), senha, chave_));
        // QSettings may put off writing, so the file is forced out while the strict mask still
        // holds; restoring the mask first could create the file with wider permissions. The status
        // is also only meaningful after this.
        ini.sync();
        ::umask(mascara);
        if (ini.status() != QSettings::NoError)
            throw EncerrarPrograma(QStringLiteral("Não foi possível gravar o arquivo ") + caminho());
    }
    // The mask acts only when a file is created; this sets the permissions of the finished file
    // outright.
    QFile::setPermissions(caminho(), QFile::ReadOwner | QFile::WriteOwner);
    // Lets configuracaoDoBanco accept a database file that does not exist yet.
    criadoAgora_ = true;
}

QString ArquivoHost::LerServidor()
{
    if (!QFileInfo::exists(caminho()))
        primeiraExecucao();
    return ler(QStringLiteral("Servidor")).trimmed();
}

QString ArquivoHost::LerSenhaServidor()
{
    const QString valor = ler(QStringLiteral("Password")).trimmed();
    if (valor.isEmpty())
        return {};
    return Embaralha(QStringLiteral("D"), valor, chave_);
}

db::ConfiguracaoBanco ArquivoHost::configuracaoDoBanco()
{
    db::ConfiguracaoBanco c;
    // Has to come before the other reads: on a first run it creates the file, without which ler
    // throws.
    const QString servidor = LerServidor();
    c.senha = LerSenhaServidor();
    const QString motor = ler(QStringLiteral("Motor")).trimmed();
    // Anything other than "PostgreSQL", in whatever case, selects SQLite, a missing value
    // included.
    c.motor = motor.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0 ? db::Motor::PostgreSQL
                                                                                     : db::Motor::SQLite;
    if (c.motor == db::Motor::SQLite) {
        // A relative name is placed in pasta_; an absolute path stays as it is.
        c.arquivo = QDir(pasta_).absoluteFilePath(servidor);
        // A database that went missing is not silently replaced by an empty one.
        const QFileInfo arquivo(c.arquivo);
        if (!criadoAgora_ && !arquivo.exists())
            throw EncerrarPrograma(QStringLiteral("O arquivo do banco de dados não existe: ") + c.arquivo);
        if (!criadoAgora_ && arquivo.size() == 0)
            throw EncerrarPrograma(QStringLiteral("O arquivo do banco de dados está vazio: ") + c.arquivo);
    } else {
        c.servidor = servidor;
        bool ok = false;
        const int porta = ler(QStringLiteral("Porta")).trimmed().toInt(&ok);
        // A missing or non-numeric port leaves the value c started with.
        if (ok)
            c.porta = porta;
        const QString base = ler(QStringLiteral("BaseDeDados")).trimmed();
        if (!base.isEmpty())
            c.baseDeDados = base;
        c.login = ler(QStringLiteral("Login")).trimmed();
    }
    return c;
}

}  // namespace ktrm
