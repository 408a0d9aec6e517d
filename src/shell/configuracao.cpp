#include "configuracao.h"

#include <QDir>
#include <QFile>

namespace ktrm {

Configuracao::Configuracao(const QString &pasta)
    : pasta_(pasta)
    , settings_(std::make_unique<QSettings>(QDir(pasta).filePath(QStringLiteral("KTRM.Ini")), QSettings::IniFormat))
{
}

QString Configuracao::valor(const QString &chave, const QString &padrao) const
{
    return settings_->value(chave, padrao).toString();
}

void Configuracao::definir(const QString &chave, const QString &valor)
{
    settings_->setValue(chave, valor);
    settings_->sync();
    // It may hold passwords and keys.
    QFile::setPermissions(settings_->fileName(), QFile::ReadOwner | QFile::WriteOwner);
}

QString Configuracao::chaveDoHost() const
{
    return valor(QStringLiteral("Instalacao/ChaveHost"), QStringLiteral("@QW@Dolmena@PKVZLNJU@"));
}

}  // namespace ktrm
