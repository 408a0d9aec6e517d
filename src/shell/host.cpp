#include "host.h"

#include "platform/ui/dialogos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>

#include <cctype>

namespace ktrm {

static QString hex2(int valor)
{
    return QStringLiteral("%1").arg(valor, 2, 16, QLatin1Char('0')).toUpper();
}

// Key positions run 1..k and wrap back to 1.
static int avancar(int j, int k)
{
    return j < k ? j + 1 : 1;
}

QString Embaralha(const QString &modo, const QString &texto, const QString &chave, const std::function<int()> &sorteio)
{
    const QByteArray k = chave.toLatin1();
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
        do {
            const int d = valorHex(p - 1, &ok);
            if (!ok)
                return {};
            j = avancar(j, int(k.size()));
            const int e = d ^ static_cast<unsigned char>(k.at(j - 1));
            const int c = s < e ? e - s : e - s + 255;
            saida += QChar(c & 0xff);
            s = d;
            p += 2;
        } while (p < texto.size());
        return saida;
    }
    return {};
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
    QFile arquivo(caminho());
    if (!arquivo.open(QIODevice::ReadOnly))
        throw EncerrarPrograma(QStringLiteral("Não foi possível ler ") + caminho());
    arquivo.close();
    QSettings ini(caminho(), QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw EncerrarPrograma(QStringLiteral("Não foi possível ler ") + caminho());
    return ini.value(QStringLiteral("Host/") + chave).toString();
}

QString ArquivoHost::LerServidor()
{
    if (QFileInfo::exists(caminho()))
        return ler(QStringLiteral("Servidor")).trimmed();

    const auto servidor =
        dialogos_.pedeTexto(QStringLiteral("Identificação do Servidor"), QStringLiteral("Digite o Nome ou IP do Servidor"));
    const auto senha = dialogos_.pedeTexto(QStringLiteral("Senha do Servidor SQL"),
                                           QStringLiteral("Digite a Senha do Servidor SQL"), {}, true);
    if (!servidor || servidor->trimmed().isEmpty())
        throw EncerrarPrograma(QStringLiteral("Servidor não informado"));

    {
        QSettings ini(caminho(), QSettings::IniFormat);
        ini.setValue(QStringLiteral("Host/Servidor"), *servidor);
        const QString typed = senha.value_or(QString());
        ini.setValue(QStringLiteral("Host/Password"), typed.isEmpty() ? QString() : Embaralha(QStringLiteral("E"), typed, chave_));
        ini.sync();
        if (ini.status() != QSettings::NoError)
            throw EncerrarPrograma(QStringLiteral("Não foi possível gravar ") + caminho());
    }
    QFile::setPermissions(caminho(), QFile::ReadOwner | QFile::WriteOwner);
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
    const QString servidor = LerServidor();
    c.senha = LerSenhaServidor();
    const QString motor = ler(QStringLiteral("Motor")).trimmed();
    c.motor = motor.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0 ? db::Motor::PostgreSQL
                                                                                     : db::Motor::SQLite;
    if (c.motor == db::Motor::SQLite) {
        c.arquivo = QDir(pasta_).absoluteFilePath(servidor);
    } else {
        c.servidor = servidor;
        bool ok = false;
        const int porta = ler(QStringLiteral("Porta")).trimmed().toInt(&ok);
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
