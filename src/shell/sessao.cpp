#include "sessao.h"

#include "platform/db/banco.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

namespace ktrm {

bool Desktop::abrir(const QString &arquivoOuEndereco)
{
    const QUrl url = QUrl::fromUserInput(arquivoOuEndereco);
    return QDesktopServices::openUrl(url);
}

bool Desktop::iniciarPrograma(const QString &programa, const QStringList &argumentos)
{
    return QProcess::startDetached(programa, argumentos);
}

Sessao::Sessao(db::Banco &banco, ui::Dialogos &dialogos, Configuracao &configuracao, Relogio &relogio, Desktop &desktop)
    : banco_(banco)
    , dialogos_(dialogos)
    , configuracao_(configuracao)
    , relogio_(relogio)
    , desktop_(desktop)
{
}

QDateTime Sessao::dataHoraServidor() const
{
    return banco_.dataHoraServidor();
}

Licenca Sessao::licenca() const
{
    db::Comando c(banco_, QStringLiteral("SELECT CgcCpfDaEmpresaLicenciada, NomeDaEmpresa, ImpressaoLaser, UltimaNota, "
                                         "NomeParaEmail, Email, Site, Smtp, Usuario, Senha FROM LicencaNaMolvaric"));
    Licenca l;
    if (c.primeira()) {
        l.cgcCpf = c.texto(0);
        l.nomeDaEmpresa = c.texto(1);
        l.impressaoLaser = c.texto(2);
        l.ultimaNota = c.texto(3);
        l.nomeParaEmail = c.texto(4);
        l.email = c.texto(5);
        l.site = c.texto(6);
        l.smtp = c.texto(7);
        l.usuario = c.texto(8);
        l.senha = c.texto(9);
    }
    return l;
}

}  // namespace ktrm
