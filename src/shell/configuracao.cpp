/*
 * Keeps an installation's settings in an INI file through QSettings. Reads fall back to the
 * caller's default, and definir writes to disk at once through gravar. Changes made directly
 * through settings() wait for the next gravar, at the latest the destructor's.
 */
#include "configuracao.h"

#include "host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace ktrm {

Configuracao::Configuracao(const QString &pasta)
    : pasta_(pasta)
    , settings_(std::make_unique<QSettings>(QDir(pasta).filePath(QStringLiteral("KTRM.Ini")), QSettings::IniFormat))
{
}

Configuracao::~Configuracao()
{
    // An exception leaving a destructor would terminate the program.
    try {
        gravar();
    } catch (const std::runtime_error &) {
        // Nothing left to tell it to: the program is ending.
    }
}

void Configuracao::verificar() const
{
    const QString arquivo = settings_->fileName();
    QFile leitura(arquivo);
    // A missing file passes, since the defaults then apply.
    if ((QFileInfo::exists(arquivo) && !leitura.open(QIODevice::ReadOnly)) || settings_->status() == QSettings::FormatError)
        throw EncerrarPrograma(QStringLiteral("Não foi possível ler o arquivo ") + arquivo);
}

void Configuracao::gravar()
{
    // It may hold passwords and keys: readable by its owner only, from the moment it exists.
    const mode_t mascara = ::umask(077);
    // The mask is process-wide, so it is restored right after the write; 077 turns a new file's
    // 0666 into 0600.
    settings_->sync();
    ::umask(mascara);
    if (settings_->status() == QSettings::AccessError)
        throw std::runtime_error(
            (QStringLiteral("Não foi possível gravar o arquivo ") + settings_->fileName()).toStdString());
    // The mask does not affect a file that already existed, so its permissions are narrowed here.
    if (QFileInfo::exists(settings_->fileName()))
        QFile::setPermissions(settings_->fileName(), QFile::ReadOwner | QFile::WriteOwner);
}

QString Configuracao::valor(const QString &chave, const QString &padrao) const
{
    return settings_->value(chave, padrao).toString();
}

void Configuracao::definir(const QString &chave, const QString &valor)
{
    settings_->setValue(chave, valor);
    gravar();
}

QString Configuracao::chaveDoHost() const
{
    return valor(QStringLiteral("Instalacao/ChaveHost"), QStringLiteral("@QW@Dolmena@PKVZLNJU@"));
}

}  // namespace ktrm
